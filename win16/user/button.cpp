// The "Button" control: push buttons, check boxes, radio buttons and group
// boxes.  A click (press and release inside) tells the parent BN_CLICKED.
#include "controls.h"

#include <string>

namespace win16::user {
namespace {

// BM_GETSTATE: the check state in the low bits, then these.
constexpr UINT kStatePushed = 0x0004;
constexpr UINT kStateFocus = 0x0008;

struct ButtonState {
    UINT check = BST_UNCHECKED;  // check boxes and radio buttons: BST_CHECKED or not
    bool pressed = false;        // drawn pushed in (BM_SETSTATE, or the mouse held on it)
    bool tracking = false;       // the left button went down on it and has not come up
    bool space_down = false;     // the space bar went down on it and has not come up
    bool focused = false;        // has the focus
    HFONT font = 0;              // WM_SETFONT; 0: the system font
};

StateTable<ButtonState> g_buttons;

bool is_radio(DWORD style)
{
    return button_kind(style) == BS_RADIOBUTTON || button_kind(style) == BS_AUTORADIOBUTTON;
}

bool is_check(DWORD style)
{
    const DWORD k = button_kind(style);
    return k == BS_CHECKBOX || k == BS_AUTOCHECKBOX || k == BS_3STATE || k == BS_AUTO3STATE;
}

void set_check(HWND hwnd, ButtonState &s, UINT check)
{
    if (s.check != check) {
        s.check = check;
        InvalidateRect(hwnd, nullptr, TRUE);
    }
}

// An auto radio button that is clicked is checked, and the other radio
// buttons of its group (from the WS_GROUP control at or before it up to
// the next WS_GROUP control) are unchecked.  Only a control that says it is
// a radio button is touched: other classes read the same message number and
// style bits otherwise (a list entry added, an edit selection moved).
void check_in_group(HWND hwnd)
{
    HWND first = hwnd;
    while (!(style_of(first) & WS_GROUP)) {
        HWND prev = GetWindow(first, GW_HWNDPREV);
        if (!prev)
            break;
        first = prev;
    }
    for (HWND w = first; w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (w != first && (style_of(w) & WS_GROUP))
            break;
        if (SendMessage(w, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
            SendMessage(w, BM_SETCHECK, w == hwnd ? BST_CHECKED : BST_UNCHECKED, 0);
    }
}

void clicked(HWND hwnd, ButtonState &s)
{
    const DWORD style = style_of(hwnd);
    switch (button_kind(style)) {
    case BS_AUTOCHECKBOX:
        set_check(hwnd, s, s.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
        break;
    case BS_AUTO3STATE:
        set_check(hwnd, s, (s.check + 1) % 3);
        break;
    case BS_AUTORADIOBUTTON:
        check_in_group(hwnd);
        break;
    default:
        break;
    }
    notify_parent(hwnd, BN_CLICKED);
}

void set_pressed(HWND hwnd, ButtonState &s, bool pressed)
{
    if (s.pressed != pressed) {
        s.pressed = pressed;
        InvalidateRect(hwnd, nullptr, TRUE);
    }
}

// A front end whose cells are coarser than pixels places a label its own
// way: the part tells it which text the button then writes as its label.
PartInfo labelled(Part p, unsigned state, std::string_view label)
{
    PartInfo info = part(p, state);
    info.caption = label;
    return info;
}

// The mnemonic of a label written at (x, y): a line under its character,
// on the cell's last row.
void underline(HDC hdc, HFONT font, std::string_view label, int mnemonic, INT x, INT y,
               bool enabled)
{
    if (mnemonic < 0)
        return;
    const INT left = INT(x + text_width(font, label.substr(0, size_t(mnemonic))));
    const INT right = INT(x + text_width(font, label.substr(0, size_t(mnemonic) + 1)));
    const INT bottom = INT(y + cell_of(font).cy - 1);
    HBRUSH brush = CreateSolidBrush(GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    const RECT line{left, INT(bottom - 1), right, bottom};
    FillRect(hdc, &line, brush);
    DeleteObject(brush);
}

void paint(HWND hwnd, ButtonState &s)
{
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    const DWORD style = style_of(hwnd);
    const bool enabled = IsWindowEnabled(hwnd);
    unsigned state = kNormal;
    if (!enabled)
        state |= kDisabled;
    if (s.focused)
        state |= kFocused;
    if (s.pressed)
        state |= kPressed;
    if (s.check == BST_CHECKED)
        state |= kChecked;

    char raw[256];
    const INT raw_len = GetWindowText(hwnd, raw, sizeof(raw));
    int mnemonic = -1;
    const std::string shown = shown_label(std::string_view(raw, size_t(raw_len)), &mnemonic);
    const char *text = shown.c_str();
    const INT len = INT(shown.size());
    const std::string_view label(shown);
    SelectObject(hdc, s.font ? s.font : gdi::system_font());
    const SIZE cell = cell_of(s.font);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    const INT text_y = INT(r.top + (r.bottom - r.top - cell.cy) / 2);
    switch (button_kind(style)) {
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON: {
        if (button_kind(style) == BS_DEFPUSHBUTTON)
            state |= kDefault;
        gdi::draw_part(hdc, r, labelled(Part::PushButton, state, label));
        const INT x = INT(r.left + (r.right - r.left - text_width(s.font, label)) / 2);
        TextOut(hdc, x, text_y, text, len);
        underline(hdc, s.font, label, mnemonic, x, text_y, enabled);
        break;
    }
    case BS_GROUPBOX:
        gdi::draw_part(hdc, RECT{r.left, INT(r.top + cell.cy / 2), r.right, r.bottom},
                       part(Part::Border, state));
        SetBkMode(hdc, OPAQUE);
        SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
        TextOut(hdc, INT(r.left + cell.cx), r.top, text, len);
        break;
    default: {
        // The mark is one cell square at the left; the text follows it.
        const RECT mark{r.left, text_y, INT(r.left + cell.cy), INT(text_y + cell.cy)};
        gdi::draw_part(
            hdc, mark,
            labelled(is_radio(style) ? Part::RadioButton : Part::CheckBox, state, label));
        TextOut(hdc, INT(mark.right + cell.cx / 2), text_y, text, len);
        underline(hdc, s.font, label, mnemonic, INT(mark.right + cell.cx / 2), text_y, enabled);
        if (s.focused && len > 0) {
            const INT x = INT(mark.right + cell.cx / 2);
            gdi::draw_part(hdc,
                           RECT{INT(x - 1), text_y, INT(x + text_width(s.font, label) + 1),
                                INT(text_y + cell.cy)},
                           part(Part::FocusRect));
        }
        break;
    }
    }
    EndPaint(hwnd, &ps);
}

bool inside(HWND hwnd, LPARAM lParam)
{
    RECT r;
    GetClientRect(hwnd, &r);
    const INT x = INT(LOWORD(lParam)), y = INT(HIWORD(lParam));
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

}  // namespace

LRESULT CALLBACK ButtonWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCDESTROY) {
        g_buttons.drop(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    ButtonState &s = g_buttons[hwnd];
    const DWORD style = style_of(hwnd);
    switch (msg) {
    case WM_CREATE:
        s = ButtonState{};
        return 0;
    case WM_SETFONT:
        s.font = HFONT(wParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return s.font;
    case WM_GETDLGCODE:
        switch (button_kind(style)) {
        case BS_DEFPUSHBUTTON:
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_PUSHBUTTON:
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX:
            return DLGC_STATIC;
        default:
            return DLGC_BUTTON;
        }
    case WM_SETFOCUS:
        s.focused = true;
        InvalidateRect(hwnd, nullptr, TRUE);
        if (is_push_button(style))
            default_look_follows(GetParent(hwnd), hwnd);
        return 0;
    case WM_KILLFOCUS:
        s.focused = false;
        if (is_push_button(style))
            default_look_follows(GetParent(hwnd), HWND(wParam));
        s.tracking = s.space_down = false;
        set_pressed(hwnd, s, false);
        if (GetCapture() == hwnd)
            ReleaseCapture();
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_SETTEXT: {
        const LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    case WM_PAINT:
        paint(hwnd, s);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (button_kind(style) == BS_GROUPBOX || !IsWindowEnabled(hwnd))
            return 0;
        SetFocus(hwnd);
        SetCapture(hwnd);
        s.tracking = true;
        set_pressed(hwnd, s, true);
        return 0;
    case WM_MOUSEMOVE:
        if (s.tracking)
            set_pressed(hwnd, s, inside(hwnd, lParam));
        return 0;
    case WM_LBUTTONUP: {
        if (!s.tracking)
            return 0;
        s.tracking = false;
        if (GetCapture() == hwnd)
            ReleaseCapture();
        set_pressed(hwnd, s, false);
        if (inside(hwnd, lParam))
            clicked(hwnd, s);
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && button_kind(style) != BS_GROUPBOX) {
            s.space_down = true;
            set_pressed(hwnd, s, true);
        }
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE && s.space_down) {
            s.space_down = false;
            set_pressed(hwnd, s, false);
            clicked(hwnd, s);
        }
        return 0;
    case BM_GETCHECK:
        return s.check;
    case BM_SETCHECK:
        if (is_radio(style) || is_check(style))
            set_check(hwnd, s, UINT(wParam) > 2 ? BST_CHECKED : UINT(wParam));
        // The checked radio button of a group is its tab stop, so that Tab
        // reaches the group at its choice and an unchecked one is passed by.
        if (is_radio(style)) {
            const DWORD stop = s.check == BST_CHECKED ? DWORD(WS_TABSTOP) : 0;
            if ((style & WS_TABSTOP) != stop)
                SetWindowLong(hwnd, GWL_STYLE, LONG((style & ~DWORD(WS_TABSTOP)) | stop));
        }
        return 0;
    case BM_GETSTATE:
        return LRESULT(s.check | (s.pressed ? kStatePushed : 0) | (s.focused ? kStateFocus : 0));
    case BM_SETSTATE:
        set_pressed(hwnd, s, wParam != 0);
        return 0;
    case BM_SETSTYLE: {
        const DWORD kind = DWORD(wParam) & kKindMask;
        SetWindowLong(hwnd, GWL_STYLE, LONG((style & ~kKindMask) | kind));
        if (LOWORD(lParam))
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace win16::user

namespace win16::user {

void click_button(HWND hwnd)
{
    if (ButtonState *s = g_buttons.find(hwnd))
        clicked(hwnd, *s);
}

}  // namespace win16::user
