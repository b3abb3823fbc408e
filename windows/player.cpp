// quorvel.exe run SCRIPT [--transcript FILE]: the session player of the
// Windows build.  It plays the same session scripts as `quorvel run` against
// quorvel.dll on Windows itself: the user's actions are real input
// (SendInput, absolute coordinates), given each time the thread's message
// loop has nothing left to do, and what the module does reaches the
// transcript through the wrappers its units are built with (host.h), which
// also fail what the script asks to fail.
#include "events.h"
#include "host.h"
#include "names.h"
#include "points.h"
#include "script.h"

#include <win16/cp1252.h>

#include <io.h>
#include <windows.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fcntl.h>
#include <deque>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace quorvel {

namespace {

using json = nlohmann::ordered_json;

std::string class_of(HWND hwnd)
{
    // GetClassNameA cuts a name to the 63 characters that fit before the terminator. When the call
    // fails, the buffer keeps its first empty string, so a dead handle matches no class name.
    char buf[64] = "";
    GetClassNameA(hwnd, buf, sizeof(buf));
    return buf;
}

std::string text_of(HWND hwnd)
{
    // The buffer has one character more than the reported length, because GetWindowTextA counts
    // the terminating zero in the size it may fill. The length can be an overestimate, so the text
    // is then cut to the count really copied: a reported 5 gives 6 bytes, and a return of 5 drops
    // the zero.
    std::string text(static_cast<size_t>(GetWindowTextLengthA(hwnd)) + 1, '\0');
    text.resize(
        static_cast<size_t>(GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Module names are matched without regard to case.
std::string upper(std::string s)
{
    // toupper is undefined for negative values, so a letter above 127 has to pass through unsigned
    // char first.
    for (char &c : s) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return s;
}

// Compares the spelling without regard to case and resolves nothing: a path with its drive letter
// and the same path without it count as different.
bool same_path(const std::string &a, const std::string &b)
{
    return lstrcmpiA(a.c_str(), b.c_str()) == 0;
}

// The top-level windows of this thread.
std::vector<HWND> top_level()
{
    std::vector<HWND> windows;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM list) {
            // The lambda captures nothing, since Windows wants a plain function pointer; the
            // vector travels in the LPARAM. TRUE keeps the enumeration going.
            reinterpret_cast<std::vector<HWND> *>(list)->push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    return windows;
}

// With owner 0 the owner is not looked at. Child windows are not found, because the search covers
// top-level windows alone; the result is 0 when nothing matches.
HWND visible_of_class(const char *name, HWND owner = 0)
{
    for (HWND w : top_level()) {
        if (IsWindowVisible(w) && same_name(class_of(w), name) &&
            (!owner || GetWindow(w, GW_OWNER) == owner)) {
            return w;
        }
    }
    return 0;
}

// ---- the user's hands: real input ----

// An input that has been given and not yet taken from the queue: the
// message that ends it.
struct Pending {
    bool active = false;
    std::vector<UINT> messages;  // any of these ends it
    // Compared with a message's wParam only while any_wparam is false.
    WPARAM wparam = 0;
    bool any_wparam = true;
    // The GetTickCount value at which the input was given; busy() measures its patience from here.
    DWORD since = 0;
};

// One SendInput call for the whole list keeps other input from falling between its events, such as
// between a held Shift and the key it belongs to.
void send(std::vector<INPUT> &inputs)
{
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// For a character without a key, Windows wants a virtual key of 0 and the UTF-16 unit in the scan
// code field; otherwise the scan code is derived from the virtual key.
INPUT key_input(WORD vk, bool up, WORD unicode = 0)
{
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = unicode ? 0 : vk;
    in.ki.wScan = unicode ? unicode : static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (unicode ? KEYEVENTF_UNICODE : 0);
    return in;
}

INPUT mouse_input(POINT p, DWORD flags)
{
    // The absolute coordinates that land on pixel p: the smallest of the
    // 65536 steps across the screen that falls inside it.
    const LONG cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    INPUT in{};
    in.type = INPUT_MOUSE;
    // Rounds up. On a screen 640 pixels wide, pixel 1 gives (65536 + 639) / 640 = 103, and 103 *
    // 640 / 65536 is just over 1; 102 would still fall in pixel 0.
    in.mi.dx = (p.x * 65536 + cx - 1) / cx;
    in.mi.dy = (p.y * 65536 + cy - 1) / cy;
    in.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE;
    return in;
}

// Gives input and remembers the one message that shows it has arrived. The methods that give input
// go through expect(), the message hook reports to taken(), and Session::tick() does nothing while
// busy() holds, so the next step is chosen after the module has received the last one.
class Hands {
public:
    // Starts the steps of close_dialog() afresh for a new dialog. gave_up_ is left alone: once the
    // session has given up, it stays so.
    void new_call()
    {
        implicit_escapes_ = 0;
        menu_closed_ = false;
    }
    bool busy();                 // input given is not yet taken
    void taken(const MSG &msg);  // the thread took this message from its queue
    void key(WORD vk, bool shift = false, bool alt = false);
    void press(const std::string &name);  // a key as a script names it
    void type(char c);
    void click(POINT p, int times = 1);
    void post(HWND hwnd, UINT msg, WPARAM wParam);
    std::string play(HWND dialog, const Command &c);
    std::string close_dialog(HWND dialog);
    bool gave_up() const { return gave_up_; }

private:
    // Without a wparam, any wParam of the listed messages ends the wait.
    void expect(std::vector<UINT> messages, std::optional<WPARAM> wparam = std::nullopt);

    Pending pending_;
    // Escapes that close_dialog() has given during this call; those the script asks for are not
    // counted.
    int implicit_escapes_ = 0;
    // Whether Close was already posted to the dialog itself during this call.
    bool menu_closed_ = false;
    bool gave_up_ = false;
};

// Input that never arrives (it went to no window of this thread) is waited
// for no longer than this.
constexpr DWORD kInputPatience = 3000;

bool Hands::busy()
{
    // The subtraction is unsigned, so it stays right when the tick count wraps: from 0xFFFFFF00 to
    // 0x00000100 it gives 0x200, that is 512 ms.
    if (pending_.active && GetTickCount() - pending_.since > kInputPatience) {
        pending_.active = false;
    }
    return pending_.active;
}

void Hands::taken(const MSG &msg)
{
    // A key-up of another key does not end the wait when a particular key is expected.
    if (!pending_.active || (!pending_.any_wparam && msg.wParam != pending_.wparam)) {
        return;
    }
    for (UINT m : pending_.messages) {
        if (m == msg.message) {
            pending_.active = false;
        }
    }
}

// There is one pending input at a time; a new one replaces whatever was still waited for.
void Hands::expect(std::vector<UINT> messages, std::optional<WPARAM> wparam)
{
    pending_.messages = std::move(messages);
    pending_.any_wparam = !wparam;
    pending_.wparam = wparam.value_or(0);
    pending_.since = GetTickCount();
    pending_.active = true;
}

void Hands::key(WORD vk, bool shift, bool alt)
{
    std::vector<INPUT> in;
    // Shift goes before Alt: with both set, only Shift is held.
    const WORD held = shift ? VK_SHIFT : alt ? VK_MENU : 0;
    if (held) {
        in.push_back(key_input(held, false));
    }
    in.push_back(key_input(vk, false));
    in.push_back(key_input(vk, true));
    if (held) {
        in.push_back(key_input(held, true));
    }
    // The wait is for the last event of the list, which is the release of the held key if there is
    // one. With Alt involved a release can arrive as WM_SYSKEYUP, so both messages are accepted.
    expect({WM_KEYUP, WM_SYSKEYUP}, held ? held : vk);
    send(in);
}

void Hands::press(const std::string &name)
{
    // A name that yields a virtual key is pressed with its modifiers; with vk 0 the name stands
    // for a character and is typed.
    KeyPress k = key_press(name);
    if (k.vk) {
        key(k.vk, k.shift, k.alt);
    } else {
        type(k.ch);
    }
}

void Hands::type(char c)
{
    SHORT scan = VkKeyScanA(c);
    // The keyboard layout has no key for this character, so its Unicode value is sent instead.
    // Windows delivers such input under the virtual key VK_PACKET, which is therefore the key-up
    // to wait for.
    if (scan == -1) {
        WORD unicode = static_cast<WORD>(win16::cp1252::to_unicode(static_cast<unsigned char>(c)));
        std::vector<INPUT> in{key_input(0, false, unicode), key_input(0, true, unicode)};
        expect({WM_KEYUP}, VK_PACKET);
        send(in);
        return;
    }
    // The low byte is the virtual key and bit 0 of the high byte asks for Shift. On a US layout
    // 'A' gives 0x0141: key 0x41 with Shift.
    key(LOBYTE(scan), (HIBYTE(scan) & 1) != 0);
}

void Hands::click(POINT p, int times)
{
    // The pointer is moved first, and both clicks of a double click go out in the same list, so no
    // waiting between ticks can stretch them past the double-click time.
    std::vector<INPUT> in{mouse_input(p, MOUSEEVENTF_MOVE)};
    for (int i = 0; i < times; ++i) {
        in.push_back(mouse_input(p, MOUSEEVENTF_LEFTDOWN));
        in.push_back(mouse_input(p, MOUSEEVENTF_LEFTUP));
    }
    // The point may lie on a caption or border, where the release comes as the non-client message.
    // For a double click the first release already ends this wait; the rest is covered by the
    // queue check in Session::tick().
    expect({WM_LBUTTONUP, WM_NCLBUTTONUP});
    send(in);
}

// Close from a window's system menu: the command arrives as a posted message.
void Hands::post(HWND hwnd, UINT msg, WPARAM wParam)
{
    // The message passes through the thread's queue like input does, so taken() sees it; the
    // wParam tells this command from another of the same message.
    expect({msg}, wParam);
    PostMessageA(hwnd, msg, wParam, 0);
}

// Where the user clicks to hit `r` (screen coordinates) of a window of
// `dialog`: its centre, or, when a window in front covers the centre (the
// glossary popup lies over the dialog's lower buttons), the uncovered point
// of it nearest the centre.  Fully covered, the centre: the cover takes it.
POINT click_point(HWND dialog, const RECT &r)
{
    // Eighths of the rectangle, the middle first; 0 and 8 are left out, so the edges are not
    // tried. In a rectangle from 0 to 80 the tries are at 40, 30, 50, 20, 60, 10 and 70. Seven by
    // seven gives 49 points.
    static const int kEighths[] = {4, 3, 5, 2, 6, 1, 7};
    POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    POINT best = centre;
    long best_distance = -1;
    for (int fx : kEighths) {
        for (int fy : kEighths) {
            POINT p{r.left + (r.right - r.left) * fx / 8, r.top + (r.bottom - r.top) * fy / 8};
            long dx = p.x - centre.x, dy = p.y - centre.y;
            long distance = dx * dx + dy * dy;
            HWND at = WindowFromPoint(p);
            // GA_ROOT leads from a control up to its top-level window, so the dialog's own surface
            // and its controls both pass, while a popup that the dialog merely owns is its own
            // root and does not. Of two equally near points the first one tried stays.
            if (at && GetAncestor(at, GA_ROOT) == dialog &&
                (best_distance < 0 || distance < best_distance)) {
                best = p;
                best_distance = distance;
            }
        }
    }
    return best;
}

const char kNoPopup[] = "no glossary popup is open";

// Carries out one scripted action on the dialog. An empty result means the input has been given,
// not that the module has handled it yet; otherwise the result says why it could not be given, and
// no input was sent.
std::string Hands::play(HWND dialog, const Command &c)
{
    switch (c.kind) {
    case Command::Select:
    case Command::DblClick: {
        HWND list = GetDlgItem(dialog, IDC_HITLIST);
        if (!list) {
            return "the dialog has no list";
        }
        if (c.below) {
            POINT p{};
            std::string error = below_last_entry(dialog, p);
            if (error.empty()) {
                click(p, c.kind == Command::DblClick ? 2 : 1);
            }
            return error;
        }
        LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
        // Entries count from 0: a list of 3 accepts 0, 1 and 2. An error count of -1 refuses entry
        // 0 as well.
        if (c.number >= count) {
            return "the list has no entry " + std::to_string(c.number) + " (it holds " +
                   std::to_string(count) + ")";
        }
        RECT item{}, client{};
        GetClientRect(list, &client);
        WPARAM n = static_cast<WPARAM>(c.number);
        SendMessageA(list, LB_GETITEMRECT, n, reinterpret_cast<LPARAM>(&item));
        // An entry that is not wholly in view is scrolled into view. Its rectangle must then be
        // asked for again, since the scrolling has moved it: with a client height of 100, an entry
        // from 96 to 112 would otherwise be clicked at its old place.
        if (item.top < 0 || item.bottom > client.bottom) {
            SendMessageA(list, LB_SETTOPINDEX, n, 0);
            SendMessageA(list, LB_GETITEMRECT, n, reinterpret_cast<LPARAM>(&item));
        }
        // A RECT is laid out as two POINTs, hence the count of 2; mapping to window 0 gives screen
        // coordinates, which click_point() and click() work in.
        MapWindowPoints(list, 0, reinterpret_cast<POINT *>(&item), 2);
        click(click_point(dialog, item), c.kind == Command::DblClick ? 2 : 1);
        return "";
    }
    case Command::Click: {
        HWND control = GetDlgItem(dialog, static_cast<int>(c.number));
        if (!control) {
            return "the dialog has no control " + std::to_string(c.number);
        }
        RECT r{};
        GetWindowRect(control, &r);
        click(click_point(dialog, r));
        return "";
    }
    case Command::ClickAt:
    case Command::DblClickAt: {
        // Number 0 means the dialog's own client area.
        HWND control = c.number ? GetDlgItem(dialog, static_cast<int>(c.number)) : dialog;
        if (!control) {
            return "the dialog has no control " + std::to_string(c.number);
        }
        // The script's point is relative to the control's client area and is clicked exactly
        // there, without the search for an uncovered spot that the Click command makes.
        POINT p{c.x, c.y};
        ClientToScreen(control, &p);
        click(p, c.kind == Command::DblClickAt ? 2 : 1);
        return "";
    }
    case Command::Key:
        press(c.name);
        return "";
    case Command::PopupClick:
    case Command::PopupClose: {
        // The popup has to be owned by this dialog; one with another owner is not taken.
        HWND popup = visible_of_class(kPopupClass, dialog);
        if (!popup) {
            return kNoPopup;
        }
        if (c.kind == Command::PopupClose) {
            post(popup, WM_SYSCOMMAND, SC_CLOSE);
            return "";
        }
        RECT r{};
        GetClientRect(popup, &r);
        MapWindowPoints(popup, 0, reinterpret_cast<POINT *>(&r), 2);
        click(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        return "";
    }
    // Commands that setup() handles have no meaning as input to a dialog.
    default:
        return "not a user action";
    }
}

// When a call's actions are used up the user closes its dialog: Escape, as
// often as this.  Escape does not reach the dialog while the glossary popup
// has the focus (its text control takes the key), so the user closes the
// popup first; a dialog that Escape cannot close gets Close from its system
// menu.
constexpr int kMaxImplicitEscapes = 3;

// Takes one step towards closing and returns its name for the transcript. Without a focused popup,
// the first three calls give Escape, the fourth posts Close and the fifth quits. If the popup has
// the focus after the first Escape, the second call closes the popup, and the remaining Escapes
// follow once the focus is back.
std::string Hands::close_dialog(HWND dialog)
{
    HWND popup = visible_of_class(kPopupClass, dialog);
    HWND focus = GetFocus();
    // The focus may be on the popup itself or on its direct child, the text control.
    bool popup_focused = popup && focus && (focus == popup || GetParent(focus) == popup);
    if (implicit_escapes_ == 0 || (!popup_focused && implicit_escapes_ < kMaxImplicitEscapes)) {
        ++implicit_escapes_;
        key(VK_ESCAPE);
        return "key escape";
    }
    if (popup_focused) {
        post(popup, WM_SYSCOMMAND, SC_CLOSE);
        return "popup close";
    }
    if (!menu_closed_) {
        menu_closed_ = true;
        post(dialog, WM_SYSCOMMAND, SC_CLOSE);
        return "dialog close";
    }
    // The quit message ends the dialog's modal loop, so control returns to Session::call(), which
    // reads this flag and ends the session with status 1.
    gave_up_ = true;
    PostQuitMessage(1);
    return "quit";
}

// ---- the session ----

class Session {
public:
    // The stream receives the transcript; the folder is the base for mounts given without an
    // absolute path.
    Session(std::ostream &out, std::string script_dir) : out_(out), dir_(std::move(script_dir)) {}
    int run(std::vector<Command> commands);

    // ---- what the wrappers ask and tell (host.h) ----
    bool take_alloc(const std::string &module) { return take_named(alloc_, module); }
    bool take_free(const std::string &module) { return take_named(free_, module); }
    // A fault read through take() is used up by the question, so one script line fails one call.
    bool take_lock() { return take(lock_); }
    bool open_fails(const std::string &path);
    int read_limit(const std::string &path);
    bool take_rewind() { return take(rewind_); }
    bool take_window(const std::string &class_name);
    bool take_register() { return take(register_); }
    // Unlike the faults that are taken, the limit stays in force until heal() or another limit.
    long edit_limit() const { return edit_limit_; }
    std::string file_name(const std::string &path) const;
    WORD heap_size(const std::string &module, WORD heap) const;
    void attached(const std::string &module, BOOL (*handles_cleared)());
    void libmain(const std::string &module, INT result);
    void wep(const std::string &module, INT result);
    void file_open(const std::string &module, const char *path, const char *mode, bool ok);
    void message_box(const char *text, const char *caption, UINT style, HWND owner);
    void message_box_done(INT result);
    void book_box(const Command &c);
    void beep(UINT type) { emit({{"event", "beep"}, {"type", type}}); }
    void cursor(const std::string &module, HCURSOR cursor);
    void window_created(HWND hwnd);
    void window_shown(HWND hwnd);
    void dialog_begins(LPCSTR template_name);
    void dialog_ended(HWND dialog, INT result);
    void picture(HWND hwnd);

    // ---- the thread's hooks ----
    void window_creating(HWND hwnd);
    // Called after the window has handled WM_NCDESTROY, so the module has already done its own
    // clearing up.
    void window_destroyed(HWND hwnd);
    void taken(const MSG &msg) { hands_.taken(msg); }
    void tick();

private:
    // Reads and clears in one step, which is what makes a fault strike once.
    static bool take(bool &fault)
    {
        bool was = fault;
        fault = false;
        return was;
    }
    // A module's own fault goes before one of any module's ("").
    static bool take_named(std::map<std::string, bool> &faults, const std::string &module)
    {
        // A module not yet in the map is added with false. The second take() is skipped when the
        // first succeeds: with faults set for QUORVEL and for "", QUORVEL's first call uses its
        // own and the general one is left for the next caller.
        return take(faults[upper(module)]) || take(faults[""]);
    }
    void emit(const json &j);
    std::string role(HWND hwnd) const;
    void script_error(int line, const std::string &message);
    void idle();
    void dialog_state();
    void action(const std::string &text, bool implicit);
    int setup(const Command &c);
    bool make_book();
    bool load(std::optional<WORD> heap);
    int free(const Command &c);
    int call(const Command &c);
    void heal();

    events::Writer out_;
    std::string dir_;  // the script's folder, where relative mounts start
    // quit_posted_ keeps idle() from posting a second quit message; in_tick_ keeps tick() from
    // running inside itself.
    bool quit_posted_ = false, in_tick_ = false;
    std::vector<Command> commands_;
    // One position in commands_ serves both run_commands(), for set-up and calls, and
    // play_next_action(), for the actions inside a dialog.
    size_t next_ = 0;
    Hands hands_;

    HWND book_ = 0;
    HINSTANCE module_ = 0;
    // The successful loads not yet freed. The library stays mapped while this is above 0, and
    // free() clears module_ when it reaches 0.
    INT usage_ = 0;
    std::optional<WORD> heap_;  // `load heap=N` while it loads
    // Points into the module's code, so it may be called only while module_ is set.
    BOOL (*handles_cleared_)() = nullptr;
    // Filled in by the module's entry point while LoadLibraryA or FreeLibrary runs, then reported
    // and emptied. Empty means that the routine did not run, as on a second load of a mapped
    // library.
    std::optional<INT> libmain_, wep_;
    // Keyed by upper-case drive letter; the value is the full path of the mounted folder.
    std::map<char, std::string> drives_;

    HWND dialog_ = 0;
    bool dialog_pending_ = false;  // DialogBox called, its window not yet made
    // The caller's pointer, not a copy: dialog_state() reads it for as long as the dialog is open.
    LPCSTR template_ = nullptr;
    std::string after_;
    int message_boxes_ = 0;            // open, innermost last
    events::BoxRecord boxes_;          // `record boxes`
    std::deque<std::string> answers_;  // `answer`: keys for the next boxes, in order
    events::Followed windows_;         // the popups and the viewer

    // the faults
    std::map<std::string, bool> alloc_, free_;
    bool lock_ = false, rewind_ = false, register_ = false;
    std::vector<std::string> open_fails_;
    // The newest limit stands first, so that it wins over an older one for the same path.
    std::vector<std::pair<std::string, int>> read_limits_;
    std::vector<std::string> window_fails_;
    long edit_limit_ = -1;
};

// The hooks, the timer and qvHost's routines get no context of their own and find the session
// here. It is set only while run() is at work, so they have to allow for null.
Session *g_session = nullptr;

void Session::emit(const json &j)
{
    out_.write(j);
}

// Names a window as the transcript does. The known handles are compared first, then the class, and
// the parent last.
std::string Session::role(HWND hwnd) const
{
    if (hwnd == 0) {
        return "none";
    }
    if (hwnd == book_) {
        return "book";
    }
    if (hwnd == dialog_) {
        return "dialog";
    }
    if (!IsWindow(hwnd)) {
        return "window";
    }
    std::string name = class_of(hwnd);
    if (same_name(name, kPopupClass)) {
        return "popup";
    }
    if (same_name(name, kViewerClass)) {
        return "viewer";
    }
    // For an owned top-level window GetParent returns the owner, so the child style is checked
    // first; otherwise a message box over the dialog would be named as a control.
    if (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) {
        HWND parent = GetParent(hwnd);
        if (parent && parent == dialog_) {
            return "control:" + std::to_string(GetDlgCtrlID(hwnd));
        }
        if (parent && same_name(class_of(parent), kPopupClass)) {
            return "edit";
        }
    }
    return "window";
}

void Session::script_error(int line, const std::string &message)
{
    // The error is written before the writer stops. From then on idle() posts the quit message
    // that unwinds an open dialog, and call() returns 2.
    emit({{"event", "error"}, {"line", line}, {"message", message}});
    out_.stop();
    std::cerr << "quorvel: script:" << line << ": " << message << "\n";
}

// Nothing is taken from the list: a path goes on failing until heal().
bool Session::open_fails(const std::string &path)
{
    for (const std::string &p : open_fails_) {
        if (same_path(p, path)) {
            return true;
        }
    }
    return false;
}

// The first match counts; -1 means that reading is not limited.
int Session::read_limit(const std::string &path)
{
    for (const auto &[p, n] : read_limits_) {
        if (same_path(p, path)) {
            return n;
        }
    }
    return -1;
}

bool Session::take_window(const std::string &class_name)
{
    for (auto it = window_fails_.begin(); it != window_fails_.end(); ++it) {
        if (same_name(*it, class_name)) {
            // One entry is removed for each window refused, so naming a class twice refuses two
            // windows.
            window_fails_.erase(it);
            return true;
        }
    }
    return false;
}

// A DOS path on a mounted drive lies in the drive's folder; one without a
// drive letter is on drive C:.  Others are Windows' own.
std::string Session::file_name(const std::string &path) const
{
    // With C: mounted on D:\disk, both C:\QV\A.TXT and \QV\A.TXT become D:\disk\QV\A.TXT. A path
    // on a drive that is not mounted is returned unchanged.
    char drive = 'C';
    std::string rest = path;
    if (path.size() >= 2 && path[1] == ':') {
        drive = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
        rest = path.substr(2);
    }
    auto it = drives_.find(drive);
    if (it == drives_.end()) {
        return path;
    }
    // The separators at the start go because the join below adds its own; C:A.TXT is thus read as
    // lying in the root of the drive.
    while (!rest.empty() && (rest[0] == '\\' || rest[0] == '/')) {
        rest.erase(0, 1);
    }
    return it->second + "\\" + rest;
}

WORD Session::heap_size(const std::string &module, WORD heap) const
{
    // The script's heap size holds for the main module alone, and only while load() is inside
    // LoadLibraryA; other modules keep the size they asked for.
    return heap_ && same_name(module, kModuleName) ? *heap_ : heap;
}

void Session::attached(const std::string &module, BOOL (*handles_cleared)())
{
    if (same_name(module, kModuleName)) {
        handles_cleared_ = handles_cleared;
    }
}

void Session::libmain(const std::string &module, INT result)
{
    if (same_name(module, kModuleName)) {
        libmain_ = result;
    }
}

void Session::wep(const std::string &module, INT result)
{
    if (same_name(module, kModuleName)) {
        wep_ = result;
    }
}

// Only the module's own opens are its; the viewer's open names the picture
// that the module asked for.
void Session::file_open(const std::string &module, const char *path, const char *mode, bool ok)
{
    // module_ is set after LoadLibraryA has returned, so files opened during the first load are
    // not reported.
    if (module_ && same_name(module, kModuleName)) {
        emit(events::open(path, mode, ok));
    } else if (same_name(module, kViewerModuleName)) {
        windows_.viewer_opened(path);
    }
}

void Session::message_box(const char *text, const char *caption, UINT style, HWND owner)
{
    emit(events::message_box(text, caption, style, role(owner)));
    // The count is what makes idle() answer the box, so it must go up before the box is shown.
    ++message_boxes_;
}

void Session::message_box_done(INT result)
{
    --message_boxes_;
    if (auto event = boxes_.closed(result)) {
        emit(*event);
    }
}

// `messagebox`: the book shows a box of its own.
void Session::book_box(const Command &c)
{
    // A missing caption stays null instead of becoming an empty string: for null, MessageBoxA
    // shows its default title.
    const char *caption = c.box_caption ? c.box_caption->c_str() : nullptr;
    const UINT style = static_cast<UINT>(c.number);
    message_box(c.box_text.c_str(), caption, style, book_);
    // MessageBoxA returns only when the box is closed. Meanwhile its own message loop runs the
    // timer, and tick() presses the key that closes it.
    message_box_done(MessageBoxA(book_, c.box_text.c_str(), caption, style));
}

void Session::cursor(const std::string &module, HCURSOR cursor)
{
    if (!module_ || !same_name(module, kModuleName)) {
        return;  // the viewer sets its own while it shows
    }
    // LoadCursor returns the same shared handle for a system cursor each time, so comparing
    // handles is enough. Another cursor is reported by its handle's number.
    json shape = cursor == LoadCursor(0, IDC_ARROW)  ? json("arrow")
                 : cursor == LoadCursor(0, IDC_WAIT) ? json("wait")
                                                     : json(reinterpret_cast<uintptr_t>(cursor));
    emit({{"event", "cursor"}, {"shape", shape}});
}

void Session::window_created(HWND hwnd)
{
    std::string name = class_of(hwnd);
    if (same_name(name, kPopupClass)) {
        windows_.popup_created(hwnd, static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)));
    } else if (same_name(name, kViewerClass)) {
        windows_.viewer_created(hwnd, GetWindow(hwnd, GW_OWNER));
    }
}

void Session::window_shown(HWND hwnd)
{
    if (!IsWindow(hwnd) || !same_name(class_of(hwnd), kPopupClass)) {
        return;
    }
    DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
    bool created = windows_.popup_shown(hwnd, style);
    HWND edit = 0;
    // Looks through the direct children for the first edit control; without one the event goes out
    // with no edit part.
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (same_name(class_of(child), "Edit")) {
            edit = child;
            break;
        }
    }
    events::Popup p;
    p.created = created;
    p.caption = text_of(hwnd);
    GetWindowRect(hwnd, &p.window);
    p.style = style;
    p.owner = role(GetWindow(hwnd, GW_OWNER));
    GetClientRect(hwnd, &p.client);
    if (edit) {
        events::Edit e;
        e.text = text_of(edit);
        e.readonly = (GetWindowLongA(edit, GWL_STYLE) & ES_READONLY) != 0;
        // The formatting rectangle is the area in which the control lays out its text, which can
        // be smaller than its client area.
        SendMessageA(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&e.format));
        p.edit = e;
    }
    emit(events::popup(p));
}

void Session::dialog_begins(LPCSTR template_name)
{
    // The next dialog window created on the thread is taken to be this one; see window_creating().
    dialog_pending_ = true;
    template_ = template_name;
}

void Session::dialog_ended(HWND dialog, INT result)
{
    // An end reported for another dialog, or for no window, is left out of the transcript.
    if (dialog && dialog == dialog_) {
        emit({{"event", "end"}, {"result", result}});
    }
}

void Session::picture(HWND hwnd)
{
    windows_.picture(hwnd);
}

// The dialog manager makes the window of the dialog that DialogBox asked
// for before anything else of it, message boxes included.
void Session::window_creating(HWND hwnd)
{
    // #32770 is the class Windows gives to dialogs and message boxes alike. The flag is cleared at
    // the first match, so a message box made later does not replace dialog_.
    if (dialog_pending_ && class_of(hwnd) == "#32770") {
        dialog_pending_ = false;
        dialog_ = hwnd;
        after_ = "open";
    }
}

void Session::window_destroyed(HWND hwnd)
{
    if (auto event = windows_.viewer_destroyed(hwnd, [this](HWND w) { return role(w); })) {
        emit(*event);
    }
    if (windows_.popup_destroyed(hwnd)) {
        // The module is asked whether its handles are cleared only while it is loaded, as the
        // callback lies in its code.
        emit({{"event", "popup-destroyed"},
              {"handles_cleared", module_ && handles_cleared_ && handles_cleared_()}});
    }
    // Windows may give the number of a destroyed window to a new one, so the handle must not be
    // kept.
    if (hwnd == dialog_) {
        dialog_ = 0;
    }
    if (hwnd == book_) {
        book_ = 0;
    }
}

// The thread's queue is empty: the user looks and acts.  A message box gets
// its OK, the viewer's picture a key, the dialog the next action of its
// call or a step towards closing it when they are used up.
void Session::tick()
{
    // The high word of GetQueueStatus tells what is in the queue now. Timer messages are masked
    // out, because this routine is itself run by a timer and would otherwise hold itself up.
    if (in_tick_ || hands_.busy() || (HIWORD(GetQueueStatus(QS_ALLINPUT)) & ~QS_TIMER) != 0) {
        return;
    }
    // Messages handled within idle() could let the timer fire again; the flag turns such a nested
    // tick away.
    in_tick_ = true;
    idle();
    in_tick_ = false;
}

// Gives at most one input per tick, to whatever is in front: the viewer before a message box, a
// message box before the dialog. The order matters because input meant for a covered window would
// go to the one above it.
void Session::idle()
{
    if (out_.stopped()) {
        if (!quit_posted_) {
            quit_posted_ = true;
            PostQuitMessage(2);
        }
        return;
    }
    if (visible_of_class(kViewerClass)) {
        // a key that gives no character, so that nothing else sees it
        hands_.key(VK_SHIFT);
        return;
    }
    if (message_boxes_ > 0) {
        // The dialog has the same window class as a message box, so it is excluded by its handle.
        HWND box = GetActiveWindow();
        if (box && box != dialog_ && class_of(box) == "#32770") {
            if (auto event = boxes_.shown(box)) {
                emit(*event);
            }
        }
        // Without an answer from the script, Return presses the box's default button.
        if (answers_.empty()) {
            hands_.key(VK_RETURN);
            return;
        }
        std::string key = answers_.front();
        answers_.pop_front();
        emit(events::answer(key));
        hands_.press(key);
        return;
    }
    // A dialog that is hidden or disabled, for instance under a modal box, cannot take input; the
    // next tick looks again.
    if (!dialog_ || !IsWindowVisible(dialog_) || !IsWindowEnabled(dialog_)) {
        return;
    }
    // The state is written before the action, so the transcript shows what the user saw when
    // acting. The input is merely queued here, and what it brings about is reported after the
    // action's own line.
    dialog_state();
    play_next_action(
        commands_, next_,
        [this](const Command &c) {
            action(c.text, false);
            return hands_.play(dialog_, c);
        },
        [this](int line, const std::string &message) { script_error(line, message); },
        [this] { action(hands_.close_dialog(dialog_), true); });
}

void Session::action(const std::string &text, bool implicit)
{
    emit({{"event", "action"}, {"text", text}, {"implicit", implicit}});
    // Remembered so that the next dialog event can say which action led to it.
    after_ = text;
}

void Session::dialog_state()
{
    events::Dialog d;
    d.template_name = template_;
    d.caption = text_of(dialog_);
    d.owner = role(GetWindow(dialog_, GW_OWNER));
    d.after = after_;
    auto text_of_item = [&](int id) {
        HWND h = GetDlgItem(dialog_, id);
        // A control that the template lacks gives an empty text, not an error.
        return h ? text_of(h) : std::string();
    };
    d.topic = text_of_item(IDC_TOPIC);
    d.hits = text_of_item(IDC_HITCOUNT);
    if (HWND lb = GetDlgItem(dialog_, IDC_HITLIST)) {
        LRESULT count = SendMessageA(lb, LB_GETCOUNT, 0, 0);
        for (WPARAM i = 0; i < static_cast<WPARAM>(count); ++i) {
            // One byte more than the length makes room for the terminating zero that LB_GETTEXT
            // writes; c_str() below leaves it out again.
            std::string entry(static_cast<size_t>(SendMessageA(lb, LB_GETTEXTLEN, i, 0)) + 1, '\0');
            SendMessageA(lb, LB_GETTEXT, i, reinterpret_cast<LPARAM>(entry.data()));
            d.list.push_back(entry.c_str());
        }
        // Is -1 when nothing is selected.
        d.selection = static_cast<int>(SendMessageA(lb, LB_GETCURSEL, 0, 0));
    }
    auto button = [&](int id) {
        HWND h = GetDlgItem(dialog_, id);
        // The three values are whether the button exists, is enabled and is checked; the last two
        // are false for a missing button.
        return events::Button{h != 0, h && IsWindowEnabled(h),
                              h && IsDlgButtonChecked(dialog_, id) == BST_CHECKED};
    };
    d.articles = button(IDC_ARTICLES);
    d.illustrations = button(IDC_ILLUSTRATIONS);
    d.glossary = button(IDC_GLOSSARY);
    d.focus = role(GetFocus());
    emit(events::dialog(d));
}

LRESULT CALLBACK book_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Makes the window that owns the module's dialogs, at the screen's top left corner. It is brought
// to the front because real keystrokes go to the foreground window.
bool Session::make_book()
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = book_proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kBookClass;
    if (RegisterClassA(&wc)) {
        book_ = CreateWindowExA(0, kBookClass, "Quorvel", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, 0, 0,
                                wc.hInstance, nullptr);
    }
    if (!book_) {
        std::cerr << "quorvel: the book's window cannot be created\n";
        return false;
    }
    ShowWindow(book_, SW_SHOW);
    SetForegroundWindow(book_);
    return true;
}

bool Session::load(std::optional<WORD> heap)
{
    // The entry point asks for its heap size during LoadLibraryA, so the value must be in place
    // before that call and gone after it.
    heap_ = heap;
    HINSTANCE h = LoadLibraryA("quorvel.dll");
    // The error code is read at once, before another Windows call can overwrite it.
    DWORD error = h ? 0 : GetLastError();
    heap_.reset();
    if (h) {
        module_ = h;
        ++usage_;
    }
    // LibMain's result is included for a refused load too: a LibMain that returned 0 shows up here
    // beside the failure.
    json j = events::load(usage_, libmain_);
    if (!h) {
        char reason[256] = "";
        // The system's texts may contain inserts such as %1; no arguments are passed for them, so
        // they have to be ignored.
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                       0, reason, sizeof(reason), nullptr);
        std::string text = reason;
        // System messages end in a line break, which does not belong in the transcript.
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
            text.pop_back();
        }
        j["ok"] = false;
        j["code"] = error;
        j["reason"] = text;
    }
    libmain_.reset();
    emit(j);
    return h != 0;
}

// Gives back one load. WEP's result is present in the event only if this was the load that
// unmapped the library, since WEP runs at its detach.
int Session::free(const Command &c)
{
    if (!module_) {
        script_error(c.line, "the module is not loaded");
        return 2;
    }
    FreeLibrary(module_);
    if (--usage_ == 0) {
        // From here on nothing may call into the module, handles_cleared_ included.
        module_ = 0;
    }
    emit(events::free(usage_, wep_));
    wep_.reset();
    return 0;
}

// Calls the module's dialog routine once and returns the session's status: 0 to go on, 1 when the
// module or its dialog fails, 2 after a script error. A module not yet loaded is loaded with its
// own heap size.
int Session::call(const Command &c)
{
    if (!module_ && !load(std::nullopt)) {
        std::cerr << "quorvel: line " << c.line << ": the module cannot be loaded\n";
        return 1;
    }
    auto display = reinterpret_cast<DisplayDialogProc>(
        reinterpret_cast<void (*)()>(GetProcAddress(module_, kDisplayDialog)));
    if (!display) {
        std::cerr << "quorvel: the module has no " << kDisplayDialog << "\n";
        return 1;
    }
    emit(events::call(static_cast<WORD>(c.number), c.keyword, c.prefix));
    after_ = "open";
    // Input goes to the foreground window's thread and the focus within it, so both are set before
    // the dialog opens.
    SetForegroundWindow(book_);
    SetFocus(book_);
    hands_.new_call();
    std::string keyword = c.keyword, prefix = c.prefix;  // the module may write them
    // Does not return until the dialog has closed. The dialog's message loop dispatches the timer,
    // and through tick() the script's actions for this call are played from inside this line.
    INT value = display(book_, static_cast<WORD>(c.number), keyword.data(), prefix.data());
    // After a script error the call's value is not reported, since the dialog was cut short by the
    // quit message.
    if (out_.stopped()) {
        return 2;
    }
    emit({{"event", "return"}, {"value", value}});
    if (hands_.gave_up()) {
        std::cerr << "quorvel: line " << c.line
                  << ": the dialog would not close; the session ends\n";
        return 1;
    }
    return 0;
}

// Lifts the faults and limits only; mounted drives, queued answers and the recording of boxes stay
// as they are.
void Session::heal()
{
    alloc_.clear();
    free_.clear();
    lock_ = rewind_ = register_ = false;
    open_fails_.clear();
    read_limits_.clear();
    window_fails_.clear();
    edit_limit_ = -1;
}

// Handles the commands given outside a dialog. Faults are merely noted here and strike when a
// wrapper or a hook asks for them. The result is 0, or the status of the failure.
int Session::setup(const Command &c)
{
    switch (c.kind) {
    case Command::Mount: {
        std::string folder = c.path;
        bool absolute =
            folder.size() >= 2 && (folder[1] == ':' || folder[0] == '\\' || folder[0] == '/');
        if (!absolute) {
            // With the script in C:\s, a mount of disk becomes C:\s\disk.
            folder = dir_ + "\\" + folder;
        }
        char full[MAX_PATH];
        DWORD n = GetFullPathNameA(folder.c_str(), sizeof(full), full, nullptr);
        // GetFullPathNameA returns 0 on failure and the size needed when the buffer is too short;
        // in both cases the buffer must not be used.
        DWORD attributes =
            n && n < sizeof(full) ? GetFileAttributesA(full) : INVALID_FILE_ATTRIBUTES;
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            script_error(c.line, "there is no folder \"" + c.path + "\"");
            return 2;
        }
        // Mounting a letter again replaces its folder.
        drives_[static_cast<char>(std::toupper(static_cast<unsigned char>(c.drive)))] = full;
        return 0;
    }
    case Command::Load:
        // A refused load does not end the script: it is in the transcript, and the commands go on.
        load(c.has_number ? std::optional<WORD>(static_cast<WORD>(c.number)) : std::nullopt);
        return 0;
    case Command::Free:
        return free(c);
    case Command::Call:
        return call(c);
    case Command::FailAlloc:
        alloc_[upper(c.name)] = true;
        break;
    case Command::FailFree:
        free_[upper(c.name)] = true;
        break;
    case Command::FailOpen:
        open_fails_.push_back(c.path);
        break;
    case Command::FailRead:
        // Goes to the front, where read_limit() finds it before an older limit for the same path.
        read_limits_.insert(read_limits_.begin(), {c.path, static_cast<int>(c.number)});
        break;
    case Command::FailRewind:
        rewind_ = true;
        break;
    case Command::FailLock:
        lock_ = true;
        break;
    case Command::FailClass:
        window_fails_.push_back(c.name);
        break;
    case Command::FailRegister:
        register_ = true;
        break;
    case Command::EditLimit:
        edit_limit_ = c.number;
        break;
    case Command::Heal:
        heal();
        break;
    case Command::Answer:
        answers_.push_back(c.name);
        break;
    case Command::RecordBoxes:
        boxes_.start();
        break;
    case Command::BookBox:
        book_box(c);
        break;
    default:
        break;
    }
    return 0;
}

LRESULT CALLBACK getmessage_hook(int code, WPARAM wParam, LPARAM lParam)
{
    // A message that is only peeked at comes by again when it is removed, so it counts only with
    // PM_REMOVE.
    if (code == HC_ACTION && wParam == PM_REMOVE && g_session) {
        g_session->taken(*reinterpret_cast<MSG *>(lParam));
    }
    return CallNextHookEx(0, code, wParam, lParam);
}

LRESULT CALLBACK cbt_hook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND && g_session) {
        HWND hwnd = reinterpret_cast<HWND>(wParam);
        // `fail class`: whoever makes the window (the module, the dialog
        // manager for a template's controls, MessageBox), it is refused.
        if (g_session->take_window(class_of(hwnd))) {
            // A nonzero result makes Windows abandon the window. Returning before
            // window_creating() keeps a refused dialog from being recorded as the open one.
            return 1;
        }
        g_session->window_creating(hwnd);
    }
    return CallNextHookEx(0, code, wParam, lParam);
}

// This kind of hook runs after the window procedure has returned, so the module has already dealt
// with the message when the session hears of it.
LRESULT CALLBACK sent_hook(int code, WPARAM wParam, LPARAM lParam)
{
    const auto *m = reinterpret_cast<const CWPRETSTRUCT *>(lParam);
    if (code == HC_ACTION && m->message == WM_NCDESTROY && g_session) {
        g_session->window_destroyed(m->hwnd);
    }
    return CallNextHookEx(0, code, wParam, lParam);
}

// The timer belongs to the thread and to no window, so whichever message loop is running calls
// this, including those of dialogs and message boxes.
void CALLBACK tick_proc(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_session) {
        g_session->tick();
    }
}

// How often the thread looks whether its queue is empty, in milliseconds.
constexpr UINT kTick = 10;

int Session::run(std::vector<Command> commands)
{
    commands_ = std::move(commands);
    g_session = this;
    DWORD thread = GetCurrentThreadId();
    // The hooks are bound to this thread's id, so other programs' windows are not seen. They are
    // in place before the book's window is made.
    HHOOK hooks[] = {SetWindowsHookExA(WH_GETMESSAGE, getmessage_hook, nullptr, thread),
                     SetWindowsHookExA(WH_CBT, cbt_hook, nullptr, thread),
                     SetWindowsHookExA(WH_CALLWNDPROCRET, sent_hook, nullptr, thread)};
    UINT_PTR timer = SetTimer(0, 0, kTick, tick_proc);
    int status = make_book() ? 0 : 1;
    if (status == 0) {
        status = run_commands(
            commands_, next_, [this](const Command &c) { return setup(c); },
            [this](int line, const std::string &message) { script_error(line, message); },
            [this] { return out_.stopped(); });
    }
    // The book closes: its module goes, silently.
    out_.stop();
    // One FreeLibrary for each load still held. The hooks and g_session are still there, so what
    // the module reports as it goes finds a session.
    while (module_ && usage_-- > 0) {
        FreeLibrary(module_);
    }
    if (book_) {
        DestroyWindow(book_);
    }
    KillTimer(0, timer);
    for (HHOOK h : hooks) {
        // The hooks go before g_session is cleared and the session object ends.
        UnhookWindowsHookEx(h);
    }
    g_session = nullptr;
    if (out_.lost()) {
        std::cerr << "quorvel: the transcript could not be written in full\n";
        // A lost transcript turns success into 1 but does not hide an earlier failure's status.
        return status == 0 ? 1 : status;
    }
    return status;
}

// ---- what the wrappers reach: qvHost ----

std::string str(const char *s)
{
    // Building a std::string from a null pointer is undefined, so null becomes an empty string.
    return s ? s : "";
}

void host_file_name(const char *path, char *out, size_t size)
{
    std::string name = g_session ? g_session->file_name(str(path)) : str(path);
    // Copies at most size - 1 characters and always ends them with a zero; a longer name is cut.
    lstrcpynA(out, name.c_str(), static_cast<int>(size));
}

}  // namespace

}  // namespace quorvel

using quorvel::g_session;
using quorvel::str;

// The table through which the wrappers reach the session. The entries are matched by position, so
// their order must be that of QVHOST's fields. Without a session the questions get neutral
// answers: no fault, -1 for no limit, and the heap size unchanged.
extern "C" __declspec(dllexport) const QVHOST qvHost = {
    [](const char *m) -> BOOL { return g_session && g_session->take_alloc(str(m)); },
    [](const char *m) -> BOOL { return g_session && g_session->take_free(str(m)); },
    []() -> BOOL { return g_session && g_session->take_lock(); },
    [](const char *p) -> BOOL { return g_session && g_session->open_fails(str(p)); },
    [](const char *p) { return g_session ? g_session->read_limit(str(p)) : -1; },
    []() -> BOOL { return g_session && g_session->take_rewind(); },
    []() -> BOOL { return g_session && g_session->take_register(); },
    []() { return g_session ? g_session->edit_limit() : -1L; },
    quorvel::host_file_name,
    [](const char *m, WORD heap) { return g_session ? g_session->heap_size(str(m), heap) : heap; },
    [](const char *m, HINSTANCE, BOOL (*cleared)()) {
        if (g_session)
            g_session->attached(str(m), cleared);
    },
    [](const char *m, INT result) {
        if (g_session)
            g_session->libmain(str(m), result);
    },
    [](const char *m, INT result) {
        if (g_session)
            g_session->wep(str(m), result);
    },
    [](const char *m, const char *path, const char *mode, BOOL ok) {
        if (g_session)
            g_session->file_open(str(m), path, mode, ok != 0);
    },
    [](const char *text, const char *caption, UINT style, HWND owner) {
        // The text and caption go on as raw pointers, so a null caption can still be told from an
        // empty one.
        if (g_session)
            g_session->message_box(text, caption, style, owner);
    },
    [](INT result) {
        if (g_session)
            g_session->message_box_done(result);
    },
    [](UINT type) {
        if (g_session)
            g_session->beep(type);
    },
    [](const char *m, HCURSOR cursor) {
        if (g_session)
            g_session->cursor(str(m), cursor);
    },
    [](HWND hwnd) {
        if (g_session)
            g_session->window_created(hwnd);
    },
    [](HWND hwnd) {
        if (g_session)
            g_session->window_shown(hwnd);
    },
    [](LPCSTR name) {
        // The pointer itself is handed on, since a template name can also be a resource number in
        // pointer form, which must not be read as a string.
        if (g_session)
            g_session->dialog_begins(name);
    },
    [](HWND dialog, INT result) {
        if (g_session)
            g_session->dialog_ended(dialog, result);
    },
    [](HWND hwnd) {
        if (g_session)
            g_session->picture(hwnd);
    },
};

// Reads the whole script, opens the transcript and runs one session. Wrong arguments give status 2
// and a file that cannot be opened gives 1; otherwise the status is the session's.
int main(int argc, char **argv)
{
    std::string script, transcript = "-";
    bool run = argc >= 3 && std::string(argv[1]) == "run";
    if (run) {
        script = argv[2];
        for (int i = 3; i < argc; ++i) {
            if (std::string(argv[i]) == "--transcript" && i + 1 < argc) {
                transcript = argv[++i];
            } else {
                // An unknown argument, or --transcript with nothing after it, leads to the usage
                // text.
                run = false;
            }
        }
    }
    if (!run) {
        std::cerr << "usage: quorvel run SCRIPT [--transcript FILE]\n";
        return 2;
    }
    // Binary mode hands the script's bytes to the parser unchanged, line ends included.
    std::ifstream in(script, std::ios::binary);
    if (!in) {
        std::cerr << "quorvel: cannot read the script " << script << "\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::ofstream file;
    if (transcript != "-") {
        file.open(transcript, std::ios::binary);
        if (!file) {
            std::cerr << "quorvel: cannot write the transcript " << transcript << "\n";
            return 1;
        }
    } else {
        // In text mode the C library would write each line feed as two characters; this keeps
        // standard output the same, byte for byte, as a transcript file.
        _setmode(_fileno(stdout), _O_BINARY);
    }
    char full[MAX_PATH];
    char *name = nullptr;
    GetFullPathNameA(script.c_str(), sizeof(full), full, &name);
    // name points at the file part within full, and the backslash before it is dropped: for
    // C:\s\a.txt it lies at offset 5, and the first 4 characters give C:\s.
    std::string dir = name ? std::string(full, static_cast<size_t>(name - full - 1)) : ".";
    quorvel::Session session(transcript != "-" ? static_cast<std::ostream &>(file) : std::cout,
                             dir);
    return session.run(quorvel::parse_script(text.str()));
}
