// Messages: delivery to window procedures, the message queue, the loop's
// calls (GetMessage, TranslateMessage, DispatchMessage) and the input that
// the front end hands in.
#include "wnd.h"
#include "internal.h"

#include <win16/frontend.h>
#include <win16/probe.h>

#include <algorithm>
#include <deque>

namespace win16::user {
namespace {

// A posted message, with the state of the modifier keys when it was made.
struct Queued {
    MSG msg;
    bool shift, ctrl, alt, lbutton;
};

// The last press, for double-clicks.
struct Press {
    HWND hwnd = 0;
    DWORD time = 0;
    int x = 0, y = 0;
    bool valid = false;
};

// A press on the system-menu box, which closes the window when the button
// is released on the same box.
struct NcPress {
    HWND hwnd = 0;
    enum { None, SysMenu } what = None;
};

// What the thread that runs the modules keeps between calls: its front end,
// its message queue and quit, the key state, the modal windows and the
// presses that wait for their release.
struct ThreadState {
    FrontEnd null_front_end;
    FrontEnd *front_end = &null_front_end;
    bool input_ended = false;  // the front end said that no more input comes
    probe::MessageSpy spy;

    // Holds posted messages and input alike, in order of arrival, except that TranslateMessage
    // puts its characters at the front.
    std::deque<Queued> queue;
    // Kept as a flag and not as a queued message, so that GetMessage gives out the quit only once
    // no matching message is left.
    bool quit_posted = false;
    INT quit_code = 0;

    // The key state as of the message last taken from the queue (GetKeyState).
    bool shift = false, ctrl = false, alt = false, lbutton = false;
    DWORD msg_time = 0;

    // A stack with the innermost modal window last; modal_window reads it from the back.
    std::vector<HWND> modal;
    Press last_press;
    NcPress nc_press;
};
ThreadState g_thread;

}  // namespace
}  // namespace win16::user

namespace win16 {

FrontEnd &front_end()
{
    return *user::g_thread.front_end;
}

// A new front end may give input again, so the end of input belongs to the
// front end that said it.
void set_front_end(FrontEnd *fe)
{
    user::g_thread.front_end = fe ? fe : &user::g_thread.null_front_end;
    user::g_thread.input_ended = false;
}

void probe::set_message_spy(MessageSpy spy)
{
    user::g_thread.spy = std::move(spy);
}

}  // namespace win16

namespace win16::user {
namespace {

// Key-down messages whose character the front end hands in separately (as a
// Char event) carry this bit in lParam, one that Windows 3.1 leaves unused,
// so that TranslateMessage does not make the character twice.
constexpr LPARAM kCharComes = LPARAM(1) << 25;

// Each message takes a copy of the key state at this moment. GetMessage puts that copy back when
// the message is taken, so GetKeyState answers for the time of the event, however late the program
// handles it.
void post(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, DWORD time, POINT pt, bool front = false)
{
    Queued q{MSG{hwnd, msg, wp, lp, time, pt}, g_thread.shift, g_thread.ctrl, g_thread.alt,
             g_thread.lbutton};
    if (front)
        g_thread.queue.push_front(q);
    else
        g_thread.queue.push_back(q);
}

bool takes_mouse(HWND hwnd)
{
    Wnd *w = find(hwnd);
    // The top-level window is tested too, so that disabling it also keeps the mouse from the
    // windows inside it.
    Wnd *top = find(top_level_of(hwnd));
    return w && top && IsWindowEnabled(hwnd) && IsWindowEnabled(top->hwnd);
}

WPARAM mouse_keys(bool lbutton)
{
    return WPARAM((lbutton ? MK_LBUTTON : 0) | (g_thread.shift ? MK_SHIFT : 0) |
                  (g_thread.ctrl ? MK_CONTROL : 0));
}

void mouse_button(const InputEvent &e, DWORD time, bool down)
{
    const POINT pt{INT(e.x), INT(e.y)};
    const bool right = e.button != 0;
    // Recorded before the target is checked, so a release that lands on no window, or on a
    // disabled one, still clears the button.
    if (!right)
        g_thread.lbutton = down;
    HWND capture = GetCapture();
    HWND target = capture ? capture : window_at(e.x, e.y);
    if (!target || !takes_mouse(target)) {
        g_thread.nc_press = {};
        return;
    }
    Wnd *w = find(target);
    HWND top = top_level_of(target);
    if (down && !capture && GetActiveWindow() != top)
        activate(top);
    // The target is looked up again after the activation; if it has gone by then, the click is
    // dropped and no stale pointer is used.
    if (!find(target))
        return;
    w = find(target);
    // While the mouse is captured every point counts as client area, so the capturing window also
    // gets clicks outside itself, and the client coordinates can be negative.
    const bool client = capture || in_client(*w, e.x, e.y);
    if (client) {
        POINT cp = pt;
        ScreenToClient(target, &cp);
        if (right) {
            // The right button makes no double-clicks and nothing in the frame.
            post(target, down ? WM_RBUTTONDOWN : WM_RBUTTONUP, mouse_keys(g_thread.lbutton),
                 MAKELPARAM(cp.x, cp.y), time, pt);
            return;
        }
        UINT msg = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        if (down) {
            const Press &p = g_thread.last_press;
            // A double-click needs the same window, a class with CS_DBLCLKS, and a second press
            // near the first and at most 500 ms later: after a press at 1000, one at 1500 counts
            // and one at 1501 does not. The subtraction is unsigned, so it stays right when the
            // tick count wraps round to zero.
            const bool dbl = p.valid && p.hwnd == target && (w->cls->style & CS_DBLCLKS) &&
                             time - p.time <= 500 &&
                             std::abs(e.x - p.x) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
                             std::abs(e.y - p.y) <= GetSystemMetrics(SM_CYDOUBLECLK);
            if (dbl) {
                msg = WM_LBUTTONDBLCLK;
                // The press is forgotten, so a third quick click starts a new pair as a plain
                // WM_LBUTTONDOWN and is not a second double-click.
                g_thread.last_press = {};
            } else {
                g_thread.last_press = Press{target, time, e.x, e.y, true};
            }
        }
        post(target, msg, mouse_keys(down), MAKELPARAM(cp.x, cp.y), time, pt);
        return;
    }
    // The non-client area.
    if (right)
        return;
    if (on_sysmenu_box(*w, e.x, e.y)) {
        if (down) {
            // The press only arms the box. The close is posted on the release, and only if that
            // falls on the box of the same window.
            g_thread.nc_press = NcPress{target, NcPress::SysMenu};
        } else if (g_thread.nc_press.what == NcPress::SysMenu && g_thread.nc_press.hwnd == target) {
            g_thread.nc_press = {};
            post(target, WM_SYSCOMMAND, SC_CLOSE, MAKELPARAM(pt.x, pt.y), time, pt);
        }
        return;
    }
    g_thread.nc_press = {};
    UINT msg;
    WPARAM code;
    INT pos = 0;
    if (scroll_hit(*w, e.x, e.y, &msg, &code, &pos)) {
        // Arrows and the like act on the press, while a hit that reports SB_THUMBPOSITION acts on
        // the release, with the position found there. Either way SB_ENDSCROLL follows, so the
        // window sees a complete scroll action.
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
    // The low word is the repeat count, 1 for each event. Bit 29 says that Alt was down, which
    // TranslateMessage reads back to choose between WM_CHAR and WM_SYSCHAR.
    LPARAM lp = 1;
    if (e.alt)
        lp |= LPARAM(1) << 29;
    // Bit 30 says that the key was down before and bit 31 that it is being released, so a release
    // without Alt carries 0xC0000001.
    if (!down)
        lp |= (LPARAM(1) << 30) | (LPARAM(1) << 31);
    if (down && e.ch)
        lp |= kCharComes;
    post(target, msg, e.vk, lp, time, POINT{});
}

void wheel_event(const InputEvent &e, DWORD time)
{
    HWND target = window_at(e.x, e.y);
    // If the window under the pointer cannot take the mouse, the wheel goes to the focus window.
    if (!target || !takes_mouse(target))
        target = GetFocus();
    if (!target || e.wheel == 0)
        return;
    // The delta is positive away from the user (upwards).
    const INT delta = INT(-e.wheel * WHEEL_DELTA);
    // One step with e.wheel = -1 gives a delta of +120. The position stays in screen coordinates,
    // unlike that of the button and move messages.
    post(target, WM_MOUSEWHEEL, WPARAM(delta), MAKELPARAM(e.x, e.y), time,
         POINT{INT(e.x), INT(e.y)});
}

void handle_event(const InputEvent &e)
{
    const DWORD time = e.time ? e.time : GetTickCount();
    // This must come before the switch, because post copies these fields into each message made
    // from the event.
    g_thread.shift = e.shift, g_thread.ctrl = e.ctrl, g_thread.alt = e.alt;
    switch (e.kind) {
    case InputEvent::Quit:
        // No message is queued here: GetMessage first hands out the matching messages that still
        // wait, then answers WM_QUIT by itself.
        g_thread.input_ended = true;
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
            // Without capture, moves over the frame make no message.
            if (capture || in_client(*w, e.x, e.y)) {
                POINT cp{INT(e.x), INT(e.y)};
                ScreenToClient(target, &cp);
                post(target, WM_MOUSEMOVE, mouse_keys(g_thread.lbutton), MAKELPARAM(cp.x, cp.y),
                     time, POINT{INT(e.x), INT(e.y)});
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
    // A window filter also lets through messages for the windows inside it; a filter of 0 takes
    // messages for every window.
    if (hwnd && m.hwnd != hwnd && !IsChild(hwnd, m.hwnd))
        return false;
    // Both limits 0 mean no range at all. If only the upper one is 0, nothing matches.
    if ((lo || hi) && (m.message < lo || m.message > hi))
        return false;
    return true;
}

// The character a key makes, as the US keyboard layout gives it, or 0.
char key_char(WORD vk, bool shift, bool ctrl)
{
    // The key codes of letters and digits equal their ASCII capitals and digits. Ctrl wins over
    // Shift and gives a control character: Ctrl+C is 'C' - 'A' + 1 = 3.
    if (vk >= 'A' && vk <= 'Z') {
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
    return g_thread.input_ended;
}

void push_modal(HWND hwnd)
{
    g_thread.modal.push_back(hwnd);
}

void pop_modal(HWND hwnd)
{
    // The search runs from the back, so a window pushed twice loses its newest entry. A reverse
    // iterator's base() points one past its element, hence the step with std::next before erasing.
    // A window that is not on the stack changes nothing.
    auto it = std::find(g_thread.modal.rbegin(), g_thread.modal.rend(), hwnd);
    if (it != g_thread.modal.rend())
        g_thread.modal.erase(std::next(it).base());
}

HWND modal_window()
{
    // Entries whose window no longer exists are passed over, so the innermost living modal window
    // is the answer, or 0.
    for (auto it = g_thread.modal.rbegin(); it != g_thread.modal.rend(); ++it)
        if (find(*it))
            return *it;
    return 0;
}

LRESULT deliver(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool spied)
{
    Wnd *w = find(hwnd);
    if (!w)
        return 0;
    // The procedure is read before the spy is called, so that w is not needed after foreign code
    // has run.
    WNDPROC proc = w->cls->proc;
    if (spied && g_thread.spy)
        g_thread.spy(hwnd, msg, wp, lp);
    return proc(hwnd, msg, wp, lp);
}

LRESULT probe_send(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    return deliver(hwnd, msg, wp, lp, false);
}

void forget_messages(HWND hwnd)
{
    // Messages for other windows keep their order. The remembered presses go as well, or a later
    // click could be paired with one on a window that is gone.
    g_thread.queue.erase(std::remove_if(g_thread.queue.begin(), g_thread.queue.end(),
                                        [hwnd](const Queued &q) { return q.msg.hwnd == hwnd; }),
                         g_thread.queue.end());
    if (g_thread.last_press.hwnd == hwnd)
        g_thread.last_press = {};
    if (g_thread.nc_press.hwnd == hwnd)
        g_thread.nc_press = {};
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
    // A message for window 0 is accepted and comes out of GetMessage, but DispatchMessage delivers
    // it to nobody.
    if (hwnd && !find(hwnd))
        return FALSE;
    post(hwnd, uMsg, wParam, lParam, GetTickCount(), POINT{});
    return TRUE;
}

void WINAPI PostQuitMessage(INT nExitCode)
{
    g_thread.quit_posted = true;
    g_thread.quit_code = nExitCode;
}

BOOL WINAPI GetMessage(LPMSG lpmsg, HWND hwnd, UINT uMsgFilterMin, UINT uMsgFilterMax)
{
    if (!lpmsg)
        return FALSE;
    // The order matters: waiting messages first, then a posted quit, then the end of input, and
    // only then new input. An event may yield no message, or none that passes the filter, so the
    // loop looks again after each one.
    for (;;) {
        auto it = std::find_if(g_thread.queue.begin(), g_thread.queue.end(), [&](const Queued &q) {
            return matches(q.msg, hwnd, uMsgFilterMin, uMsgFilterMax);
        });
        if (it != g_thread.queue.end()) {
            // Copied out first, because erasing makes the iterator invalid.
            Queued q = *it;
            g_thread.queue.erase(it);
            *lpmsg = q.msg;
            g_thread.shift = q.shift, g_thread.ctrl = q.ctrl, g_thread.alt = q.alt,
            g_thread.lbutton = q.lbutton;
            g_thread.msg_time = q.msg.time;
            return q.msg.message != WM_QUIT;
        }
        if (g_thread.quit_posted) {
            // A posted quit is given once, so a later message loop can run on. The end of input
            // below stays set and ends every later loop too, once its matching messages are used
            // up.
            g_thread.quit_posted = false;
            *lpmsg = MSG{0, WM_QUIT, WPARAM(g_thread.quit_code), 0, g_thread.msg_time, POINT{}};
            return FALSE;
        }
        if (g_thread.input_ended) {
            *lpmsg = MSG{0, WM_QUIT, 0, 0, g_thread.msg_time, POINT{}};
            return FALSE;
        }
        InputEvent e = front_end().next_event(false);
        // Painting is put off until no event is ready, so a burst of input is handled before the
        // screen is brought up to date and flushed. Only then is the front end asked to wait.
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
    // The modifiers are those GetMessage restored for the last message taken, so the character
    // fits the keys held at the press even if Shift has been let go since.
    char ch = key_char(WORD(lpmsg->wParam), g_thread.shift, g_thread.ctrl);
    if (!ch)
        return FALSE;
    // Put at the front, so the character is taken before a key-up or later key that already waits.
    // The mask keeps the low 24 bits, with the repeat count, and drops the flags above them.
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
        down = g_thread.shift;
        break;
    case VK_CONTROL:
        down = g_thread.ctrl;
        break;
    case VK_MENU:
        down = g_thread.alt;
        break;
    case VK_LBUTTON:
        down = g_thread.lbutton;
        break;
    default:
        break;
    }
    // Only the high bit is ever reported; the low bit, which Windows uses for toggled keys, stays
    // 0, and keys not listed above read as up.
    return down ? INT(0x8000) : 0;
}
