// What the command line is given, checked once, whichever command takes it:
// a keyword or a prefix comes out as the title's own text (Windows ANSI) or
// with the reason it cannot be one.
#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// A keyword (or a prefix) as the user typed it and as the title holds it.
struct Word {
    std::string utf8;  // as given, for messages and JSON
    std::string ansi;  // Windows ANSI, what the module is handed
};

// Checks `utf8` as the `what` ("keyword", "prefix") of a command: a text of
// the title's character set without line breaks, shorter than the module's
// keyword buffer, and, unless `may_be_empty`, not empty or blank.  Fills
// `word` and returns ""; else the reason, without the program's name.
std::string check_word(std::string_view utf8, const char *what, bool may_be_empty, Word &word);

// Why `utf8` cannot be the `what` of a lookup: the first character that the
// title's character set (Windows 1252) lacks, shown and named by its code
// point; "" when every character is there.
std::string unholdable(std::string_view utf8, const char *what);

}  // namespace quorvel
