// Focus, activation, showing and enabling windows, mouse capture and beeps.
#include "wnd.h"
#include "internal.h"

#include <win16/frontend.h>
#include <win16/journal.h>
#include <win16/probe.h>

#include <algorithm>

namespace win16::user {
namespace {

// These three handles hold the keyboard focus, the active top-level window and the mouse capture,
// with 0 for none. Activation and focus drive each other: activate may call SetFocus, and SetFocus
// activates the target's top-level window first. A delivered message may destroy windows or move
// these handles, so the code looks windows up again afterwards.
HWND g_focus = 0;
HWND g_active = 0;
HWND g_capture = 0;

bool descends_from(HWND hwnd, HWND ancestor)
{
    return hwnd && (hwnd == ancestor || IsChild(ancestor, hwnd));
}

// `except` rules out that window and everything inside it.
bool can_activate(HWND hwnd, HWND except)
{
    Wnd *w = find(hwnd);
    return w && !w->destroying && !is_child_style(*w) && (w->style & WS_VISIBLE) &&
           !(w->style & WS_DISABLED) && !descends_from(hwnd, except);
}

// The window that becomes active when `going` stops being so: its owner, else
// the topmost other window that can be active.
HWND next_active(HWND going)
{
    Wnd *w = find(going);
    // An owner that is hidden or disabled is passed over and its own owner tried next.
    for (HWND o = w ? w->owner : 0; o; o = find(o) ? find(o)->owner : 0)
        if (can_activate(o, going))
            return o;
    auto &z = z_order();
    // The z-order runs from bottom to top, so the reverse walk meets the topmost window first.
    for (auto it = z.rbegin(); it != z.rend(); ++it)
        if (*it != going && can_activate(*it, going))
            return *it;
    return 0;
}

}  // namespace

void bring_to_top(HWND hwnd)
{
    auto &z = z_order();
    if (std::find(z.begin(), z.end(), hwnd) == z.end())
        return;
    z.erase(std::remove(z.begin(), z.end(), hwnd), z.end());
    z.push_back(hwnd);
    // Owned windows stay above their owner.
    std::vector<HWND> owned;
    for (HWND h : std::vector<HWND>(z))
        if (Wnd *o = find(h); o && o->owner == hwnd)
            owned.push_back(h);
    // Raised only after the scan, because each call reorders the list. With A owning D, [A, D, B]
    // becomes [D, B, A] and then [B, A, D].
    for (HWND h : owned)
        bring_to_top(h);
}

void activate(HWND hwnd)
{
    hwnd = top_level_of(hwnd);
    if (hwnd == g_active)
        return;
    const HWND old = g_active;
    if (old && find(old)) {
        find(old)->nc_dirty = true;
        deliver(old, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(hwnd, 0));
    }
    // Looked up only now, as WA_INACTIVE may have destroyed the window. Set before any SetFocus,
    // which then finds its top-level window active and does not activate it again.
    g_active = find(hwnd) ? hwnd : 0;
    if (!g_active) {
        if (g_focus)
            SetFocus(0);
        return;
    }
    Wnd *w = find(hwnd);
    w->nc_dirty = true;
    bring_to_top(hwnd);
    invalidate_all(hwnd, true);
    // The handler may activate another window or place the focus itself. An empty focus stays
    // empty.
    deliver(hwnd, WM_ACTIVATE, WA_ACTIVE, MAKELPARAM(old, 0));
    // A window that takes no focus of its own on activation still takes it
    // away from the window that was active.
    if (g_active == hwnd && g_focus && !descends_from(g_focus, hwnd))
        SetFocus(hwnd);
}

// Needs the window still to be found, since its owner and parent choose the successors.
void window_going(HWND hwnd)
{
    if (g_capture && descends_from(g_capture, hwnd))
        g_capture = 0;
    if (descends_from(caret_owner(), hwnd))
        DestroyCaret();
    if (g_active && descends_from(g_active, hwnd))
        activate(next_active(hwnd));
    // Activation comes first and may already have moved the focus. A child that goes leaves its
    // top-level window active, and its parent takes the focus unless that is being destroyed too.
    if (g_focus && descends_from(g_focus, hwnd)) {
        Wnd *w = find(hwnd);
        HWND parent = w && is_child_style(*w) ? w->parent : 0;
        SetFocus(parent && !find(parent)->destroying ? parent : 0);
    }
}

void show_window(HWND hwnd, INT cmd)
{
    Wnd *w = find(hwnd);
    if (!w)
        return;
    const bool was = (w->style & WS_VISIBLE) != 0;
    const bool child = is_child_style(*w);
    if (cmd == SW_HIDE) {
        if (!was)
            return;
        deliver(hwnd, WM_SHOWWINDOW, FALSE, 0);
        w = find(hwnd);
        if (!w)
            return;
        w->style &= ~WS_VISIBLE;
        if (child)
            invalidate_all(w->parent, true);
        else
            screen_changed();
        if (g_capture && descends_from(g_capture, hwnd))
            g_capture = 0;
        if (!child && g_active == hwnd)
            activate(next_active(hwnd));
        if (g_focus && descends_from(g_focus, hwnd))
            SetFocus(child ? w->parent : 0);
        caret_changed();
        return;
    }
    // Showing a window that shows already changes nothing, not even which
    // window is active; the commands that restore a window still activate it.
    if (was && (cmd == SW_SHOW || cmd == SW_SHOWNA || cmd == SW_SHOWNOACTIVATE))
        return;
    // Any command other than SW_HIDE makes a hidden window visible, the minimizing ones included;
    // they differ only in activation below.
    if (!was) {
        deliver(hwnd, WM_SHOWWINDOW, TRUE, 0);
        w = find(hwnd);
        if (!w)
            return;
        w->style |= WS_VISIBLE;
        invalidate_all(hwnd, true);
        caret_changed();
    }
    const bool no_activate = cmd == SW_SHOWNOACTIVATE || cmd == SW_SHOWNA ||
                             cmd == SW_SHOWMINIMIZED || cmd == SW_MINIMIZE;
    if (!child && !no_activate && !(w->style & WS_DISABLED))
        activate(hwnd);
}

}  // namespace win16::user

using namespace win16;
using namespace win16::user;

HWND WINAPI SetFocus(HWND hwnd)
{
    const HWND old = g_focus;
    if (hwnd && !find(hwnd))
        return 0;
    if (hwnd == old)
        return old;
    if (hwnd) {
        // Focus in another top-level window activates that window first;
        // activation may already have moved the focus.
        HWND top = top_level_of(hwnd);
        if (top != g_active) {
            activate(top);
            if (g_focus == hwnd || !find(hwnd))
                return old;
        }
    }
    // Read again, since activation may have moved the focus. Going from A1 in window A to B1 in
    // window B, activation can first give it to B; B then gets WM_KILLFOCUS, yet the call returns
    // A1.
    const HWND from = g_focus;
    if (from && find(from))
        deliver(from, WM_KILLFOCUS, hwnd, 0);
    if (hwnd && !find(hwnd))
        return old;
    // Changed between the two messages, so a WM_KILLFOCUS handler still sees the old focus and a
    // WM_SETFOCUS handler the new one.
    g_focus = hwnd;
    if (hwnd)
        deliver(hwnd, WM_SETFOCUS, from, 0);
    return old;
}

HWND WINAPI GetFocus(void)
{
    return find(g_focus) ? g_focus : 0;
}

// Returns the previously active window. An unknown handle or 0 changes nothing.
HWND WINAPI SetActiveWindow(HWND hwnd)
{
    const HWND old = g_active;
    Wnd *w = find(hwnd);
    if (!w)
        return 0;
    activate(hwnd);
    return old;
}

HWND WINAPI GetActiveWindow(void)
{
    return find(g_active) ? g_active : 0;
}

BOOL WINAPI ShowWindow(HWND hwnd, INT nCmdShow)
{
    Wnd *w = find(hwnd);
    if (!w)
        return FALSE;
    // Read before the change, because the result is the earlier visibility.
    const BOOL was = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    show_window(hwnd, nCmdShow);
    journal().window_shown(hwnd, nCmdShow);
    return was;
}

BOOL WINAPI EnableWindow(HWND hwnd, BOOL fEnable)
{
    Wnd *w = find(hwnd);
    if (!w)
        return FALSE;
    const BOOL was_disabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    // Any nonzero fEnable counts as true: 5 on an enabled window returns FALSE and sends no
    // WM_ENABLE.
    if (bool(fEnable) == !was_disabled)
        return was_disabled;
    if (fEnable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        if (g_focus && descends_from(g_focus, hwnd))
            SetFocus(0);
        if (g_capture && descends_from(g_capture, hwnd))
            g_capture = 0;
    }
    // Losing the focus sends a message that may have destroyed the window.
    if (find(hwnd)) {
        invalidate_all(hwnd, true);
        deliver(hwnd, WM_ENABLE, fEnable ? TRUE : FALSE, 0);
    }
    return was_disabled;
}

HWND WINAPI SetCapture(HWND hwnd)
{
    const HWND old = g_capture;
    // An unknown handle or 0 ends the present capture.
    g_capture = find(hwnd) ? hwnd : 0;
    return old;
}

void WINAPI ReleaseCapture(void)
{
    g_capture = 0;
}

HWND WINAPI GetCapture(void)
{
    return find(g_capture) ? g_capture : 0;
}

void WINAPI MessageBeep(UINT uAlert)
{
    journal().beep(uAlert);
    front_end().beep(uAlert);
}

namespace win16::probe {
// Goes through the public call, so a handle whose window is gone reads as 0.
HWND focus()
{
    return GetFocus();
}
HWND active()
{
    return GetActiveWindow();
}
}  // namespace win16::probe
