// `quorvel lookup`: the hits of a keyword printed for people or for a
// script, without a dialog on any screen.  They are the module's own: the
// lookup calls DISPLAYDIALOG on the headless front end and plays the hit
// list dialog as a user would, taking what the dialog lists, which page each
// article gives, which bitmap each illustration hands to the viewer, what
// the glossary popup shows and every message box from what the layer
// reports.  `quorvel index` prints the keys.
#pragma once

#include "arguments.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quorvel {

struct LookupOptions {
    std::filesystem::path title;       // the title's root folder (holds INDEX\ and DP\)
    std::vector<int> systems;          // the body systems to look in, 1 to 5
    Word keyword;                      // checked (check_word)
    bool json = false;                 // one JSON document instead of a table
    bool quiet = false;                // nothing on standard output, no hints after a miss
    std::filesystem::path module_dir;  // where quorvel.so and bitvue.so are
};

// What one body system gives for the keyword, in Windows ANSI as the
// dialog shows it.
struct Article {
    std::string title;
    int page = 0;
};
struct Illustration {
    std::string title;
    std::string dos_path;        // as the module handed it to the viewer
    std::filesystem::path path;  // the file on this machine, or where the title would hold it
    bool exists = false;
};
struct Hits {
    int system = 0;
    std::vector<Article> articles;
    std::vector<Illustration> illustrations;
    std::optional<std::string> glossary;  // without the line end that the disc gives it
    std::vector<std::string> messages;    // the module's message boxes, each once, in order
    bool any() const { return !articles.empty() || !illustrations.empty() || glossary; }
};

// The hits of `options.keyword` in each of `options.systems`, looked up by
// the module in `options.title`; nothing, with the reason in `error`, when
// the title or the module cannot be used.
std::optional<std::vector<Hits>> look_up(const LookupOptions &options, std::string &error);

// The exit statuses of `quorvel lookup`.
enum LookupStatus {
    kFound = 0,       // some body system has hits
    kNotFound = 1,    // none has
    kBadInput = 2,    // a wrong command line, a keyword the title cannot hold, no title
    kIncomplete = 3,  // the module told of a failure: the answer lacks what it could not read
};

// Prints the hits on standard output (a miss's hints on standard error)
// and returns the exit status.
int run_lookup(const LookupOptions &options);

// `quorvel index`: the keys of `systems` that begin with `prefix` (compared
// as the book's keyword field compares them: case, accents, blanks and
// quotes aside), one a line.  Returns 0.
int run_index(const std::filesystem::path &title, const std::vector<int> &systems,
              const Word &prefix);

}  // namespace quorvel
