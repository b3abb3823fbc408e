// The keyword index of a title: every key of the link files of the body
// systems asked for (articles, illustrations and glossary together), each
// once, in the order the title sorts them.  The module has no call for it;
// it comes from the same reader of the index files as the title tools'.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// The keys (Windows ANSI) of `systems` (1 to 5) in the title at `root`,
// ascending in unsigned byte order, as the module's search expects them.
std::vector<std::string> keyword_index(const std::filesystem::path &root,
                                       const std::vector<int> &systems);

// What a keyword (Windows ANSI, lowered) holds in one body system: the ids
// of its article and illustration lines and whether the glossary has it.
struct KeywordHits {
    size_t articles = 0, illustrations = 0;
    bool glossary = false;
    bool any() const { return articles || illustrations || glossary; }
};
KeywordHits keyword_hits(const std::filesystem::path &root, int system, std::string_view keyword);

// A key with its accents taken off (é is e), for the views that match a
// keyword typed without them.
std::string without_accents(std::string_view lowered);

// The keys of every body system nearest to `keyword` by edit distance
// (letters compared without accents), the nearest first, at most `most`, and
// none further than a third of the keyword's length (at least 2).
std::vector<std::string> nearest_keys(const std::filesystem::path &root, std::string_view keyword,
                                      size_t most = 5);

// `quorvel index`: the keys that begin with `prefix` (UTF-8, compared after
// lowering as the module lowers a keyword), one a line in UTF-8.  Returns 0,
// or 2 with a message for a prefix that the title cannot hold.
int print_keyword_index(const std::filesystem::path &root, const std::vector<int> &systems,
                        std::string_view prefix);

}  // namespace quorvel
