// The predefined controls and the dialog manager among themselves: the
// window procedures of the control classes and the few helpers they share.
// Nothing here is seen outside USER.
#pragma once

#include "internal.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace win16::user {

LRESULT CALLBACK ButtonWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ListBoxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK EditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Per-window state of a control class, created on first use and dropped on
// WM_NCDESTROY.  Entries keep their address while others come and go.
template <class State>
class StateTable {
public:
    State &operator[](HWND hwnd) { return table_[hwnd]; }
    State *find(HWND hwnd)
    {
        auto it = table_.find(hwnd);
        return it == table_.end() ? nullptr : &it->second;
    }
    void drop(HWND hwnd) { table_.erase(hwnd); }

private:
    std::unordered_map<HWND, State> table_;
};

// The character cell of a control's font; no font set means the system font.
inline SIZE cell_of(HFONT font)
{
    return gdi::font_cell(font ? font : gdi::system_font());
}

// How far apart the lines of a static text stand in a control's font, as
// the front end shows them.
inline int line_height(HFONT font)
{
    return front_end().line_height(cell_of(font));
}

// How wide a text is in a control's font, as the front end draws it.
inline int text_width(HFONT font, std::string_view ansi)
{
    return gdi::text_width(font ? font : gdi::system_font(), ansi);
}

// The character boundary of `ansi` nearest to `x` pixels from its start
// (0 left of it, its length right of it).
inline int column_at(HFONT font, std::string_view ansi, int x)
{
    int column = 0;
    int before = 0;
    for (size_t i = 0; i < ansi.size(); ++i) {
        const int after = text_width(font, ansi.substr(0, i + 1));
        const int w = after - before;
        if (x < before + w - w / 2)
            break;
        ++column;
        before = after;
    }
    return column;
}

// A label as it shows: "&&" stands for "&", and "&" before another
// character makes that character the label's mnemonic, shown underlined.
// `mnemonic` gets its index in the shown text, or -1.
inline std::string shown_label(std::string_view text, int *mnemonic = nullptr)
{
    std::string shown;
    int at = -1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != '&' && at < 0)
                at = int(shown.size());
        }
        shown += text[i];
    }
    if (mnemonic)
        *mnemonic = at;
    return shown;
}

inline DWORD style_of(HWND hwnd)
{
    return DWORD(GetWindowLong(hwnd, GWL_STYLE));
}

// The kind of a button or a static control: the low four bits of its style.
constexpr DWORD kKindMask = 0x0F;

inline DWORD button_kind(DWORD style)
{
    return style & kKindMask;
}

inline bool is_push_button(DWORD style)
{
    return button_kind(style) == BS_PUSHBUTTON || button_kind(style) == BS_DEFPUSHBUTTON;
}

// Sends a control's notification to its parent as Windows 3.1 packs it.
inline void notify_parent(HWND hwnd, WORD code)
{
    HWND parent = GetParent(hwnd);
    if (parent)
        SendMessage(parent, WM_COMMAND, WPARAM(GetDlgCtrlID(hwnd)), MAKELPARAM(hwnd, code));
}

inline bool shift_down()
{
    return GetKeyState(VK_SHIFT) < 0;
}

inline bool ctrl_down()
{
    return GetKeyState(VK_CONTROL) < 0;
}

// Where a WM_VSCROLL or a wheel turn (WM_MOUSEWHEEL) moves the first visible
// line of a control that shows `page` lines at once and scrolls up to `last`.
inline int scrolled_first(UINT msg, WPARAM wParam, LPARAM lParam, int first, int page, int last)
{
    if (msg == WM_MOUSEWHEEL)
        return first - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
    switch (wParam) {
    case SB_LINEUP:
        return first - 1;
    case SB_LINEDOWN:
        return first + 1;
    case SB_PAGEUP:
        return first - page;
    case SB_PAGEDOWN:
        return first + page;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        return INT(LOWORD(lParam));
    case SB_TOP:
        return 0;
    case SB_BOTTOM:
        return last;
    default:
        return first;
    }
}

// One line of wrapped text: where it starts in the text and how many of its
// characters show (blanks at a soft break and line ends are left out).
struct TextLine {
    int start = 0;
    int length = 0;
};

// Lays text out in lines of at most `columns` characters (wrap.cpp): CR LF
// and a lone LF end a line, a line breaks at its last blank that fits, and a
// word longer than a line is broken where the line is full (or, without
// `break_words`, runs on whole, to be clipped).  A text that ends in a line
// end gets an empty last line; an empty text is one empty line.
std::vector<TextLine> wrap_text(std::string_view text, int columns, bool break_words = true);
// The same in lines at most `width` pixels wide in a control's font, as the
// front end measures it (at least one character a line).
std::vector<TextLine> wrap_text(std::string_view text, HFONT font, int width,
                                bool break_words = true);

}  // namespace win16::user

namespace win16::user {

// Clicks a button as the user would: auto buttons change their check, and
// the parent is told BN_CLICKED.
void click_button(HWND hwnd);

// A push button of a dialog gains or loses the focus (`focus` is where it
// goes): the default look moves with it.
void default_look_follows(HWND dlg, HWND focus);

// Builds a dialog from `t` and runs it modally: what DialogBox does once it
// has found its template, and what MessageBox does with the template it
// makes.  `init` is WM_INITDIALOG's lParam.  When input ends, the dialog
// gets IDCANCEL; if its procedure does not end it then, it ends with
// `cancel_result`.  Returns -1 when the dialog cannot be created.
INT run_dialog(HINSTANCE hinst, const DialogTemplate &t, LPCSTR template_name, HWND owner,
               DLGPROC proc, LPARAM init, bool message_box, INT cancel_result);

}  // namespace win16::user
