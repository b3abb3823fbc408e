// The terminal's input through the window manager: double clicks built
// from presses and releases, and the ways a popup is closed.
#include <win16/tty.h>

#include "pump.h"

#include <windows.h>

#include <curses.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<UINT> g_seen;
DWORD g_now = 0;

DWORD test_clock()
{
    return g_now;
}

LRESULT FAR PASCAL record_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP || msg == WM_LBUTTONDBLCLK)
        g_seen.push_back(msg);
    return DefWindowProc(hwnd, msg, wp, lp);
}

TEST(TtyDoubleClick, TimeAndPlaceOfTwoClicks)
{
    struct Click {
        DWORD time;
        int col, row;
    };
    struct Case {
        const char *what;
        Click first, second;
        std::vector<UINT> messages;
    } table[] = {
        {"quick, same cell",
         {1000, 30, 10},
         {1200, 30, 10},
         {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
        {"slow",
         {1000, 30, 10},
         {2000, 30, 10},
         {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
        {"quick, cells apart",
         {1000, 30, 10},
         {1100, 34, 10},
         {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
    };
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = record_proc;
    wc.lpszClassName = "TtyClickTest";
    ASSERT_TRUE(RegisterClass(&wc));
    for (const Case &c : table) {
        SCOPED_TRACE(c.what);
        win16::TtyFrontEnd fe;
        fe.set_clock(test_clock);
        win16::set_front_end(&fe);
        HWND w = CreateWindow("TtyClickTest", "", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100, 0, 0,
                              0, nullptr);
        ASSERT_NE(w, 0);
        g_seen.clear();
        for (const Click &k : {c.first, c.second}) {
            g_now = k.time;
            fe.decode_mouse(k.col, k.row, BUTTON1_PRESSED);
            g_now = k.time + 50;
            fe.decode_mouse(k.col, k.row, BUTTON1_RELEASED);
        }
        // The front end has no terminal: once its events are taken, it says
        // that no more come, and GetMessage ends.
        MSG msg;
        while (GetMessage(&msg, 0, 0, 0))
            DispatchMessage(&msg);
        EXPECT_EQ(g_seen, c.messages);
        DestroyWindow(w);
        win16::set_front_end(nullptr);
    }
}

}  // namespace

namespace {

using ttytest::pump;

bool g_destroyed = false;

LRESULT FAR PASCAL popup_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_DESTROY)
        g_destroyed = true;
    return DefWindowProc(hwnd, msg, wp, lp);
}

// A popup like the glossary's, shown where the view must move to show it:
// a click on its system-menu box, or Escape, closes it.
TEST(TtyPopup, ClosedByItsSystemMenuBoxOrEscape)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = popup_proc;
    wc.lpszClassName = "TtyPopupTest";
    ASSERT_TRUE(RegisterClass(&wc));
    for (bool by_click : {true, false}) {
        SCOPED_TRACE(by_click ? "click" : "Escape");
        win16::TtyFrontEnd fe;
        fe.set_terminal_size(80, 25);
        win16::set_front_end(&fe);
        g_destroyed = false;
        // A popup of a main window, as the glossary's is of the dialog.
        HWND owner =
            CreateWindow("Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, 0, 0, 0, nullptr);
        HWND w = CreateWindow("TtyPopupTest", "CEREBELLUM",
                              WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 100, 150, 350, 200,
                              owner, 0, 0, nullptr);
        ASSERT_NE(w, 0);
        pump(fe);  // paints it
        POINT v = fe.view_origin();
        ASSERT_GT(v.x, 0) << "the view moved to show the popup";
        // Find the box on the grid, as a person finds it on the screen.
        int col = -1, row = -1;
        for (int r = 0; r < fe.rows() && col < 0; ++r)
            for (int c = 0; c + 1 < fe.columns() && col < 0; ++c)
                if (fe.cell(c, r).ch == U'┌' && fe.cell(c + 1, r).ch == U'[')
                    row = r, col = c + 1;
        ASSERT_GE(col, 0);
        if (by_click) {
            fe.decode_mouse(col - v.x, row - v.y, BUTTON1_PRESSED);
            fe.decode_mouse(col - v.x, row - v.y, BUTTON1_RELEASED);
        } else {
            fe.decode_key(27, false, false);
        }
        pump(fe);
        EXPECT_TRUE(g_destroyed);
        if (!g_destroyed)
            DestroyWindow(w);
        DestroyWindow(owner);
        win16::set_front_end(nullptr);
    }
}

}  // namespace
