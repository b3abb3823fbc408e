// The interactive book: `quorvel [--title DIR] [--system N] [KEYWORD]` for a
// person at a terminal.  main.cpp parses the command line; book.cpp runs it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace quorvel {

struct BookOptions {
    std::filesystem::path title;  // the title's root folder (holds INDEX\ and DP\)
    // The body system, 1 to kSystemCount, as the command line parsed it.
    int system = 3;
    // Windows ANSI, as the command line checked it (check_word); given: open
    // the dialog at once
    std::optional<std::string> keyword;
    std::filesystem::path module_dir;  // where quorvel.so and bitvue.so are
    std::string ui;                    // "window", "terminal"; empty: QUORVEL_UI, else the default
    int scale = 0;                     // the window's pixels per screen pixel; 0: what fits
};

// Runs the book on the front end that `ui` (or QUORVEL_UI) names, or on the
// window where a display is named and the terminal otherwise.  With a
// keyword: prints the chosen page id and returns 0, or prints nothing, says
// why on standard error and returns 1 when no page was chosen.  Without:
// the book's own window until the user quits (Ctrl+O opens another title
// in it); returns 0.  Returns 2 with a message on standard error when the
// title, the front end or the module cannot be used.
int run_book(const BookOptions &options);

}  // namespace quorvel
