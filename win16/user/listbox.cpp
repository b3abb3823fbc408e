// The "ListBox" control: a single-selection list of strings, unsorted
// unless LBS_SORT, with a vertical scroll bar and keyboard selection.
// Unless LBS_NOINTEGRALHEIGHT, its height shrinks to whole entries.
#include "controls.h"

#include <win16/cp1252.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace win16::user {
namespace {

struct ListState {
    std::vector<std::string> items;  // the entries, in list order
    int selection = LB_ERR;          // the selected entry, or LB_ERR
    int caret = 0;                   // the entry with the focus rectangle
    int top = 0;                     // the first visible entry
    HFONT font = 0;                  // WM_SETFONT; 0: the system font
    bool focused = false;            // has the focus
    bool scroll_bar = false;         // made with WS_VSCROLL: the bar shows while entries are hidden
    bool keep_bar = false;           // LBS_DISABLENOSCROLL: the bar shows even then
};

StateTable<ListState> g_lists;

int item_height(const ListState &s)
{
    return cell_of(s.font).cy;
}

int page_of(HWND hwnd, const ListState &s)
{
    RECT r;
    GetClientRect(hwnd, &r);
    return std::max(1, (r.bottom - r.top) / item_height(s));
}

int count_of(const ListState &s)
{
    return int(s.items.size());
}

int max_top(HWND hwnd, const ListState &s)
{
    return std::max(0, count_of(s) - page_of(hwnd, s));
}

void update_scroll_bar(HWND hwnd, const ListState &s)
{
    if (!s.scroll_bar)
        return;
    const bool shown = (style_of(hwnd) & WS_VSCROLL) != 0;
    const bool needed = s.keep_bar || count_of(s) > page_of(hwnd, s);
    // Showing or hiding the bar resizes the client area, which comes back
    // here with the bar as it should be.
    if (shown != needed) {
        ShowScrollBar(hwnd, SB_VERT, needed);
        return;
    }
    SetScrollRange(hwnd, SB_VERT, 0, INT(max_top(hwnd, s)), FALSE);
    SetScrollPos(hwnd, SB_VERT, INT(s.top), TRUE);
}

// Shrinks the list to whole entries of its present font, unless
// LBS_NOINTEGRALHEIGHT or less than one entry fits.  Done when the list is
// made (in the system font: a dialog's font comes later) and whenever it is
// resized, not when the font changes.
void fit_whole_entries(HWND hwnd, const ListState &s)
{
    if (style_of(hwnd) & LBS_NOINTEGRALHEIGHT)
        return;
    RECT client;
    GetClientRect(hwnd, &client);
    const int h = item_height(s);
    const int extra = client.bottom % h;
    if (client.bottom < h || extra == 0)
        return;
    RECT r;
    GetWindowRect(hwnd, &r);
    POINT at{r.left, r.top};
    if (HWND parent = GetParent(hwnd); parent && (style_of(hwnd) & WS_CHILD))
        ScreenToClient(parent, &at);
    MoveWindow(hwnd, at.x, at.y, INT(r.right - r.left), INT(r.bottom - r.top - extra), TRUE);
}

void set_top(HWND hwnd, ListState &s, int top)
{
    s.top = std::clamp(top, 0, max_top(hwnd, s));
    update_scroll_bar(hwnd, s);
    InvalidateRect(hwnd, nullptr, TRUE);
}

void make_visible(HWND hwnd, ListState &s, int index)
{
    if (index < 0)
        return;
    if (index < s.top)
        set_top(hwnd, s, index);
    else if (index >= s.top + page_of(hwnd, s))
        set_top(hwnd, s, index - page_of(hwnd, s) + 1);
}

// Changes the selection; `by_user` sends LBN_SELCHANGE when it changed.
void select(HWND hwnd, ListState &s, int index, bool by_user)
{
    if (index < 0 || index >= count_of(s))
        index = LB_ERR;
    const bool changed = index != s.selection;
    s.selection = index;
    if (index != LB_ERR) {
        s.caret = index;
        make_visible(hwnd, s, index);
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    if (changed && by_user && (style_of(hwnd) & LBS_NOTIFY))
        notify_parent(hwnd, WORD(LBN_SELCHANGE));
}

int insert(HWND hwnd, ListState &s, int at, const char *text)
{
    std::string item = text ? text : "";
    if (at < 0 || at > count_of(s))
        at = count_of(s);
    s.items.insert(s.items.begin() + at, std::move(item));
    if (s.selection != LB_ERR && s.selection >= at)
        ++s.selection;
    update_scroll_bar(hwnd, s);
    InvalidateRect(hwnd, nullptr, TRUE);
    return at;
}

int sorted_position(const ListState &s, const char *text)
{
    const char *t = text ? text : "";
    int at = 0;
    while (at < count_of(s) && lstrcmpi(s.items[size_t(at)].c_str(), t) <= 0)
        ++at;
    return at;
}

// Whether `item` begins with the `len` bytes of `prefix`, without regard to
// case by the rules of the ANSI character set (an entry "\xC9lan" begins
// with "\xE9").
bool same_prefix(const char *item, const char *prefix, size_t len)
{
    for (size_t i = 0; i < len; ++i)
        if (cp1252::to_lower(static_cast<unsigned char>(item[i])) !=
            cp1252::to_lower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// The first entry after `after` (wrapping) that begins with `prefix`;
// LB_ERR when none does.
int find_prefix(const ListState &s, int after, const char *prefix)
{
    const int n = count_of(s);
    if (n == 0 || !prefix)
        return LB_ERR;
    const size_t len = std::strlen(prefix);
    const int start = after < 0 || after >= n ? 0 : after + 1;
    for (int k = 0; k < n; ++k) {
        const int i = (start + k) % n;
        const std::string &item = s.items[size_t(i)];
        if (item.size() >= len && same_prefix(item.c_str(), prefix, len))
            return i;
    }
    return LB_ERR;
}

int index_at(const ListState &s, INT y)
{
    if (y < 0)
        return LB_ERR;
    const int index = s.top + y / item_height(s);
    return index < count_of(s) ? index : LB_ERR;
}

void paint(HWND hwnd, ListState &s)
{
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    SelectObject(hdc, s.font ? s.font : gdi::system_font());
    const int h = item_height(s);
    const bool enabled = IsWindowEnabled(hwnd);
    for (int i = s.top; i < count_of(s); ++i) {
        const RECT r{client.left, INT((i - s.top) * h), client.right, INT((i - s.top + 1) * h)};
        if (r.top >= client.bottom)
            break;
        const std::string &item = s.items[size_t(i)];
        const bool selected = i == s.selection;
        if (selected)
            gdi::draw_part(hdc, r, part(Part::Selection));
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, GetSysColor(!enabled   ? COLOR_GRAYTEXT
                                      : selected ? COLOR_HIGHLIGHTTEXT
                                                 : COLOR_WINDOWTEXT));
        TextOut(hdc, INT(r.left + 2), r.top, item.c_str(), INT(item.size()));
        if (s.focused && i == s.caret)
            gdi::draw_part(hdc, r, part(Part::FocusRect));
    }
    if (s.focused && count_of(s) == 0)
        gdi::draw_part(hdc, RECT{client.left, 0, client.right, INT(h)}, part(Part::FocusRect));
    EndPaint(hwnd, &ps);
}

// With nothing selected, the first movement key of any kind (and Space)
// selects the caret entry, where the focus rectangle stands; after that the
// keys move.
void key_down(HWND hwnd, ListState &s, WORD vk)
{
    const int n = count_of(s);
    if (n == 0)
        return;
    const int at = s.selection;
    const int page = page_of(hwnd, s);
    int to;
    switch (vk) {
    case VK_UP:
    case VK_LEFT:
        to = at - 1;
        break;
    case VK_DOWN:
    case VK_RIGHT:
        to = at + 1;
        break;
    case VK_PRIOR:
        to = at - page + 1;
        break;
    case VK_NEXT:
        to = at + page - 1;
        break;
    case VK_HOME:
        to = 0;
        break;
    case VK_END:
        to = n - 1;
        break;
    case VK_SPACE:
        // selects the caret entry when nothing is selected; else nothing
        if (at != LB_ERR)
            return;
        to = s.caret;
        break;
    default:
        return;
    }
    if (at == LB_ERR)
        to = s.caret;
    select(hwnd, s, std::clamp(to, 0, n - 1), true);
}

}  // namespace

LRESULT CALLBACK ListBoxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCDESTROY) {
        g_lists.drop(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    ListState &s = g_lists[hwnd];
    const char *text = reinterpret_cast<const char *>(lParam);
    switch (msg) {
    case WM_CREATE:
        s = ListState{};
        s.scroll_bar = (style_of(hwnd) & WS_VSCROLL) != 0;
        s.keep_bar = s.scroll_bar && (style_of(hwnd) & LBS_DISABLENOSCROLL);
        // The entries are never wider than the list here, so a horizontal
        // bar would have nothing to scroll.
        if (style_of(hwnd) & WS_HSCROLL)
            ShowScrollBar(hwnd, SB_HORZ, FALSE);
        update_scroll_bar(hwnd, s);
        return 0;
    case WM_SIZE:
        fit_whole_entries(hwnd, s);
        set_top(hwnd, s, s.top);
        return 0;
    case WM_SETFONT:
        s.font = HFONT(wParam);
        set_top(hwnd, s, s.top);
        return 0;
    case WM_GETFONT:
        return s.font;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
        s.focused = true;
        InvalidateRect(hwnd, nullptr, FALSE);
        if (style_of(hwnd) & LBS_NOTIFY)
            notify_parent(hwnd, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        // Erased, so that the focus mark goes with the focus.
        s.focused = false;
        InvalidateRect(hwnd, nullptr, TRUE);
        if (style_of(hwnd) & LBS_NOTIFY)
            notify_parent(hwnd, LBN_KILLFOCUS);
        return 0;
    case WM_PAINT:
        paint(hwnd, s);
        return 0;
    case WM_LBUTTONDOWN: {
        // Taking the focus tells the parent, which may destroy the list.
        SetFocus(hwnd);
        if (!g_lists.find(hwnd))
            return 0;
        const int index = index_at(s, INT(HIWORD(lParam)));
        if (index != LB_ERR)
            select(hwnd, s, index, true);
        return 0;
    }
    case WM_LBUTTONDBLCLK: {
        const int index = index_at(s, INT(HIWORD(lParam)));
        // A double-click below the last entry chooses nothing.
        if (index == LB_ERR)
            return 0;
        select(hwnd, s, index, true);
        if (style_of(hwnd) & LBS_NOTIFY)
            notify_parent(hwnd, LBN_DBLCLK);
        return 0;
    }
    case WM_KEYDOWN:
        key_down(hwnd, s, WORD(wParam));
        return 0;
    case WM_CHAR: {
        const char prefix[2] = {char(wParam), '\0'};
        if (static_cast<unsigned char>(prefix[0]) < 0x20)
            return 0;
        // From the entry after the selection, or with none after the caret.
        const int index = find_prefix(s, s.selection == LB_ERR ? s.caret : s.selection, prefix);
        if (index != LB_ERR)
            select(hwnd, s, index, true);
        return 0;
    }
    case WM_VSCROLL:
    case WM_MOUSEWHEEL:
        set_top(hwnd, s,
                scrolled_first(msg, wParam, lParam, s.top, page_of(hwnd, s), max_top(hwnd, s)));
        return 0;
    case LB_ADDSTRING:
        return insert(hwnd, s, (style_of(hwnd) & LBS_SORT) ? sorted_position(s, text) : -1, text);
    case LB_INSERTSTRING:
        return insert(hwnd, s, INT(wParam), text);
    case LB_DELETESTRING: {
        const int at = INT(wParam);
        if (at < 0 || at >= count_of(s))
            return LB_ERR;
        s.items.erase(s.items.begin() + at);
        if (s.selection == at)
            s.selection = LB_ERR;
        else if (s.selection > at)
            --s.selection;
        s.caret = std::min(s.caret, std::max(0, count_of(s) - 1));
        set_top(hwnd, s, s.top);
        return count_of(s);
    }
    case LB_RESETCONTENT:
        s.items.clear();
        s.selection = LB_ERR;
        s.caret = 0;
        set_top(hwnd, s, 0);
        return 0;
    case LB_GETCOUNT:
        return count_of(s);
    case LB_GETTEXT: {
        const int at = INT(wParam);
        if (at < 0 || at >= count_of(s) || !lParam)
            return LB_ERR;
        const std::string &item = s.items[size_t(at)];
        std::memcpy(reinterpret_cast<char *>(lParam), item.c_str(), item.size() + 1);
        return LRESULT(item.size());
    }
    case LB_GETTEXTLEN: {
        const int at = INT(wParam);
        return at < 0 || at >= count_of(s) ? LB_ERR : LRESULT(s.items[size_t(at)].size());
    }
    case LB_SETCURSEL:
        select(hwnd, s, INT(wParam), false);
        return INT(wParam) < 0 || INT(wParam) >= count_of(s) ? LB_ERR : INT(wParam);
    case LB_GETCURSEL:
        return s.selection;
    case LB_GETSEL:
        return INT(wParam) < 0 || INT(wParam) >= count_of(s) ? LB_ERR : INT(wParam) == s.selection;
    case LB_GETTOPINDEX:
        return s.top;
    case LB_SETTOPINDEX:
        if (INT(wParam) < 0 || INT(wParam) >= count_of(s))
            return LB_ERR;
        set_top(hwnd, s, INT(wParam));
        return 0;
    case LB_GETITEMRECT: {
        const int at = INT(wParam);
        if (at < 0 || at >= count_of(s) || !lParam)
            return LB_ERR;
        RECT client;
        GetClientRect(hwnd, &client);
        const int h = item_height(s);
        *reinterpret_cast<RECT *>(lParam) =
            RECT{client.left, INT((at - s.top) * h), client.right, INT((at - s.top + 1) * h)};
        return 0;
    }
    case LB_FINDSTRING:
        return find_prefix(s, INT(wParam), text);
    case LB_SELECTSTRING: {
        const int index = find_prefix(s, INT(wParam), text);
        if (index != LB_ERR)
            select(hwnd, s, index, false);
        return index;
    }
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace win16::user
