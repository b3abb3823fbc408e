// Painting: the class brush, back-to-front repainting, clipping of text,
// the frame parts, and the GDI objects.
#include "fixture.h"

#include "internal.h"

#include <win16/loader.h>

using namespace wintest;
using win16::IconImage;
using win16::ModuleImage;

namespace {

// A headless front end that writes down what is drawn.
struct Recorder : win16::HeadlessFrontEnd {
    // One drawing call as the front end received it, in screen pixels. A part leaves colour at 0,
    // and fills and text leave state at 0, so a test must look at what before it reads those
    // fields.
    struct Op {
        std::string what;  // "fill", "text", or the part's number
        RECT r;
        COLORREF colour;
        RECT clip;
        std::string text;
        unsigned state;
    };
    std::vector<Op> ops;
    int flushes = 0;
    void fill(const RECT &r, COLORREF c, const RECT &clip) override
    {
        ops.push_back(Op{"fill", r, c, clip, {}, 0});
    }
    void text(int x, int y, std::string_view s, SIZE cell, COLORREF fg, COLORREF, bool,
              const RECT &clip) override
    {
        // The call brings a corner and the size of one character cell, so the rectangle is worked
        // out here: 5 characters in cells of 8 by 16 at (13, 24) give {13, 24, 53, 40}.
        ops.push_back(Op{"text",
                         RECT{INT(x), INT(y), INT(x + cell.cx * int(s.size())), INT(y + cell.cy)},
                         fg, clip, std::string(s), 0});
    }
    void part(const RECT &r, const win16::PartInfo &info, const RECT &clip) override
    {
        ops.push_back(Op{"part" + std::to_string(int(info.part)), r, 0, clip,
                         std::string(info.caption), info.state});
    }
    // Kept apart from ops: neither idle() nor a test's ops.clear() empties it, so a count of
    // pictures covers the whole test.
    std::vector<RECT> pictures;
    void picture(const RECT &r, const uint32_t *, int, int, const RECT &) override
    {
        pictures.push_back(r);
    }
    void flush() override { ++flushes; }
};

class Paint : public Screen {
protected:
    // The recorder goes in after the base class has set up, so that it is the front end left in
    // place when the test body starts.
    void SetUp() override
    {
        Screen::SetUp();
        win16::set_front_end(&rec_);
    }
    // The base class tears down while the recorder can still take calls. The pointer is dropped
    // afterwards, because rec_ dies with the fixture and must not stay installed beyond it.
    void TearDown() override
    {
        Screen::TearDown();
        win16::set_front_end(nullptr);
    }
    // Forgets the earlier drawing, then dispatches messages until GetMessage returns 0, so ops
    // holds what this one pass drew. The flush count is not reset and keeps growing from call to
    // call.
    void idle()
    {
        rec_.ops.clear();
        MSG m;
        while (GetMessage(&m, 0, 0, 0))
            DispatchMessage(&m);
        win16::set_front_end(&rec_);
    }
    // The fills of one rectangle, in order.
    std::vector<COLORREF> fills_of(const RECT &r)
    {
        // All four edges must match. A fill of a larger or smaller area is not counted, even if it
        // covers the rectangle, so an empty result means that no fill had exactly these bounds.
        std::vector<COLORREF> out;
        for (auto &op : rec_.ops)
            if (op.what == "fill" && op.r.left == r.left && op.r.top == r.top &&
                op.r.right == r.right && op.r.bottom == r.bottom)
                out.push_back(op.colour);
        return out;
    }
    Recorder rec_;
};

// RECT is a plain structure without a comparison of its own. Argument-dependent lookup does not
// reach into this unnamed namespace, so the tests compare inside EXPECT_TRUE instead of handing
// two rectangles to EXPECT_EQ.
bool operator==(const RECT &a, const RECT &b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(Paint, BeginPaintErasesWithTheClassBrush)
{
    bool erase_flag = false;
    g_hook = [&](HWND, UINT m, WPARAM, LPARAM, LRESULT *r) {
        if (m != WM_PAINT)
            return false;
        PAINTSTRUCT ps;
        // BeginPaint also validates the update region. A hook that claimed WM_PAINT without it
        // would be given the message again and again, and idle() would not come to its end.
        BeginPaint(GetActiveWindow(), &ps);
        erase_flag = ps.fErase;
        EndPaint(GetActiveWindow(), &ps);
        *r = 0;
        return true;
    };
    HWND w = top(0x80C80000 | WS_VISIBLE, 0, {100, 150, 450, 350});
    idle();
    // The caption popup has a border of 1 pixel and a caption of 20, so the client area of {100,
    // 150, 450, 350} starts at (101, 150 + 1 + 20 = 171) and ends at (449, 349).
    EXPECT_EQ(fills_of(RECT{101, 171, 449, 349}), (std::vector<COLORREF>{RGB(255, 255, 255)}));
    EXPECT_FALSE(erase_flag);  // the background was erased
    EXPECT_GE(rec_.flushes, 1);
    // The hook paints whichever window is active, so the first window goes before the second is
    // created over the same rectangle.
    DestroyWindow(w);

    w = top(WS_POPUP | WS_VISIBLE, 0, {100, 150, 450, 350}, "TestNoBrush");
    idle();
    // A popup without border or caption is all client area, so the rectangle to look for is that
    // of the window itself.
    EXPECT_TRUE(fills_of(RECT{100, 150, 450, 350}).empty());
    EXPECT_TRUE(erase_flag);  // nothing erased: the window must do it
}

// A window that lies over one that repaints is painted again after it, so
// that a frame-buffer front end shows the upper one on top.
TEST_F(Paint, RepaintingALowerWindowRepaintsTheOnesAbove)
{
    HWND lower = top(WS_POPUP | WS_VISIBLE, 0, {0, 0, 200, 200});
    HWND upper = top(WS_POPUP | WS_VISIBLE, 0, {100, 100, 300, 300});
    // Overlaps neither of the other two. Its fill must be missing from the second pass, which is
    // why exactly two fills are expected below.
    HWND aside = top(WS_POPUP | WS_VISIBLE, 0, {400, 400, 450, 450});
    idle();
    InvalidateRect(lower, nullptr, TRUE);
    idle();
    std::vector<RECT> order;
    for (auto &op : rec_.ops)
        if (op.what == "fill")
            order.push_back(op.r);
    ASSERT_EQ(order.size(), 2u);
    // The extra parentheses keep the preprocessor from splitting the macro argument at the commas
    // inside the braces.
    EXPECT_TRUE(order[0] == (RECT{0, 0, 200, 200}));
    EXPECT_TRUE(order[1] == (RECT{100, 100, 300, 300}));
    (void)upper, (void)aside;
}

// A window that UpdateWindow paints before the pass that draws the desktop
// is painted again after the desktop, which would cover it otherwise.
TEST_F(Paint, WindowPaintedBeforeTheDesktopIsPaintedAgainAfterIt)
{
    const RECT screen{0, 0, 640, 480};
    const RECT window{20, 30, 220, 130};
    HWND w = top(WS_POPUP | WS_VISIBLE, 0, window);
    idle();
    InvalidateRect(0, nullptr, TRUE);  // the whole screen anew, desktop and all
    // Cleared by hand, because UpdateWindow paints without going through idle(). The idle()
    // further down clears again, so the fill made here cannot pass for the later one.
    rec_.ops.clear();
    UpdateWindow(w);
    EXPECT_EQ(fills_of(window).size(), 1u) << "UpdateWindow paints at once";
    idle();
    // Both are positions in ops, with -1 for not seen. A fill of the window counts for after only
    // once the desktop has been filled; if none follows, after stays -1 and the last comparison
    // fails.
    int desktop = -1, after = -1;
    for (size_t i = 0; i < rec_.ops.size(); ++i) {
        if (rec_.ops[i].what != "fill")
            continue;
        if (rec_.ops[i].r == screen)
            desktop = int(i);
        else if (rec_.ops[i].r == window && desktop >= 0)
            after = int(i);
    }
    ASSERT_GE(desktop, 0) << "the pass draws the desktop";
    EXPECT_GT(after, desktop) << "and the window over it";
}

TEST_F(Paint, TextIsPlacedInScreenPixelsAndClippedToTheClient)
{
    HWND w = top(WS_POPUP | WS_BORDER | WS_VISIBLE, 0, {10, 20, 110, 70});
    g_hook = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT *r) {
        if (h != w || m != WM_PAINT)
            return false;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        SetTextColor(dc, RGB(1, 2, 3));
        TextOut(dc, 2, 3, "Heart", 5);
        EXPECT_EQ(LOWORD(GetTextExtent(dc, "Heart", 5)), 40);
        // The font changes after TextOut, so the recorded text still has the 8 by 16 cells of the
        // system font. The extent packs the width in the low word and the height in the high word.
        SelectObject(dc, win16::gdi::dialog_font("Helv", 8));
        EXPECT_EQ(GetTextExtent(dc, "Heart", 5), DWORD(MAKELONG(30, 13)));
        EndPaint(h, &ps);
        *r = 0;
        return true;
    };
    idle();
    const Recorder::Op *text = nullptr;
    for (auto &op : rec_.ops)
        if (op.what == "text")
            text = &op;
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "Heart");
    // The border puts the client origin at (11, 21), and the text offset (2, 3) moves that to (13,
    // 24). The clip is the client area, not the smaller rectangle of the text.
    EXPECT_TRUE(text->r == (RECT{13, 24, 53, 40}));
    EXPECT_TRUE(text->clip == (RECT{11, 21, 109, 69}));
    EXPECT_EQ(text->colour, RGB(1, 2, 3));
}

TEST_F(Paint, FrameShowsCaptionActiveStateAndSystemMenuBox)
{
    HWND w = top(0x80C80000, 0, {100, 150, 450, 350});
    // The title is set while the window is still hidden, so the first frame drawn already carries
    // it.
    SetWindowText(w, "HEART");
    ShowWindow(w, SW_SHOW);
    idle();
    const auto frame = std::to_string(int(win16::Part::WindowFrame));
    const auto box = std::to_string(int(win16::Part::SysMenuBox));
    bool saw_frame = false, saw_box = false;
    for (auto &op : rec_.ops) {
        if (op.what == "part" + frame) {
            saw_frame = true;
            EXPECT_EQ(op.text, "HEART");
            EXPECT_TRUE(op.state & win16::kActive);
            EXPECT_TRUE(op.r == (RECT{100, 150, 450, 350}));
        }
        if (op.what == "part" + box) {
            saw_box = true;
            // The box lies just inside the 1 pixel border and is 20 pixels square, so it ends at y
            // = 171, where the client area begins.
            EXPECT_TRUE(op.r == (RECT{101, 151, 121, 171}));
        }
    }
    EXPECT_TRUE(saw_frame);
    EXPECT_TRUE(saw_box);
}

TEST_F(Paint, HiddenWindowsDrawNothing)
{
    HWND w = top(WS_POPUP, 0, {0, 0, 100, 100});
    HDC dc = GetDC(w);
    RECT r{0, 0, 10, 10};
    rec_.ops.clear();
    // Draws directly through a DC, without any WM_PAINT, so the call itself has to be dropped
    // because the window is not visible.
    FillRect(dc, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(w, dc);
    EXPECT_TRUE(rec_.ops.empty());
}

TEST_F(Paint, IconsAreFoundByNameOrNumberAndDrawnAsPictures)
{
    static const uint32_t pixels[4] = {0xFF000000, 0xFFFFFFFF, 0x00000000, 0xFF0000FF};
    // One entry goes by its name, the other has no name and goes by the number 7. The table is
    // static because icon_image() hands back a pointer into it, as the check against &icons[0]
    // shows.
    static const IconImage icons[] = {
        {"QuorvelIcon", 0, 2, 2, 4, pixels},
        {nullptr, 7, 2, 2, 4, pixels},
    };
    static ModuleImage image{};
    image.module_name = "ICONS";
    image.icons = icons;
    image.icon_count = 2;
    static const HINSTANCE inst = win16::attach_image(image);

    HICON named = LoadIcon(inst, "quorvelicon");
    ASSERT_NE(named, 0);
    EXPECT_EQ(LoadIcon(inst, "QuorvelIcon"), named);  // one handle per icon
    HICON seven = LoadIcon(inst, MAKEINTRESOURCE(7));
    EXPECT_NE(seven, 0);
    EXPECT_NE(seven, named);
    EXPECT_EQ(LoadIcon(inst, "#7"), seven);
    EXPECT_EQ(LoadIcon(inst, "Missing"), 0);
    EXPECT_EQ(LoadIcon(inst, MAKEINTRESOURCE(8)), 0);
    EXPECT_EQ(win16::user::icon_image(named), &icons[0]);

    HWND w = top(WS_POPUP | WS_VISIBLE, 0, {50, 60, 150, 160});
    idle();
    rec_.ops.clear();
    HDC dc = GetDC(w);
    EXPECT_TRUE(DrawIcon(dc, 3, 4, named));
    ReleaseDC(w, dc);
    ASSERT_EQ(rec_.pictures.size(), 1u);
    // The client origin (50, 60) plus the offset (3, 4) gives (53, 64), and the icon is 2 by 2
    // pixels.
    EXPECT_TRUE(rec_.pictures[0] == (RECT{53, 64, 55, 66}));
}

TEST(Gdi, ObjectsAndDcCalls)
{
    HBRUSH b = CreateSolidBrush(RGB(10, 20, 30));
    EXPECT_NE(b, 0);
    EXPECT_TRUE(DeleteObject(b));
    // The first call ended the handle's life, so deleting it again is refused.
    EXPECT_FALSE(DeleteObject(b));
    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH)));  // stock objects stay
    EXPECT_NE(GetStockObject(WHITE_BRUSH), 0);
    EXPECT_EQ(GetStockObject(99), 0);
    EXPECT_EQ(win16::gdi::font_cell(win16::gdi::system_font()).cx, 8);
    EXPECT_EQ(win16::gdi::font_cell(HFONT(GetStockObject(SYSTEM_FONT))).cy, 16);
    HDC dc = GetDC(0);
    // SetBkMode and SelectObject return what was set before, so these two lines check the state of
    // a fresh DC: opaque background and system font.
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    EXPECT_EQ(SelectObject(dc, GetStockObject(SYSTEM_FONT)), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(ReleaseDC(0, dc), 1);
    EXPECT_EQ(SetBkMode(dc, OPAQUE), 0);  // released
}

}  // namespace
