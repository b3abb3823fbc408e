// Painting: update regions, the paint pass that brings the screen up to
// date from back to front, BeginPaint / EndPaint, DCs of windows, the
// non-client area (frame, caption, system-menu box, scroll bars) and the
// scroll bars' calls.
//
// The front end may keep a plain frame buffer: whatever is drawn into a
// window makes every window that lies above it, where they overlap, paint
// again later in the same pass, so the screen comes out as if drawn back to
// front every time.
#include "wnd.h"
#include "internal.h"

#include <win16/frontend.h>

#include <algorithm>

namespace win16::user {
namespace {

bool g_desktop_dirty = true;

bool empty(const RECT &r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

RECT unite(const RECT &a, const RECT &b)
{
    if (empty(a))
        return b;
    if (empty(b))
        return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

RECT client_rect(HWND hwnd)
{
    RECT r;
    GetClientRect(hwnd, &r);
    return r;
}

void mark(Wnd &w, bool erase)
{
    w.nc_dirty = true;
    w.has_update = true;
    w.update = client_rect(w.hwnd);
    w.erase = w.erase || erase;
}

void collect(HWND hwnd, std::vector<HWND> &out)
{
    Wnd *w = find(hwnd);
    if (!w || !(w->style & WS_VISIBLE))
        return;
    out.push_back(hwnd);
    // Children from the bottom of their z-order up: the first created is on top.
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
        collect(*it, out);
}

// Every visible window in the order in which it is painted.
std::vector<HWND> paint_order()
{
    std::vector<HWND> out;
    for (HWND h : z_order())
        collect(h, out);
    return out;
}

bool needs_paint(const Wnd &w)
{
    return w.nc_dirty || w.has_update;
}

// Sends the WM_PAINT of a window, or draws its frame, whichever it needs.
void paint_one(HWND hwnd)
{
    Wnd *w = find(hwnd);
    if (!w)
        return;
    if (w->nc_dirty) {
        w->nc_dirty = false;
        draw_nonclient(*w);
    }
    w = find(hwnd);
    if (w && w->has_update) {
        deliver(hwnd, WM_PAINT, 0, 0);
        // A procedure that does not validate its window must not make the
        // pass paint it forever.
        if ((w = find(hwnd)) && w->has_update) {
            RECT r = w->update;
            const Wnd &cw = *w;
            RECT cs = client_screen_rect(cw);
            w->has_update = false;
            w->erase = false;
            drawn(hwnd, RECT{INT(r.left + cs.left), INT(r.top + cs.top), INT(r.right + cs.left),
                             INT(r.bottom + cs.top)});
        }
    }
}

void paint_windows(const std::vector<HWND> &within)
{
    // Painting may create, destroy or invalidate windows: each step looks
    // afresh for the first window that needs painting.
    size_t budget = 8 * (within.size() + all_windows().size()) + 64;
    while (budget--) {
        HWND next = 0;
        for (HWND h : paint_order()) {
            if (!within.empty() && std::find(within.begin(), within.end(), h) == within.end())
                continue;
            Wnd *w = find(h);
            if (w && needs_paint(*w)) {
                next = h;
                break;
            }
        }
        if (!next)
            return;
        paint_one(next);
    }
}

// Marks the windows painted after position `first` of the paint order
// that overlap `screen`, as what was drawn there now covers them.
void mark_above(const std::vector<HWND> &order, std::vector<HWND>::const_iterator first,
                const RECT &screen)
{
    for (auto it = first; it != order.end(); ++it) {
        Wnd *w = find(*it);
        if (w && !empty(intersect_rect(visible_window(*w), screen)))
            mark(*w, true);
    }
}

}  // namespace

void invalidate_all(HWND hwnd, bool erase)
{
    Wnd *w = find(hwnd);
    if (!w)
        return;
    mark(*w, erase);
    for (HWND c : w->children)
        invalidate_all(c, erase);
}

void screen_changed()
{
    g_desktop_dirty = true;
    for (HWND h : all_windows())
        if (Wnd *w = find(h))
            mark(*w, true);
}

void drawn(HWND hwnd, const RECT &screen)
{
    if (empty(screen))
        return;
    const auto order = paint_order();
    auto it = std::find(order.begin(), order.end(), hwnd);
    if (it == order.end())
        return;
    mark_above(order, it + 1, screen);
}

// The desktop lies beneath every window: a window painted before it (by
// UpdateWindow) is painted again after it.
void paint_pass()
{
    if (g_desktop_dirty) {
        g_desktop_dirty = false;
        const RECT screen{0, 0, INT(GetSystemMetrics(SM_CXSCREEN)),
                          INT(GetSystemMetrics(SM_CYSCREEN))};
        front_end().fill(screen, GetSysColor(COLOR_BACKGROUND), screen);
        const auto order = paint_order();
        mark_above(order, order.begin(), screen);
    }
    paint_windows({});
}

void draw_nonclient(Wnd &w)
{
    const HWND hwnd = w.hwnd;
    const RECT wr = window_screen_rect(w);
    const RECT in = nc_insets(w.style, is_child_style(w));
    if (in.left == 0 && in.top == 0 && in.right == 0 && in.bottom == 0)
        return;
    HDC dc = gdi::make_dc(hwnd, POINT{wr.left, wr.top}, visible_window(w));
    const RECT whole{0, 0, INT(wr.right - wr.left), INT(wr.bottom - wr.top)};
    const bool child = is_child_style(w);
    const bool caption = (w.style & WS_CAPTION) == WS_CAPTION;
    const bool dialog_frame =
        (!child && (w.style & DS_MODALFRAME)) || (w.style & WS_CAPTION) == WS_DLGFRAME;
    unsigned state = kNormal;
    if (GetActiveWindow() == hwnd)
        state |= kActive;
    if (w.style & WS_DISABLED)
        state |= kDisabled;
    if (!child && w.owner)
        state |= kOwned;
    if (caption || dialog_frame) {
        PartInfo frame = part(dialog_frame ? Part::DialogFrame : Part::WindowFrame, state);
        frame.caption = w.text;
        frame.frame = in.left;
        gdi::draw_part(dc, whole, frame);
        if (caption && (w.style & WS_SYSMENU)) {
            const RECT box = sysmenu_box(w);
            gdi::draw_part(dc,
                           RECT{INT(box.left - wr.left), INT(box.top - wr.top),
                                INT(box.right - wr.left), INT(box.bottom - wr.top)},
                           part(Part::SysMenuBox, state));
        }
    } else if (w.style & (WS_BORDER | WS_THICKFRAME)) {
        gdi::draw_part(dc, whole, part(Part::Border, state));
    }
    const RECT cs = client_screen_rect(w);
    const RECT c{INT(cs.left - wr.left), INT(cs.top - wr.top), INT(cs.right - wr.left),
                 INT(cs.bottom - wr.top)};
    // Nobody tells a window's own bars how many lines show at once: the
    // thumb stands for one line.
    auto bar = [&](Part which, const ScrollBar &sb, RECT r) {
        PartInfo info = part(which, state);
        info.pos = sb.pos - sb.min;
        info.range = sb.max - sb.min + 1;
        info.page = 1;
        gdi::draw_part(dc, r, info);
    };
    const INT sx = INT(GetSystemMetrics(SM_CXVSCROLL)), sy = INT(GetSystemMetrics(SM_CYHSCROLL));
    if (w.style & WS_VSCROLL)
        bar(Part::VScrollBar, w.vscroll, RECT{c.right, c.top, INT(c.right + sx), c.bottom});
    if (w.style & WS_HSCROLL)
        bar(Part::HScrollBar, w.hscroll, RECT{c.left, c.bottom, c.right, INT(c.bottom + sy)});
    if (gdi::release_dc(dc))
        drawn(hwnd, visible_window(w));
}

}  // namespace win16::user

using namespace win16;
using namespace win16::user;

HDC WINAPI GetDC(HWND hwnd)
{
    if (!hwnd) {
        const RECT screen{0, 0, INT(GetSystemMetrics(SM_CXSCREEN)),
                          INT(GetSystemMetrics(SM_CYSCREEN))};
        return gdi::make_dc(0, POINT{0, 0}, screen);
    }
    Wnd *w = find(hwnd);
    if (!w)
        return 0;
    RECT c = client_screen_rect(*w);
    return gdi::make_dc(hwnd, POINT{c.left, c.top},
                        truly_visible(*w) ? visible_client(*w) : RECT{});
}

INT WINAPI ReleaseDC(HWND hwnd, HDC hdc)
{
    HWND owner = 0;
    if (!gdi::dc_window(hdc, &owner) || owner != hwnd)
        return 0;
    RECT clip{};
    if (Wnd *w = find(hwnd))
        clip = visible_client(*w);
    if (gdi::release_dc(hdc) && hwnd)
        drawn(hwnd, clip);
    return 1;
}

HDC WINAPI BeginPaint(HWND hwnd, LPPAINTSTRUCT lpps)
{
    Wnd *w = find(hwnd);
    if (!w || !lpps)
        return 0;
    *lpps = PAINTSTRUCT{};
    const RECT cs = client_screen_rect(*w);
    RECT update = w->has_update ? intersect_rect(w->update, client_rect(hwnd)) : RECT{};
    const bool erase = w->erase;
    w->has_update = false;
    w->erase = false;
    RECT clip{};
    if (!empty(update) && truly_visible(*w))
        clip = intersect_rect(visible_client(*w),
                              RECT{INT(update.left + cs.left), INT(update.top + cs.top),
                                   INT(update.right + cs.left), INT(update.bottom + cs.top)});
    HDC dc = gdi::make_dc(hwnd, POINT{cs.left, cs.top}, clip);
    lpps->hdc = dc;
    lpps->rcPaint = update;
    lpps->fErase = TRUE;
    // The caret stays off while its window paints.
    lpps->rgbReserved[0] = caret_owner() == hwnd;
    if (lpps->rgbReserved[0])
        HideCaret(hwnd);
    if (erase && !empty(clip))
        lpps->fErase = deliver(hwnd, WM_ERASEBKGND, WPARAM(dc), 0) ? FALSE : TRUE;
    return dc;
}

void WINAPI EndPaint(HWND hwnd, const PAINTSTRUCT FAR *lpps)
{
    if (!lpps)
        return;
    HWND owner = 0;
    if (!gdi::dc_window(lpps->hdc, &owner) || owner != hwnd)
        return;
    RECT clip{};
    if (Wnd *w = find(hwnd)) {
        RECT cs = client_screen_rect(*w);
        const RECT &u = lpps->rcPaint;
        clip = intersect_rect(visible_client(*w),
                              RECT{INT(u.left + cs.left), INT(u.top + cs.top),
                                   INT(u.right + cs.left), INT(u.bottom + cs.top)});
    }
    if (gdi::release_dc(lpps->hdc))
        drawn(hwnd, clip);
    if (lpps->rgbReserved[0])
        ShowCaret(hwnd);
}

void WINAPI InvalidateRect(HWND hwnd, LPCRECT lprc, BOOL fErase)
{
    if (!hwnd) {
        screen_changed();
        return;
    }
    Wnd *w = find(hwnd);
    if (!w)
        return;
    RECT r = client_rect(hwnd);
    if (lprc)
        r = intersect_rect(r, *lprc);
    if (empty(r))
        return;
    w->update = w->has_update ? unite(w->update, r) : r;
    w->has_update = true;
    w->erase = w->erase || fErase;
}

void WINAPI ValidateRect(HWND hwnd, LPCRECT lprc)
{
    Wnd *w = find(hwnd);
    if (!w || !w->has_update)
        return;
    // The update area is kept as one rectangle: it shrinks only when the
    // validated rectangle covers it along a whole side.
    if (!lprc) {
        w->has_update = false;
        w->erase = false;
        return;
    }
    RECT u = w->update;
    const RECT &v = *lprc;
    if (v.left <= u.left && v.right >= u.right) {
        if (v.top <= u.top && v.bottom > u.top)
            u.top = std::min(v.bottom, u.bottom);
        else if (v.bottom >= u.bottom && v.top < u.bottom)
            u.bottom = std::max(v.top, u.top);
    } else if (v.top <= u.top && v.bottom >= u.bottom) {
        if (v.left <= u.left && v.right > u.left)
            u.left = std::min(v.right, u.right);
        else if (v.right >= u.right && v.left < u.right)
            u.right = std::max(v.left, u.left);
    }
    w->update = u;
    if (empty(u)) {
        w->has_update = false;
        w->erase = false;
    }
}

void WINAPI UpdateWindow(HWND hwnd)
{
    Wnd *w = find(hwnd);
    if (!w || !truly_visible(*w))
        return;
    std::vector<HWND> subtree;
    collect(hwnd, subtree);
    paint_windows(subtree);
}

// ---- Scroll bars of a window's frame ----

static ScrollBar *scroll_bar(HWND hwnd, INT fnBar)
{
    Wnd *w = find(hwnd);
    if (!w || (fnBar != SB_VERT && fnBar != SB_HORZ))
        return nullptr;
    return fnBar == SB_VERT ? &w->vscroll : &w->hscroll;
}

static void frame_changed(HWND hwnd, DWORD old_style)
{
    Wnd *w = find(hwnd);
    if (!w || w->style == old_style)
        return;
    if (truly_visible(*w)) {
        if (is_child_style(*w))
            invalidate_all(w->parent, true);
        invalidate_all(hwnd, true);
    }
    RECT cr;
    GetClientRect(hwnd, &cr);
    deliver(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cr.right, cr.bottom));
}

INT WINAPI SetScrollPos(HWND hwnd, INT fnBar, INT nPos, BOOL fRedraw)
{
    ScrollBar *sb = scroll_bar(hwnd, fnBar);
    if (!sb)
        return 0;
    const INT old = sb->pos;
    sb->pos = std::clamp(nPos, std::min(sb->min, sb->max), std::max(sb->min, sb->max));
    if (fRedraw && sb->pos != old)
        find(hwnd)->nc_dirty = true;
    return old;
}

INT WINAPI GetScrollPos(HWND hwnd, INT fnBar)
{
    ScrollBar *sb = scroll_bar(hwnd, fnBar);
    return sb ? sb->pos : 0;
}

// An empty range (min = max) leaves the bar where it is, unlike Windows 3.1,
// which hides it: a control's client area never changes behind its back
// (the glossary's text control keeps its bar however short the text is).
// ShowScrollBar hides and shows a bar.
void WINAPI SetScrollRange(HWND hwnd, INT fnBar, INT nMinPos, INT nMaxPos, BOOL fRedraw)
{
    ScrollBar *sb = scroll_bar(hwnd, fnBar);
    if (!sb)
        return;
    sb->min = std::min(nMinPos, nMaxPos);
    sb->max = std::max(nMinPos, nMaxPos);
    sb->pos = std::clamp(sb->pos, sb->min, sb->max);
    if (fRedraw)
        if (Wnd *w = find(hwnd))
            w->nc_dirty = true;
}

void WINAPI GetScrollRange(HWND hwnd, INT fnBar, LPINT lpnMinPos, LPINT lpnMaxPos)
{
    ScrollBar *sb = scroll_bar(hwnd, fnBar);
    if (lpnMinPos)
        *lpnMinPos = sb ? sb->min : 0;
    if (lpnMaxPos)
        *lpnMaxPos = sb ? sb->max : 0;
}

void WINAPI ShowScrollBar(HWND hwnd, INT fnBar, BOOL fShow)
{
    Wnd *w = find(hwnd);
    if (!w || (fnBar != SB_VERT && fnBar != SB_HORZ))
        return;
    const DWORD old = w->style;
    const DWORD bit = fnBar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    if (fShow)
        w->style |= bit;
    else
        w->style &= ~bit;
    frame_changed(hwnd, old);
}
