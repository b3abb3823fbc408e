// Messages: delivery to window procedures, the message queue, the loop's
// calls (GetMessage, TranslateMessage, DispatchMessage) and the input that
// the front end hands in.
#include "wnd.h"
#include "internal.h"

#include <win16/frontend.h>
#include <win16/probe.h>

#include <algorithm>
#include <deque>

namespace win16 {
namespace {
// Turns input events into queued messages and hands them out one at a time, each with the key
// state it was made under. GetMessage drives this: it searches the queue and, when nothing
// matches, asks the front end for an event, which handle_event posts to the window with the
// capture, the focus or the pointer. SendMessage and DispatchMessage both end in deliver, which
// calls the class's procedure directly. The state lives in plain file-level variables, so calls
// have to come from one thread at a time.
FrontEnd g_null_front_end;
FrontEnd *g_front_end = &g_null_front_end;
bool g_input_ended = false;
probe::MessageSpy g_spy;
}  // namespace

FrontEnd &front_end()
{
    return *g_front_end;
}

// A new front end may give input again, so the end of input belongs to the
// front end that said it.
void set_front_end(FrontEnd *fe)
{
    // Null selects the do-nothing stand-by, so front_end() has an object to return at any time.
    // The pointer is not owned: the caller keeps the front end alive until another is set.
    g_front_end = fe ? fe : &g_null_front_end;
    g_input_ended = false;
}

void probe::set_message_spy(MessageSpy spy)
{
    g_spy = std::move(spy);
}

}  // namespace win16

namespace win16::user {
namespace {

// A posted message, with the state of the modifier keys when it was made.
struct Queued {
    MSG msg;
    bool shift, ctrl, alt, lbutton;
};

std::deque<Queued> g_queue;
bool g_quit_posted = false;
INT g_quit_code = 0;

// The key state as of the message last taken from the queue (GetKeyState).
bool g_shift = false, g_ctrl = false, g_alt = false, g_lbutton = false;
// Time of the message last taken from the queue; GetMessage stamps it on the WM_QUIT it makes
// itself.
DWORD g_msg_time = 0;

// A stack of modal windows, the innermost last. It may still hold windows that are gone, which
// modal_window skips.
std::vector<HWND> g_modal;

// Key-down messages whose character the front end hands in separately (as a
// Char event) carry this bit in lParam, one that Windows 3.1 leaves unused,
// so that TranslateMessage does not make the character twice.
constexpr LPARAM kCharComes = LPARAM(1) << 25;

// The last press, for double-clicks.
struct Press {
    HWND hwnd = 0;
    DWORD time = 0;
    int x = 0, y = 0;
    bool valid = false;
};
Press g_last_press;

// A press on the system-menu box or a scroll bar, acted on at the release.
struct NcPress {
    HWND hwnd = 0;
    enum { None, SysMenu } what = None;
};
NcPress g_nc_press;

// Copies the current modifier and button state into the entry, so callers must update those
// globals before posting. With front set, the message is the next one an unfiltered GetMessage
// returns.
void post(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, DWORD time, POINT pt, bool front = false)
{
    Queued q{MSG{hwnd, msg, wp, lp, time, pt}, g_shift, g_ctrl, g_alt, g_lbutton};
    if (front)
        g_queue.push_front(q);
    else
        g_queue.push_back(q);
}

bool takes_mouse(HWND hwnd)
{
    // Both the window and its top-level window must be enabled: an enabled control in a disabled
    // frame gets no mouse input.
    Wnd *w = find(hwnd);
    Wnd *top = find(top_level_of(hwnd));
    return w && top && IsWindowEnabled(hwnd) && IsWindowEnabled(top->hwnd);
}

WPARAM mouse_keys(bool lbutton)
{
    return WPARAM((lbutton ? MK_LBUTTON : 0) | (g_shift ? MK_SHIFT : 0) |
                  (g_ctrl ? MK_CONTROL : 0));
}

void mouse_button(const InputEvent &e, DWORD time, bool down)
{
    const POINT pt{INT(e.x), INT(e.y)};
    const bool right = e.button != 0;
    // Set before the target is looked for, so the button state stays right even when no window
    // takes the click.
    if (!right)
        g_lbutton = down;
    HWND capture = GetCapture();
    HWND target = capture ? capture : window_at(e.x, e.y);
    if (!target || !takes_mouse(target)) {
        g_nc_press = {};
        return;
    }
    Wnd *w = find(target);
    HWND top = top_level_of(target);
    if (down && !capture && GetActiveWindow() != top)
        activate(top);
    // Activation may leave the target destroyed, so the handle is looked up again and the earlier
    // w is not used past this point.
    if (!find(target))
        return;
    w = find(target);
    // With the capture set, every point counts as client area, so the frame handling below is
    // reached only without capture.
    const bool client = capture || in_client(*w, e.x, e.y);
    if (client) {
        POINT cp = pt;
        ScreenToClient(target, &cp);
        if (right) {
            // The right button makes no double-clicks and nothing in the frame.
            post(target, down ? WM_RBUTTONDOWN : WM_RBUTTONUP, mouse_keys(g_lbutton),
                 MAKELPARAM(cp.x, cp.y), time, pt);
            return;
        }
        UINT msg = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        if (down) {
            const Press &p = g_last_press;
            // The unsigned difference stays right when the tick count wraps. A press at 1000 and
            // another at 1500 make a double-click (500 <= 500), one at 1501 does not.
            const bool dbl = p.valid && p.hwnd == target && (w->cls->style & CS_DBLCLKS) &&
                             time - p.time <= 500 &&
                             std::abs(e.x - p.x) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
                             std::abs(e.y - p.y) <= GetSystemMetrics(SM_CYDOUBLECLK);
            if (dbl) {
                msg = WM_LBUTTONDBLCLK;
                // Forgetting the press makes a third quick click a plain WM_LBUTTONDOWN instead of
                // a second double-click.
                g_last_press = {};
            } else {
                g_last_press = Press{target, time, e.x, e.y, true};
            }
        }
        post(target, msg, mouse_keys(down), MAKELPARAM(cp.x, cp.y), time, pt);
        return;
    }
    // The non-client area.
    if (right)
        return;
    if (on_sysmenu_box(*w, e.x, e.y)) {
        // The press is only remembered; the release posts SC_CLOSE if the remembered press names
        // this same window.
        if (down) {
            g_nc_press = NcPress{target, NcPress::SysMenu};
        } else if (g_nc_press.what == NcPress::SysMenu && g_nc_press.hwnd == target) {
            g_nc_press = {};
            post(target, WM_SYSCOMMAND, SC_CLOSE, MAKELPARAM(pt.x, pt.y), time, pt);
        }
        return;
    }
    g_nc_press = {};
    UINT msg;
    WPARAM code;
    INT pos = 0;
    if (scroll_hit(*w, e.x, e.y, &msg, &code, &pos)) {
        // Arrows and page areas act on the press, the thumb on the release, when its final
        // position is known. Either way SB_ENDSCROLL follows at once, so one click gives one
        // complete scroll sequence.
        if (down && code != SB_THUMBPOSITION) {
            post(target, msg, code, MAKELPARAM(pos, 0), time, pt);
            post(target, msg, SB_ENDSCROLL, 0, time, pt);
        } else if (!down && code == SB_THUMBPOSITION) {
            post(target, msg, code, MAKELPARAM(pos, 0), time, pt);
            post(target, msg, SB_ENDSCROLL, 0, time, pt);
        }
    }
}

void key_event(const InputEvent &e, DWORD time, bool down)
{
    if (down && e.alt && e.vk == VK_F4) {
        // Alt+F4 closes the active window, whatever has the focus in it.
        if (HWND active = GetActiveWindow())
            post(active, WM_SYSCOMMAND, SC_CLOSE, 0, time, POINT{});
        return;
    }
    HWND target = GetFocus();
    bool sys = e.alt;
    if (!target) {
        // With no focus the keys go to the active window as system keys.
        target = GetActiveWindow();
        sys = true;
    }
    if (!target)
        return;
    UINT msg = sys ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    // The low word is the repeat count, 1. Bit 29 says Alt is held, bits 30 and 31 mark a release:
    // Alt with a key going down gives 0x20000001. A key sent as a system key only for want of
    // focus has bit 29 clear, and TranslateMessage goes by that bit.
    LPARAM lp = 1;
    if (e.alt)
        lp |= LPARAM(1) << 29;
    if (!down)
        lp |= (LPARAM(1) << 30) | (LPARAM(1) << 31);
    if (down && e.ch)
        lp |= kCharComes;
    post(target, msg, e.vk, lp, time, POINT{});
}

void wheel_event(const InputEvent &e, DWORD time)
{
    HWND target = window_at(e.x, e.y);
    if (!target || !takes_mouse(target))
        target = GetFocus();
    if (!target || e.wheel == 0)
        return;
    // The delta is positive away from the user (upwards).
    const INT delta = INT(-e.wheel * WHEEL_DELTA);
    post(target, WM_MOUSEWHEEL, WPARAM(delta), MAKELPARAM(e.x, e.y), time,
         POINT{INT(e.x), INT(e.y)});
}

void handle_event(const InputEvent &e)
{
    const DWORD time = e.time ? e.time : GetTickCount();
    // Must come before the switch, since post and mouse_keys read these globals.
    g_shift = e.shift, g_ctrl = e.ctrl, g_alt = e.alt;
    switch (e.kind) {
    case InputEvent::Quit:
        g_input_ended = true;
        break;
    case InputEvent::KeyDown:
        key_event(e, time, true);
        break;
    case InputEvent::KeyUp:
        key_event(e, time, false);
        break;
    case InputEvent::Char:
        if (HWND f = GetFocus())
            post(f, e.alt ? WM_SYSCHAR : WM_CHAR, BYTE(e.ch), 1, time, POINT{});
        break;
    case InputEvent::Unmappable:
        if (HWND f = GetFocus())
            post(f, kUnmappableCharMessage, 0, LPARAM(e.code), time, POINT{});
        break;
    case InputEvent::MouseDown:
        mouse_button(e, time, true);
        break;
    case InputEvent::MouseUp:
        mouse_button(e, time, false);
        break;
    case InputEvent::MouseMove: {
        HWND capture = GetCapture();
        HWND target = capture ? capture : window_at(e.x, e.y);
        if (target && takes_mouse(target)) {
            Wnd *w = find(target);
            // Moves over the frame post nothing unless a window has the capture. A captured move
            // may lie outside the window and then gives negative client coordinates.
            if (capture || in_client(*w, e.x, e.y)) {
                POINT cp{INT(e.x), INT(e.y)};
                ScreenToClient(target, &cp);
                post(target, WM_MOUSEMOVE, mouse_keys(g_lbutton), MAKELPARAM(cp.x, cp.y), time,
                     POINT{INT(e.x), INT(e.y)});
            }
        }
        break;
    }
    case InputEvent::Wheel:
        wheel_event(e, time);
        break;
    case InputEvent::None:
        break;
    }
}

bool matches(const MSG &m, HWND hwnd, UINT lo, UINT hi)
{
    // A window filter also lets through messages for the window's children; a zero hwnd lets
    // through all.
    if (hwnd && m.hwnd != hwnd && !IsChild(hwnd, m.hwnd))
        return false;
    // Both limits zero mean no range check; otherwise both ends are included.
    if ((lo || hi) && (m.message < lo || m.message > hi))
        return false;
    return true;
}

// The character a key makes, as the US keyboard layout gives it, or 0.
char key_char(WORD vk, bool shift, bool ctrl)
{
    if (vk >= 'A' && vk <= 'Z') {
        // Ctrl wins over Shift and gives a control code: Ctrl+C is 'C' - 'A' + 1 = 3.
        if (ctrl)
            return char(vk - 'A' + 1);
        return char(shift ? vk : vk - 'A' + 'a');
    }
    if (vk >= '0' && vk <= '9') {
        static const char shifted[] = ")!@#$%^&*(";
        return shift ? shifted[vk - '0'] : char(vk);
    }
    switch (vk) {
    case VK_SPACE:
        return ' ';
    case VK_RETURN:
        return 0x0D;
    case VK_ESCAPE:
        return 0x1B;
    case VK_TAB:
        return 0x09;
    case VK_BACK:
        return 0x08;
    default:
        return 0;
    }
}

}  // namespace

bool input_ended()
{
    return g_input_ended;
}

void push_modal(HWND hwnd)
{
    g_modal.push_back(hwnd);
}

void pop_modal(HWND hwnd)
{
    // Searches from the innermost end, so a window pushed twice loses its latest entry first.
    // next(it).base() turns the reverse iterator into a forward one at the same element; it.base()
    // alone would point one past it.
    auto it = std::find(g_modal.rbegin(), g_modal.rend(), hwnd);
    if (it != g_modal.rend())
        g_modal.erase(std::next(it).base());
}

HWND modal_window()
{
    for (auto it = g_modal.rbegin(); it != g_modal.rend(); ++it)
        if (find(*it))
            return *it;
    return 0;
}

LRESULT deliver(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool spied)
{
    Wnd *w = find(hwnd);
    if (!w)
        return 0;
    // Fetched before the spy runs, so w is not touched after outside code has had control.
    WNDPROC proc = w->cls->proc;
    if (spied && g_spy)
        g_spy(hwnd, msg, wp, lp);
    return proc(hwnd, msg, wp, lp);
}

LRESULT probe_send(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // Bypasses the spy, so a probe's own messages do not show up among those it watches.
    return deliver(hwnd, msg, wp, lp, false);
}

void forget_messages(HWND hwnd)
{
    // Also drops both remembered presses, as a later window given the same handle value would
    // otherwise inherit them.
    g_queue.erase(std::remove_if(g_queue.begin(), g_queue.end(),
                                 [hwnd](const Queued &q) { return q.msg.hwnd == hwnd; }),
                  g_queue.end());
    if (g_last_press.hwnd == hwnd)
        g_last_press = {};
    if (g_nc_press.hwnd == hwnd)
        g_nc_press = {};
}

}  // namespace win16::user

using namespace win16;
using namespace win16::user;

LRESULT WINAPI SendMessage(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return deliver(hwnd, uMsg, wParam, lParam);
}

LRESULT WINAPI CallWindowProc(WNDPROC wndprcPrev, HWND hwnd, UINT uMsg, WPARAM wParam,
                              LPARAM lParam)
{
    return wndprcPrev && find(hwnd) ? wndprcPrev(hwnd, uMsg, wParam, lParam) : 0;
}

BOOL WINAPI PostMessage(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // A zero hwnd is accepted: GetMessage can return such a message, but DispatchMessage delivers
    // it nowhere.
    if (hwnd && !find(hwnd))
        return FALSE;
    post(hwnd, uMsg, wParam, lParam, GetTickCount(), POINT{});
    return TRUE;
}

void WINAPI PostQuitMessage(INT nExitCode)
{
    // A flag, not a queue entry, so matching messages already queued come out first. A second call
    // before the quit is taken replaces the exit code.
    g_quit_posted = true;
    g_quit_code = nExitCode;
}

BOOL WINAPI GetMessage(LPMSG lpmsg, HWND hwnd, UINT uMsgFilterMin, UINT uMsgFilterMax)
{
    if (!lpmsg)
        return FALSE;
    for (;;) {
        auto it = std::find_if(g_queue.begin(), g_queue.end(), [&](const Queued &q) {
            return matches(q.msg, hwnd, uMsgFilterMin, uMsgFilterMax);
        });
        if (it != g_queue.end()) {
            // Copied out first, because erase invalidates the iterator.
            Queued q = *it;
            g_queue.erase(it);
            *lpmsg = q.msg;
            // Puts the key state back to that of this message, since handle_event may have moved
            // it on for later input.
            g_shift = q.shift, g_ctrl = q.ctrl, g_alt = q.alt, g_lbutton = q.lbutton;
            g_msg_time = q.msg.time;
            return q.msg.message != WM_QUIT;
        }
        if (g_quit_posted) {
            // Cleared as it is handed out, so one PostQuitMessage ends one loop. The end of input
            // below stays set, so nested loops each get their WM_QUIT in turn.
            g_quit_posted = false;
            *lpmsg = MSG{0, WM_QUIT, WPARAM(g_quit_code), 0, g_msg_time, POINT{}};
            return FALSE;
        }
        if (g_input_ended) {
            *lpmsg = MSG{0, WM_QUIT, 0, 0, g_msg_time, POINT{}};
            return FALSE;
        }
        InputEvent e = front_end().next_event(false);
        // Painting waits until no input is pending, and the result is flushed before the call that
        // may block, so the screen is up to date while waiting.
        if (e.kind == InputEvent::None) {
            paint_pass();
            front_end().flush();
            e = front_end().next_event(true);
        }
        handle_event(e);
    }
}

BOOL WINAPI TranslateMessage(const MSG FAR *lpmsg)
{
    if (!lpmsg || (lpmsg->message != WM_KEYDOWN && lpmsg->message != WM_SYSKEYDOWN))
        return FALSE;
    if (lpmsg->lParam & kCharComes)
        return FALSE;
    const bool alt = (lpmsg->lParam >> 29) & 1;
    char ch = key_char(WORD(lpmsg->wParam), g_shift, g_ctrl);
    if (!ch)
        return FALSE;
    // Goes to the front so the character precedes keys typed later. The mask drops the flag bits:
    // 0x20000001 becomes 1.
    post(lpmsg->hwnd, alt ? WM_SYSCHAR : WM_CHAR, BYTE(ch), lpmsg->lParam & 0xFFFFFF, lpmsg->time,
         lpmsg->pt, true);
    return TRUE;
}

LONG WINAPI DispatchMessage(const MSG FAR *lpmsg)
{
    if (!lpmsg || !lpmsg->hwnd)
        return 0;
    return LONG(deliver(lpmsg->hwnd, lpmsg->message, lpmsg->wParam, lpmsg->lParam));
}

INT WINAPI GetKeyState(INT nVirtKey)
{
    bool down = false;
    switch (nVirtKey) {
    case VK_SHIFT:
        down = g_shift;
        break;
    case VK_CONTROL:
        down = g_ctrl;
        break;
    case VK_MENU:
        down = g_alt;
        break;
    case VK_LBUTTON:
        down = g_lbutton;
        break;
    default:
        break;
    }
    // Down is the high bit alone; the toggle bit is not reported, and keys not listed above read
    // as up.
    return down ? INT(0x8000) : 0;
}
