// The "Static" control: text (left-aligned and word-wrapped, centred or
// right-aligned), an icon, or a black rectangle.  It never takes the focus.
#include "controls.h"

#include <cstdlib>
#include <string>

namespace win16::user {
namespace {

struct StaticState {
    HICON icon = 0;  // SS_ICON: the icon shown, from the text at creation or STM_SETICON
    HFONT font = 0;  // WM_SETFONT; 0: the system font
};

StateTable<StaticState> g_statics;

DWORD kind_of(HWND hwnd)
{
    return style_of(hwnd) & kKindMask;
}

// The icon that a static control's text names: a resource name, or "#n"
// for a numbered one.
HICON load_named_icon(HWND hwnd, const char *name)
{
    if (!name || !*name)
        return 0;
    const HINSTANCE inst = HINSTANCE(GetWindowWord(hwnd, GWW_HINSTANCE));
    if (name[0] == '#')
        return LoadIcon(inst, MAKEINTRESOURCE(std::atoi(name + 1)));
    return LoadIcon(inst, name);
}

// Like the static icon of Windows, the control takes the size of its icon.
void fit_to_icon(HWND hwnd, HICON icon)
{
    const IconImage *image = icon_image(icon);
    if (!image)
        return;
    RECT r;
    GetWindowRect(hwnd, &r);
    POINT at{r.left, r.top};
    if (HWND parent = GetParent(hwnd))
        ScreenToClient(parent, &at);
    MoveWindow(hwnd, at.x, at.y, INT(image->width), INT(image->height), TRUE);
}

void paint_text(HWND hwnd, HDC hdc, const StaticState &s)
{
    RECT r;
    GetClientRect(hwnd, &r);
    const int length = GetWindowTextLength(hwnd);
    std::string text(size_t(length) + 1, '\0');
    GetWindowText(hwnd, text.data(), INT(text.size()));
    text.resize(size_t(length));

    SelectObject(hdc, s.font ? s.font : gdi::system_font());
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    const int pitch = line_height(s.font);
    const int width = r.right - r.left;
    const DWORD kind = kind_of(hwnd);
    // As DrawText does, a word wider than the control is not broken: it runs
    // on and is clipped at the right.
    const std::vector<TextLine> lines = kind == SS_SIMPLE
                                            ? std::vector<TextLine>{TextLine{0, length}}
                                            : wrap_text(text, s.font, width, false);
    int y = r.top;
    for (const TextLine &l : lines) {
        if (y >= r.bottom)
            break;
        int x = r.left;
        const int line_width =
            text_width(s.font, std::string_view(text).substr(size_t(l.start), size_t(l.length)));
        if (kind == SS_CENTER)
            x += (width - line_width) / 2;
        else if (kind == SS_RIGHT)
            x += width - line_width;
        TextOut(hdc, INT(x), INT(y), text.c_str() + l.start, INT(l.length));
        y += pitch;
    }
}

void paint(HWND hwnd, const StaticState &s)
{
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    switch (kind_of(hwnd)) {
    case SS_ICON:
        if (s.icon)
            DrawIcon(hdc, 0, 0, s.icon);
        break;
    case SS_BLACKRECT: {
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(hdc, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
        break;
    }
    default:
        paint_text(hwnd, hdc, s);
        break;
    }
    EndPaint(hwnd, &ps);
}

}  // namespace

LRESULT CALLBACK StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCDESTROY) {
        g_statics.drop(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    StaticState &s = g_statics[hwnd];
    switch (msg) {
    case WM_CREATE: {
        s = StaticState{};
        const auto *cs = reinterpret_cast<const CREATESTRUCT *>(lParam);
        if (kind_of(hwnd) == SS_ICON && cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) {
            s.icon = load_named_icon(hwnd, cs->lpszName);
            fit_to_icon(hwnd, s.icon);
        }
        return 0;
    }
    case WM_SETFONT:
        s.font = HFONT(wParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return s.font;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_SETTEXT: {
        const LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
        if (kind_of(hwnd) == SS_ICON) {
            s.icon = load_named_icon(hwnd, reinterpret_cast<const char *>(lParam));
            fit_to_icon(hwnd, s.icon);
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case STM_SETICON: {
        const HICON old = s.icon;
        s.icon = HICON(wParam);
        fit_to_icon(hwnd, s.icon);
        InvalidateRect(hwnd, nullptr, TRUE);
        return old;
    }
    case STM_GETICON:
        return s.icon;
    case WM_PAINT:
        paint(hwnd, s);
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace win16::user
