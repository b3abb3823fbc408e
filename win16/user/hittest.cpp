// Hit testing: which window, and which part of it, lies under a point of
// the screen.
#include "wnd.h"
#include "internal.h"

#include <algorithm>

namespace win16::user {
namespace {

bool contains(const RECT &r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

}  // namespace

// The window at a screen point: topmost visible top-level window, then its
// children from the top of their z-order down.
HWND window_at(int x, int y)
{
    auto &z = z_order();
    for (auto it = z.rbegin(); it != z.rend(); ++it) {
        Wnd *w = find(*it);
        if (!w || !(w->style & WS_VISIBLE) || !contains(window_screen_rect(*w), x, y))
            continue;
        for (;;) {
            HWND inner = 0;
            if (contains(visible_client(*w), x, y)) {
                for (HWND c : w->children) {
                    Wnd *cw = find(c);
                    if (cw && (cw->style & WS_VISIBLE) && contains(visible_window(*cw), x, y)) {
                        inner = c;
                        break;
                    }
                }
            }
            if (!inner)
                return w->hwnd;
            w = find(inner);
        }
    }
    return 0;
}

bool in_client(const Wnd &w, int x, int y)
{
    return contains(visible_client(w), x, y);
}

// Only a top-level window's box closes it.
bool on_sysmenu_box(const Wnd &w, int x, int y)
{
    return !is_child_style(w) && (w.style & WS_SYSMENU) && (w.style & WS_CAPTION) == WS_CAPTION &&
           contains(sysmenu_box(w), x, y);
}

// A press on a window's scroll bar: the message and code that it sends, and
// the position.
bool scroll_hit(const Wnd &w, int x, int y, UINT *msg, WPARAM *code, INT *pos)
{
    RECT c = client_screen_rect(w);
    const INT arrow = INT(GetSystemMetrics(SM_CXVSCROLL));
    const ScrollBar *bar = nullptr;
    int along = 0, length = 0;
    if ((w.style & WS_VSCROLL) && x >= c.right && x < c.right + arrow && y >= c.top &&
        y < c.bottom) {
        *msg = WM_VSCROLL;
        bar = &w.vscroll;
        along = y - c.top, length = c.bottom - c.top;
    } else if ((w.style & WS_HSCROLL) && y >= c.bottom && y < c.bottom + arrow && x >= c.left &&
               x < c.right) {
        *msg = WM_HSCROLL;
        bar = &w.hscroll;
        along = x - c.left, length = c.right - c.left;
    } else {
        return false;
    }
    const int track = length - 2 * arrow;
    if (along < arrow || track <= 0) {
        *code = SB_LINEUP;
    } else if (along >= length - arrow) {
        *code = SB_LINEDOWN;
    } else {
        const int span = bar->max - bar->min;
        const int thumb_len = std::min(track, int(arrow));
        const int thumb = span > 0 ? (bar->pos - bar->min) * (track - thumb_len) / span : 0;
        const int at = along - arrow;
        if (at < thumb) {
            *code = SB_PAGEUP;
        } else if (at >= thumb + thumb_len) {
            *code = SB_PAGEDOWN;
        } else {
            *code = SB_THUMBPOSITION;
        }
        const int free = std::max(1, track - thumb_len);
        *pos = INT(bar->min + std::clamp(at - thumb_len / 2, 0, free) * span / free);
    }
    return true;
}

}  // namespace win16::user
