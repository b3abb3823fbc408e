#include "automation.h"

#include "names.h"
#include "points.h"

#include <win16/probe.h>

#include <vector>

namespace quorvel {

namespace {

// When a call's actions are used up the user closes its dialog: Escape, as
// often as this.  Escape does not reach the dialog while the glossary popup
// has the focus (its text control takes the key), so the user closes the
// popup first; a dialog that Escape cannot close gets Close from its system
// menu.
constexpr int kMaxImplicitEscapes = 3;

// The top-level window that shows at a screen point: the first visible one,
// from the front, whose frame holds the point.
HWND top_level_at(POINT p)
{
    std::vector<HWND> windows = win16::probe::top_level();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        win16::probe::WindowInfo info = win16::probe::info(*it);
        const RECT &r = info.window;
        if (info.visible && p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) {
            return *it;
        }
    }
    return 0;
}

// Where the user clicks to hit `r` (screen coordinates) of a window of
// `dialog`: its centre, or, when a window in front covers the centre (the
// glossary popup lies over the dialog's lower buttons), the uncovered point
// of it nearest the centre.  Fully covered, the centre: the cover takes it.
POINT click_point(HWND dialog, const RECT &r)
{
    static const int kEighths[] = {4, 3, 5, 2, 6, 1, 7};
    POINT centre{static_cast<INT>((r.left + r.right) / 2),
                 static_cast<INT>((r.top + r.bottom) / 2)};
    POINT best = centre;
    long best_distance = -1;
    for (int fx : kEighths) {
        for (int fy : kEighths) {
            POINT p{static_cast<INT>(r.left + (r.right - r.left) * fx / 8),
                    static_cast<INT>(r.top + (r.bottom - r.top) * fy / 8)};
            long dx = p.x - centre.x, dy = p.y - centre.y;
            long distance = dx * dx + dy * dy;
            if (top_level_at(p) == dialog && (best_distance < 0 || distance < best_distance)) {
                best = p;
                best_distance = distance;
            }
        }
    }
    return best;
}

// The glossary popup open over `dialog`: the visible top-level window of the
// popup's class that the dialog owns, the front one if there were several.
HWND popup_of(HWND dialog)
{
    std::vector<HWND> windows = win16::probe::top_level();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        win16::probe::WindowInfo info = win16::probe::info(*it);
        if (info.visible && info.owner == dialog && same_name(info.class_name, kPopupClass)) {
            return *it;
        }
    }
    return 0;
}

// Close from a window's system menu: the command arrives as a posted
// message; the mouse's move keeps the modal loop going until it is read.
void system_close(win16::HeadlessFrontEnd &fe, HWND hwnd)
{
    RECT r = win16::probe::info(hwnd).window;
    PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    win16::InputEvent move;
    move.kind = win16::InputEvent::MouseMove;
    move.x = r.left;
    move.y = r.top;
    fe.push(move);
}

// Where the user clicks list entry `n` of the dialog's list box, scrolled
// into view first when it lies outside; the reason when there is none.
std::string entry_point(HWND dialog, long n, POINT &at)
{
    HWND list = GetDlgItem(dialog, IDC_HITLIST);
    if (!list) {
        return "the dialog has no list";
    }
    LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
    if (n >= count) {
        return "the list has no entry " + std::to_string(n) + " (it holds " +
               std::to_string(count) + ")";
    }
    RECT item{}, client{};
    GetClientRect(list, &client);
    SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(&item));
    if (item.top < 0 || item.bottom > client.bottom) {
        SendMessage(list, LB_SETTOPINDEX, static_cast<WPARAM>(n), 0);
        SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(&item));
    }
    POINT corner{static_cast<INT>(item.left), static_cast<INT>(item.top)};
    ClientToScreen(list, &corner);
    RECT screen{corner.x, corner.y, static_cast<INT>(corner.x + item.right - item.left),
                static_cast<INT>(corner.y + item.bottom - item.top)};
    at = click_point(dialog, screen);
    return "";
}

// ---- the players: each gives one kind of action to the front end ----

std::string click_entry(win16::HeadlessFrontEnd &fe, HWND dialog, const Command &c)
{
    POINT p{};
    std::string error = c.below ? below_last_entry(dialog, p) : entry_point(dialog, c.number, p);
    if (error.empty() && c.kind == Command::DblClick) {
        fe.double_click(p.x, p.y);
    } else if (error.empty()) {
        fe.click(p.x, p.y);
    }
    return error;
}

std::string click_control(win16::HeadlessFrontEnd &fe, HWND dialog, const Command &c)
{
    HWND control = GetDlgItem(dialog, static_cast<INT>(c.number));
    if (!control) {
        return "the dialog has no control " + std::to_string(c.number);
    }
    // A disabled control takes the click as Windows has it: not at all.
    RECT r{};
    GetWindowRect(control, &r);
    POINT p = click_point(dialog, r);
    fe.click(p.x, p.y);
    return "";
}

// A point of a control (0: the dialog) in its client coordinates.
std::string click_at(win16::HeadlessFrontEnd &fe, HWND dialog, const Command &c)
{
    HWND control = c.number ? GetDlgItem(dialog, static_cast<INT>(c.number)) : dialog;
    if (!control) {
        return "the dialog has no control " + std::to_string(c.number);
    }
    POINT p{static_cast<INT>(c.x), static_cast<INT>(c.y)};
    ClientToScreen(control, &p);
    if (c.kind == Command::DblClickAt) {
        fe.double_click(p.x, p.y);
    } else {
        fe.click(p.x, p.y);
    }
    return "";
}

void press(win16::HeadlessFrontEnd &fe, const std::string &name)
{
    KeyPress k = key_press(name);
    if (k.vk) {
        fe.key(k.vk, k.shift, k.alt);
    } else {
        fe.type(k.ch);
    }
}

std::string press_key(win16::HeadlessFrontEnd &fe, HWND, const Command &c)
{
    press(fe, c.name);
    return "";
}

const char kNoPopup[] = "no glossary popup is open";

std::string click_popup(win16::HeadlessFrontEnd &fe, HWND dialog, const Command &)
{
    HWND popup = popup_of(dialog);
    if (!popup) {
        return kNoPopup;
    }
    RECT client = win16::probe::info(popup).client;
    fe.click((client.left + client.right) / 2, (client.top + client.bottom) / 2);
    return "";
}

std::string close_popup(win16::HeadlessFrontEnd &fe, HWND dialog, const Command &)
{
    HWND popup = popup_of(dialog);
    if (!popup) {
        return kNoPopup;
    }
    system_close(fe, popup);
    return "";
}

const struct {
    Command::Kind kind;
    std::string (*play)(win16::HeadlessFrontEnd &fe, HWND dialog, const Command &c);
} kPlayers[] = {
    {Command::Select, click_entry},     {Command::DblClick, click_entry},
    {Command::Click, click_control},    {Command::Key, press_key},
    {Command::PopupClick, click_popup}, {Command::PopupClose, close_popup},
    {Command::ClickAt, click_at},       {Command::DblClickAt, click_at},
};

}  // namespace

void Automation::new_call()
{
    implicit_escapes_ = 0;
    menu_closed_ = false;
}

// The user looks at the picture and closes it with a key that gives no
// character, so that nothing else sees it.
bool Automation::close_viewer()
{
    for (HWND w : win16::probe::top_level()) {
        win16::probe::WindowInfo info = win16::probe::info(w);
        if (info.visible && same_name(info.class_name, kViewerClass)) {
            fe_.key(VK_SHIFT);
            return true;
        }
    }
    return false;
}

bool Automation::answer_message_box(std::string &key)
{
    HWND modal = win16::probe::modal();
    if (!modal || !win16::probe::info(modal).is_message_box) {
        return false;
    }
    key.clear();
    if (answers_.empty()) {
        fe_.key(VK_RETURN);
        return true;
    }
    key = answers_.front();
    answers_.pop_front();
    press(fe_, key);
    return true;
}

std::string Automation::play(HWND dialog, const Command &c)
{
    for (const auto &player : kPlayers) {
        if (player.kind == c.kind) {
            return player.play(fe_, dialog, c);
        }
    }
    return "not a user action";
}

std::string Automation::close_dialog(HWND dialog)
{
    HWND popup = popup_of(dialog);
    HWND focus = win16::probe::focus();
    bool popup_focused = popup != 0 && focus != 0 &&
                         (focus == popup || (win16::probe::exists(focus) &&
                                             win16::probe::info(focus).parent == popup));
    if (implicit_escapes_ == 0 || (!popup_focused && implicit_escapes_ < kMaxImplicitEscapes)) {
        ++implicit_escapes_;
        fe_.key(VK_ESCAPE);
        return "key escape";
    }
    if (popup_focused) {
        system_close(fe_, popup);
        return "popup close";
    }
    if (!menu_closed_) {
        menu_closed_ = true;
        system_close(fe_, dialog);
        return "dialog close";
    }
    // Nothing pushed: the front end gives Quit, which ends every loop; the
    // session cannot go on after that.
    gave_up_ = true;
    return "quit";
}

}  // namespace quorvel
