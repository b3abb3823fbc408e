// The "Edit" control: single- and multi-line text with word wrap inside its
// formatting rectangle, a caret, a selection, a vertical scroll bar and a
// read-only mode.
#include "controls.h"

#include <win16/faults.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace win16::user {
namespace {

// Keeps the text of an edit control as one string, with its lines, selection and caret held as
// offsets into that string. A change of text, font or formatting rectangle must therefore be
// followed by layout before the lines are used again. Typing, deleting and EM_REPLACESEL change
// the text through replace_selection, creation and WM_SETTEXT through set_text; both apply the
// limit, lay out the text and copy it to the window before the parent hears of it. Keys and mouse
// turn into offsets that go to move_caret, which scrolls the caret's line into view.
constexpr long kDefaultLimit = 30000;

// The selection runs from the smaller of anchor and caret up to, but not including, the larger;
// when they are equal nothing is selected. After layout there is at least one line, even for an
// empty text, and the line lookups rely on that.
struct EditState {
    std::string text;             // the text, line ends as given
    std::vector<TextLine> lines;  // the text as laid out in the formatting rectangle
    RECT format{};                // formatting rectangle, client coordinates
    bool format_set = false;      // EM_SETRECT was given: a new size keeps it
    HFONT font = 0;               // WM_SETFONT; 0: the system font
    int first = 0;                // first visible line
    int anchor = 0;               // selection: the end that stays put
    int caret = 0;                // selection: the end that moves, where the caret is
    long limit = kDefaultLimit;   // EM_LIMITTEXT
    bool modified = false;        // EM_GETMODIFY
    bool focused = false;         // has the focus and so the caret
    bool dragging = false;        // the left button went down in it and has not come up
    bool scroll_bar = false;      // made with WS_VSCROLL: the bar shows while lines are hidden
};

StateTable<EditState> g_edits;

bool multiline(HWND hwnd)
{
    return (style_of(hwnd) & ES_MULTILINE) != 0;
}

bool readonly(HWND hwnd)
{
    return (style_of(hwnd) & ES_READONLY) != 0;
}

// A fault setting of zero or more replaces the control's own limit; a negative one leaves it in
// force.
long limit_of(const EditState &s)
{
    const long fault = faults::edit_limit();
    return fault >= 0 ? fault : s.limit;
}

// The view points into s.text, so it must not be kept across a change of the text.
std::string_view line_text(const EditState &s, const TextLine &l)
{
    return std::string_view(s.text).substr(size_t(l.start), size_t(l.length));
}

// How far the first `columns` characters of a line reach.
int prefix_width(const EditState &s, const TextLine &l, int columns)
{
    return text_width(s.font, line_text(s, l).substr(0, size_t(columns)));
}

int visible_lines(const EditState &s)
{
    // Counts whole lines: 50 pixels of 16-pixel cells give 3. At least 1 is reported, so that
    // paging still moves in a rectangle lower than a line.
    return std::max(1, (s.format.bottom - s.format.top) / cell_of(s.font).cy);
}

int max_first(const EditState &s)
{
    // With 10 lines of which 4 show, the last useful first line is 6; when all lines fit it is 0.
    return std::max(0, int(s.lines.size()) - visible_lines(s));
}

int line_of(const EditState &s, int offset)
{
    int line = 0;
    for (int i = 0; i < int(s.lines.size()); ++i)
        if (s.lines[size_t(i)].start <= offset)
            line = i;
    return line;
}

void update_scroll_bar(HWND hwnd, const EditState &s)
{
    if (!s.scroll_bar)
        return;
    // The range is set without a redraw, as setting the position then redraws the bar once for
    // both.
    SetScrollRange(hwnd, SB_VERT, 0, INT(max_first(s)), FALSE);
    SetScrollPos(hwnd, SB_VERT, INT(s.first), TRUE);
}

void place_caret(const EditState &s)
{
    if (!s.focused)
        return;
    const SIZE cell = cell_of(s.font);
    const int line = line_of(s, s.caret);
    const TextLine &l = s.lines[size_t(line)];
    // The caret may stand in blanks or a line end that the line does not show; it is then drawn at
    // the end of the visible part. With start 10, length 5 and caret 17, the column is 5.
    const int column = std::min(s.caret - l.start, l.length);
    SetCaretPos(INT(s.format.left + prefix_width(s, l, column)),
                INT(s.format.top + (line - s.first) * cell.cy));
}

// Rebuilds the lines from the text and brings everything that depends on them up to date. A
// single-line control gets one line holding the whole text, whatever its width.
void layout(HWND hwnd, EditState &s)
{
    if (multiline(hwnd)) {
        const int width = s.format.right - s.format.left;
        s.lines = wrap_text(s.text, s.font, width);
    } else {
        s.lines = {TextLine{0, int(s.text.size())}};
    }
    // The text may have become shorter than the scroll position: if 5 lines remain and 4 show, a
    // first line of 12 becomes 1.
    s.first = std::clamp(s.first, 0, max_first(s));
    update_scroll_bar(hwnd, s);
    InvalidateRect(hwnd, nullptr, TRUE);
    place_caret(s);
}

// Callers may pass a line outside the range, such as a page above the top; it is clamped here.
// Nothing is repainted when the position stays the same.
void scroll_to(HWND hwnd, EditState &s, int first)
{
    first = std::clamp(first, 0, max_first(s));
    if (first == s.first)
        return;
    s.first = first;
    update_scroll_bar(hwnd, s);
    InvalidateRect(hwnd, nullptr, TRUE);
    place_caret(s);
}

void show_caret_line(HWND hwnd, EditState &s)
{
    const int line = line_of(s, s.caret);
    if (line < s.first)
        scroll_to(hwnd, s, line);
    else if (line >= s.first + visible_lines(s))
        scroll_to(hwnd, s, line - visible_lines(s) + 1);
}

// The window manager keeps a copy of the text as the window's text.
void sync_window_text(HWND hwnd, const EditState &s)
{
    // The default procedure is called directly, because a WM_SETTEXT sent to the control would end
    // in set_text and reset the caret and the modified flag.
    DefWindowProc(hwnd, WM_SETTEXT, 0, LPARAM(s.text.c_str()));
}

// Replaces the selection with `what`, as much of it as the limit allows.
// Returns false when not all of it fitted.
bool replace_selection(HWND hwnd, EditState &s, std::string_view what)
{
    const int from = std::min(s.anchor, s.caret), to = std::max(s.anchor, s.caret);
    // The room is what the limit leaves once the selection is gone: limit 10, 9 characters and 3
    // of them selected leave room for 4. It is held at 0 when the limit was set below the present
    // length.
    const long room = std::max(0L, limit_of(s) - long(s.text.size() - size_t(to - from)));
    const bool fits = long(what.size()) <= room;
    if (!fits)
        what = what.substr(0, size_t(room));
    // The selection is removed even when nothing of the new text fits; an empty `what` is how
    // deletion is done.
    s.text.replace(size_t(from), size_t(to - from), what);
    s.anchor = s.caret = from + int(what.size());
    s.modified = true;
    layout(hwnd, s);
    show_caret_line(hwnd, s);
    sync_window_text(hwnd, s);
    // The parent is told last, when text, lines and window text agree, and after that only a local
    // value is used.
    notify_parent(hwnd, EN_CHANGE);
    return fits;
}

// Returns false when the text was cut at the limit.  The parent told so may
// destroy the control: nothing of its state is used after the notification.
bool set_text(HWND hwnd, EditState &s, const char *text)
{
    s.text = text ? text : "";
    const long limit = limit_of(s);
    const bool fits = long(s.text.size()) <= limit;
    if (!fits)
        s.text.resize(size_t(std::max(0L, limit)));
    // The old offsets may lie beyond the new text, so caret and scroll position are reset before
    // layout uses them.
    s.anchor = s.caret = 0;
    s.first = 0;
    s.modified = false;
    layout(hwnd, s);
    sync_window_text(hwnd, s);
    if (!fits)
        notify_parent(hwnd, EN_ERRSPACE);
    return fits;
}

// A CR LF pair counts as one step of the caret.
int step_left(const EditState &s, int at)
{
    // In "ab\r\ncd" a step left from offset 4 leads to 2, so the caret does not stop inside the
    // pair.
    if (at >= 2 && s.text[size_t(at) - 1] == '\n' && s.text[size_t(at) - 2] == '\r')
        return at - 2;
    return std::max(0, at - 1);
}

// The mirror of step_left: in "ab\r\ncd" offset 2 leads to 4, and the end of the text stays where
// it is.
int step_right(const EditState &s, int at)
{
    const int n = int(s.text.size());
    if (at + 1 < n && s.text[size_t(at)] == '\r' && s.text[size_t(at) + 1] == '\n')
        return at + 2;
    return std::min(n, at + 1);
}

// Line and column are both clamped, so callers can pass line -1 or a column far too large. Moving
// from column 20 to a line of 5 characters ends at column 5.
int offset_at(const EditState &s, int line, int column)
{
    line = std::clamp(line, 0, int(s.lines.size()) - 1);
    const TextLine &l = s.lines[size_t(line)];
    return l.start + std::clamp(column, 0, l.length);
}

// The text position nearest to a point of the client area (lParam of a
// mouse message); above or below the rectangle it is on the line beyond.
int offset_at_point(const EditState &s, LPARAM lParam)
{
    const SIZE cell = cell_of(s.font);
    const int x = INT(LOWORD(lParam)), y = INT(HIWORD(lParam)) - s.format.top;
    const int line = std::clamp(s.first + (y >= 0 ? y / cell.cy : -1), 0, int(s.lines.size()) - 1);
    const TextLine &l = s.lines[size_t(line)];
    return offset_at(s, line, column_at(s.font, line_text(s, l), x - s.format.left));
}

// Without `extend` the anchor follows the caret and the selection collapses; with it the anchor
// stays and the selection grows or shrinks.
void move_caret(HWND hwnd, EditState &s, int to, bool extend)
{
    s.caret = std::clamp(to, 0, int(s.text.size()));
    if (!extend)
        s.anchor = s.caret;
    show_caret_line(hwnd, s);
    // Scrolling places the caret too, but show_caret_line often has nothing to scroll, so it is
    // done here in any case.
    place_caret(s);
    InvalidateRect(hwnd, nullptr, FALSE);
}

void key_down(HWND hwnd, EditState &s, WORD vk)
{
    const int line = line_of(s, s.caret);
    // The column is taken anew from the caret on each key, so passing through a short line loses
    // the earlier column.
    const int column = s.caret - s.lines[size_t(line)].start;
    const int page = visible_lines(s);
    const bool extend = shift_down();
    switch (vk) {
    case VK_LEFT:
        move_caret(hwnd, s, step_left(s, s.caret), extend);
        break;
    case VK_RIGHT:
        move_caret(hwnd, s, step_right(s, s.caret), extend);
        break;
    case VK_UP:
        move_caret(hwnd, s, offset_at(s, line - 1, column), extend);
        break;
    case VK_DOWN:
        move_caret(hwnd, s, offset_at(s, line + 1, column), extend);
        break;
    case VK_PRIOR:
        // The view moves a page before the caret does, which keeps the caret on the same row where
        // possible. The other way round, showing the caret's line would already scroll, and the
        // page would be added to that.
        scroll_to(hwnd, s, s.first - page);
        move_caret(hwnd, s, offset_at(s, line - page, column), extend);
        break;
    case VK_NEXT:
        scroll_to(hwnd, s, s.first + page);
        move_caret(hwnd, s, offset_at(s, line + page, column), extend);
        break;
    case VK_HOME:
        move_caret(hwnd, s, ctrl_down() ? 0 : s.lines[size_t(line)].start, extend);
        break;
    case VK_END:
        // offset_at cuts 0x7FFF down to the length of the line, which leaves out blanks dropped at
        // a soft break.
        move_caret(hwnd, s, ctrl_down() ? int(s.text.size()) : offset_at(s, line, 0x7FFF), extend);
        break;
    case VK_DELETE:
        if (readonly(hwnd))
            break;
        // With nothing selected, the character to the right, or a whole CR LF, is selected first
        // and then deleted like any selection.
        if (s.anchor == s.caret)
            s.caret = step_right(s, s.caret);
        replace_selection(hwnd, s, {});
        break;
    default:
        break;
    }
}

void typed(HWND hwnd, EditState &s, char ch)
{
    if (readonly(hwnd))
        return;
    // Unsigned, so that characters from 0x80 up pass the test for printable ones instead of
    // comparing as negative.
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == VK_BACK) {
        // Backspace selects the step to the left in the same way as Delete selects the one to the
        // right.
        if (s.anchor == s.caret)
            s.anchor = step_left(s, s.caret);
        replace_selection(hwnd, s, {});
        return;
    }
    std::string_view what;
    if (c == '\r') {
        // A single-line control takes no line end, so Enter leaves its text alone.
        if (!multiline(hwnd))
            return;
        what = "\r\n";
    } else if (c >= 0x20 && c != 0x7F) {
        what = std::string_view(&ch, 1);
    } else {
        return;
    }
    if (!replace_selection(hwnd, s, what))
        notify_parent(hwnd, EN_MAXTEXT);
}

void paint(HWND hwnd, EditState &s)
{
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    const SIZE cell = cell_of(s.font);
    SelectObject(hdc, s.font ? s.font : gdi::system_font());
    const int from = std::min(s.anchor, s.caret), to = std::max(s.anchor, s.caret);
    const bool enabled = IsWindowEnabled(hwnd);
    SetTextColor(hdc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
    for (int i = s.first; i < int(s.lines.size()); ++i) {
        const int y = s.format.top + (i - s.first) * cell.cy;
        // A last line that is only partly inside is still drawn, although visible_lines does not
        // count it.
        if (y >= s.format.bottom)
            break;
        const TextLine &l = s.lines[size_t(i)];
        const char *p = s.text.c_str() + l.start;
        TextOut(hdc, s.format.left, INT(y), p, INT(l.length));
        // The selection shows highlighted, only while the control has the focus.
        const int a = std::max(from, l.start), b = std::min(to, l.start + l.length);
        // The selection is cut to this line: a selection from 4 to 20 on a line with start 10 and
        // length 5 highlights 10 to 15. Lines it does not touch give a >= b.
        if (s.focused && a < b) {
            const RECT r{INT(s.format.left + prefix_width(s, l, a - l.start)), INT(y),
                         INT(s.format.left + prefix_width(s, l, b - l.start)), INT(y + cell.cy)};
            gdi::draw_part(hdc, r, part(Part::Selection));
            SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            // The highlight is already drawn, so the text over it must not fill its own
            // background; the opaque mode and the colour are put back for the next line.
            SetBkMode(hdc, TRANSPARENT);
            TextOut(hdc, r.left, INT(y), s.text.c_str() + a, INT(b - a));
            SetBkMode(hdc, OPAQUE);
            SetTextColor(hdc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        }
    }
    EndPaint(hwnd, &ps);
}

int line_arg(const EditState &s, WPARAM wParam)
{
    return INT(wParam) == -1 ? line_of(s, s.caret) : INT(wParam);
}

}  // namespace

// The parent may destroy the control during a notification, which ends the life of `s`. Cases that
// notify therefore do so as their last step, or look the entry up again before going on.
LRESULT CALLBACK EditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Handled before the lookup below, which would create a new entry for a window that is going
    // away.
    if (msg == WM_NCDESTROY) {
        g_edits.drop(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    EditState &s = g_edits[hwnd];
    switch (msg) {
    case WM_CREATE: {
        s = EditState{};
        s.scroll_bar = (style_of(hwnd) & WS_VSCROLL) != 0;
        // The rectangle must be known before set_text, which lays the text out in it.
        GetClientRect(hwnd, &s.format);
        const auto *cs = reinterpret_cast<const CREATESTRUCT *>(lParam);
        set_text(hwnd, s, cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName) ? cs->lpszName : "");
        return 0;
    }
    case WM_SIZE:
        if (!s.format_set)
            GetClientRect(hwnd, &s.format);
        layout(hwnd, s);
        return 0;
    case WM_SETFONT:
        s.font = HFONT(wParam);
        layout(hwnd, s);
        return 0;
    case WM_GETFONT:
        return s.font;
    case WM_SETTEXT:
        return set_text(hwnd, s, reinterpret_cast<const char *>(lParam)) ? TRUE : FALSE;
    case WM_GETTEXT: {
        char *out = reinterpret_cast<char *>(lParam);
        if (!out || wParam == 0)
            return 0;
        const size_t n = std::min(s.text.size(), size_t(wParam) - 1);
        std::memcpy(out, s.text.data(), n);
        out[n] = '\0';
        return LRESULT(n);
    }
    case WM_GETTEXTLENGTH:
        return LRESULT(s.text.size());
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        const auto *m = reinterpret_cast<const MSG *>(lParam);
        // Enter in a multi-line control is claimed from the dialog, which would otherwise press
        // its default button. Tab and Escape are not claimed and still work the dialog.
        if (m && m->message == WM_KEYDOWN && m->wParam == VK_RETURN && multiline(hwnd))
            code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_SETFOCUS: {
        // Set before place_caret, which does nothing for a control without the focus.
        s.focused = true;
        CreateCaret(hwnd, 0, 1, INT(cell_of(s.font).cy));
        place_caret(s);
        ShowCaret(hwnd);
        InvalidateRect(hwnd, nullptr, FALSE);
        notify_parent(hwnd, EN_SETFOCUS);
        return 0;
    }
    case WM_KILLFOCUS:
        s.focused = false;
        // Losing the focus in the middle of a drag ends it; the capture is released only if this
        // control still holds it.
        if (s.dragging && GetCapture() == hwnd)
            ReleaseCapture();
        s.dragging = false;
        DestroyCaret();
        InvalidateRect(hwnd, nullptr, FALSE);
        notify_parent(hwnd, EN_KILLFOCUS);
        return 0;
    case WM_PAINT:
        paint(hwnd, s);
        return 0;
    case WM_KEYDOWN:
        key_down(hwnd, s, WORD(wParam));
        return 0;
    case WM_CHAR:
        typed(hwnd, s, char(wParam));
        return 0;
    case WM_LBUTTONDOWN:
        // Taking the focus tells the parent, which may destroy the control.
        SetFocus(hwnd);
        // find does not create an entry as the index operator does, so a missing one means that
        // the control is gone and `s` with it.
        if (!g_edits.find(hwnd))
            return 0;
        SetCapture(hwnd);
        s.dragging = true;
        move_caret(hwnd, s, offset_at_point(s, lParam), (wParam & MK_SHIFT) != 0);
        return 0;
    case WM_MOUSEMOVE:
        // Dragging selects, and scrolls when it leaves the rectangle.
        if (s.dragging)
            move_caret(hwnd, s, offset_at_point(s, lParam), true);
        return 0;
    case WM_LBUTTONUP:
        // The click ends here: it does not reach the parent.
        if (s.dragging && GetCapture() == hwnd)
            ReleaseCapture();
        s.dragging = false;
        return 0;
    case WM_VSCROLL:
    case WM_MOUSEWHEEL:
        scroll_to(hwnd, s,
                  scrolled_first(msg, wParam, lParam, s.first, visible_lines(s), max_first(s)));
        return 0;
    case EM_GETSEL:
        return MAKELONG(std::min(s.anchor, s.caret), std::max(s.anchor, s.caret));
    case EM_SETSEL: {
        const INT from = INT(LOWORD(lParam)), to = INT(HIWORD(lParam));
        const int n = int(s.text.size());
        // A start of -1 drops the selection and leaves the caret in place. An end of -1 means the
        // end of the text: 0 and -1 select all 12 characters of a 12-character text.
        if (from == -1) {
            s.anchor = s.caret;
        } else {
            s.anchor = std::clamp(int(from), 0, n);
            s.caret = to == -1 ? n : std::clamp(int(to), 0, n);
        }
        show_caret_line(hwnd, s);
        place_caret(s);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    case EM_REPLACESEL:
        if (!replace_selection(hwnd, s, lParam ? reinterpret_cast<const char *>(lParam) : ""))
            notify_parent(hwnd, EN_MAXTEXT);
        return 0;
    case EM_GETRECT:
        if (lParam)
            *reinterpret_cast<RECT *>(lParam) = s.format;
        return 0;
    case EM_SETRECT:
    case EM_SETRECTNP:
        if (lParam) {
            s.format = *reinterpret_cast<const RECT *>(lParam);
            s.format_set = true;
            layout(hwnd, s);
        }
        return 0;
    case EM_SETREADONLY: {
        // The mode lives in the window style alone, where readonly looks it up for each key, so
        // there is no second flag to keep in step.
        DWORD style = style_of(hwnd);
        style = wParam ? (style | ES_READONLY) : (style & ~DWORD(ES_READONLY));
        SetWindowLong(hwnd, GWL_STYLE, LONG(style));
        return TRUE;
    }
    case EM_LIMITTEXT:
        // Zero brings back the default. A lower limit does not cut the text already there; it
        // counts from the next change on.
        s.limit = wParam ? long(wParam) : kDefaultLimit;
        return 0;
    case EM_GETMODIFY:
        return s.modified;
    case EM_SETMODIFY:
        s.modified = wParam != 0;
        return 0;
    case EM_GETLINECOUNT:
        return LRESULT(s.lines.size());
    case EM_GETFIRSTVISIBLELINE:
        return s.first;
    case EM_LINESCROLL:
        // The low word of lParam holds the lines to scroll; nothing scrolls sideways.
        scroll_to(hwnd, s, s.first + INT(LOWORD(lParam)));
        return TRUE;
    case EM_LINEINDEX: {
        const int line = line_arg(s, wParam);
        return line >= 0 && line < int(s.lines.size()) ? s.lines[size_t(line)].start : -1;
    }
    case EM_LINEFROMCHAR:
        return line_of(s, INT(wParam) == -1 ? s.caret : INT(wParam));
    case EM_LINELENGTH: {
        // The argument is a character offset, not a line number; -1 stands for the caret.
        const int at = INT(wParam) == -1 ? s.caret : INT(wParam);
        return s.lines[size_t(line_of(s, at))].length;
    }
    case EM_GETLINE: {
        const int line = INT(wParam);
        char *out = reinterpret_cast<char *>(lParam);
        if (!out || line < 0 || line >= int(s.lines.size()))
            return 0;
        // The caller puts the size of the buffer in its first word, which must be read before the
        // text is copied over it. No terminator is written: the count returned tells where the
        // line ends.
        WORD room;
        std::memcpy(&room, out, sizeof(room));
        const TextLine &l = s.lines[size_t(line)];
        const int n = std::min(int(room), l.length);
        std::memcpy(out, s.text.data() + l.start, size_t(n));
        return n;
    }
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace win16::user
