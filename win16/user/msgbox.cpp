// MessageBox: a modal dialog of the layer's own, laid out in code, with the
// text, the caption, a symbol for the icon style and the buttons of the
// style.  It runs through the dialog manager like any other dialog.
#include "controls.h"

#include <win16/journal.h>

#include <algorithm>
#include <string>
#include <unordered_map>

namespace win16::user {
namespace {

constexpr UINT kTypeMask = 0x000F;
constexpr UINT kDefButtonMask = 0x0F00;
constexpr int kMaxColumns = 60;  // the longest line of text, in characters
constexpr int kMaxLines = 20;    // more lines are cut, so that the box stays on the screen
constexpr int kMargin = 16;      // pixels around the text, the symbol and the buttons
constexpr int kSymbol = 32;      // the symbol's square, pixels
constexpr int kButtonWidth = 64;
constexpr int kButtonHeight = 20;
constexpr int kButtonGap = 16;
constexpr INT kTextId = 0xFFFF;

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
        return "Abort";
    case IDRETRY:
        return "Retry";
    case IDIGNORE:
        return "Ignore";
    case IDYES:
        return "Yes";
    default:
        return "No";
    }
}

// The symbol of an icon style, drawn as a framed character.
const char *symbol_of(UINT style)
{
    switch (style & MB_ICONMASK) {
    case MB_ICONHAND:
        return "X";
    case MB_ICONQUESTION:
        return "?";
    case MB_ICONEXCLAMATION:
        return "!";
    case MB_ICONASTERISK:
        return "i";
    default:
        return nullptr;
    }
}

struct BoxState {
    UINT style;   // the MessageBox style
    RECT symbol;  // where the symbol goes, client coordinates
};

std::unordered_map<HWND, BoxState> g_boxes;

void paint_symbol(HWND hDlg, const BoxState &b)
{
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hDlg, &ps);
    if (const char *symbol = symbol_of(b.style)) {
        FrameRect(hdc, &b.symbol, HBRUSH(GetStockObject(BLACK_BRUSH)));
        const SIZE cell = cell_of(0);
        SelectObject(hdc, gdi::system_font());
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
        TextOut(hdc, INT(b.symbol.left + (kSymbol - cell.cx) / 2),
                INT(b.symbol.top + (kSymbol - cell.cy) / 2), symbol, 1);
    }
    EndPaint(hDlg, &ps);
}

BOOL CALLBACK MessageBoxProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        g_boxes[hDlg] = *reinterpret_cast<const BoxState *>(lParam);
        const ButtonSet set = buttons_of(g_boxes[hDlg].style);
        const int def = std::min(int((g_boxes[hDlg].style & kDefButtonMask) >> 8), set.count - 1);
        SetFocus(GetDlgItem(hDlg, set.ids[def]));
        return FALSE;
    }
    case WM_PAINT: {
        auto it = g_boxes.find(hDlg);
        if (it == g_boxes.end())
            return FALSE;
        paint_symbol(hDlg, it->second);
        return TRUE;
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

    // The layout, in pixels of the system font (8 x 16); its dialog units
    // are half a pixel count either way.
    const SIZE cell = cell_of(0);
    const std::vector<TextLine> lines = wrap_text(text, kMaxColumns);
    int columns = 1;
    for (const TextLine &l : lines)
        columns = std::max(columns, l.length);
    const bool has_symbol = symbol_of(fuStyle) != nullptr;
    const int text_left = kMargin + (has_symbol ? kSymbol + kMargin : 0);
    const int text_w = columns * cell.cx;
    const int text_h = std::min(int(lines.size()), kMaxLines) * cell.cy;
    const ButtonSet set = buttons_of(fuStyle);
    const int buttons_w = set.count * kButtonWidth + (set.count - 1) * kButtonGap;
    const int body_h = std::max(text_h, has_symbol ? kSymbol : 0);
    const int w = std::max({text_left + text_w + kMargin, buttons_w + 2 * kMargin, 160});
    const int h = kMargin + body_h + kMargin + kButtonHeight + kMargin;
    const int button_y = kMargin + body_h + kMargin;
    auto dlu = [](int px) { return INT((px + 1) / 2); };

    std::vector<DialogItem> items;
    items.push_back(DialogItem{text.c_str(), kTextId, "Static",
                               DWORD(WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX), dlu(text_left),
                               dlu(kMargin + (body_h - text_h) / 2), dlu(text_w), dlu(text_h)});
    const int def = std::min(int((fuStyle & kDefButtonMask) >> 8), set.count - 1);
    int x = (w - buttons_w) / 2;
    for (int i = 0; i < set.count; ++i) {
        const DWORD kind = i == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        items.push_back(
            DialogItem{label_of(set.ids[i]), set.ids[i], "Button",
                       DWORD(WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) | kind),
                       dlu(x), dlu(button_y), dlu(kButtonWidth), dlu(kButtonHeight)});
        x += kButtonWidth + kButtonGap;
    }

    // The box stands in the middle of the screen, whoever owns it; the
    // template places its client area, inside the frame and caption bar.
    const int client_left = GetSystemMetrics(SM_CXDLGFRAME);
    const int client_top = GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION);
    DialogTemplate t{};
    t.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_ABSALIGN;
    t.x = dlu(std::max(0, (GetSystemMetrics(SM_CXSCREEN) - w) / 2) + client_left);
    t.y = dlu(std::max(0, (GetSystemMetrics(SM_CYSCREEN) - h) / 2 - client_top) + client_top);
    t.cx = dlu(w);
    t.cy = dlu(h);
    t.caption = lpszTitle ? lpszTitle : "Error";
    t.items = items.data();
    t.item_count = WORD(items.size());

    BoxState box{fuStyle,
                 RECT{INT(kMargin), INT(kMargin + (body_h - kSymbol) / 2), INT(kMargin + kSymbol),
                      INT(kMargin + (body_h - kSymbol) / 2 + kSymbol)}};
    const INT result = run_dialog(0, t, nullptr, hwndParent, MessageBoxProc, LPARAM(&box), true,
                                  fallback_of(fuStyle));
    // A box that cannot be made answers 0, as on Windows.
    return result < 0 ? 0 : result;
}
