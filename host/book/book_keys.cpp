/*
 * Keeps the book's keys in one table and gets two things from it: the command that a key press
 * stands for, and the table as readable text. A key press is tried against the rows from the top,
 * and the first chord that fits wins. The text comes from the same rows in the same order, so a
 * new row with a command is both dispatched and printed. Rows without a command are printed, but
 * the matching passes over them.
 */
#include "book_keys.h"

#include <windows.h>

#include <sstream>
#include <vector>

namespace quorvel {

namespace {

// How far Page Up and Page Down move in the index: the entries it shows.
constexpr int kIndexPage = 7;

// Rows of two strings keep the struct's defaults, no command and no chords. The row that moves in
// the index fills all four chord places, so no zero entry ends it and the array's size does.
const BookKey kBookKeys[] = {
    {"Enter", "look the keyword up; choose a hit (OK)"},
    {"Up, Down, PgUp, PgDn",
     "move in the index; typing finds a key",
     BookCommand::MoveInIndex,
     true,
     {{{VK_UP, VK_UP, 0, -1},
       {VK_DOWN, VK_DOWN, 0, 1},
       {VK_PRIOR, VK_PRIOR, 0, -kIndexPage},
       {VK_NEXT, VK_NEXT, 0, kIndexPage}}}},
    {"F2",
     "all keys, or those holding the text",
     BookCommand::ToggleContains,
     false,
     {{{VK_F2, VK_F2, 0, 0}}}},
    {"F3",
     "after a miss, look up what it offers",
     BookCommand::LookWhereFound,
     false,
     {{{VK_F3, VK_F3, 0, 0}}}},
    {"Alt+1 to Alt+9",
     "open the page's illustration 1 to 9",
     BookCommand::OpenPicture,
     false,
     {{{'1', '9', kAlt, 0}}}},
    {"Ctrl+Insert",
     "copy the page or its selected text",
     BookCommand::CopyPage,
     false,
     {{{VK_INSERT, VK_INSERT, kCtrl, 0}}}},
    {"Alt+Left, Alt+Right",
     "Back, Forward through the pages read",
     BookCommand::Go,
     false,
     {{{VK_LEFT, VK_LEFT, kAlt, -1}, {VK_RIGHT, VK_RIGHT, kAlt, 1}}}},
    {"Ctrl+O",
     "open another title (asks its folder)",
     BookCommand::OpenTitle,
     false,
     {{{'O', 'O', kCtrl, 0}}}},
    {"F1", "show these keys", BookCommand::ShowKeys, false, {{{VK_F1, VK_F1, 0, 0}}}},
    {"Tab, Shift+Tab", "next, previous control; Space presses it"},
    {"arrows, Home, End", "move in a list; a letter jumps to it"},
    {"Escape", "clear the keyword; close a dialog"},
    {"Ctrl+Q, Alt+F4", "quit (also Ctrl+C twice)"},
};

// `text` cut into lines at blanks: the first of at most `width` characters,
// the others of at most `rest`.
std::vector<std::string> wrapped(const std::string &text, size_t width, size_t rest)
{
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string word, line;
    while (words >> word) {
        // The limit is `width` until a first line is finished, then `rest`. A word longer than the
        // limit is not cut: it gets a line of its own, since an empty line takes whatever comes.
        if (!line.empty() && line.size() + 1 + word.size() > (lines.empty() ? width : rest)) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty() || lines.empty())
        lines.push_back(line);
    return lines;
}

}  // namespace

const char *const kIndexCountsLegend = "Index: 2a two articles, 1i one illustration, g glossary";

std::span<const BookKey> book_keys()
{
    return kBookKeys;
}

const BookKey *find_book_key(unsigned vk, unsigned modifiers, bool in_field, int &step)
{
    for (const BookKey &k : kBookKeys) {
        if (k.command == BookCommand::None || (k.in_field && !in_field))
            continue;
        for (const KeyChord &c : k.chords) {
            if (c.vk == 0)
                break;
            // Ctrl and Alt must match exactly, Shift only if the chord names it: Shift+F3 still
            // finds F3, Ctrl+F3 does not.
            const unsigned looked_at = kCtrl | kAlt | (c.modifiers & kShift);
            if (vk >= c.vk && vk <= c.vk_last && (modifiers & looked_at) == c.modifiers) {
                // Alt+3 gives 0 + ('3' - '1') = 2. Without a match `step` keeps the caller's
                // value.
                step = c.step + int(vk - c.vk);
                return &k;
            }
        }
    }
    return nullptr;
}

std::string book_keys_text(size_t indent, size_t keys_width, size_t width)
{
    const std::string margin(indent, ' ');
    std::string text;
    if (keys_width == 0) {
        // In a proportional font no column lines up: "keys: what they do",
        // what is wrapped indented under the keys.
        const std::string under(indent + 4, ' ');
        for (const BookKey &k : kBookKeys) {
            const std::string line = std::string(k.keys) + ": " + k.does;
            // At least 14, so that neither subtraction goes below zero in unsigned arithmetic.
            // Indent 2 and width 40 give 38 for the first line and 34 for the others, which start
            // 4 further right.
            const size_t room = width > indent + 14 ? width - indent : 14;
            const std::vector<std::string> lines = wrapped(line, room, room - 4);
            for (size_t i = 0; i < lines.size(); ++i)
                text += (i ? under : margin) + lines[i] + "\n";
        }
        return text;
    }
    const std::string under(indent + keys_width, ' ');
    const size_t does_width = width > indent + keys_width + 10 ? width - indent - keys_width : 10;
    for (const BookKey &k : kBookKeys) {
        std::string keys = k.keys;
        text += margin + keys;
        const std::vector<std::string> lines = wrapped(k.does, does_width, does_width);
        // One blank must stay between the keys and their text: with `keys_width` 12, the 11
        // characters of "Ctrl+Insert" fit, 12 would not.
        if (keys.size() + 1 > keys_width)
            text += "\n" + under;
        else
            text += std::string(keys_width - keys.size(), ' ');
        for (size_t i = 0; i < lines.size(); ++i)
            text += (i ? under : "") + lines[i] + "\n";
    }
    return text;
}

}  // namespace quorvel
