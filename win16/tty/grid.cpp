// Drawing into the cell grid: what the controls paint, turned into
// characters.  Nothing here touches the terminal.
#include <win16/cp1252.h>
#include <win16/tty.h>

#include <algorithm>

namespace win16 {

namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kFace = 0xC0C0C0;  // button face
constexpr uint32_t kGrey = 0x808080;
constexpr uint32_t kCaption = 0x000080;    // the active window's caption bar
constexpr uint32_t kHighlight = 0x000080;  // a selected list entry

// floor(v / d) for any sign of v.
int floor_div(int v, int d)
{
    return v >= 0 ? v / d : -((-v + d - 1) / d);
}

// v / d rounded to the nearest whole number, halves down.
int round_div(int v, int d)
{
    return floor_div(2 * v + d - 1, 2 * d);
}

uint32_t rgb_of(COLORREF c)
{
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

RECT intersect(const RECT &a, const RECT &b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.left >= r.right || r.top >= r.bottom)
        return RECT{0, 0, 0, 0};
    return r;
}

bool empty(const RECT &r)
{
    return r.left >= r.right || r.top >= r.bottom;
}

bool contains(const RECT &outer, const RECT &inner)
{
    return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

bool same(const RECT &a, const RECT &b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The point of `hit` nearest to the centre of the pixels that make cell (col, row).
int hit_coord(int centre, int lo, int hi)
{
    if (hi <= lo)
        return centre;
    return std::clamp(centre, lo, hi - 1);
}

struct Box {
    char32_t tl, tr, bl, br, h, v;
};
constexpr Box kSingle{U'┌', U'┐', U'└', U'┘', U'─', U'│'};
constexpr Box kDouble{U'╔', U'╗', U'╚', U'╝', U'═', U'║'};

}  // namespace

// The row where a line of the dialog font centred in the rectangle falls.
int TtyFrontEnd::middle_row(const RECT &r, const CellRect &c)
{
    int row = floor_div(r.top + (r.bottom - r.top - 13) / 2 + 6, kCellHeight);
    return std::clamp(row, c.top, std::max(c.top, c.bottom - 1));
}

TtyFrontEnd::TtyFrontEnd()
    : columns_((kScreenWidth + kCellWidth - 1) / kCellWidth),
      rows_((kScreenHeight + kCellHeight - 1) / kCellHeight),
      cells_(size_t(columns_) * size_t(rows_))
{
}

TtyCell *TtyFrontEnd::at(int col, int row)
{
    if (col < 0 || row < 0 || col >= columns_ || row >= rows_)
        return nullptr;
    return &cells_[size_t(row) * size_t(columns_) + size_t(col)];
}

TtyFrontEnd::CellRect TtyFrontEnd::to_cells(const RECT &r) const
{
    return CellRect{round_div(r.left, kCellWidth), round_div(r.top, kCellHeight),
                    round_div(r.right, kCellWidth), round_div(r.bottom, kCellHeight)};
}

// A frame that the drawing lies inside keeps its border: what a window
// draws into its client area, or a control inside its own border, must not
// overwrite the frame's line although the frame is thinner than a cell.
// Top-level frames are not clipped by the windows behind them.
TtyFrontEnd::CellRect TtyFrontEnd::drawable(const RECT &r, const RECT &clip)
{
    RECT e = intersect(r, clip);
    if (empty(e))
        return CellRect{0, 0, 0, 0};
    CellRect c = to_cells(e);
    // Windows are painted from back to front, so the frame drawn last of
    // those around the drawing is the one that it belongs to.
    const Frame *inside = nullptr;
    for (auto it = frames_.rbegin(); it != frames_.rend() && !inside; ++it)
        if (contains(it->px, e))
            inside = &*it;
    if (inside) {
        c.left = std::max(c.left, inside->cells.left + 1);
        c.top = std::max(c.top, inside->cells.top + 1);
        c.right = std::min(c.right, inside->cells.right - 1);
        c.bottom = std::min(c.bottom, inside->cells.bottom - 1);
    }
    c.left = std::max(c.left, 0);
    c.top = std::max(c.top, 0);
    c.right = std::min(c.right, columns_);
    c.bottom = std::min(c.bottom, rows_);
    return c;
}

// Something drawn over the whole of a frame hides it: the window is gone
// or will draw its frame again.
void TtyFrontEnd::forget_covered(const RECT &r, const RECT &clip)
{
    RECT e = intersect(r, clip);
    if (empty(e))
        return;
    std::erase_if(frames_, [&](const Frame &f) { return contains(e, f.px) && !same(e, f.px); });
    std::erase_if(labels_, [&](const Label &l) { return contains(e, l.part); });
}

// Frames that nothing covered stay known; the oldest of very many go.
void TtyFrontEnd::remember(const Frame &f)
{
    constexpr size_t kFrames = 64;
    if (frames_.size() >= kFrames)
        frames_.erase(frames_.begin());
    frames_.push_back(f);
}

void TtyFrontEnd::put(int col, int row, char32_t ch, uint32_t fg, uint32_t bg, uint8_t attr,
                      const RECT &hit)
{
    TtyCell *c = at(col, row);
    if (!c)
        return;
    c->ch = ch;
    c->fg = fg;
    c->bg = bg;
    c->attr = attr;
    c->hit_x = int16_t(hit_coord(col * kCellWidth, hit.left, hit.right));
    c->hit_y = int16_t(hit_coord(row * kCellHeight, hit.top, hit.bottom));
}

void TtyFrontEnd::put_text(const CellRect &area, int col, int row, std::u32string_view s,
                           uint32_t fg, uint32_t bg, uint8_t attr, const RECT &hit)
{
    if (row < area.top || row >= area.bottom)
        return;
    for (size_t i = 0; i < s.size(); ++i) {
        int c = col + int(i);
        if (c >= area.left && c < area.right)
            put(c, row, s[i], fg, bg, attr, hit);
    }
}

// A font taller than a row (the system font has 16 pixels, a row 13) would
// leave an empty row every fourth or fifth line if each line took the row of
// its pixels.  The lines that one control draws take consecutive rows instead:
// a line goes as many rows below its first line as it lies lines of its own
// height below the top of the clip rectangle, and it may use any row of the
// clip rectangle.  The first line, and every line of a font no taller than a
// row, keeps the row of its pixels.  Gives the row and the cells the line may use.
TtyFrontEnd::CellRect TtyFrontEnd::line_area(const RECT &line, const RECT &clip, int &row)
{
    if (empty(intersect(line, clip)))
        return CellRect{0, 0, 0, 0};
    const int pitch = line.bottom - line.top;
    int lines_below = 0;
    if (pitch > kCellHeight && line.top > clip.top)
        lines_below = floor_div(line.top - clip.top, pitch);
    row = floor_div(line.top - lines_below * pitch + pitch / 2, kCellHeight) + lines_below;
    if (lines_below == 0)
        return drawable(line, clip);
    return drawable(RECT{line.left, clip.top, line.right, clip.bottom}, clip);
}

void TtyFrontEnd::fill(const RECT &r, COLORREF colour, const RECT &clip)
{
    end_presentation(r, clip, false);
    // The desktop painted over the whole screen: every window draws its
    // frame again after it, and a window as large as the screen that has
    // gone must not keep the desktop inside its old frame.
    if (contains(intersect(r, clip), RECT{0, 0, kScreenWidth, kScreenHeight}))
        frames_.clear();
    forget_covered(r, clip);
    CellRect a = drawable(r, clip);
    RECT hit = intersect(r, clip);
    uint32_t bg = rgb_of(colour);
    for (int row = a.top; row < a.bottom; ++row)
        for (int col = a.left; col < a.right; ++col)
            put(col, row, U' ', kBlack, bg, 0, hit);
}

// The label that a text is: one that a button's part said it would write
// (its caption), on the button's face or just after its mark.
std::vector<TtyFrontEnd::Label>::iterator TtyFrontEnd::label_of(const RECT &line, const RECT &shown,
                                                                std::string_view ansi, SIZE cell)
{
    return std::find_if(labels_.begin(), labels_.end(), [&](const Label &l) {
        if (l.text != ansi)
            return false;
        if (!l.beside)
            return contains(l.part, shown);
        return line.top < l.part.bottom && line.bottom > l.part.top && line.left >= l.part.right &&
               line.left <= l.part.right + 2 * cell.cx;
    });
}

void TtyFrontEnd::text(int x, int y, std::string_view ansi, SIZE cell, COLORREF fg, COLORREF bg,
                       bool opaque, const RECT &clip)
{
    // Each character takes one cell: the layer measured it so (text_width).
    end_presentation(RECT{INT(x), INT(y), INT(x + int(ansi.size()) * kCellWidth), INT(y + cell.cy)},
                     clip, false);
    long right = std::min(long(x) + long(ansi.size()) * kCellWidth, 32767L);
    RECT line{INT(x), INT(y), INT(right), INT(y + cell.cy)};
    RECT hit = intersect(line, clip);
    int row = 0;
    CellRect a = line_area(line, clip, row);
    // The next line of a static text of a tall font stands a row below its
    // last (line_height): it takes the next row.
    if (cell.cy > kCellHeight)
        for (auto it = spans_.rbegin(); it != spans_.rend(); ++it)
            if (same(it->clip, clip) && it->cy == cell.cy && it->y + kCellHeight == y) {
                row = it->row + 1;
                a = drawable(RECT{line.left, clip.top, line.right, clip.bottom}, clip);
                break;
            }
    int col = round_div(x, kCellWidth);
    const auto label = label_of(line, hit, ansi, cell);
    // A push button centres its label in pixels; the cells of the label are
    // fewer than its pixels, so it is centred again in the button's cells.
    if (label != labels_.end() && !label->beside) {
        CellRect b = to_cells(label->part);
        col = b.left + std::max((b.right - b.left - int(ansi.size())) / 2, 0);
        // Its cells may then start left of its pixels', inside the button.
        const CellRect room = drawable(label->part, clip);
        a.left = std::max(std::min(a.left, col), room.left);
        a.right = std::min(std::max(a.right, col + int(ansi.size())), room.right);
    } else if (const TextSpan *under = span_under(x, y, int(cell.cx), int(cell.cy), clip)) {
        // A text that starts inside one drawn before on its line (the selected
        // part of an edit line, drawn again over its highlight) continues that
        // text's cells, or its characters would stand one cell off and repeat.
        col = under->col + (x - under->x) / under->cx;
        a.left = under->first;
        a.right = under->last;
    }
    // The label of a radio button or check box follows its mark by one blank
    // cell: the mark takes fewer pixels than its cell, and the label's pixels
    // from there would leave it touching the mark or cut at the right.  As
    // those two cells take more than the mark's pixels, the label may also
    // take one cell past the button's right edge, inside the frame around it.
    if (label != labels_.end() && label->beside) {
        col = label->mark_end + 1;
        a.left = std::min(a.left, col);
        const CellRect room = drawable(line, line);
        a.right = std::max(a.right, std::min({a.right + 1, col + int(ansi.size()), room.right}));
    }
    if (label != labels_.end())
        labels_.erase(label);
    constexpr size_t kSpans = 64;
    if (spans_.size() >= kSpans)
        spans_.erase(spans_.begin());
    spans_.push_back(TextSpan{x, y, kCellWidth, int(cell.cx), int(cell.cy), int(ansi.size()), col,
                              row, a.left, a.right, clip});
    if (row < a.top || row >= a.bottom)
        return;
    for (size_t i = 0; i < ansi.size(); ++i) {
        int c = col + int(i);
        if (c < a.left || c >= a.right)
            continue;
        TtyCell *cur = at(c, row);
        unsigned char b = static_cast<unsigned char>(ansi[i]);
        char32_t ch = b < 0x20 ? U' ' : cp1252::to_unicode(b);
        uint32_t back = opaque ? rgb_of(bg) : cur->bg;
        // A cell keeps the look of the part beneath (dim, underline) unless
        // the text paints its own background.
        put(c, row, ch, rgb_of(fg), back, opaque ? 0 : cur->attr, hit);
    }
}

void TtyFrontEnd::draw_box(const CellRect &box, const CellRect &area, bool doubled, uint32_t fg,
                           uint32_t bg, uint8_t attr, const RECT &hit)
{
    const Box &b = doubled ? kDouble : kSingle;
    if (box.right - box.left < 2 || box.bottom - box.top < 2)
        return;
    auto edge = [&](int col, int row, char32_t ch) {
        if (col >= area.left && col < area.right && row >= area.top && row < area.bottom)
            put(col, row, ch, fg, bg, attr, hit);
    };
    for (int col = box.left + 1; col < box.right - 1; ++col) {
        edge(col, box.top, b.h);
        edge(col, box.bottom - 1, b.h);
    }
    for (int row = box.top + 1; row < box.bottom - 1; ++row) {
        edge(box.left, row, b.v);
        edge(box.right - 1, row, b.v);
    }
    edge(box.left, box.top, b.tl);
    edge(box.right - 1, box.top, b.tr);
    edge(box.left, box.bottom - 1, b.bl);
    edge(box.right - 1, box.bottom - 1, b.br);
}

// The bar takes the last line of cells inside whatever frames it (a list's
// border lies on the cells round its rows): an arrow at each end, the
// track between, and a thumb as long as the part of the lines that shows.
// Nothing to scroll, no thumb.  A click on a cell lands on the same part of
// the bar in pixels, where the window would take it: an arrow, the track on
// that side of the thumb, or the thumb.
void TtyFrontEnd::draw_scroll_bar(const PartCall &call)
{
    const RECT &r = call.r;
    const PartInfo &info = call.info;
    const bool vertical = info.part == Part::VScrollBar;
    const CellRect area = drawable(r, call.clip);
    if (area.empty())
        return;
    CellRect c = to_cells(r);
    c.left = std::max(c.left, area.left);
    c.top = std::max(c.top, area.top);
    c.right = std::clamp(c.right, c.left + 1, area.right);
    c.bottom = std::clamp(c.bottom, c.top + 1, area.bottom);
    if (vertical)
        c.left = c.right - 1;
    else
        c.top = c.bottom - 1;
    const int length = vertical ? c.bottom - c.top : c.right - c.left;
    if (length <= 0)
        return;
    // The bar in pixels, as the window manager finds a click on it.
    const int px_from = vertical ? r.top : r.left;
    const int px_length = vertical ? r.bottom - r.top : r.right - r.left;
    const int arrow = std::max(1, int(vertical ? r.right - r.left : r.bottom - r.top));
    const int px_track = px_length - 2 * arrow;
    const int span = std::max(info.range - std::max(info.page, 1), 0);  // the last position
    const int pos = std::clamp(info.pos, 0, span);
    const int px_thumb_len = std::clamp(px_track, 0, arrow);
    const int px_thumb = span > 0 ? pos * (px_track - px_thumb_len) / span : 0;
    auto hit_at = [&](int along) {
        along = std::clamp(along, 0, std::max(px_length - 1, 0));
        const int cross = vertical ? (r.left + r.right) / 2 : (r.top + r.bottom) / 2;
        const INT x = INT(vertical ? cross : px_from + along);
        const INT y = INT(vertical ? px_from + along : cross);
        return intersect(RECT{x, y, INT(x + 1), INT(y + 1)}, call.hit);
    };
    const uint8_t attr = call.dim | kAttrMark;
    auto cell_at = [&](int i, char32_t ch, int along) {
        const int col = vertical ? c.left : c.left + i;
        const int row = vertical ? c.top + i : c.top;
        put(col, row, ch, kBlack, kFace, attr, hit_at(along));
    };
    const int track = length - 2;
    int thumb = 0, first = 0;
    if (track > 0 && span > 0 && !(info.state & kDisabled)) {
        const int page = std::max(info.page, 1);
        thumb = std::clamp(track * page / info.range, 1, track);
        first = (track - thumb) * pos / span;
    }
    const int px_after = arrow + px_thumb + px_thumb_len;
    for (int i = 1; i <= track; ++i) {
        const int t = i - 1;
        if (thumb > 0 && t >= first && t < first + thumb)
            cell_at(i, U'█', arrow + px_thumb + px_thumb_len / 2);
        else if (thumb > 0 && t < first)
            cell_at(i, U'░', arrow + px_thumb / 2);
        else
            cell_at(i, U'░', thumb > 0 ? (px_after + px_length - arrow) / 2 : arrow);
    }
    cell_at(0, vertical ? U'▲' : U'◄', arrow / 2);
    if (length > 1)
        cell_at(length - 1, vertical ? U'▼' : U'►', px_length - 1 - arrow / 2);
}

// A character takes one cell whatever its font: the layer wraps, centres
// and places the caret in texts by this, so that a text fills the cells of
// its control as it fills the pixels of its window on a screen.
int TtyFrontEnd::text_width(std::string_view ansi, SIZE cell)
{
    (void)cell;
    return int(ansi.size()) * kCellWidth;
}

// The lines of a static text take one row each, whatever the font.
int TtyFrontEnd::line_height(SIZE cell)
{
    return std::min(int(cell.cy), kCellHeight);
}

// One row per part, in the order of Part: what draws it.
void TtyFrontEnd::part(const RECT &r, const PartInfo &info, const RECT &clip)
{
    struct Row {
        Part part;
        void (TtyFrontEnd::*draw)(const PartCall &call);
    };
    static constexpr Row kRows[] = {
        {Part::WindowFrame, &TtyFrontEnd::draw_frame},
        {Part::DialogFrame, &TtyFrontEnd::draw_frame},
        {Part::Border, &TtyFrontEnd::draw_border},
        {Part::PushButton, &TtyFrontEnd::draw_push_button},
        {Part::RadioButton, &TtyFrontEnd::draw_mark},
        {Part::CheckBox, &TtyFrontEnd::draw_mark},
        {Part::VScrollBar, &TtyFrontEnd::draw_scroll_bar},
        {Part::HScrollBar, &TtyFrontEnd::draw_scroll_bar},
        {Part::SysMenuBox, &TtyFrontEnd::draw_sysmenu_box},
        {Part::Selection, &TtyFrontEnd::draw_selection},
        {Part::FocusRect, &TtyFrontEnd::draw_focus_rect},
    };
    static_assert(std::size(kRows) == size_t(Part::FocusRect) + 1, "a row for every part");
    static_assert(
        [] {
            for (size_t i = 0; i < std::size(kRows); ++i)
                if (size_t(kRows[i].part) != i)
                    return false;
            return true;
        }(),
        "the rows in the order of Part");

    end_presentation(r, clip, info.part == Part::WindowFrame || info.part == Part::DialogFrame);
    // A part drawn again says its label anew.
    std::erase_if(labels_, [&](const Label &l) { return same(l.part, r); });
    const size_t row = size_t(info.part);
    if (row >= std::size(kRows))
        return;
    const PartCall call{r, info, clip, intersect(r, clip),
                        uint8_t((info.state & kDisabled) ? kAttrDim : 0)};
    (this->*kRows[row].draw)(call);
}

// The caption bar is the top line of the frame's box.
void TtyFrontEnd::draw_caption(const CellRect &box, const CellRect &a, std::string_view caption,
                               bool active, const RECT &hit)
{
    uint32_t bar = active ? kCaption : kWhite;
    uint32_t ink = active ? kWhite : kGrey;
    for (int col = box.left + 1; col < box.right - 1; ++col)
        if (col >= a.left && col < a.right && box.top >= a.top && box.top < a.bottom)
            put(col, box.top, U' ', ink, bar, 0, hit);
    if (caption.empty())
        return;
    std::u32string cap;
    for (unsigned char b : caption)
        cap += b < 0x20 ? U' ' : cp1252::to_unicode(b);
    // A window wider than the terminal centres its caption in the part
    // that shows (the view starts at its left edge).
    int right = box.right - box.left > term_cols_ ? box.left + term_cols_ : box.right - 1;
    int inner = right - box.left - 1;
    int len = std::min(int(cap.size()), std::max(inner, 0));
    int col = box.left + 1 + std::max((inner - len) / 2, 0);
    CellRect bar_area{std::max(a.left, box.left + 1), a.top, std::min(a.right, box.right - 1),
                      a.bottom};
    put_text(bar_area, col, box.top, std::u32string_view(cap).substr(0, size_t(len)), ink, bar,
             active ? kAttrBold : 0, hit);
}

void TtyFrontEnd::draw_frame(const PartCall &call)
{
    const RECT &r = call.r;
    const PartInfo &info = call.info;
    const RECT &hit = call.hit;
    std::erase_if(frames_, [&](const Frame &f) { return same(f.px, r); });
    forget_covered(r, call.clip);
    // A top-level frame is drawn over whatever lies behind it.
    CellRect a = to_cells(hit);
    CellRect box = to_cells(r);
    a.left = std::max(a.left, 0);
    a.top = std::max(a.top, 0);
    a.right = std::min(a.right, columns_);
    a.bottom = std::min(a.bottom, rows_);
    bool active = info.state & kActive;
    for (int row = a.top; row < a.bottom; ++row)
        for (int col = a.left; col < a.right; ++col)
            put(col, row, U' ', kBlack, kWhite, 0, hit);
    draw_box(box, a, info.part == Part::DialogFrame, kBlack, kWhite, 0, hit);
    draw_caption(box, a, info.caption, active, hit);
    remember(Frame{r, box, true, info.part == Part::DialogFrame, active, (info.state & kOwned) != 0,
                   std::string(info.caption)});
}

// A thin border lies on the cells just outside the first line of what the
// control shows, or that line would fall under it.
void TtyFrontEnd::draw_border(const PartCall &call)
{
    const RECT &r = call.r;
    const RECT &clip = call.clip;
    std::erase_if(frames_, [&](const Frame &f) { return same(f.px, r); });
    CellRect box = to_cells(r);
    box.left = std::min(box.left, round_div(r.left + 1, kCellWidth) - 1);
    box.top = std::min(box.top, floor_div(r.top + 7, kCellHeight) - 1);
    RECT grown{INT(box.left * kCellWidth), INT(box.top * kCellHeight), r.right, r.bottom};
    RECT gclip = clip;
    if (clip.left <= r.left)
        gclip.left = std::min(clip.left, grown.left);
    if (clip.top <= r.top)
        gclip.top = std::min(clip.top, grown.top);
    CellRect a = drawable(grown, gclip);
    draw_box(box, a, false, kBlack, kWhite, call.dim, call.hit);
    remember(Frame{r, box, false, false, false, false, {}});
}

void TtyFrontEnd::draw_push_button(const PartCall &call)
{
    const RECT &r = call.r;
    const PartInfo &info = call.info;
    const RECT &hit = call.hit;
    CellRect a = drawable(r, call.clip);
    CellRect c = to_cells(r);
    // The focused button is underlined all along: its text keeps the look.
    uint8_t attr = call.dim | ((info.state & kPressed) ? kAttrReverse : 0) |
                   ((info.state & kFocused) ? kAttrUnderline : 0);
    for (int row = c.top; row < c.bottom; ++row)
        for (int col = c.left; col < c.right; ++col)
            if (col >= a.left && col < a.right && row >= a.top && row < a.bottom)
                put(col, row, U' ', kBlack, kFace, attr, hit);
    // The brackets stand on the button's middle line; the default
    // button has doubled ones.
    int row = middle_row(r, c);
    bool marked = info.state & kDefault;
    uint8_t battr = attr | kAttrMark | (marked ? kAttrBold : 0);
    put_text(a, c.left, row, marked ? U"<<" : U"<", kBlack, kFace, battr, hit);
    put_text(a, c.right - (marked ? 2 : 1), row, marked ? U">>" : U">", kBlack, kFace, battr, hit);
    add_label(Label{r, std::string(info.caption), false, 0});
}

// A radio button's or check box's mark takes one cell, so that the
// control's label has the cells after it.
void TtyFrontEnd::draw_mark(const PartCall &call)
{
    const RECT &r = call.r;
    const PartInfo &info = call.info;
    CellRect a = drawable(r, call.clip);
    CellRect c = to_cells(r);
    bool radio = info.part == Part::RadioButton;
    bool checked = info.state & kChecked;
    char32_t mark = radio ? (checked ? U'●' : U'○') : (checked ? U'☒' : U'☐');
    int row = middle_row(r, c);
    CellRect wide = a;
    wide.right = std::max(a.right, std::min(a.left + 1, columns_));
    if (wide.bottom <= wide.top)
        return;
    TtyCell *under = at(c.left, row);
    put_text(wide, c.left, row, std::u32string_view(&mark, 1), kBlack, under ? under->bg : kWhite,
             call.dim | kAttrMark, call.hit);
    add_label(Label{r, std::string(info.caption), true, c.left + 1});
}

void TtyFrontEnd::draw_sysmenu_box(const PartCall &call)
{
    CellRect a = drawable(call.r, call.clip);
    CellRect c = to_cells(call.r);
    int row = middle_row(call.r, c);
    // It stands on the caption line of its window's frame, wherever the
    // frame's edge and the box's middle fall among the rows.
    for (auto it = frames_.rbegin(); it != frames_.rend(); ++it)
        if (it->window && contains(it->px, call.r)) {
            row = it->cells.top;
            break;
        }
    CellRect wide = a;
    wide.top = std::min(wide.top, row);
    wide.bottom = std::max(wide.bottom, row + 1);
    wide.right = std::max(a.right, a.left + 3);
    put_text(wide, std::max(c.left, a.left), row, U"[-]", kBlack, kFace, call.dim, call.hit);
}

void TtyFrontEnd::draw_selection(const PartCall &call)
{
    const RECT &r = call.r;
    const RECT &clip = call.clip;
    CellRect a = drawable(r, clip);
    // The highlight of a line of a tall font stands on the row of its text.
    if (r.bottom - r.top > kCellHeight) {
        int line_row = 0;
        a = line_area(r, clip, line_row);
        a.top = std::max(a.top, line_row);
        a.bottom = std::min(a.bottom, line_row + 1);
    }
    // A highlight over part of a text takes the cells of those characters.
    if (const TextSpan *t = span_under(r.left, r.top, 1, r.bottom - r.top, clip, true)) {
        if (r.right <= t->x + t->length * t->cx && (r.left - t->x) % t->cx == 0 &&
            (r.right - t->x) % t->cx == 0) {
            a.top = std::max(a.top, t->row);
            a.bottom = std::min(a.bottom, t->row + 1);
            a.left = std::max(t->first, t->col + (r.left - t->x) / t->cx);
            a.right = std::min(t->last, t->col + (r.right - t->x) / t->cx);
        }
    }
    for (int row = a.top; row < a.bottom; ++row)
        for (int col = a.left; col < a.right; ++col)
            put(col, row, U' ', kWhite, kHighlight, 0, call.hit);
}

// Around the text drawn last: its cells, wherever they were placed.
void TtyFrontEnd::draw_focus_rect(const PartCall &call)
{
    const RECT &r = call.r;
    CellRect a = drawable(r, call.clip);
    if (!spans_.empty()) {
        const TextSpan &t = spans_.back();
        if (t.x == r.left + 1 && t.y == r.top && t.x + t.length * t.cx == r.right - 1) {
            a = CellRect{std::max(t.first, t.col), t.row, std::min(t.last, t.col + t.length),
                         t.row + 1};
        }
    }
    for (int row = a.top; row < a.bottom; ++row)
        for (int col = a.left; col < a.right; ++col)
            if (TtyCell *cell = at(col, row))
                cell->attr |= kAttrUnderline;
}

// Labels that nothing claimed stay known; the oldest of very many go.
void TtyFrontEnd::add_label(Label label)
{
    constexpr size_t kLabels = 64;
    if (label.text.empty() || empty(label.part))
        return;
    if (labels_.size() >= kLabels)
        labels_.erase(labels_.begin());
    labels_.push_back(std::move(label));
}

// Half blocks: each cell shows two pixels one above the other, the upper
// half (U+2580) in the foreground colour and the lower in the background.
// A cell's two halves are about square on a terminal, so the picture is
// fitted into the cells with its aspect kept and centred; what it does not
// cover stays as it was.  A rectangle larger than the terminal is fitted
// into the part of it that the terminal shows.
void TtyFrontEnd::picture(const RECT &r, const uint32_t *pixels, int width, int height,
                          const RECT &clip)
{
    if (!pixels || width <= 0 || height <= 0)
        return;
    end_presentation(r, clip, false);
    forget_covered(r, clip);
    CellRect a = drawable(r, clip);
    CellRect box = to_cells(r);
    POINT view = view_origin();
    CellRect shown{int(view.x), int(view.y), int(view.x) + term_cols_, int(view.y) + term_rows_};
    if (box.right - box.left > term_cols_ || box.bottom - box.top > term_rows_) {
        box.left = std::max(box.left, shown.left);
        box.top = std::max(box.top, shown.top);
        box.right = std::min(box.right, shown.right);
        box.bottom = std::min(box.bottom, shown.bottom);
    }
    const RECT hit = intersect(r, clip);
    fit_picture(box, a, pixels, width, height, hit);
    if (empty(hit))
        return;
    for (auto it = frames_.rbegin(); it != frames_.rend(); ++it)
        if (contains(it->px, hit)) {
            if (it->window && it->owned && !it->dialog)
                present(*it, pixels, width, height, hit);
            break;
        }
}

void TtyFrontEnd::fit_picture(const CellRect &box, const CellRect &a, const uint32_t *pixels,
                              int width, int height, const RECT &hit)
{
    int cols = box.right - box.left, halves = 2 * (box.bottom - box.top);
    if (cols <= 0 || halves <= 0)
        return;
    // Output size in half cells, aspect kept.
    int out_w = cols, out_h = int((long(height) * cols + width / 2) / width);
    if (out_h > halves) {
        out_h = halves;
        out_w = int((long(width) * halves + height / 2) / height);
    }
    out_w = std::clamp(out_w, 1, cols);
    out_h = std::clamp(out_h, 1, halves);
    int off_x = box.left + (cols - out_w) / 2;
    int off_y = 2 * box.top + (halves - out_h) / 2;  // in half cells
    // The mean colour of the source pixels under output pixel (ox, oy);
    // false when they are all transparent.
    auto sample = [&](int ox, int oy, uint32_t &out) {
        if (ox < 0 || oy < 0 || ox >= out_w || oy >= out_h)
            return false;
        int x0 = int(long(ox) * width / out_w),
            x1 = std::max(int(long(ox + 1) * width / out_w), x0 + 1);
        int y0 = int(long(oy) * height / out_h),
            y1 = std::max(int(long(oy + 1) * height / out_h), y0 + 1);
        unsigned long sr = 0, sg = 0, sb = 0, n = 0;
        for (int y = y0; y < y1 && y < height; ++y)
            for (int x = x0; x < x1 && x < width; ++x) {
                uint32_t p = pixels[size_t(y) * size_t(width) + size_t(x)];
                if ((p >> 24) == 0)
                    continue;
                sr += (p >> 16) & 0xFF;
                sg += (p >> 8) & 0xFF;
                sb += p & 0xFF;
                ++n;
            }
        if (n == 0)
            return false;
        out = uint32_t(((sr / n) << 16) | ((sg / n) << 8) | (sb / n));
        return true;
    };

    for (int row = std::max(a.top, box.top); row < std::min(a.bottom, box.bottom); ++row)
        for (int col = std::max(a.left, off_x); col < std::min(a.right, off_x + out_w); ++col) {
            TtyCell *cell = at(col, row);
            uint32_t top = 0, bottom = 0;
            bool has_top = sample(col - off_x, 2 * row - off_y, top);
            bool has_bottom = sample(col - off_x, 2 * row + 1 - off_y, bottom);
            if (!has_top && !has_bottom)
                continue;
            // A transparent half shows what was there: the cell's background.
            if (!has_top)
                top = cell->bg;
            if (!has_bottom)
                bottom = cell->bg;
            put(col, row, U'▀', top, bottom, kAttrPicture, hit);
        }
}

// The view becomes the presented window: its frame round the view's edge,
// the caption and the system-menu box on the top line, the picture as large
// as the rest allows.  A click anywhere on it lands on the picture.
void TtyFrontEnd::present(const Frame &frame, const uint32_t *pixels, int width, int height,
                          const RECT &hit)
{
    const POINT v = view_origin();
    const CellRect view{std::max(int(v.x), 0), std::max(int(v.y), 0),
                        std::min(int(v.x) + term_cols_, columns_),
                        std::min(int(v.y) + term_rows_, rows_)};
    if (view.right - view.left < 3 || view.bottom - view.top < 3)
        return;
    // Drawn with the grid's own calls into a copy of it.
    std::vector<TtyCell> grid = cells_;
    std::swap(cells_, grid);
    for (int row = view.top; row < view.bottom; ++row)
        for (int col = view.left; col < view.right; ++col)
            put(col, row, U' ', kWhite, kBlack, 0, hit);
    draw_box(view, view, false, kBlack, kWhite, 0, hit);
    draw_caption(view, view, frame.caption, frame.active, hit);
    put_text(view, view.left + 1, view.top, U"[-]", kBlack, kFace, 0, hit);
    const CellRect inner{view.left + 1, view.top + 1, view.right - 1, view.bottom - 1};
    // A terminal that shows pixels gets the picture over blank cells.
    if (graphics_ == TerminalGraphics::None)
        fit_picture(inner, inner, pixels, width, height, hit);
    std::swap(cells_, grid);
    if (presented_.shown)
        picture_gone_ = true;
    presented_ = Presentation{};
    presented_.on = true;
    presented_.px = frame.px;
    presented_.view = view;
    presented_.cells = std::move(grid);
    if (graphics_ != TerminalGraphics::None) {
        presented_.pixels.assign(pixels, pixels + size_t(width) * size_t(height));
        presented_.width = width;
        presented_.height = height;
        presented_.inner = inner;
    }
}

// A presentation lasts while its window is the one on top: it ends when a
// top-level frame other than its own meets the window, or when something
// drawn there reaches beyond it (the windows behind painting again once it
// has gone, or over it once it is no longer on top).
void TtyFrontEnd::end_presentation(const RECT &r, const RECT &clip, bool frame)
{
    if (!presented_.on)
        return;
    const RECT e = intersect(r, clip);
    if (frame ? (empty(intersect(r, presented_.px)) || same(r, presented_.px))
              : (empty(intersect(e, presented_.px)) || contains(presented_.px, e)))
        return;
    if (presented_.shown)
        picture_gone_ = true;
    presented_ = Presentation{};
}

const TtyCell &TtyFrontEnd::cell(int col, int row) const
{
    const CellRect &v = presented_.view;
    if (presented_.on && col >= v.left && col < v.right && row >= v.top && row < v.bottom)
        return presented_.cells[size_t(row) * size_t(columns_) + size_t(col)];
    return cells_[size_t(row) * size_t(columns_) + size_t(col)];
}

const TtyFrontEnd::TextSpan *TtyFrontEnd::span_under(int x, int y, int cx, int cy, const RECT &clip,
                                                     bool at_start) const
{
    for (auto it = spans_.rbegin(); it != spans_.rend(); ++it)
        if (same(it->clip, clip) && it->y == y && it->cy == cy && (cx == 1 || it->font_cx == cx) &&
            (x > it->x || (at_start && x == it->x)) && x < it->x + it->length * it->cx)
            return &*it;
    return nullptr;
}

// The caret stands between characters of a text, whose cells are fewer than
// its pixels: it goes to the cell of the character at its pixel position
// in the text drawn there last.
void TtyFrontEnd::caret(bool visible, int x, int y, int height)
{
    caret_visible_ = visible;
    caret_ = POINT{INT(round_div(x, kCellWidth)), INT(floor_div(y + height / 2, kCellHeight))};
    for (auto it = spans_.rbegin(); it != spans_.rend(); ++it)
        if (y + height / 2 >= it->y && y + height / 2 < it->y + it->cy && x >= it->x &&
            x <= it->x + it->length * it->cx) {
            caret_ = POINT{INT(it->col + (x - it->x + it->cx / 2) / it->cx), INT(it->row)};
            break;
        }
}

std::string TtyFrontEnd::row_text(int row) const
{
    std::string out;
    if (row < 0 || row >= rows_)
        return out;
    for (int col = 0; col < columns_; ++col) {
        char32_t ch = cell(col, row).ch;
        char buf[4];
        int n = 0;
        if (ch < 0x80) {
            buf[n++] = char(ch);
        } else if (ch < 0x800) {
            buf[n++] = char(0xC0 | (ch >> 6));
            buf[n++] = char(0x80 | (ch & 0x3F));
        } else if (ch < 0x10000) {
            buf[n++] = char(0xE0 | (ch >> 12));
            buf[n++] = char(0x80 | ((ch >> 6) & 0x3F));
            buf[n++] = char(0x80 | (ch & 0x3F));
        } else {
            buf[n++] = char(0xF0 | (ch >> 18));
            buf[n++] = char(0x80 | ((ch >> 12) & 0x3F));
            buf[n++] = char(0x80 | ((ch >> 6) & 0x3F));
            buf[n++] = char(0x80 | (ch & 0x3F));
        }
        out.append(buf, size_t(n));
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

const TtyFrontEnd::Frame *TtyFrontEnd::active_frame() const
{
    for (auto it = frames_.rbegin(); it != frames_.rend(); ++it)
        if (it->window && it->active)
            return &*it;
    return nullptr;
}

void TtyFrontEnd::set_terminal_size(int columns, int rows)
{
    term_cols_ = std::max(columns, 1);
    term_rows_ = std::max(rows, 1);
}

// The view centres the main window (the largest top-level window that has
// no owner, the book's) where the terminal is larger than it, else shows it
// from its top left; from there it moves only as far as it must to show
// the active window whole.  A window larger than the terminal shows its top
// left part.  Cells of the view beyond the screen are blank.
POINT TtyFrontEnd::view_origin() const
{
    POINT v{0, 0};
    const Frame *main = nullptr;
    auto area = [](const CellRect &c) { return long(c.right - c.left) * long(c.bottom - c.top); };
    for (const Frame &f : frames_)
        if (f.window && !f.owned && (!main || area(f.cells) > area(main->cells)))
            main = &f;
    const Frame *active = active_frame();
    if (!main)
        main = active;
    if (!main)
        return v;
    auto axis = [](int lo, int hi, int size, const Frame *shown, int shown_lo, int shown_hi) {
        int o = hi - lo <= size ? lo - (size - (hi - lo)) / 2 : lo;
        if (shown) {
            if (shown_hi > o + size)
                o = shown_hi - size;
            if (shown_lo < o)
                o = shown_lo;
        }
        // Only a window smaller than the terminal leaves it blank beyond
        // the screen's top left.
        return hi - lo <= size ? o : std::max(o, 0);
    };
    v.x = INT(axis(main->cells.left, main->cells.right, term_cols_, active,
                   active ? active->cells.left : 0, active ? active->cells.right : 0));
    v.y = INT(axis(main->cells.top, main->cells.bottom, term_rows_, active,
                   active ? active->cells.top : 0, active ? active->cells.bottom : 0));
    return v;
}

POINT TtyFrontEnd::pixel_of_cell(int col, int row) const
{
    POINT v = view_origin();
    int c = v.x + col, r = v.y + row;
    if (c >= 0 && r >= 0 && c < columns_ && r < rows_) {
        const TtyCell &cl = cell(c, r);
        if (cl.hit_x >= 0 && cl.hit_y >= 0)
            return POINT{INT(cl.hit_x), INT(cl.hit_y)};
    }
    return POINT{INT(c * kCellWidth), INT(r * kCellHeight)};
}

char32_t monochrome_cell(uint32_t upper, uint32_t lower, int col, int row)
{
    static constexpr int kBayer[4][4] = {
        {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // A half is ink (the terminal's text colour) as far as its pixel is
    // dark, by brightness as the eye weighs the primaries: a drawing on
    // white stands in ink on the terminal's own background, whichever of
    // the two is the lighter.
    auto lit = [&](uint32_t rgb, int y) {
        const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
        const int luma = (299 * r + 587 * g + 114 * b) / 1000;
        return luma * 16 < kBayer[y & 3][col & 3] * 256 + 128;
    };
    const bool top = lit(upper, 2 * row), bottom = lit(lower, 2 * row + 1);
    return top ? (bottom ? U'█' : U'▀') : (bottom ? U'▄' : U' ');
}

int palette_index(uint32_t rgb, ColourDepth depth)
{
    int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    switch (depth) {
    case ColourDepth::Direct:
        return int(rgb & 0xFFFFFF);
    case ColourDepth::Basic8:
        if (r == g && g == b)
            return r > 0x90 ? 7 : 0;
        return (r > 0x60 ? 1 : 0) | (g > 0x60 ? 2 : 0) | (b > 0x60 ? 4 : 0);
    case ColourDepth::Cube256:
        break;
    }
    static constexpr int levels[6] = {0, 95, 135, 175, 215, 255};
    auto level = [](int v) {
        int best = 0;
        for (int i = 1; i < 6; ++i)
            if (std::abs(levels[i] - v) < std::abs(levels[best] - v))
                best = i;
        return best;
    };
    int lr = level(r), lg = level(g), lb = level(b);
    auto dist = [&](int cr, int cg, int cb) {
        return (cr - r) * (cr - r) + (cg - g) * (cg - g) + (cb - b) * (cb - b);
    };
    int cube = 16 + 36 * lr + 6 * lg + lb;
    int cube_d = dist(levels[lr], levels[lg], levels[lb]);
    int grey = std::clamp(((r + g + b) / 3 - 8 + 5) / 10, 0, 23);
    int gv = 8 + 10 * grey;
    return dist(gv, gv, gv) < cube_d ? 232 + grey : cube;
}

}  // namespace win16
