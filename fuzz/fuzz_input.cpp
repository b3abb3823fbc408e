// Input of any kind, in any order, against windows that change the tree
// while they handle it: they destroy themselves, open owned popups, hide,
// disable and capture.  Nothing may crash, and the focus, the active window
// and the capture always name live windows.
#include <windows.h>
#include <win16/headless.h>
#include <win16/probe.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Runs inside DispatchMessage, so the window, its parent or the whole tree may be gone when it
// returns. Nothing here uses hwnd after a call that may have destroyed it.
LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_LBUTTONDOWN:
        SetCapture(hwnd);
        SetFocus(hwnd);
        return 0;
    case WM_LBUTTONUP:
        ReleaseCapture();
        // Only the child with id 3 destroys itself, after the capture is released.
        if (GetWindowWord(hwnd, GWW_ID) == 3)
            DestroyWindow(hwnd);
        return 0;
    case WM_LBUTTONDBLCLK:
        // The popup has the same class, so it can open popups of its own in turn.
        CreateWindow("FuzzWnd", "owned", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                     INT(LOWORD(lp)), INT(HIWORD(lp)), 120, 90, hwnd, 0, 0, nullptr);
        return 0;
    case WM_CHAR:
        switch (wp) {
        case 'h':
            ShowWindow(hwnd, SW_HIDE);
            break;
        case 'd':
            EnableWindow(GetParent(hwnd), FALSE);
            break;
        case 'e':
            EnableWindow(GetParent(hwnd), TRUE);
            break;
        case 'x':
            // Sent to a child, this destroys the top window and with it the child still handling
            // the message.
            DestroyWindow(GetParent(hwnd));
            break;
        case 'c':
            CreateCaret(hwnd, 0, 1, 16);
            ShowCaret(hwnd);
            break;
        default:
            break;
        }
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint validates the update region; without it WM_PAINT would keep coming back.
        HDC dc = BeginPaint(hwnd, &ps);
        TextOut(dc, 1, 1, "text", 4);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        return DefWindowProc(hwnd, msg, wp, lp);
    }
}

// A null handle passes, as it means that no window holds the role.
void check(HWND h)
{
    if (h && !IsWindow(h))
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The class outlives the call, so it is registered once per process.
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc{};
        wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
        wc.lpfnWndProc = Proc;
        wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = "FuzzWnd";
        RegisterClass(&wc);
        registered = true;
    }
    win16::HeadlessFrontEnd fe;
    fe.set_time_step(50);
    win16::set_front_end(&fe);
    HWND top = CreateWindow("FuzzWnd", "top", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 100,
                            150, 350, 200, 0, 0, 0, nullptr);
    // The children stand at x 10, 90, 170 and 250, 10 apart; only the second has a scroll bar.
    for (INT id = 1; id <= 4; ++id)
        CreateWindow("FuzzWnd", "child", WS_CHILD | WS_VISIBLE | (id == 2 ? WS_VSCROLL : 0),
                     INT(10 + 80 * (id - 1)), 10, 70, 120, top, HMENU(id), 0, nullptr);

    // Three bytes make one event, and one or two left over are ignored. The fields share bytes: a
    // first byte of 0x75 gives kind 6, shift, alt and wheel 0.
    for (size_t i = 0; i + 3 <= size; i += 3) {
        win16::InputEvent e{};
        e.kind = win16::InputEvent::Kind(1 + data[i] % 8);
        e.x = data[i + 1] * 640 / 256;
        e.y = data[i + 2] * 480 / 256;
        e.vk = WORD(data[i + 1]);
        e.ch = char(data[i + 2]);
        e.shift = data[i] & 0x10;
        e.alt = (data[i] & 0x60) == 0x60;
        e.wheel = int(data[i] >> 5) - 3;
        // Dropped, so that a Quit cannot cut off the events after it.
        if (e.kind == win16::InputEvent::Quit)
            continue;
        fe.push(e);
    }
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
        // Checked after each message, before a later one can hide a stale handle.
        check(GetFocus());
        check(GetActiveWindow());
        check(GetCapture());
    }
    for (HWND h : win16::probe::top_level())
        DestroyWindow(h);
    if (!win16::probe::top_level().empty() || GetFocus() || GetActiveWindow())
        abort();
    // The front end is a local object, so it is unset before it goes out of scope.
    win16::set_front_end(nullptr);
    return 0;
}
