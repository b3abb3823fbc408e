// The default window procedure: what a window does with the messages that
// its own procedure leaves alone.
#include "wnd.h"
#include "internal.h"

#include <algorithm>
#include <cstring>

using namespace win16;
using namespace win16::user;

// Carries out the default effect of a message directly on the window's record: text is stored in
// it and read from it, and the background is filled with the brush of its class. A close command
// is sent back to the window as WM_CLOSE, so its own procedure can still refuse before the window
// is destroyed. A handle without a record gets 0.
LRESULT WINAPI DefWindowProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    Wnd *w = find(hwnd);
    if (!w)
        return 0;
    switch (uMsg) {
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits do not belong to the command: 0xF063 still counts as SC_CLOSE
        // (0xF060).
        if ((wParam & 0xFFF0) == SC_CLOSE)
            SendMessage(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_SETTEXT: {
        const char *s = reinterpret_cast<const char *>(lParam);
        w->text = s ? s : "";
        if ((w->style & WS_CAPTION) == WS_CAPTION) {
            w->nc_dirty = true;
        }
        return TRUE;
    }
    case WM_GETTEXT: {
        char *buf = reinterpret_cast<char *>(lParam);
        if (!buf || wParam == 0)
            return 0;
        // One byte is kept for the terminator: a buffer of 4 takes at most 3 characters, and the
        // count returned leaves the terminator out.
        size_t n = std::min(w->text.size(), size_t(wParam) - 1);
        std::memcpy(buf, w->text.data(), n);
        buf[n] = 0;
        return LRESULT(n);
    }
    case WM_GETTEXTLENGTH:
        return LRESULT(w->text.size());
    case WM_ERASEBKGND: {
        HBRUSH brush = w->cls->background;
        bool null_brush = false;
        gdi::brush_colour(brush, &null_brush);
        if (!brush || null_brush)
            return 0;
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(HDC(wParam), &r, brush);
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE)
            SetFocus(hwnd);
        return 0;
    case WM_MOUSEWHEEL:
        // A wheel turned over a window that has no use for it scrolls its parent.
        if (is_child_style(*w) && find(w->parent))
            return SendMessage(w->parent, uMsg, wParam, lParam);
        return 0;
    default:
        return 0;
    }
}
