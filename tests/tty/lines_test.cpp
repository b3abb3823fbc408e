// Lines of text that controls draw, read back from the cell grid: each line
// of a control on the row after the one before, whatever the font's height.
#include <win16/probe.h>
#include <win16/tty.h>

#include "pump.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ttytest::pump;

// The row of the grid that shows `text`, and its column there; -1 if none.
int row_of(const win16::TtyFrontEnd &fe, const std::string &text, int *col)
{
    for (int row = 0; row < fe.rows(); ++row) {
        std::string line = fe.row_text(row);
        size_t at = line.find(text);
        if (at != std::string::npos) {
            // Columns count characters, not bytes of UTF-8.
            *col = 0;
            for (size_t i = 0; i < at; ++i)
                *col += (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80;
            return row;
        }
    }
    return -1;
}

// `n` characters of a row from column `col`, blanks where the row ends.
std::string text_at(const win16::TtyFrontEnd &fe, int col, int row, size_t n)
{
    std::string line = fe.row_text(row) + std::string(size_t(col) + n, ' ');
    return line.substr(size_t(col), n);
}

TEST(TtyLines, EveryLineOfAControlOnTheNextRow)
{
    const std::vector<std::string> words = {"alpha", "bravo", "charl", "delta", "echo",
                                            "foxtr", "golf",  "hotel", "india"};
    struct Case {
        const char *what;
        const char *cls;
        DWORD style;
        bool dialog_font;
        int height;     // pixels: six lines of the font (the list is made in the
                        // system font, and would shrink to whole lines of that)
        size_t shown;   // the lines it shows whole: a static text's take a row each
        size_t hidden;  // the first line that lies below it
    } table[] = {
        {"edit, system font", "Edit", ES_MULTILINE | ES_READONLY, false, 6 * 16, 6, 6},
        // 96 pixels: 7 rows, and the top of an eighth line
        {"static, system font", "Static", SS_LEFT, false, 6 * 16, 7, 8},
        {"list box, dialog font", "ListBox", LBS_NOINTEGRALHEIGHT, true, 6 * 13, 6, 6},
    };
    std::string text;
    for (const std::string &w : words)
        text += (text.empty() ? "" : "\r\n") + w;
    // Each word a line of its own: the static control wraps between words.
    std::string spaced;
    for (const std::string &w : words)
        spaced += (spaced.empty() ? "" : " ") + w;
    for (const Case &c : table) {
        SCOPED_TRACE(c.what);
        // Several positions, so that lines fall on every phase of the rows.
        for (int top : {0, 3, 7, 11, 20}) {
            SCOPED_TRACE(top);
            win16::TtyFrontEnd fe;
            win16::set_front_end(&fe);
            HWND parent = CreateWindow("Static", "", WS_POPUP | WS_VISIBLE, 40, 40, 200, 200, 0, 0,
                                       0, nullptr);
            ASSERT_NE(parent, 0);
            const std::string cls = c.cls;
            HWND ctl = CreateWindow(c.cls, cls == "Static" ? spaced.c_str() : text.c_str(),
                                    WS_CHILD | WS_VISIBLE | c.style, 16, INT(top), 48,
                                    INT(c.height), parent, HMENU(1), 0, nullptr);
            ASSERT_NE(ctl, 0);
            if (c.dialog_font)
                SendMessage(ctl, WM_SETFONT, WPARAM(dialog_font()), 0);
            if (cls == "ListBox")
                for (const std::string &w : words)
                    SendMessage(ctl, LB_ADDSTRING, 0, LPARAM(w.c_str()));
            pump(fe);
            int col = -1;
            const int first = row_of(fe, words[0], &col);
            ASSERT_GE(first, 0);
            for (size_t i = 1; i < c.shown; ++i)
                EXPECT_EQ(text_at(fe, col, first + int(i), words[i].size()), words[i])
                    << "line " << i;
            // A line below the control shows nowhere.
            int unused = -1;
            EXPECT_EQ(row_of(fe, words[c.hidden], &unused), -1);
            DestroyWindow(parent);
            win16::set_front_end(nullptr);
        }
    }
}

}  // namespace

namespace {

// The highlight of a selected line of a tall font lies on that line's row.
TEST(TtyLines, SelectionStandsOnItsLine)
{
    const RECT control{80, 40, 200, 136};  // six lines of 16 pixels
    const SIZE system{8, 16};
    for (int line = 0; line < 6; ++line) {
        SCOPED_TRACE(line);
        win16::TtyFrontEnd fe;
        const int y = control.top + 16 * line;
        fe.text(control.left, y, "abc", system, 0, RGB(255, 255, 255), true, control);
        fe.part(RECT{control.left, INT(y), INT(control.left + 24), INT(y + 16)},
                win16::PartInfo{win16::Part::Selection, win16::kNormal, {}}, control);
        fe.text(control.left, y, "abc", system, RGB(255, 255, 255), 0, false, control);
        int col = -1;
        const int row = row_of(fe, "abc", &col);
        ASSERT_GE(row, 0);
        for (int r = row - 1; r <= row + 1; ++r)
            EXPECT_EQ(fe.cell(col, r).bg == 0x000080u, r == row) << "row " << r;
    }
}

}  // namespace

namespace {

// The radio buttons of the hit list dialog, where the dialog stands in the
// book: their texts show whole, one blank cell after their marks, and do
// not run into each other.  A check box lays out as a radio button does.
TEST(TtyLines, ButtonTextsShowWholeBesideTheirMarks)
{
    struct Case {
        const char *what;
        DWORD second;  // the kind of the second button
        const char *line;
    } table[] = {
        {"radio buttons", BS_AUTORADIOBUTTON, "● Articles   ○ Illustrations"},
        {"a check box", BS_AUTOCHECKBOX, "● Articles   ☐ Illustrations"},
    };
    for (const Case &c : table) {
        SCOPED_TRACE(c.what);
        win16::TtyFrontEnd fe;
        win16::set_front_end(&fe);
        // The dialog's client area.
        HWND dlg =
            CreateWindow("Static", "", WS_POPUP | WS_VISIBLE, 14, 74, 366, 234, 0, 0, 0, nullptr);
        ASSERT_NE(dlg, 0);
        HWND articles =
            CreateWindow("Button", "Articles", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 78, 211,
                         58, 16, dlg, HMENU(109), 0, nullptr);
        HWND illustrations =
            CreateWindow("Button", "Illustrations", WS_CHILD | WS_VISIBLE | c.second, 142, 211, 73,
                         16, dlg, HMENU(110), 0, nullptr);
        ASSERT_NE(articles, 0);
        ASSERT_NE(illustrations, 0);
        for (HWND b : {articles, illustrations})
            SendMessage(b, WM_SETFONT, WPARAM(dialog_font()), 0);
        SendMessage(articles, BM_SETCHECK, BST_CHECKED, 0);
        SetFocus(illustrations);
        pump(fe);
        int col = -1;
        const int row = row_of(fe, "Articles", &col);
        ASSERT_GE(row, 0);
        EXPECT_NE(fe.row_text(row).find(c.line), std::string::npos) << fe.row_text(row);
        // The focus underlines the focused button's text, not its mark.
        int text = -1;
        row_of(fe, "Illustrations", &text);
        std::u32string underlined;
        for (int i = text - 2; i < text + 14; ++i)
            if (fe.cell(i, row).attr & win16::kAttrUnderline)
                underlined += fe.cell(i, row).ch;
        EXPECT_EQ(underlined, U"Illustrations");
        DestroyWindow(dlg);
        win16::set_front_end(nullptr);
    }
}

}  // namespace

namespace {

// The focus mark of a list box goes when the focus leaves it: a user must
// see which control takes the keys.
TEST(TtyLines, ListBoxFocusMarkGoesWithTheFocus)
{
    win16::TtyFrontEnd fe;
    win16::set_front_end(&fe);
    HWND parent =
        CreateWindow("Static", "", WS_POPUP | WS_VISIBLE, 40, 40, 300, 200, 0, 0, 0, nullptr);
    ASSERT_NE(parent, 0);
    HWND list = CreateWindow("ListBox", "", WS_CHILD | WS_VISIBLE, 16, 16, 200, 100, parent,
                             HMENU(1), 0, nullptr);
    HWND edit = CreateWindow("Edit", "", WS_CHILD | WS_VISIBLE, 16, 150, 100, 16, parent, HMENU(2),
                             0, nullptr);
    ASSERT_NE(list, 0);
    ASSERT_NE(edit, 0);
    SendMessage(list, LB_ADDSTRING, 0, LPARAM("alpha"));
    auto underlined = [&] {
        int col = -1;
        const int row = row_of(fe, "alpha", &col);
        return row >= 0 && (fe.cell(col, row).attr & win16::kAttrUnderline);
    };
    SetFocus(list);
    pump(fe);
    EXPECT_TRUE(underlined()) << "the list box has the focus";
    SetFocus(edit);
    pump(fe);
    EXPECT_FALSE(underlined()) << "the focus went to the edit";
    DestroyWindow(parent);
    win16::set_front_end(nullptr);
}

}  // namespace

namespace {

// The front end, watching the message box while it waits for input (none
// comes: the box then ends as a Cancel would).
class BoxWatcher : public win16::TtyFrontEnd {
public:
    RECT box{};
    int first_row = -1, last_row = -1;
    win16::InputEvent next_event(bool wait) override
    {
        if (HWND m = win16::probe::modal()) {
            box = win16::probe::info(m).window;
            int col = 0;
            first_row = row_of(*this, "line 1:", &col);
            last_row = row_of(*this, "line 17:", &col);
        }
        return TtyFrontEnd::next_event(wait);
    }
};

// A message box of as many lines as the book's keys (17 of 57 characters)
// shows whole in an 80 x 24 terminal: each character takes a cell, each
// line a row.
TEST(TtyLines, MessageBoxOfManyLinesFitsTheTerminal)
{
    std::string text;
    for (int i = 1; i <= 17; ++i) {
        std::string line = "line " + std::to_string(i) + ":";
        line.resize(57, 'x');
        text += (text.empty() ? "" : "\n") + line;
    }
    BoxWatcher fe;
    win16::set_front_end(&fe);
    MessageBox(0, text.c_str(), "Keys", MB_OK | MB_ICONINFORMATION);
    win16::set_front_end(nullptr);
    auto cell = [](int v, int d) { return (2 * v + d - 1) / (2 * d); };  // as the grid rounds
    const int cols = cell(fe.box.right, win16::kCellWidth) - cell(fe.box.left, win16::kCellWidth);
    const int rows = cell(fe.box.bottom, win16::kCellHeight) - cell(fe.box.top, win16::kCellHeight);
    EXPECT_GT(cols, 57);
    EXPECT_LE(cols, 80);
    EXPECT_LE(rows, 24);
    ASSERT_GE(fe.first_row, 0) << "the first line shows";
    EXPECT_EQ(fe.last_row, fe.first_row + 16) << "the last line shows, a row after each other";
}

}  // namespace
