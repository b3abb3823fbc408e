// The book's keys: one table of every key the book answers, with what each
// does.  The book dispatches its own accelerators from it, its F1 box prints
// it, and so do `--help` and the manual page; the README is checked against
// it.  Keys that the dialog manager or the layer answer (Enter, Tab, Escape,
// a list's arrows, Ctrl+Q) are listed too, with no command of the book's.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>

namespace quorvel {

// What an accelerator of the book does.
enum class BookCommand {
    None,            // the dialog manager's or the layer's own key: listed only
    MoveInIndex,     // move the index's selection by the chord's step
    ToggleContains,  // the index: every key, or the keys that hold the text
    LookWhereFound,  // after a miss, look up where the title has the keyword
    OpenPicture,     // open the page's illustration numbered by the chord's step
    CopyPage,        // the page, or its selected text, to the clipboard
    Go,              // Back (-1) or Forward (+1) through the pages read
    OpenTitle,       // ask for another title's folder and open it
    ShowKeys,        // the F1 box
};

// Modifiers that a chord needs held, and none of the others (Shift is not
// looked at unless named).
inline constexpr unsigned kShift = 1, kCtrl = 2, kAlt = 4;

// A key or a run of keys (virtual-key codes from `vk` to `vk_last`) with the
// modifiers held; `step` is the command's argument for `vk`, and one more
// for each key after it (Alt+1 is 0, Alt+2 is 1).
struct KeyChord {
    unsigned vk = 0, vk_last = 0;
    unsigned modifiers = 0;
    int step = 0;
};

struct BookKey {
    const char *keys;  // as a user reads them: "Alt+Left, Alt+Right"
    const char *does;  // what they do, short enough for a line of the F1 box
    BookCommand command = BookCommand::None;
    bool in_field = false;             // only while the keyword field has the focus
    std::array<KeyChord, 4> chords{};  // vk 0 ends the list
};

// Every key of the book, in the order the F1 box and `--help` show them.
std::span<const BookKey> book_keys();

// The accelerator of the book that a key press is, or nullptr: `vk` with
// `modifiers` held, `in_field` when the keyword field has the focus.
// `step` gets the chord's argument.
const BookKey *find_book_key(unsigned vk, unsigned modifiers, bool in_field, int &step);

// The table as text, a key a line: `indent` blanks, the keys padded to
// `keys_width` (longer keys take a line of their own), then what they do,
// wrapped at `width` columns under its own column; with `keys_width` 0, for
// a proportional font, "keys: what they do".  Lines end with "\n".
std::string book_keys_text(size_t indent, size_t keys_width, size_t width);

// What the index's counts mean ("2a 1i g"), a line for the F1 box and --help.
extern const char *const kIndexCountsLegend;

}  // namespace quorvel
