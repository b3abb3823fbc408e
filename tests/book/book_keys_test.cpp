// The book's one table of keys: the accelerators it dispatches, and its
// text, which the F1 box and --help print.
#include "book_keys.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

using quorvel::BookCommand;
using quorvel::kAlt;
using quorvel::kCtrl;
using quorvel::kShift;

TEST(BookKeys, PressesRunTheirCommands)
{
    const struct {
        unsigned vk, modifiers;
        bool in_field;
        BookCommand command;  // None: no accelerator of the book
        int step;
    } table[] = {
        {VK_F1, 0, false, BookCommand::ShowKeys, 0},
        {VK_F2, 0, true, BookCommand::ToggleContains, 0},
        {VK_F2, kAlt, false, BookCommand::None, 0},
        {VK_F3, kShift, false, BookCommand::LookWhereFound, 0},
        {'1', kAlt, false, BookCommand::OpenPicture, 0},
        {'9', kAlt, false, BookCommand::OpenPicture, 8},
        {'0', kAlt, false, BookCommand::None, 0},
        {'3', 0, false, BookCommand::None, 0},
        {'3', kAlt | kCtrl, false, BookCommand::None, 0},
        {VK_INSERT, kCtrl, false, BookCommand::CopyPage, 0},
        {VK_INSERT, 0, false, BookCommand::None, 0},
        {VK_LEFT, kAlt, false, BookCommand::Go, -1},
        {VK_RIGHT, kAlt, true, BookCommand::Go, 1},
        {VK_LEFT, 0, true, BookCommand::None, 0},
        {'O', kCtrl, false, BookCommand::OpenTitle, 0},
        {'O', 0, true, BookCommand::None, 0},
        {VK_UP, 0, true, BookCommand::MoveInIndex, -1},
        {VK_NEXT, kShift, true, BookCommand::MoveInIndex, 7},
        {VK_UP, 0, false, BookCommand::None, 0},
        {VK_RETURN, 0, true, BookCommand::None, 0},
    };
    for (const auto &c : table) {
        SCOPED_TRACE(std::to_string(c.vk) + " modifiers " + std::to_string(c.modifiers));
        int step = 99;
        const quorvel::BookKey *key = quorvel::find_book_key(c.vk, c.modifiers, c.in_field, step);
        if (c.command == BookCommand::None) {
            EXPECT_EQ(key, nullptr) << key->keys;
            continue;
        }
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->command, c.command);
        EXPECT_EQ(step, c.step);
    }
}

// A press that two rows bind runs only the first: each chord belongs to one.
TEST(BookKeys, NoChordBoundTwice)
{
    for (const quorvel::BookKey &k : quorvel::book_keys())
        for (const quorvel::KeyChord &c : k.chords)
            for (unsigned vk = c.vk; c.vk && vk <= c.vk_last; ++vk)
                for (bool in_field : {false, true}) {
                    if (k.in_field && !in_field)
                        continue;
                    int step = 0;
                    EXPECT_EQ(quorvel::find_book_key(vk, c.modifiers, in_field, step), &k)
                        << k.keys << ": " << vk;
                }
}

std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The F1 box holds a line a key and the counts' line, so that it fits an
// 80 x 24 terminal; --help wraps at 80 columns.
TEST(BookKeys, TextFitsTheBoxAndTheHelp)
{
    const std::vector<std::string> box = lines_of(quorvel::book_keys_text(0, 0, 62));
    EXPECT_EQ(box.size(), quorvel::book_keys().size());
    EXPECT_LE(box.size() + 1, 14u);
    for (const std::string &line : box)
        EXPECT_LE(line.size(), 62u) << line;
    EXPECT_LE(std::string(quorvel::kIndexCountsLegend).size(), 62u);
    const std::vector<std::string> help = lines_of(quorvel::book_keys_text(2, 22, 80));
    ASSERT_FALSE(help.empty());
    for (const std::string &line : help) {
        EXPECT_LE(line.size(), 80u) << line;
        EXPECT_EQ(line.substr(0, 2), "  ") << line;
    }
}

// A key too long for its column takes a line of its own, what it does under
// its column; a long text wraps under its column.
TEST(BookKeys, NarrowColumnsWrap)
{
    const std::vector<std::string> lines = lines_of(quorvel::book_keys_text(1, 8, 30));
    for (const std::string &line : lines) {
        EXPECT_LE(line.size(), 30u) << line;
        if (line.size() > 9 && line[1] == ' ') {
            EXPECT_EQ(line.substr(0, 9), std::string(9, ' ')) << line;
        }
    }
    EXPECT_NE(std::find(lines.begin(), lines.end(), " Alt+Left, Alt+Right"), lines.end());
}

// Without a column, each key's line reads "keys: what they do".
TEST(BookKeys, WithoutAColumnKeysThenWhatTheyDo)
{
    const std::vector<std::string> lines = lines_of(quorvel::book_keys_text(0, 0, 62));
    ASSERT_EQ(lines.size(), quorvel::book_keys().size());
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i],
                  std::string(quorvel::book_keys()[i].keys) + ": " + quorvel::book_keys()[i].does);
}

}  // namespace
