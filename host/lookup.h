// `quorvel lookup`: the hits of a keyword printed for people or for a
// script, without a dialog on any screen.  They are the module's own: the
// lookup plays the hit list dialog headlessly through DISPLAYDIALOG, as
// `quorvel run` does, and reads what the dialog lists, which page each
// article gives, which bitmap each illustration hands to the viewer and
// what the glossary popup shows.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

struct LookupOptions {
    std::filesystem::path title;       // the title's root folder (holds INDEX\ and DP\)
    std::vector<int> systems;          // the body systems to look in, 1 to 5
    std::string keyword;               // UTF-8
    bool json = false;                 // one JSON document instead of a table
    std::filesystem::path module_dir;  // where quorvel.so and bitvue.so are
};

// Prints the hits on standard output.  Returns 0 when some body system has
// hits, 1 when none has, 2 (with a message on standard error) for a keyword
// or title that cannot be used.
int run_lookup(const LookupOptions &options);

// Why `utf8` cannot be the `what` ("keyword", "prefix") of a lookup: the
// first character that the title's character set (Windows 1252) lacks,
// shown and named by its code point; "" when every character is there.
std::string unholdable(std::string_view utf8, const char *what);

}  // namespace quorvel
