// The look of the hit list dialog in the window's pixels: the caption bar,
// the selected entry's band, a disabled button's text, the default button.
#include "fixture.h"

#include "../common/arrows.h"
#include "quorvel_res.h"

#include <win16/probe.h>

namespace {

using sdltest::client_rect;
using sdltest::count;
using sdltest::window_rect;

// Colours are 0xRRGGBB, the form that count() and pixel() work in. A COLORREF has red in its low
// byte, so RGB(0, 0, 128) is 0x800000 and would not match kNavy.
constexpr uint32_t kNavy = 0x000080, kWhite = 0xFFFFFF, kBlack = 0x000000, kGrey = 0x808080;

// The right and bottom edges lie outside a RECT, so this is the exact number of pixels that
// count() can find in it.
int area(const RECT &r)
{
    return (r.right - r.left) * (r.bottom - r.top);
}

RECT inset(const RECT &r, int by)
{
    return RECT{INT(r.left + by), INT(r.top + by), INT(r.right - by), INT(r.bottom - by)};
}

class Look : public sdltest::Session {};

TEST_F(Look, HitListDialog)
{
    // The first wait sends the key, and the second comes once that key has been taken, so the
    // checks see the list with its entry selected.
    int waits = 0;
    display("heart", [&](HWND dlg) {
        if (waits++ == 0) {
            sdltest::push_key(SDLK_DOWN);  // the list has the focus: its first entry
            return true;
        }
        const RECT wr = window_rect(dlg);
        {
            SCOPED_TRACE("the caption bar: dark blue, the title in white, centred");
            const int frame = GetSystemMetrics(SM_CXDLGFRAME);
            const int box = GetSystemMetrics(SM_CYCAPTION);
            // The bar starts one caption height in from the frame, past the square at its left
            // end, and stops one row short at the bottom. Both must stay out, since a single pixel
            // neither navy nor white breaks the sum below.
            const RECT bar{INT(wr.left + frame + box), INT(wr.top + frame), INT(wr.right - frame),
                           INT(wr.top + frame + box - 1)};
            const int navy = count(fe, bar, kNavy), white = count(fe, bar, kWhite);
            EXPECT_EQ(navy + white, area(bar)) << "nothing else in the bar";
            EXPECT_GT(white, 50) << "the title";
            EXPECT_GT(navy, white);
            // Half of a third is the bar's first sixth: in a bar 300 pixels wide, the first 50
            // columns must hold no white.
            const int third = (bar.right - bar.left) / 3;
            EXPECT_EQ(
                count(fe, RECT{bar.left, bar.top, INT(bar.left + third / 2), bar.bottom}, kWhite),
                0)
                << "the title is in the middle";
        }
        {
            SCOPED_TRACE("the selected entry: a dark blue band on its row, white text");
            const RECT list = client_rect(GetDlgItem(dlg, IDC_HITLIST));
            const int row = 13;  // the dialog font's line
            const RECT first{list.left, list.top, list.right, INT(list.top + row)};
            const RECT second{list.left, INT(list.top + row), list.right, INT(list.top + 2 * row)};
            // The band cannot fill the row, because the white text takes pixels from it; two
            // thirds leaves room for that.
            EXPECT_GT(count(fe, first, kNavy), area(first) * 2 / 3);
            EXPECT_GT(count(fe, first, kWhite), 10) << "its text";
            EXPECT_EQ(count(fe, second, kNavy), 0) << "the next row is not selected";
            EXPECT_GT(count(fe, second, kBlack), 10) << "its text";
        }
        {
            SCOPED_TRACE("Glossary is disabled (no definition): its text grey");
            // Four pixels come off each side to keep the border out of the counts. Its black would
            // otherwise count as text and break the check for zero below.
            const RECT glossary = inset(window_rect(GetDlgItem(dlg, IDC_GLOSSARY)), 4);
            const RECT cancel = inset(window_rect(GetDlgItem(dlg, IDCANCEL)), 4);
            EXPECT_GT(count(fe, glossary, kGrey), 10);
            EXPECT_EQ(count(fe, glossary, kBlack), 0);
            EXPECT_GT(count(fe, cancel, kBlack), 10) << "an enabled button's text is black";
        }
        {
            SCOPED_TRACE("OK, the default button, has a border two pixels thick");
            const RECT ok = window_rect(GetDlgItem(dlg, IDOK));
            const RECT cancel = window_rect(GetDlgItem(dlg, IDCANCEL));
            // Half way down the button, the row crosses only the vertical sides of the border.
            const int y = (ok.top + ok.bottom) / 2;
            EXPECT_EQ(fe.pixel(ok.left, y), kBlack);
            EXPECT_EQ(fe.pixel(ok.left + 1, y), kBlack);
            // With the right edge exclusive, right - 1 is the outermost column and right - 2 the
            // inner one of the thick border.
            EXPECT_EQ(fe.pixel(ok.right - 2, y), kBlack);
            EXPECT_EQ(fe.pixel(cancel.left, y), kBlack);
            EXPECT_NE(fe.pixel(cancel.left + 1, y), kBlack);
        }
        return false;
    });
    EXPECT_EQ(waits, 2);
}

// A scroll bar's first arrow points up, the way it scrolls, and its last
// one down.
TEST_F(Look, ScrollBarArrowsPointTheWayTheyScroll)
{
    // Set inside the callback, so that the test cannot pass when the layer never waits and no
    // check runs.
    bool seen = false;
    display("many", [&](HWND dlg) {
        const RECT list = window_rect(GetDlgItem(dlg, IDC_HITLIST));
        std::vector<arrows::Arrow> in_list;
        // The whole screen is searched, then narrowed to arrows whose tips lie in the list's
        // window rectangle. The client rectangle would not do, since a window's own scroll bar
        // lies outside it.
        for (const arrows::Arrow &a :
             arrows::vertical(640, 480, [&](int x, int y) { return fe.pixel(x, y); }))
            if (a.x >= list.left && a.x < list.right && a.y >= list.top && a.y < list.bottom)
                in_list.push_back(a);
        seen = true;
        EXPECT_EQ(in_list.size(), 2u) << "the list of many hits has a scroll bar";
        // EXPECT_EQ does not stop the callback, and the indexing below needs both arrows. An
        // ASSERT cannot stand here, as it returns no value from a lambda that must return bool.
        if (in_list.size() != 2)
            return false;
        // The two are ordered by height here, so nothing depends on the order in which the search
        // finds them.
        const auto &top = in_list[0].y < in_list[1].y ? in_list[0] : in_list[1];
        const auto &bottom = in_list[0].y < in_list[1].y ? in_list[1] : in_list[0];
        EXPECT_TRUE(top.up) << "the top arrow at (" << top.x << ", " << top.y << ")";
        EXPECT_FALSE(bottom.up) << "the bottom arrow at (" << bottom.x << ", " << bottom.y << ")";
        return false;
    });
    EXPECT_TRUE(seen);
}

// The popup's read-only text control paints the window's colours, as every
// edit control of Windows 3.1 does: read-only changes what the user may do,
// not how the text looks.
TEST_F(Look, ReadOnlyTextOnTheWindowBackground)
{
    constexpr uint32_t kFace = 0xC0C0C0;
    int waits = 0;
    bool seen = false;
    display("lung", [&](HWND dlg) {
        if (waits++ == 0) {
            // "lung" has a definition, so the button can be clicked; the popup is then looked for
            // at the next wait.
            const RECT glossary = window_rect(GetDlgItem(dlg, IDC_GLOSSARY));
            sdltest::push_click(fe, (glossary.left + glossary.right) / 2,
                                (glossary.top + glossary.bottom) / 2);
            return true;
        }
        HWND edit = 0;
        for (HWND w : win16::probe::top_level())
            if (win16::probe::info(w).class_name == "GlossWndClass")
                for (HWND c : win16::probe::children(w))
                    if (win16::probe::info(c).class_name == "Edit")
                        edit = c;
        // Without the popup's text control, `seen` stays false and the last check fails the test.
        if (!edit)
            return false;
        const RECT text = client_rect(edit);
        // The glyphs take some of the white, hence three quarters and not the whole area.
        EXPECT_GT(count(fe, text, kWhite), area(text) * 3 / 4);
        EXPECT_GT(count(fe, text, kBlack), 20) << "the definition";
        EXPECT_EQ(count(fe, text, kFace), 0) << "no grey of a read-only control's later look";
        seen = true;
        return false;
    });
    EXPECT_TRUE(seen);
}

}  // namespace
