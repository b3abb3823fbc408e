// The dialog manager: modal dialogs built from a module's dialog templates,
// their keyboard interface, the default dialog procedure and the calls that
// address a dialog's controls by id.
#include "controls.h"

#include <win16/journal.h>
#include <win16/loader.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace win16::user {
namespace {

struct DialogState {
    DLGPROC proc = nullptr;          // the dialog procedure; nullptr: default processing only
    LPCSTR template_name = nullptr;  // as passed to DialogBox
    bool message_box = false;        // made by MessageBox
    HFONT font = 0;                  // the font of the template; 0: the system font
    INT def_id = IDOK;               // the default push button's id
    HWND focus = 0;                  // the control that had the focus when the dialog lost it
    HWND look_focus = 0;             // the focus when the default look was last set
    bool ended = false;              // EndDialog was called
    INT result = 0;                  // the value given to EndDialog
};

std::unordered_map<HWND, DialogState> g_dialogs;

DialogState *dialog_of(HWND hwnd)
{
    auto it = g_dialogs.find(hwnd);
    return it == g_dialogs.end() ? nullptr : &it->second;
}

// The dialog base units: the character cell of the dialog's font.
SIZE base_units(HFONT font)
{
    return cell_of(font);
}

// dlu * cell / per_cell, rounded to the nearest pixel (halves away from
// zero), as MulDiv rounds: a 12-unit button of a 13-pixel font is 20 pixels
// high, not 19.
INT scaled(INT dlu, LONG cell, LONG per_cell)
{
    const LONG product = LONG(dlu) * cell;
    return INT((product >= 0 ? product + per_cell / 2 : product - per_cell / 2) / per_cell);
}

INT to_x(INT dlu, SIZE base)
{
    return scaled(dlu, base.cx, 4);
}

INT to_y(INT dlu, SIZE base)
{
    return scaled(dlu, base.cy, 8);
}

bool can_take_focus(HWND hwnd)
{
    const DWORD style = style_of(hwnd);
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

std::vector<HWND> controls_of(HWND dlg)
{
    std::vector<HWND> out;
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        out.push_back(c);
    return out;
}

// The control of `dlg` that holds `hwnd` (a control may have children).
HWND control_holding(HWND dlg, HWND hwnd)
{
    while (hwnd && GetParent(hwnd) != dlg)
        hwnd = GetParent(hwnd);
    return hwnd;
}

LRESULT dlg_code(HWND hwnd, const MSG *msg)
{
    return hwnd ? SendMessage(hwnd, WM_GETDLGCODE, 0, LPARAM(msg)) : 0;
}

// Moves the focus within a dialog as the keyboard does: an edit control
// that gets it has its whole text selected.
void focus_control(HWND ctl)
{
    SetFocus(ctl);
    if (dlg_code(ctl, nullptr) & DLGC_HASSETSEL)
        SendMessage(ctl, EM_SETSEL, 0, MAKELPARAM(0, -1));
}

void send_command(HWND dlg, INT id, HWND ctl)
{
    SendMessage(dlg, WM_COMMAND, WPARAM(id), MAKELPARAM(ctl, BN_CLICKED));
}

// Enter: the push button that has the focus, or else the default button.
void press_default(HWND dlg, HWND focus)
{
    HWND ctl = control_holding(dlg, focus);
    if (ctl && (dlg_code(ctl, nullptr) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
        send_command(dlg, GetDlgCtrlID(ctl), ctl);
        return;
    }
    const DialogState *s = dialog_of(dlg);
    const INT id = s ? s->def_id : IDOK;
    HWND button = GetDlgItem(dlg, id);
    if (button && !IsWindowEnabled(button))
        return;
    send_command(dlg, id, button);
}

// Arrow keys outside a control that wants them: the next control of the
// group, static ones too; an auto radio button reached this way is
// clicked unless it is checked already.
void move_in_group(HWND dlg, HWND focus, bool previous)
{
    HWND from = control_holding(dlg, focus);
    HWND to = GetNextDlgGroupItem(dlg, from, previous);
    if (!to || to == from)
        return;
    focus_control(to);
    if (button_kind(style_of(to)) == BS_AUTORADIOBUTTON &&
        (dlg_code(to, nullptr) & DLGC_RADIOBUTTON) &&
        SendMessage(to, BM_GETCHECK, 0, 0) == BST_UNCHECKED)
        click_button(to);
}

bool is_class(HWND hwnd, const char *name)
{
    char cls[16];
    GetClassName(hwnd, cls, sizeof(cls));
    return lstrcmpi(cls, name) == 0;
}

char upper_of(char ch)
{
    char s[2] = {ch, '\0'};
    AnsiUpper(s);
    return s[0];
}

// The control whose label has `ch` as its mnemonic ("&Yes": Y, any case),
// searched from the control after the focus round to it: buttons, and
// text statics without SS_NOPREFIX, visible and enabled.
HWND mnemonic_control(HWND dlg, HWND focus, char ch)
{
    const std::vector<HWND> all = controls_of(dlg);
    const int n = int(all.size());
    const HWND from = control_holding(dlg, focus);
    int at = n - 1;
    for (int i = 0; i < n; ++i)
        if (all[size_t(i)] == from)
            at = i;
    for (int k = 1; k <= n; ++k) {
        HWND c = all[size_t((at + k) % n)];
        const DWORD style = style_of(c);
        if (!can_take_focus(c))
            continue;
        if (is_class(c, "Static") && ((style & SS_NOPREFIX) || (style & kKindMask) > SS_RIGHT))
            continue;
        if (!is_class(c, "Static") && !is_class(c, "Button"))
            continue;
        char text[256];
        GetWindowText(c, text, sizeof(text));
        int at_mnemonic = -1;
        const std::string shown = shown_label(text, &at_mnemonic);
        if (at_mnemonic >= 0 && upper_of(shown[size_t(at_mnemonic)]) == upper_of(ch))
            return c;
    }
    return 0;
}

// A typed mnemonic (with Alt, or without where the focus takes no
// characters): a push button is pressed, another button gets the focus and
// a click, a static or a group box gives the focus to the next tab stop.
bool press_mnemonic(HWND dlg, char ch)
{
    HWND c = mnemonic_control(dlg, GetFocus(), ch);
    if (!c)
        return false;
    const LRESULT code = dlg_code(c, nullptr);
    if (is_class(c, "Static") || button_kind(style_of(c)) == BS_GROUPBOX) {
        if (HWND next = GetNextDlgTabItem(dlg, c, FALSE))
            focus_control(next);
    } else if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
        send_command(dlg, GetDlgCtrlID(c), c);
    } else {
        focus_control(c);
        click_button(c);
    }
    return true;
}

bool is_push_button_control(HWND hwnd)
{
    return is_class(hwnd, "Button") && is_push_button(style_of(hwnd));
}

// As on Windows, a push button that has the focus looks like the default
// button; while the focus is elsewhere, the dialog's default button does.
// What Enter presses does not depend on the look.
void show_default_look(HWND dlg, HWND focus_window)
{
    DialogState *s = dialog_of(dlg);
    HWND focus = control_holding(dlg, focus_window);
    if (!s || s->look_focus == focus)
        return;
    s->look_focus = focus;
    HWND def = focus && is_push_button_control(focus) ? focus : GetDlgItem(dlg, s->def_id);
    for (HWND c : controls_of(dlg)) {
        if (!is_push_button_control(c))
            continue;
        const bool is_default = button_kind(style_of(c)) == BS_DEFPUSHBUTTON;
        if ((c == def) != is_default)
            SendMessage(c, BM_SETSTYLE, c == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
}

// The control that had the focus when the dialog lost it, if it can still
// take it, or else the first tab stop.
void restore_focus(HWND dlg, const DialogState *s)
{
    HWND to =
        s && s->focus && IsWindow(s->focus) && IsChild(dlg, s->focus) && can_take_focus(s->focus)
            ? s->focus
            : GetNextDlgTabItem(dlg, 0, FALSE);
    if (to && GetFocus() != to)
        SetFocus(to);
}

// The first BS_DEFPUSHBUTTON of a new dialog gives its default id.
INT default_id(HWND dlg)
{
    for (HWND c : controls_of(dlg))
        if (dlg_code(c, nullptr) & DLGC_DEFPUSHBUTTON)
            return INT(GetDlgCtrlID(c));
    return IDOK;
}

const DialogTemplate *find_template(HINSTANCE hinst, LPCSTR name)
{
    const ModuleImage *image = module_image(hinst);
    if (!image || !name)
        return nullptr;
    for (WORD i = 0; i < image->dialog_count; ++i) {
        const DialogTemplate &t = image->dialogs[i];
        if (IS_INTRESOURCE(name) ? (!t.name && t.id == LOWORD(uintptr_t(name)))
                                 : (t.name && lstrcmpi(t.name, name) == 0))
            return &t;
    }
    // "#100" names template 100, as in a resource script.
    if (!IS_INTRESOURCE(name) && name[0] == '#' &&
        std::isdigit(static_cast<unsigned char>(name[1])))
        return find_template(hinst, MAKEINTRESOURCE(std::atoi(name + 1)));
    return nullptr;
}

// Creates the dialog window and its controls and runs WM_INITDIALOG.
// Returns 0 when the window or one of its controls cannot be created.
HWND create_dialog(HINSTANCE hinst, const DialogTemplate &t, LPCSTR template_name, HWND owner,
                   DLGPROC proc, LPARAM init, bool message_box)
{
    HFONT font = 0;
    if ((t.style & DS_SETFONT) && t.font_name)
        font = gdi::dialog_font(t.font_name, t.font_size);
    const SIZE base = base_units(font);

    // The template places and sizes the client area (from the owner's client
    // area, or the screen with DS_ABSALIGN); the frame comes around it.
    POINT at{to_x(t.x, base), to_y(t.y, base)};
    if (owner && !(t.style & DS_ABSALIGN))
        ClientToScreen(owner, &at);
    const INT cx = to_x(t.cx, base), cy = to_y(t.cy, base);
    const DWORD style = (t.style & ~DWORD(WS_VISIBLE | WS_CHILD)) | WS_POPUP;
    HWND dlg = CreateWindow(t.class_name ? t.class_name : "#32770", t.caption ? t.caption : "",
                            style, at.x, at.y, cx, cy, owner, 0, hinst, nullptr);
    if (!dlg)
        return 0;
    RECT wr, cr;
    GetWindowRect(dlg, &wr);
    GetClientRect(dlg, &cr);
    POINT client{0, 0};
    ClientToScreen(dlg, &client);
    MoveWindow(dlg, INT(at.x - (client.x - wr.left)), INT(at.y - (client.y - wr.top)),
               INT(wr.right - wr.left + cx - cr.right), INT(wr.bottom - wr.top + cy - cr.bottom),
               FALSE);

    DialogState &s = g_dialogs[dlg];
    s = DialogState{};
    s.proc = proc;
    s.template_name = template_name;
    s.message_box = message_box;
    s.font = font;
    if (font)
        SendMessage(dlg, WM_SETFONT, WPARAM(font), 0);

    for (WORD i = 0; i < t.item_count; ++i) {
        const DialogItem &item = t.items[i];
        HWND ctl = CreateWindow(item.class_name, item.text, item.style | WS_CHILD,
                                to_x(item.x, base), to_y(item.y, base), to_x(item.cx, base),
                                to_y(item.cy, base), dlg, HMENU(WORD(item.id)), hinst, nullptr);
        if (!ctl) {
            DestroyWindow(dlg);
            g_dialogs.erase(dlg);
            return 0;
        }
        if (font)
            SendMessage(ctl, WM_SETFONT, WPARAM(font), 0);
    }
    s.def_id = default_id(dlg);

    HWND first = GetNextDlgTabItem(dlg, 0, FALSE);
    if (SendMessage(dlg, WM_INITDIALOG, WPARAM(first), init) && IsWindow(dlg)) {
        first = GetNextDlgTabItem(dlg, 0, FALSE);
        if (first)
            focus_control(first);
    }
    if (!IsWindow(dlg)) {
        g_dialogs.erase(dlg);
        return 0;
    }
    HWND focus = GetFocus();
    if (focus && IsChild(dlg, focus))
        s.focus = focus;
    return dlg;
}

// The modal loop: runs until EndDialog, the dialog's destruction, or the
// end of input (which cancels).
void modal_loop(HWND dlg, INT cancel_result)
{
    push_modal(dlg);
    for (;;) {
        const DialogState *s = dialog_of(dlg);
        if (!s || s->ended || !IsWindow(dlg))
            break;
        MSG msg;
        if (!GetMessage(&msg, 0, 0, 0)) {
            send_command(dlg, IDCANCEL, GetDlgItem(dlg, IDCANCEL));
            s = dialog_of(dlg);
            if (s && !s->ended && IsWindow(dlg))
                EndDialog(dlg, cancel_result);
            break;
        }
        if (!IsDialogMessage(dlg, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        show_default_look(dlg, GetFocus());
    }
    pop_modal(dlg);
}

}  // namespace

void default_look_follows(HWND dlg, HWND focus)
{
    show_default_look(dlg, focus);
}

INT run_dialog(HINSTANCE hinst, const DialogTemplate &t, LPCSTR template_name, HWND owner,
               DLGPROC proc, LPARAM init, bool message_box, INT cancel_result)
{
    owner = IsWindow(owner) ? top_level_of(owner) : 0;
    HWND dlg = create_dialog(hinst, t, template_name, owner, proc, init, message_box);
    if (!dlg)
        return -1;
    const bool disabled_owner = owner && IsWindowEnabled(owner);
    if (disabled_owner)
        EnableWindow(owner, FALSE);

    DialogState *s = dialog_of(dlg);
    if (!s->ended) {
        ShowWindow(dlg, SW_SHOW);
        // Showing activates the dialog; the focus goes back to the control
        // that WM_INITDIALOG left it on.
        s = dialog_of(dlg);
        if (s && s->focus && IsWindow(s->focus) && GetFocus() != s->focus)
            SetFocus(s->focus);
        if (s && !message_box)
            journal().dialog_shown(dlg, template_name);
        modal_loop(dlg, cancel_result);
    }

    s = dialog_of(dlg);
    const INT result = s && s->ended ? s->result : cancel_result;
    if (disabled_owner && IsWindow(owner))
        EnableWindow(owner, TRUE);
    if (IsWindow(dlg))
        DestroyWindow(dlg);
    // The owner is active again, unless it is still disabled (by a dialog
    // further out): the window that the destruction activated keeps it.
    if (owner && IsWindow(owner) && IsWindowEnabled(owner))
        SetActiveWindow(owner);
    g_dialogs.erase(dlg);
    return result;
}

DialogFacts dialog_facts(HWND hwnd)
{
    DialogFacts f;
    if (const DialogState *s = dialog_of(hwnd)) {
        f.is_dialog = true;
        f.is_message_box = s->message_box;
        f.template_name = s->template_name;
    }
    return f;
}

}  // namespace win16::user

using namespace win16;
using namespace win16::user;

INT WINAPI DialogBox(HINSTANCE hinst, LPCSTR lpszDlgTemp, HWND hwndOwner, DLGPROC dlgprc)
{
    const DialogTemplate *t = find_template(hinst, lpszDlgTemp);
    if (!t)
        return -1;
    return run_dialog(hinst, *t, lpszDlgTemp, hwndOwner, dlgprc, 0, false, IDCANCEL);
}

void WINAPI EndDialog(HWND hwndDlg, INT nResult)
{
    DialogState *s = dialog_of(hwndDlg);
    if (!s)
        return;
    s->ended = true;
    s->result = nResult;
    journal().dialog_ended(hwndDlg, nResult);
}

LRESULT WINAPI DefDlgProc(HWND hwndDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    DialogState *s = dialog_of(hwndDlg);
    if (s && s->proc) {
        const BOOL handled = s->proc(hwndDlg, uMsg, wParam, lParam);
        if (handled)
            return handled;
        s = dialog_of(hwndDlg);
    }
    switch (uMsg) {
    case WM_CLOSE:
        // Close on the system menu cancels, as the Cancel button would.
        send_command(hwndDlg, IDCANCEL, GetDlgItem(hwndDlg, IDCANCEL));
        return 0;
    case WM_ACTIVATE:
        // The focus leaves with the dialog and comes back to the same control.
        if (s && LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(hwndDlg, focus))
                s->focus = focus;
        } else {
            restore_focus(hwndDlg, s);
        }
        return 0;
    case WM_SETFOCUS:
        restore_focus(hwndDlg, s);
        return 0;
    case WM_GETFONT:
        return s ? s->font : 0;
    case WM_NEXTDLGCTL: {
        HWND to = LOWORD(lParam) ? HWND(wParam)
                                 : GetNextDlgTabItem(hwndDlg, GetFocus(), wParam ? TRUE : FALSE);
        if (to && IsChild(hwndDlg, to))
            focus_control(to);
        return 0;
    }
    case WM_COMMAND:
    case WM_INITDIALOG:
        return 0;
    default:
        return DefWindowProc(hwndDlg, uMsg, wParam, lParam);
    }
}

BOOL WINAPI IsDialogMessage(HWND hwndDlg, LPMSG lpmsg)
{
    if (!lpmsg || !IsWindow(hwndDlg))
        return FALSE;
    if (lpmsg->hwnd != hwndDlg && !IsChild(hwndDlg, lpmsg->hwnd))
        return FALSE;
    HWND target = lpmsg->hwnd == hwndDlg ? 0 : lpmsg->hwnd;
    switch (lpmsg->message) {
    case WM_KEYDOWN: {
        const LRESULT code = dlg_code(target, lpmsg);
        if (code & DLGC_WANTALLKEYS)
            break;
        switch (lpmsg->wParam) {
        case VK_TAB:
            if (code & DLGC_WANTTAB)
                break;
            if (HWND next = GetNextDlgTabItem(hwndDlg, GetFocus(), shift_down() ? TRUE : FALSE))
                focus_control(next);
            return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
            if (code & DLGC_WANTARROWS)
                break;
            move_in_group(hwndDlg, GetFocus(), lpmsg->wParam == VK_LEFT || lpmsg->wParam == VK_UP);
            return TRUE;
        case VK_RETURN:
            press_default(hwndDlg, GetFocus());
            return TRUE;
        case VK_ESCAPE:
            send_command(hwndDlg, IDCANCEL, GetDlgItem(hwndDlg, IDCANCEL));
            return TRUE;
        default:
            break;
        }
        break;
    }
    case WM_CHAR: {
        const LRESULT code = dlg_code(target, lpmsg);
        if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS))
            break;
        // The keys of the dialog itself were acted on as they went down.
        if (lpmsg->wParam == '\t' || lpmsg->wParam == '\r' || lpmsg->wParam == 0x1B)
            return TRUE;
        if (press_mnemonic(hwndDlg, char(lpmsg->wParam)))
            return TRUE;
        break;
    }
    case WM_SYSCHAR:
        if (press_mnemonic(hwndDlg, char(lpmsg->wParam)))
            return TRUE;
        break;
    default:
        break;
    }
    TranslateMessage(lpmsg);
    DispatchMessage(lpmsg);
    return TRUE;
}

HWND WINAPI GetDlgItem(HWND hwndDlg, INT idControl)
{
    for (HWND c = GetWindow(hwndDlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (GetDlgCtrlID(c) == idControl)
            return c;
    return 0;
}

INT WINAPI GetDlgCtrlID(HWND hwnd)
{
    return INT(GetWindowWord(hwnd, GWW_ID));
}

void WINAPI SetDlgItemText(HWND hwndDlg, INT idControl, LPCSTR lpsz)
{
    if (HWND c = GetDlgItem(hwndDlg, idControl))
        SetWindowText(c, lpsz);
}

INT WINAPI GetDlgItemText(HWND hwndDlg, INT idControl, LPSTR lpsz, INT cbMax)
{
    HWND c = GetDlgItem(hwndDlg, idControl);
    if (!c) {
        if (lpsz && cbMax > 0)
            lpsz[0] = '\0';
        return 0;
    }
    return GetWindowText(c, lpsz, cbMax);
}

void WINAPI SetDlgItemInt(HWND hwndDlg, INT idControl, UINT uValue, BOOL fSigned)
{
    char text[8];
    if (fSigned)
        std::snprintf(text, sizeof(text), "%d", int(INT(uValue)));
    else
        std::snprintf(text, sizeof(text), "%u", unsigned(uValue));
    SetDlgItemText(hwndDlg, idControl, text);
}

UINT WINAPI GetDlgItemInt(HWND hwndDlg, INT idControl, BOOL FAR *lpfTranslated, BOOL fSigned)
{
    if (lpfTranslated)
        *lpfTranslated = FALSE;
    char text[32];
    if (!GetDlgItem(hwndDlg, idControl))
        return 0;
    GetDlgItemText(hwndDlg, idControl, text, sizeof(text));
    const char *p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (fSigned && (*p == '-' || *p == '+'))
        negative = *p++ == '-';
    if (!std::isdigit(static_cast<unsigned char>(*p)))
        return 0;
    long value = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        value = value * 10 + (*p++ - '0');
        if (value > 65535)
            return 0;
    }
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p)
        return 0;
    if (negative)
        value = -value;
    if (fSigned ? (value < -32768 || value > 32767) : value > 65535)
        return 0;
    if (lpfTranslated)
        *lpfTranslated = TRUE;
    return UINT(value);
}

LRESULT WINAPI SendDlgItemMessage(HWND hwndDlg, INT idDlgItem, UINT uMsg, WPARAM wParam,
                                  LPARAM lParam)
{
    HWND c = GetDlgItem(hwndDlg, idDlgItem);
    return c ? SendMessage(c, uMsg, wParam, lParam) : 0;
}

void WINAPI CheckRadioButton(HWND hwndDlg, INT idFirstButton, INT idLastButton, INT idCheckButton)
{
    for (int id = idFirstButton; id <= idLastButton; ++id)
        SendDlgItemMessage(hwndDlg, INT(id), BM_SETCHECK,
                           id == idCheckButton ? BST_CHECKED : BST_UNCHECKED, 0);
}

void WINAPI CheckDlgButton(HWND hwndDlg, INT idButton, UINT uCheck)
{
    SendDlgItemMessage(hwndDlg, idButton, BM_SETCHECK, uCheck, 0);
}

UINT WINAPI IsDlgButtonChecked(HWND hwndDlg, INT idButton)
{
    return UINT(SendDlgItemMessage(hwndDlg, idButton, BM_GETCHECK, 0, 0));
}

HWND WINAPI GetNextDlgTabItem(HWND hwndDlg, HWND hwndCtrl, BOOL fPrevious)
{
    const std::vector<HWND> all = controls_of(hwndDlg);
    const int n = int(all.size());
    const HWND from = control_holding(hwndDlg, hwndCtrl);
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (all[size_t(i)] == from)
            at = i;
    if (at < 0)
        at = fPrevious ? 0 : n - 1;  // so that the search starts at either end
    for (int k = 1; k <= n; ++k) {
        const int i = fPrevious ? (at - k + n) % n : (at + k) % n;
        HWND c = all[size_t(i)];
        if ((style_of(c) & WS_TABSTOP) && can_take_focus(c))
            return c;
    }
    return from;
}

HWND WINAPI GetNextDlgGroupItem(HWND hwndDlg, HWND hwndCtrl, BOOL fPrevious)
{
    const std::vector<HWND> all = controls_of(hwndDlg);
    const HWND from = control_holding(hwndDlg, hwndCtrl);
    int at = -1;
    for (int i = 0; i < int(all.size()); ++i)
        if (all[size_t(i)] == from)
            at = i;
    if (at < 0)
        return 0;
    // The group: from the WS_GROUP control at or before it to the control
    // before the next WS_GROUP one, the search going round from the last
    // control to the first where the group has not ended (without any
    // WS_GROUP, every control).
    const int count = int(all.size());
    auto group_start = [&](int i) { return (style_of(all[size_t(i)]) & WS_GROUP) != 0; };
    int first = 0;
    for (int k = 0; k < count; ++k) {
        if (group_start((at - k + count) % count)) {
            first = (at - k + count) % count;
            break;
        }
    }
    std::vector<HWND> group{all[size_t(first)]};
    for (int k = 1; k < count && !group_start((first + k) % count); ++k)
        group.push_back(all[size_t((first + k) % count)]);
    const int n = int(group.size());
    int pos = 0;
    for (int i = 0; i < n; ++i)
        if (group[size_t(i)] == from)
            pos = i;
    for (int k = 1; k <= n; ++k) {
        HWND c = group[size_t(fPrevious ? (pos - k + n) % n : (pos + k) % n)];
        if (can_take_focus(c))
            return c;
    }
    return from;
}

void WINAPI MapDialogRect(HWND hwndDlg, LPRECT lprc)
{
    if (!lprc)
        return;
    const DialogState *s = dialog_of(hwndDlg);
    const SIZE base = base_units(s ? s->font : 0);
    lprc->left = to_x(lprc->left, base);
    lprc->right = to_x(lprc->right, base);
    lprc->top = to_y(lprc->top, base);
    lprc->bottom = to_y(lprc->bottom, base);
}
