// Double clicks: the terminal hands in presses and releases; the window
// manager turns two presses close in time and place into a double click.
#include <win16/tty.h>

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
