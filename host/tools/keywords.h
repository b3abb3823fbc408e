// The keyword index of a title: every key of the link files of the body
// systems asked for (articles, illustrations and glossary together), each
// once, in the order the title sorts them.  The module has no call for it;
// it comes from the same reader of the index files as the title tools'.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// A file of the title that is there but could not be read: its path from
// the title's root ("INDEX/ntxt.lnk") and why ("is a folder, not a file").
struct UnreadFile {
    std::string file;
    std::string why;
};

// The keys (Windows ANSI) of `systems` (1 to 5) in the title at `root`,
// ascending in unsigned byte order, as the module's search expects them.
// The link files that could not be read go to `unread`, when given.
std::vector<std::string> keyword_index(const std::filesystem::path &root,
                                       const std::vector<int> &systems,
                                       std::vector<UnreadFile> *unread = nullptr);
// The same keys as one text, each followed by a LF: no string for each key,
// for a title of millions of keys.
std::string keyword_lines(const std::filesystem::path &root, const std::vector<int> &systems,
                          std::vector<UnreadFile> *unread = nullptr);

// What a keyword (Windows ANSI, lowered) holds in one body system: the ids
// of its article and illustration lines and whether the glossary has it.
struct KeywordHits {
    size_t articles = 0, illustrations = 0;
    bool glossary = false;
    bool any() const { return articles || illustrations || glossary; }
};

// The illustrations that a keyword (Windows ANSI, lowered) has in one body
// system, as the hit list names them: the ids of the key's first line in the
// illustration link file, each with its title from "imgtit.map" (without
// the title's mark) and its bitmap's path from the title's root
// ("dp\0000\0001234.bmp").
struct KeywordPicture {
    int id = 0;
    std::string title;  // Windows ANSI; empty when the map has no line for the id
    std::string bitmap;
};
std::vector<KeywordPicture> keyword_pictures(const std::filesystem::path &root, int system,
                                             std::string_view keyword);

// A key with its accents taken off (é is e), for the views that match a
// keyword typed without them.
std::string without_accents(std::string_view lowered);

// The keys of `keys` (in the title's order) nearest to `keyword` by edit
// distance (letters compared without accents), the nearest first, at most
// `most`, and none further than a third of the keyword's length (at least 2).
std::vector<std::string> nearest_keys(const std::vector<std::string> &keys,
                                      std::string_view keyword, size_t most = 5);

// One body system's keyword index, read once, with the two views that the
// book's keyword field drives: every key, scrolled to the one nearest to
// what is typed, and the keys that hold what is typed anywhere.  What is
// typed is taken as the module takes a keyword (lowered by the code page's
// rules), without blanks at either end, and both views also match it
// without accents.
struct IndexEntry {
    std::string key;  // Windows ANSI, as the link files hold it
    KeywordHits hits;
};
class KeywordIndex {
public:
    KeywordIndex() = default;
    KeywordIndex(const std::filesystem::path &root, int system);

    const std::vector<IndexEntry> &entries() const { return entries_; }
    // The link files that are there but could not be read (a folder or a
    // FIFO in a file's place): their keys are not in the index.
    const std::vector<UnreadFile> &unread() const { return unread_; }

    // What `key` (Windows ANSI, lowered) holds; nothing for a key the index
    // lacks.
    KeywordHits hits(std::string_view key) const;

    // Where typing puts the index: the first key that begins with what is
    // typed, with its accents, else without them (the one that sorts first
    // so), and `begins`; else the first key at or after it in the title's
    // order, or entries().size() past the last one.
    struct Nearest {
        size_t at = 0;
        bool begins = false;
    };
    Nearest nearest(std::string_view typed) const;

    // The entries whose key holds what is typed (without accents) anywhere,
    // in the title's order, all of them when nothing is typed; at most
    // kMostContaining, which a list shows at once to no one's profit, and
    // `containing_more` then says that more keys hold it.
    static constexpr size_t kMostContaining = 1000;
    const std::vector<size_t> &containing(std::string_view typed);
    bool containing_more() const { return more_; }

private:
    std::vector<IndexEntry> entries_;
    std::vector<UnreadFile> unread_;
    std::vector<std::string> plain_;  // each key lowered and without accents
    std::vector<size_t> by_plain_;    // the entries in the order of `plain_`
    // For each key, the letters it holds and the pairs of letters in a row
    // that it holds, a bit each (letters_of, pairs_of): a key can hold a
    // text only when it holds all of the text's, so most keys are passed by
    // without reading them.
    std::vector<uint64_t> letters_, pairs_;
    std::vector<size_t> found_;
    bool more_ = false;
};

// What is typed as the views take it: without blanks and tabs at either
// end, lowered as the module lowers a keyword.
std::string typed_key(std::string_view typed);

// A key or a typed keyword folded for a loose match: typed_key without its
// accents, and the typographic quotes (and the grave and acute accents
// typed as quotes) as the plain ones.
std::string folded_key(std::string_view ansi);

}  // namespace quorvel
