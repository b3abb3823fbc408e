// MessageBox: a modal dialog of the layer's own, laid out in code, with the
// text, the caption, an icon control showing the system icon of the icon
// style, and the buttons of the style.  It runs through the dialog manager
// like any other dialog.
//
// The layout follows the box's font, the system font: the text as wide as
// its longest line measures, two average characters of margin at the sides
// and between the icon and the text, 8 pixels above, below and before the
// buttons; the text and the icon centred on each other; the buttons all as
// wide as twice the widest label (at least four lines' height), two lines
// high, a third of their width apart, centred, with that gap and a margin
// to spare in the box's width; the box in the middle of the screen.
#include "controls.h"

#include <win16/journal.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <unordered_map>

namespace win16::user {
namespace {

constexpr UINT kTypeMask = 0x000F;
constexpr UINT kDefButtonMask = 0x0F00;
constexpr int kMaxColumns = 60;  // the longest line of text, in average characters
constexpr int kMaxLines = 20;    // more lines are cut, so that the box stays on the screen
constexpr int kEdge = 8;         // pixels above and below the text, and above the buttons
constexpr int kIcon = 32;        // the icon's square, pixels
constexpr INT kTextId = 0xFFFF;
constexpr INT kIconId = 0xFFFE;
constexpr DWORD kBoxStyle =
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_ABSALIGN;

struct ButtonSet {
    INT ids[3];
    int count;
    INT cancel;  // what Escape and the end of input give; 0: Escape does nothing
};

ButtonSet buttons_of(UINT style)
{
    switch (style & kTypeMask) {
    case MB_OKCANCEL:
        return {{IDOK, IDCANCEL}, 2, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {{IDABORT, IDRETRY, IDIGNORE}, 3, 0};
    case MB_YESNOCANCEL:
        return {{IDYES, IDNO, IDCANCEL}, 3, IDCANCEL};
    case MB_YESNO:
        return {{IDYES, IDNO}, 2, 0};
    case MB_RETRYCANCEL:
        return {{IDRETRY, IDCANCEL}, 2, IDCANCEL};
    default:
        return {{IDOK}, 1, IDOK};
    }
}

// Without a Cancel button, the end of input gives the answer that does the least.
INT fallback_of(UINT style)
{
    const ButtonSet set = buttons_of(style);
    if (set.cancel)
        return set.cancel;
    return (style & kTypeMask) == MB_YESNO ? IDNO : IDABORT;
}

const char *label_of(INT id)
{
    switch (id) {
    case IDOK:
        return "OK";
    case IDCANCEL:
        return "Cancel";
    case IDABORT:
        return "&Abort";
    case IDRETRY:
        return "&Retry";
    case IDIGNORE:
        return "&Ignore";
    case IDYES:
        return "&Yes";
    default:
        return "&No";
    }
}

// The system icon of an icon style.
LPCSTR icon_of(UINT style)
{
    switch (style & MB_ICONMASK) {
    case MB_ICONHAND:
        return IDI_HAND;
    case MB_ICONQUESTION:
        return IDI_QUESTION;
    case MB_ICONEXCLAMATION:
        return IDI_EXCLAMATION;
    case MB_ICONASTERISK:
        return IDI_ASTERISK;
    default:
        return nullptr;
    }
}

struct BoxState {
    UINT style;       // the MessageBox style
    RECT window;      // the box on the screen
    RECT icon;        // the icon control, client coordinates
    RECT text;        // the text control, client coordinates
    RECT buttons[3];  // the buttons, client coordinates, in the order of the style
};

void place(HWND hwnd, const RECT &r)
{
    MoveWindow(hwnd, r.left, r.top, INT(r.right - r.left), INT(r.bottom - r.top), FALSE);
}

// The box's layout, in pixels.
BoxState lay_out(const std::string &text, UINT style)
{
    const SIZE cell = cell_of(0);
    const int side = 2 * INT(cell.cx);
    HDC hdc = GetDC(0);
    SelectObject(hdc, gdi::system_font());
    auto width_of = [&](const char *s, int n) { return int(LOWORD(GetTextExtent(hdc, s, n))); };

    const std::vector<TextLine> lines =
        wrap_text(text, gdi::system_font(), kMaxColumns * INT(cell.cx));
    int text_w = 0;
    for (const TextLine &l : lines)
        text_w = std::max(text_w, width_of(text.c_str() + l.start, l.length));
    const int text_h = std::min(int(lines.size()), kMaxLines) * line_height(gdi::system_font());
    const ButtonSet set = buttons_of(style);
    int label_w = 0;
    for (int i = 0; i < set.count; ++i) {
        const std::string label = shown_label(label_of(set.ids[i]));
        label_w = std::max(label_w, width_of(label.c_str(), INT(label.size())));
    }
    ReleaseDC(0, hdc);

    const bool has_icon = icon_of(style) != nullptr;
    const int text_left = side + (has_icon ? kIcon + side : 0);
    const int body_h = std::max(text_h, has_icon ? kIcon : 0);
    const int button_w = std::max(4 * INT(cell.cy), 2 * label_w);
    const int button_h = 2 * INT(cell.cy);
    const int gap = button_w / 3;
    const int row_w = set.count * button_w + (set.count - 1) * gap;
    const int w = std::max(text_left + text_w + side, row_w + 2 * gap + side);
    const int h = kEdge + body_h + kEdge + button_h + kEdge;

    BoxState b{};
    b.style = style;
    const int icon_top = kEdge + (body_h - kIcon) / 2;
    b.icon = RECT{INT(side), INT(icon_top), INT(side + kIcon), INT(icon_top + kIcon)};
    const int text_top = kEdge + (body_h - text_h) / 2;
    b.text = RECT{INT(text_left), INT(text_top), INT(w - side), INT(text_top + text_h)};
    const int button_y = kEdge + body_h + kEdge;
    for (int i = 0, x = (w - row_w) / 2; i < set.count; ++i, x += button_w + gap)
        b.buttons[i] = RECT{INT(x), INT(button_y), INT(x + button_w), INT(button_y + button_h)};
    RECT frame{0, 0, INT(w), INT(h)};
    AdjustWindowRect(&frame, kBoxStyle, FALSE);
    const int fw = frame.right - frame.left, fh = frame.bottom - frame.top;
    const int left = std::max(0, (GetSystemMetrics(SM_CXSCREEN) - fw) / 2);
    const int top = std::max(0, (GetSystemMetrics(SM_CYSCREEN) - fh) / 2);
    b.window = RECT{INT(left), INT(top), INT(left + fw), INT(top + fh)};
    return b;
}

std::unordered_map<HWND, BoxState> g_boxes;

BOOL CALLBACK MessageBoxProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        const BoxState &b = g_boxes[hDlg] = *reinterpret_cast<const BoxState *>(lParam);
        const ButtonSet set = buttons_of(b.style);
        // Placed in pixels, whatever the dialog units make of the template.
        place(hDlg, b.window);
        place(GetDlgItem(hDlg, kTextId), b.text);
        if (LPCSTR icon = icon_of(b.style)) {
            place(GetDlgItem(hDlg, kIconId), b.icon);
            SendDlgItemMessage(hDlg, kIconId, STM_SETICON, WPARAM(LoadIcon(0, icon)), 0);
        }
        for (int i = 0; i < set.count; ++i)
            place(GetDlgItem(hDlg, set.ids[i]), b.buttons[i]);
        const int def = std::min(int((b.style & kDefButtonMask) >> 8), set.count - 1);
        SetFocus(GetDlgItem(hDlg, set.ids[def]));
        return FALSE;
    }
    case WM_COMMAND: {
        auto it = g_boxes.find(hDlg);
        if (it == g_boxes.end())
            return FALSE;
        const ButtonSet set = buttons_of(it->second.style);
        const INT id = INT(wParam);
        if (id == IDCANCEL && !std::count(set.ids, set.ids + set.count, IDCANCEL)) {
            if (set.cancel)
                EndDialog(hDlg, set.cancel);
            return TRUE;
        }
        if (std::count(set.ids, set.ids + set.count, id))
            EndDialog(hDlg, id);
        return TRUE;
    }
    case WM_DESTROY:
        g_boxes.erase(hDlg);
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace
}  // namespace win16::user

using namespace win16;
using namespace win16::user;

INT WINAPI MessageBox(HWND hwndParent, LPCSTR lpszText, LPCSTR lpszTitle, UINT fuStyle)
{
    const std::string text = lpszText ? lpszText : "";
    journal().message_box(text, lpszTitle, fuStyle, hwndParent);

    BoxState box = lay_out(text, fuStyle);
    // The template in dialog units of the system font (a quarter of its
    // average width, an eighth of its height) is only the first guess:
    // WM_INITDIALOG puts everything where the layout says.
    const SIZE cell = cell_of(0);
    auto dlu = [&](const RECT &r) {
        return std::array<INT, 4>{INT(r.left * 4 / cell.cx), INT(r.top * 8 / cell.cy),
                                  INT((r.right - r.left) * 4 / cell.cx),
                                  INT((r.bottom - r.top) * 8 / cell.cy)};
    };
    std::vector<DialogItem> items;
    auto [tx, ty, tcx, tcy] = dlu(box.text);
    items.push_back(DialogItem{text.c_str(), kTextId, "Static",
                               DWORD(WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX), tx, ty, tcx,
                               tcy});
    // The icon is a control of the box, which WM_INITDIALOG gives its icon.
    if (icon_of(fuStyle)) {
        auto [ix, iy, icx, icy] = dlu(box.icon);
        items.push_back(DialogItem{"", kIconId, "Static", DWORD(WS_CHILD | WS_VISIBLE | SS_ICON),
                                   ix, iy, icx, icy});
    }
    const ButtonSet set = buttons_of(fuStyle);
    const int def = std::min(int((fuStyle & kDefButtonMask) >> 8), set.count - 1);
    for (int i = 0; i < set.count; ++i) {
        const DWORD kind = i == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        auto [x, y, cx, cy] = dlu(box.buttons[i]);
        items.push_back(
            DialogItem{label_of(set.ids[i]), set.ids[i], "Button",
                       DWORD(WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) | kind),
                       x, y, cx, cy});
    }

    DialogTemplate t{};
    t.style = kBoxStyle;
    auto [wx, wy, wcx, wcy] = dlu(box.window);
    t.x = wx;
    t.y = wy;
    t.cx = wcx;
    t.cy = wcy;
    t.caption = lpszTitle ? lpszTitle : "Error";
    t.items = items.data();
    t.item_count = WORD(items.size());

    const INT result = run_dialog(0, t, nullptr, hwndParent, MessageBoxProc, LPARAM(&box), true,
                                  fallback_of(fuStyle));
    // A box that cannot be made answers 0, as on Windows.
    journal().message_box_closed(result < 0 ? 0 : result);
    return result < 0 ? 0 : result;
}
