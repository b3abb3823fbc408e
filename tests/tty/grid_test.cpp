// What the text front end makes of the drawing calls, read back cell by cell.
#include <win16/tty.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using win16::kCellHeight;
using win16::kCellWidth;
using win16::Part;
using win16::PartInfo;
using win16::TtyFrontEnd;

namespace {

const RECT kScreen{0, 0, 640, 480};
constexpr uint32_t kWhite = 0xFFFFFF;

// Pixel rectangle of cells [c0, c1) x [r0, r1).
RECT cells(int c0, int r0, int c1, int r1)
{
    return RECT{INT(c0 * kCellWidth), INT(r0 * kCellHeight), INT(c1 * kCellWidth),
                INT(r1 * kCellHeight)};
}

TEST(TtyPicture, HalfBlocksCellByCell)
{
    // 2 x 4 pixels into 2 x 2 cells: one pixel per half cell.
    const uint32_t px[] = {
        0xFFFF0000, 0xFF00FF00,  // row 0: red, green
        0xFF0000FF, 0xFFFFFF00,  // row 1: blue, yellow
        0xFF000000, 0xFF808080,  // row 2
        0xFF102030, 0xFFFFFFFF,  // row 3
    };
    TtyFrontEnd fe;
    fe.picture(cells(3, 2, 5, 4), px, 2, 4, kScreen);
    struct Expect {
        int col, row;
        uint32_t top, bottom;
    } table[] = {
        {3, 2, 0xFF0000, 0x0000FF},
        {4, 2, 0x00FF00, 0xFFFF00},
        {3, 3, 0x000000, 0x102030},
        {4, 3, 0x808080, 0xFFFFFF},
    };
    for (const Expect &e : table) {
        SCOPED_TRACE(testing::Message() << "cell " << e.col << "," << e.row);
        const win16::TtyCell &c = fe.cell(e.col, e.row);
        EXPECT_EQ(c.ch, U'▀');
        EXPECT_EQ(c.fg, e.top);
        EXPECT_EQ(c.bg, e.bottom);
    }
    EXPECT_EQ(fe.cell(5, 2).ch, U' ');
    EXPECT_EQ(fe.cell(3, 4).ch, U' ');
}

// Without colours a picture's cell shows which of its two pixels are dark
// (in ink); a grey comes out as a dither of about as much ink as it is dark.
TEST(TtyPicture, WithoutColoursDarknessBecomesInk)
{
    const struct {
        uint32_t upper, lower;
        char32_t shown;
    } table[] = {
        {0x000000, 0x000000, U'█'},
        {0xFFFFFF, 0xFFFFFF, U' '},
        {0x000000, 0xFFFFFF, U'▀'},
        {0xFFFFFF, 0x000000, U'▄'},
    };
    for (const auto &c : table)
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 2; ++row)
                EXPECT_EQ(win16::monochrome_cell(c.upper, c.lower, col, row), c.shown)
                    << std::hex << c.upper << " over " << c.lower << " at " << col << "," << row;
    for (uint32_t grey : {0x404040u, 0x808080u, 0xC0C0C0u}) {
        int ink = 0;  // of the 32 halves of 4 x 4 cells
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 4; ++row) {
                const char32_t ch = win16::monochrome_cell(grey, grey, col, row);
                ink += (ch == U'▀' || ch == U'█') + (ch == U'▄' || ch == U'█');
            }
        const int dark = 32 * (255 - int(grey & 0xFF)) / 255;
        EXPECT_NEAR(ink, dark, 3) << std::hex << grey;
    }
}

TEST(TtyPicture, WidePictureKeepsItsAspectAndIsCentred)
{
    // 4 x 2 pixels into 2 x 2 cells (2 x 4 half cells): the picture becomes
    // 2 x 1 half cells, each the mean of a 2 x 2 block, on half row 1 of 4.
    const uint32_t px[] = {
        0xFF000000, 0xFF202020, 0xFFFF0000, 0xFFFF0000,
        0xFF404040, 0xFF606060, 0xFF0000FF, 0xFF0000FF,
    };
    TtyFrontEnd fe;
    fe.picture(cells(0, 0, 2, 2), px, 4, 2, kScreen);
    EXPECT_EQ(fe.cell(0, 0).ch, U'▀');
    EXPECT_EQ(fe.cell(0, 0).fg, kWhite) << "the upper half is outside the picture";
    EXPECT_EQ(fe.cell(0, 0).bg, 0x303030u);
    EXPECT_EQ(fe.cell(1, 0).bg, 0x7F007Fu);
    EXPECT_EQ(fe.cell(0, 1).ch, U' ') << "below the picture nothing changes";
}

TEST(TtyPicture, TransparentPixelsShowWhatIsBeneath)
{
    const uint32_t px[] = {0x00FF0000, 0xFF00FF00};  // 1 x 2: transparent over green
    TtyFrontEnd fe;
    fe.fill(cells(0, 0, 4, 4), RGB(0, 0, 128), kScreen);
    fe.picture(cells(1, 1, 2, 2), px, 1, 2, kScreen);
    EXPECT_EQ(fe.cell(1, 1).fg, 0x000080u);
    EXPECT_EQ(fe.cell(1, 1).bg, 0x00FF00u);
}

TEST(TtyPicture, ScreenSizedPictureFitsTheTerminal)
{
    std::vector<uint32_t> px(64 * 48, 0xFF112233);
    TtyFrontEnd fe;
    fe.set_terminal_size(80, 25);
    fe.picture(kScreen, px.data(), 64, 48, kScreen);
    // 80 x 50 half cells hold 64 x 48 scaled to 67 x 50, centred.
    int first = -1, last = -1;
    for (int col = 0; col < fe.columns(); ++col)
        if (fe.cell(col, 10).ch == U'▀') {
            if (first < 0)
                first = col;
            last = col;
        }
    EXPECT_EQ(first, 6);
    EXPECT_EQ(last, 72);
    EXPECT_EQ(fe.cell(40, 24).ch, U'▀');
    EXPECT_EQ(fe.cell(40, 25).ch, U' ') << "nothing below the terminal's last row";
}

TEST(TtyText, OneCellPerCharacterClippedToItsControl)
{
    TtyFrontEnd fe;
    SIZE helv{6, 13};
    // Two radio buttons side by side whose texts are wider than they are.
    RECT articles{78, 211, 137, 226}, illustrations{142, 211, 216, 226};
    fe.text(94, 212, "Articles", helv, 0, RGB(255, 255, 255), true, articles);
    fe.text(158, 212, "Illustrations", helv, 0, RGB(255, 255, 255), true, illustrations);
    std::string row = fe.row_text(16);
    EXPECT_EQ(row.substr(19, 8), "Articles");
    EXPECT_EQ(row.substr(32), "Illustratio");
}

// The hit count stands where its control begins, inside the pixels of the
// label before it: a text of another control never continues the label's cells.
TEST(TtyText, NextControlsTextKeepsItsOwnPlace)
{
    TtyFrontEnd fe;
    SIZE helv{6, 13};
    RECT label{237, 100, 261, 113}, count{264, 100, 294, 113};
    fe.text(237, 100, "Hits:", helv, 0, RGB(255, 255, 255), true, label);
    fe.text(264, 100, "1", helv, 0, RGB(255, 255, 255), true, count);
    EXPECT_EQ(fe.row_text(8).substr(47), "Hits: 1");
}

TEST(TtyText, AnsiBytesBecomeUnicode)
{
    TtyFrontEnd fe;
    fe.text(0, 0, "caf\xE9 \x80", SIZE{8, 16}, 0, RGB(255, 255, 255), false, kScreen);
    EXPECT_EQ(fe.row_text(0), "café €");
}

TEST(TtyFrame, ClientDrawingKeepsTheFrameAndCaption)
{
    TtyFrontEnd fe;
    RECT frame{13, 53, 387, 315};
    PartInfo info{Part::DialogFrame, win16::kActive, "Zavizur ed aza Didez Adoz"};
    fe.part(frame, info, kScreen);
    // The client area, a pixel or two inside the frame, erased.
    fe.fill(RECT{17, 75, 383, 311}, RGB(255, 255, 255), RECT{17, 75, 383, 311});
    fe.fill(RECT{14, 54, 386, 314}, RGB(192, 192, 192), RECT{14, 54, 386, 314});
    // The top line is the caption bar.
    EXPECT_EQ(fe.row_text(4),
              "   ╔                       Zavizur ed aza Didez Adoz                        ╗");
    EXPECT_EQ(fe.cell(3, 10).ch, U'║');
    EXPECT_EQ(fe.cell(76, 10).ch, U'║');
    EXPECT_EQ(fe.cell(3, 23).ch, U'╚');
    EXPECT_EQ(fe.cell(4, 10).bg, 0xC0C0C0u);
}

// The view centres the main window in a larger terminal and moves only as
// far as it must to show the active window whole.
TEST(TtyFrame, ViewShiftsToShowTheActiveWindow)
{
    const RECT book{0, 0, 400, 312};  // 80 x 24 cells
    const RECT none{0, 0, 0, 0};
    struct Case {
        RECT main, active;  // `active` empty: the main window is the active one
        int cols, rows;
        LONG vx, vy;
    } table[] = {
        {book, none, 80, 24, 0, 0},                      // the book fits as it is
        {book, none, 100, 30, -10, -3},                  // centred in a larger terminal
        {book, none, 81, 25, 0, 0},                      // half a cell is no margin
        {book, {13, 53, 387, 315}, 80, 24, 0, 0},        // its dialog lies inside it
        {book, {100, 150, 450, 350}, 80, 24, 10, 3},     // the popup sticks out right and below
        {book, {100, 150, 450, 350}, 100, 30, -10, -3},  // room for it in the larger one
        {book, {170, 150, 620, 350}, 100, 30, 24, -3},   // it sticks out even there
        {{0, 0, 640, 480}, none, 80, 24, 0, 0},          // larger than the terminal: its top left
        {book, {400, 300, 600, 400}, 80, 24, 40, 7},
    };
    for (const Case &c : table) {
        SCOPED_TRACE(testing::Message() << c.active.left << " in " << c.cols << " x " << c.rows);
        TtyFrontEnd fe;
        fe.set_terminal_size(c.cols, c.rows);
        const bool popup = c.active.right > c.active.left;
        fe.part(c.main, PartInfo{Part::WindowFrame, popup ? win16::kNormal : win16::kActive, "x"},
                kScreen);
        if (popup)
            fe.part(c.active, PartInfo{Part::WindowFrame, win16::kActive | win16::kOwned, "y"},
                    kScreen);
        POINT v = fe.view_origin();
        EXPECT_EQ(v.x, c.vx);
        EXPECT_EQ(v.y, c.vy);
    }
}

TEST(TtyParts, ControlsAsCharacters)
{
    struct Case {
        PartInfo info;
        RECT r;
        int row;
        std::string text;
    } table[] = {
        {{Part::PushButton, win16::kNormal, {}}, {298, 209, 358, 229}, 16, "<          >"},
        {{Part::PushButton, win16::kDefault, {}}, {298, 209, 358, 229}, 16, "<<        >>"},
        {{Part::RadioButton, win16::kChecked, {}}, {298, 209, 310, 222}, 16, "●"},
        {{Part::RadioButton, win16::kNormal, {}}, {298, 209, 310, 222}, 16, "○"},
        {{Part::CheckBox, win16::kChecked, {}}, {298, 209, 310, 222}, 16, "☒"},
        {{Part::SysMenuBox, win16::kNormal, {}}, {298, 209, 316, 222}, 16, "[-]"},
    };
    for (const Case &c : table) {
        TtyFrontEnd fe;
        fe.part(c.r, c.info, kScreen);
        EXPECT_EQ(fe.row_text(c.row).substr(60), c.text) << int(c.info.part);
    }
}

// The thumb shows where the lines shown are and how many of them; with
// nothing to scroll (an empty page, a short list) there is none.
TEST(TtyParts, ScrollBarThumbFollowsThePosition)
{
    struct Case {
        int pos, range, page;
        std::u32string bar;
    } table[] = {
        {0, 20, 10, U"▲████░░░░▼"}, {10, 20, 10, U"▲░░░░████▼"}, {5, 20, 10, U"▲░░████░░▼"},
        {0, 5, 10, U"▲░░░░░░░░▼"},  {0, 1, 1, U"▲░░░░░░░░▼"},    {0, 90, 1, U"▲█░░░░░░░▼"},
        {89, 90, 1, U"▲░░░░░░░█▼"},
    };
    for (const Case &c : table) {
        TtyFrontEnd fe;
        PartInfo info{Part::VScrollBar, win16::kNormal, {}, c.pos, c.range, c.page};
        fe.part(RECT{100, 0, 110, 130}, info, kScreen);
        std::u32string got;
        for (int row = 0; row < 10; ++row)
            got += fe.cell(21, row).ch;
        EXPECT_EQ(got, c.bar) << c.pos;
    }
}

// A list's bar (its window's own, drawn inside the list's border, the
// border lying on the cells round the list) keeps its arrows on the cells
// inside the border; a click on a cell lands on that part of the bar.
TEST(TtyParts, ListScrollBarInsideItsBorder)
{
    // The book's index: a list of 90 lines from pixel 9 to 149, its bar at
    // 132..148, the border round it.
    const RECT list{8, 47, 150, 140}, bar{132, 48, 148, 139}, client{9, 48, 149, 139};
    for (int pos : {0, 44, 89}) {
        SCOPED_TRACE(pos);
        TtyFrontEnd fe;
        fe.part(list, PartInfo{Part::Border, win16::kNormal, {}}, kScreen);
        fe.part(bar, PartInfo{Part::VScrollBar, win16::kNormal, {}, pos, 90, 1}, client);
        int col = -1;
        for (int c = 0; c < 40 && col < 0; ++c)
            if (fe.cell(c, 4).ch == U'▲')
                col = c;
        ASSERT_GE(col, 0) << fe.row_text(4);
        EXPECT_EQ(fe.cell(col + 1, 4).ch, U'│') << "the border beside it stays";
        std::u32string shown;
        int thumb_row = -1;
        for (int row = 4; row < 10; ++row) {
            shown += fe.cell(col, row).ch;
            if (fe.cell(col, row).ch == U'█')
                thumb_row = row;
        }
        ASSERT_EQ(shown.front(), U'▲');
        ASSERT_EQ(shown.back(), U'▼');
        ASSERT_GE(thumb_row, 0) << "a thumb";
        EXPECT_EQ(thumb_row == 5, pos == 0);
        EXPECT_EQ(thumb_row == 8, pos == 89);
        // Clicks: the arrows' pixels, and the thumb's as the window places it
        // (16 pixels long, from 64 to 107 as the position goes).
        const POINT up = fe.pixel_of_cell(col, 4), down = fe.pixel_of_cell(col, 9);
        const POINT on_thumb = fe.pixel_of_cell(col, thumb_row);
        for (POINT p : {up, down, on_thumb}) {
            EXPECT_GE(p.x, bar.left);
            EXPECT_LT(p.x, bar.right);
        }
        EXPECT_LT(up.y, bar.top + 16);
        EXPECT_GE(down.y, bar.bottom - 16);
        const int thumb_top = 64 + pos * (91 - 32 - 16) / 89;
        EXPECT_GE(on_thumb.y, thumb_top);
        EXPECT_LT(on_thumb.y, thumb_top + 16);
    }
}

TEST(TtyParts, DisabledLooksDim)
{
    TtyFrontEnd fe;
    fe.part(RECT{298, 209, 358, 229}, PartInfo{Part::PushButton, win16::kDisabled, {}}, kScreen);
    EXPECT_TRUE(fe.cell(61, 16).attr & win16::kAttrDim);
}

TEST(TtyPalette, NearestColours)
{
    struct Case {
        uint32_t rgb;
        win16::ColourDepth depth;
        int index;
    } table[] = {
        {0x000000, win16::ColourDepth::Cube256, 16},
        {0xFFFFFF, win16::ColourDepth::Cube256, 231},
        {0xFF0000, win16::ColourDepth::Cube256, 196},
        {0x808080, win16::ColourDepth::Cube256, 244},
        {0x000080, win16::ColourDepth::Cube256, 18},
        {0x000080, win16::ColourDepth::Basic8, 4},
        {0xC0C0C0, win16::ColourDepth::Basic8, 7},
        {0x808080, win16::ColourDepth::Basic8, 0},
        {0x123456, win16::ColourDepth::Direct, 0x123456},
    };
    for (const Case &c : table)
        EXPECT_EQ(win16::palette_index(c.rgb, c.depth), c.index) << std::hex << c.rgb;
}

}  // namespace

namespace {

// The caret between characters of a text, where the layer places it by the
// front end's own widths: it must stand on the cell of the character at
// its position, whatever the font.
TEST(TtyCaret, FollowsTheCharactersOfTheText)
{
    struct Case {
        SIZE font;
        int chars_before;
        LONG col;
    } table[] = {
        {{8, 16}, 0, 17},
        {{8, 16}, 4, 21},
        {{8, 16}, 10, 27},  // after the last character
        {{6, 13}, 3, 20},
    };
    for (const Case &c : table) {
        TtyFrontEnd fe;
        fe.text(85, 27, "cerebellum", c.font, 0, RGB(255, 255, 255), true, kScreen);
        fe.caret(true, 85 + fe.text_width(std::string(size_t(c.chars_before), 'x'), c.font), 27,
                 c.font.cy);
        EXPECT_EQ(fe.caret_cell().x, c.col) << c.chars_before;
        EXPECT_EQ(fe.caret_cell().y, 2);
    }
    TtyFrontEnd empty;
    empty.caret(true, 85, 27, 16);
    EXPECT_EQ(empty.caret_cell().x, 17) << "an empty field: where its text would start";
}

}  // namespace

namespace {

// A line longer than the 16-bit coordinates reach is still drawn from its start.
TEST(TtyText, VeryLongLineStillShows)
{
    TtyFrontEnd fe;
    std::string line(6000, 'x');
    line.replace(0, 5, "start");
    fe.text(0, 0, line, SIZE{8, 16}, 0, RGB(255, 255, 255), true, kScreen);
    EXPECT_EQ(fe.row_text(0).substr(0, 5), "start");
}

}  // namespace

namespace {

// An edit line with part of it selected: the edit draws the line, the
// highlight over the selected characters' pixels, and those characters
// again on it, at the pixels that the front end's widths give (as the edit
// control measures them): the highlight must cover exactly their cells and
// the text must not shift or repeat.
TEST(TtyText, SelectedPartOfALineKeepsItsCells)
{
    struct Case {
        int from, to;        // the selected characters
        const char *marked;  // 'x' where a cell is highlighted, from column 17
    } table[] = {
        {0, 6, "xxxxxx.."},
        {4, 6, "....xx.."},
        {1, 2, ".x......"},
        {2, 5, "..xxx..."},
    };
    const SIZE font{8, 16};
    const RECT edit{85, 27, 237, 43};
    for (const Case &c : table) {
        TtyFrontEnd fe;
        fe.fill(edit, RGB(255, 255, 255), kScreen);
        fe.text(85, 27, "abcdef", font, 0, RGB(255, 255, 255), true, edit);
        const std::string line = "abcdef";
        const RECT r{INT(85 + fe.text_width(line.substr(0, size_t(c.from)), font)), 27,
                     INT(85 + fe.text_width(line.substr(0, size_t(c.to)), font)), 43};
        fe.part(r, PartInfo{Part::Selection, win16::kNormal, {}}, edit);
        fe.text(r.left, 27, std::string("abcdef").substr(size_t(c.from), size_t(c.to - c.from)),
                font, RGB(255, 255, 255), 0, false, edit);
        EXPECT_EQ(fe.row_text(2).substr(17), "abcdef") << c.from << ".." << c.to;
        std::string got;
        for (int col = 17; col < 25; ++col)
            got += fe.cell(col, 2).bg == kWhite ? '.' : 'x';
        EXPECT_EQ(got, c.marked) << c.from << ".." << c.to;
    }
}

}  // namespace

namespace {

// A window as large as the screen (the viewer) goes: the desktop painted
// over the whole screen leaves nothing of its frame.
TEST(TtyFrame, DesktopClearsAGoneScreenSizedWindow)
{
    TtyFrontEnd fe;
    fe.part(kScreen, PartInfo{Part::WindowFrame, win16::kActive, "picture"}, kScreen);
    ASSERT_EQ(fe.cell(0, 30).ch, U'│');
    fe.fill(kScreen, RGB(0, 128, 128), kScreen);
    for (auto [col, row] : {std::pair{0, 30}, {0, 36}, {60, 36}, {127, 10}}) {
        EXPECT_EQ(fe.cell(col, row).ch, U' ') << col << "," << row;
        EXPECT_EQ(fe.cell(col, row).bg, 0x008080u) << col << "," << row;
    }
}

}  // namespace

namespace {

// The viewer's window on a book window: its picture presented over the
// whole view while it is on top, the book beneath again once it has gone.
TEST(TtyPresentation, SecondaryWindowsPictureFillsTheViewWhileOnTop)
{
    const RECT book = cells(0, 0, 80, 24), viewer = cells(30, 8, 50, 16);
    const RECT picture = cells(31, 9, 49, 15);
    const uint32_t red[] = {0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000,
                            0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000};
    struct Case {
        const char *what;
        Part part;
        unsigned state;
        bool presented;
    } table[] = {
        {"an owned window's picture", Part::WindowFrame, win16::kActive | win16::kOwned, true},
        {"a dialog's icon", Part::DialogFrame, win16::kActive | win16::kOwned, false},
        {"a main window's picture", Part::WindowFrame, win16::kActive, false},
    };
    for (const Case &c : table) {
        SCOPED_TRACE(c.what);
        TtyFrontEnd fe;
        fe.set_terminal_size(80, 24);
        fe.part(book, PartInfo{Part::WindowFrame, 0, "book"}, kScreen);
        fe.text(2 * kCellWidth, 12 * kCellHeight, "beneath", SIZE{5, 13}, 0, RGB(255, 255, 255),
                true, kScreen);
        fe.part(viewer, PartInfo{c.part, c.state, "E:\\dp\\0000\\0000007.bmp - Press a key"},
                kScreen);
        fe.fill(picture, RGB(0, 0, 0), kScreen);
        fe.picture(picture, red, 4, 2, kScreen);
        ASSERT_EQ(fe.presenting(), c.presented);
        if (!c.presented) {
            EXPECT_EQ(fe.cell(2, 12).ch, U'b') << "the picture stays in its window";
            continue;
        }
        EXPECT_EQ(fe.cell(0, 0).ch, U'┌');
        EXPECT_EQ(fe.cell(79, 23).ch, U'┘');
        EXPECT_NE(fe.row_text(0).find("0000007.bmp - Press a key"), std::string::npos)
            << fe.row_text(0);
        // 4 x 2 pixels fill the 78 columns inside the frame, 39 half cells high.
        EXPECT_EQ(fe.cell(1, 12).ch, U'▀');
        EXPECT_EQ(fe.cell(1, 12).fg, 0xFF0000u);
        EXPECT_EQ(fe.cell(78, 12).ch, U'▀');
        const POINT hit = fe.pixel_of_cell(2, 12);
        EXPECT_TRUE(hit.x >= picture.left && hit.x < picture.right && hit.y >= picture.top &&
                    hit.y < picture.bottom)
            << "a click lands on the picture";

        // The window paints itself again: still presented.
        fe.part(viewer, PartInfo{c.part, c.state, "again"}, kScreen);
        fe.fill(picture, RGB(0, 0, 0), kScreen);
        fe.picture(picture, red, 4, 2, kScreen);
        EXPECT_TRUE(fe.presenting());

        // The window goes: the book paints again, and shows.
        fe.part(book, PartInfo{Part::WindowFrame, win16::kActive, "book"}, kScreen);
        EXPECT_FALSE(fe.presenting());
        fe.text(2 * kCellWidth, 12 * kCellHeight, "beneath", SIZE{5, 13}, 0, RGB(255, 255, 255),
                true, kScreen);
        EXPECT_EQ(fe.cell(2, 12).ch, U'b');
        EXPECT_NE(fe.row_text(0).find("book"), std::string::npos) << fe.row_text(0);
    }
}

}  // namespace

namespace {

// A frame whose top edge rounds up to its row while the middle of its
// system-menu box falls in the next row: the box still sits on the caption line.
TEST(TtyFrame, SystemMenuBoxSitsOnTheCaptionLine)
{
    TtyFrontEnd fe;
    const RECT frame{150, 186, 400, 300}, box{154, 190, 172, 208};
    fe.part(frame, PartInfo{Part::DialogFrame, win16::kActive, "Quorvel version .6"}, kScreen);
    fe.part(box, PartInfo{Part::SysMenuBox, win16::kNormal, ""}, kScreen);
    const int top = (186 + kCellHeight / 2) / kCellHeight;
    EXPECT_NE(fe.row_text(top).find("[-]"), std::string::npos) << fe.row_text(top);
    EXPECT_EQ(fe.row_text(top + 1).find("[-]"), std::string::npos) << fe.row_text(top + 1);
}

}  // namespace
