// A headless screen with two window classes of the tests' own and a
// message recorder.
#pragma once

#include "../common/dialog_font.h"

#include <windows.h>
#include <win16/faults.h>
#include <win16/headless.h>
#include <win16/probe.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace wintest {

struct Msg {
    HWND hwnd;
    UINT msg;
    WPARAM wp;
    bool operator==(const Msg &o) const { return hwnd == o.hwnd && msg == o.msg && wp == o.wp; }
};

inline std::ostream &operator<<(std::ostream &os, const Msg &m)
{
    return os << "{" << m.hwnd << ", 0x" << std::hex << m.msg << ", " << std::dec << m.wp << "}";
}

// What a test window does with a message before the default handling:
// return true and set *result to answer it itself.
using Hook = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT *)>;
inline Hook g_hook;

inline LRESULT CALLBACK TestProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    LRESULT r = 0;
    if (g_hook && g_hook(hwnd, msg, wp, lp, &r))
        return r;
    return DefWindowProc(hwnd, msg, wp, lp);
}

inline void register_test_classes()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    WNDCLASS wc{};
    wc.lpfnWndProc = TestProc;
    wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "TestWnd";
    wc.style = CS_GLOBALCLASS;
    ASSERT_NE(RegisterClass(&wc), 0);
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpszClassName = "TestDbl";
    ASSERT_NE(RegisterClass(&wc), 0);
    wc.style = CS_GLOBALCLASS;
    wc.hbrBackground = HBRUSH(GetStockObject(NULL_BRUSH));
    wc.lpszClassName = "TestNoBrush";
    ASSERT_NE(RegisterClass(&wc), 0);
}

class Screen : public ::testing::Test {
protected:
    void SetUp() override
    {
        register_test_classes();
        win16::set_front_end(&fe_);
        win16::probe::set_message_spy([this](HWND h, UINT m, WPARAM w, LPARAM) {
            if (recording_)
                log_.push_back(Msg{h, m, w});
        });
    }
    void TearDown() override
    {
        g_hook = nullptr;
        win16::probe::set_message_spy(nullptr);
        for (HWND h : win16::probe::top_level())
            DestroyWindow(h);
        win16::faults::heal();
        fe_.clear();
        win16::set_front_end(nullptr);
    }

    HWND top(DWORD style = WS_POPUP | WS_VISIBLE, HWND owner = 0, RECT r = {10, 10, 210, 160},
             const char *cls = "TestWnd")
    {
        return CreateWindow(cls, "top", style, r.left, r.top, INT(r.right - r.left),
                            INT(r.bottom - r.top), owner, 0, 0, nullptr);
    }
    HWND child(HWND parent, INT id, RECT r = {0, 0, 50, 20}, DWORD style = WS_CHILD | WS_VISIBLE,
               const char *cls = "TestWnd")
    {
        return CreateWindow(cls, "child", style, r.left, r.top, INT(r.right - r.left),
                            INT(r.bottom - r.top), parent, HMENU(id), 0, nullptr);
    }

    // Runs the message loop until the queued input and the messages it made
    // are used up (the front end then says Quit), and makes the front end
    // ready for more.
    void pump()
    {
        MSG m;
        while (GetMessage(&m, 0, 0, 0)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
        win16::set_front_end(&fe_);
    }

    void record() { log_.clear(), recording_ = true; }
    std::vector<Msg> recorded(std::vector<UINT> only)
    {
        recording_ = false;
        std::vector<Msg> out;
        for (const Msg &m : log_)
            if (std::find(only.begin(), only.end(), m.msg) != only.end())
                out.push_back(m);
        return out;
    }

    win16::HeadlessFrontEnd fe_;
    std::vector<Msg> log_;
    bool recording_ = false;
};

}  // namespace wintest
