// The Windows 3.1 look, drawn into the frame: every pixel of the screen
// comes from here, whichever presenter shows it.
#include "raster.h"

#include "glyphs.h"

#include <windows.h>

#include <algorithm>
#include <cmath>

namespace win16 {

namespace {

constexpr int kCaptionHeight = 20;
constexpr int kSystemCellHeight = 16;

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kFace = 0xC0C0C0;    // button faces, the scroll bar, the system-menu box
constexpr uint32_t kShadow = 0x808080;  // button shadows
constexpr uint32_t kNavy = 0x000080;    // the active caption and the selection

uint32_t rgb_of(COLORREF c)
{
    return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
}

RECT rect(int left, int top, int right, int bottom)
{
    return RECT{INT(left), INT(top), INT(right), INT(bottom)};
}

RECT intersect(const RECT &a, const RECT &b)
{
    RECT r = rect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                  std::min(a.bottom, b.bottom));
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

bool empty(const RECT &r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

const raster::Font &font_of(bool system)
{
    return system ? raster::kSystemFont : raster::kDialogFont;
}

// A text ends at its first NUL, as a C string would.
std::string_view up_to_nul(std::string_view ansi)
{
    return ansi.substr(0, ansi.find('\0'));
}

// The glyph of byte i of a text: a soft hyphen shows only as its last
// character, as FreeType's shaping through SDL2_ttf has it.
const raster::Glyph &glyph_at(const raster::Font &font, std::string_view text, size_t i)
{
    static constexpr raster::Glyph kNone{0, 0, 0};
    const unsigned char c = static_cast<unsigned char>(text[i]);
    return c == 0xAD && i + 1 < text.size() ? kNone : font.glyphs[c];
}

int width_in(const raster::Font &font, std::string_view ansi)
{
    const std::string_view text = up_to_nul(ansi);
    int w = 0;
    for (size_t i = 0; i < text.size(); ++i)
        w += glyph_at(font, text, i).advance;
    return w;
}

}  // namespace

Raster::Raster() : frame_(size_t(kWidth) * kHeight, 0xFF000000u) {}

void Raster::set_clip(const RECT &clip)
{
    clip_ = intersect(clip, rect(0, 0, kWidth, kHeight));
}

void Raster::fill_rgb(const RECT &r, uint32_t rgb)
{
    const RECT f = intersect(r, clip_);
    if (empty(r) || empty(f))
        return;
    for (int y = f.top; y < f.bottom; ++y)
        std::fill_n(frame_.data() + size_t(y) * kWidth + f.left, f.right - f.left,
                    0xFF000000u | rgb);
}

void Raster::frame_rgb(const RECT &r, uint32_t rgb, int thickness)
{
    for (int i = 0; i < thickness; ++i) {
        const RECT in = rect(r.left + i, r.top + i, r.right - i, r.bottom - i);
        fill_rgb(rect(in.left, in.top, in.right, in.top + 1), rgb);
        fill_rgb(rect(in.left, in.bottom - 1, in.right, in.bottom), rgb);
        fill_rgb(rect(in.left, in.top, in.left + 1, in.bottom), rgb);
        fill_rgb(rect(in.right - 1, in.top, in.right, in.bottom), rgb);
    }
}

// One pixel, inside the clip rectangle only.
uint32_t *Raster::at(int x, int y)
{
    if (x < clip_.left || y < clip_.top || x >= clip_.right || y >= clip_.bottom)
        return nullptr;
    return frame_.data() + size_t(y) * kWidth + x;
}

void Raster::dot(int x, int y, uint32_t rgb)
{
    if (uint32_t *p = at(x, y))
        *p = 0xFF000000u | rgb;
}

void Raster::invert(int x, int y)
{
    if (uint32_t *p = at(x, y))
        *p ^= 0x00FFFFFFu;
}

// Every other pixel of a rectangle's edge inverted, so that it shows on any
// colour, and drawn twice it is gone.
void Raster::focus_rect(const RECT &r)
{
    for (int x = r.left; x < r.right; ++x) {
        if ((x - r.left) % 2 == 0) {
            invert(x, r.top);
            invert(x, r.bottom - 1);
        }
    }
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        if ((y - r.top) % 2 == 0) {
            invert(r.left, y);
            invert(r.right - 1, y);
        }
    }
}

// The glyphs side by side from (x, y), their top left, in the text's colour;
// what lies between their strokes is left as it was.
void Raster::draw_text(int x, int y, std::string_view ansi, bool system, uint32_t rgb)
{
    const raster::Font &font = font_of(system);
    const std::string_view text = up_to_nul(ansi);
    for (size_t i = 0; i < text.size(); ++i) {
        const raster::Glyph &g = glyph_at(font, text, i);
        const char *bits = font.bits + g.offset;
        for (int gy = 0; gy < font.height && g.width > 0; ++gy)
            for (int gx = 0; gx < g.width; ++gx)
                if (bits[gy * g.width + gx] == '1')
                    dot(x + gx, y + gy, rgb);
        x += g.advance;
    }
}

// A frame: a black line round it; a thick one is a band between two black
// lines, of the caption's colour round a dialog, grey round a window that
// can be sized.  A caption bar, when the window has a title, sits at its
// top with the title centred in the system font.
void Raster::draw_frame(const RECT &r, const PartInfo &info)
{
    const bool active = info.state & kActive;
    const bool dialog = info.part == Part::DialogFrame;
    const uint32_t band = active ? kNavy : kWhite;
    const int t = std::max(info.frame, 1);
    if (active) {
        active_is_dialog_ = dialog;
        active_is_owned_ = info.state & kOwned;
    }
    frame_rgb(r, kBlack);
    if (t > 2) {
        frame_rgb(rect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1), dialog ? band : kFace,
                  t - 2);
        frame_rgb(rect(r.left + t - 1, r.top + t - 1, r.right - t + 1, r.bottom - t + 1), kBlack);
    }
    if (info.part == Part::WindowFrame || !info.caption.empty()) {
        const RECT bar = rect(r.left + t, r.top + t, r.right - t, r.top + t + kCaptionHeight - 1);
        fill_rgb(bar, band);
        fill_rgb(rect(bar.left, bar.bottom, bar.right, bar.bottom + 1), kBlack);
        const int w = width_in(raster::kSystemFont, info.caption);
        const int x = bar.left + (bar.right - bar.left - w) / 2;
        const int y = bar.top + (bar.bottom - bar.top - raster::kSystemFont.height) / 2;
        const RECT outer = clip_;
        clip_ = intersect(outer, bar);
        draw_text(x, y, info.caption, true, active ? kWhite : kBlack);
        clip_ = outer;
    }
}

// The grey box with a bar, white with a black edge, across its middle.
void Raster::draw_sysmenu_box(const RECT &r)
{
    fill_rgb(r, kFace);
    fill_rgb(rect(r.right - 1, r.top, r.right, r.bottom), kBlack);
    const int w = r.right - r.left, h = r.bottom - r.top;
    const RECT bar = rect(r.left + w / 4, r.top + h / 2 - 2, r.right - w / 4, r.top + h / 2 + 1);
    fill_rgb(bar, kWhite);
    frame_rgb(rect(bar.left - 1, bar.top - 1, bar.right + 1, bar.bottom + 1), kBlack);
    fill_rgb(rect(bar.left + 1, bar.bottom + 1, bar.right + 2, bar.bottom + 2), kShadow);
}

// Grey face, a black edge with its corners cut (two pixels thick on the
// default button), white light at the top left and a grey shadow at the
// bottom right, which a pressed button turns into a shadow at the top left.
void Raster::draw_push_button(const RECT &r, const PartInfo &info)
{
    const int edge = (info.state & kDefault) ? 2 : 1;
    fill_rgb(r, kFace);
    frame_rgb(r, kBlack, edge);
    for (int x : {int(r.left), r.right - 1})
        for (int y : {int(r.top), r.bottom - 1})
            dot(x, y, kFace);
    const RECT in = rect(r.left + edge, r.top + edge, r.right - edge, r.bottom - edge);
    if (info.state & kPressed) {
        fill_rgb(rect(in.left, in.top, in.right, in.top + 1), kShadow);
        fill_rgb(rect(in.left, in.top, in.left + 1, in.bottom), kShadow);
    } else {
        fill_rgb(rect(in.left, in.top, in.right - 1, in.top + 1), kWhite);
        fill_rgb(rect(in.left, in.top, in.left + 1, in.bottom - 1), kWhite);
        fill_rgb(rect(in.left, in.bottom - 2, in.right, in.bottom), kShadow);
        fill_rgb(rect(in.right - 2, in.top, in.right, in.bottom), kShadow);
        fill_rgb(rect(in.left + 1, in.bottom - 2, in.left + 2, in.bottom - 1), kWhite);
    }
    if (info.state & kFocused) {
        focus_pending_ = true;
        focus_button_ = r;
    }
}

// A radio button's circle, with its dot when checked; a check box's
// square, with its cross.
void Raster::draw_mark(const RECT &r, const PartInfo &info)
{
    const int size = std::min(r.right - r.left, r.bottom - r.top) - 1;
    const uint32_t ink = (info.state & kDisabled) ? kShadow : kBlack;
    if (info.part == Part::CheckBox) {
        const RECT box = rect(r.left, r.top, r.left + size, r.top + size);
        fill_rgb(box, kWhite);
        frame_rgb(box, ink);
        if (info.state & kChecked)
            for (int i = 2; i < size - 2; ++i) {
                dot(r.left + i, r.top + i, ink);
                dot(r.left + size - 1 - i, r.top + i, ink);
            }
        return;
    }
    const double c = (size - 1) / 2.0, outer = size / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double d = std::sqrt((x - c) * (x - c) + (y - c) * (y - c));
            if (d >= outer)
                continue;
            uint32_t colour = kWhite;
            if (d >= outer - 1.2)
                colour = ink;
            else if ((info.state & kChecked) && d < outer / 2.2)
                colour = ink;
            dot(r.left + x, r.top + y, colour);
        }
}

// A small triangle pointing along the bar, in an arrow button.
void Raster::draw_arrow(const RECT &box, bool vertical, bool forward, bool disabled)
{
    fill_rgb(box, kFace);
    frame_rgb(box, kBlack);
    const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    const uint32_t ink = disabled ? kShadow : kBlack;
    for (int i = 0; i < 4; ++i) {
        // The tip (i = 0) points the way the button scrolls: up or left for
        // the first button, down or right for the second.
        const int along = forward ? 1 - i : i - 2;
        for (int j = -i; j <= i; ++j) {
            if (vertical)
                dot(cx + j, cy + along, ink);
            else
                dot(cx + along, cy + j, ink);
        }
    }
}

void Raster::draw_scroll_bar(const RECT &r, const PartInfo &info)
{
    const bool vertical = info.part == Part::VScrollBar;
    const bool disabled = info.state & kDisabled;
    fill_rgb(r, kFace);
    frame_rgb(r, kBlack);
    const int length = vertical ? r.bottom - r.top : r.right - r.left;
    const int thick = vertical ? r.right - r.left : r.bottom - r.top;
    auto box = [&](int from, int size) {
        return vertical ? rect(r.left, r.top + from, r.right, r.top + from + size)
                        : rect(r.left + from, r.top, r.left + from + size, r.bottom);
    };
    draw_arrow(box(0, thick), vertical, false, disabled);
    draw_arrow(box(length - thick, thick), vertical, true, disabled);
    const int track = length - 3 * thick;
    if (disabled || info.range <= 1 || track < 0)
        return;
    const int last = std::max(1, info.range - std::max(info.page, 1));
    const int pos = std::clamp(info.pos, 0, last);
    const RECT thumb = box(thick + track * pos / last, thick);
    fill_rgb(thumb, kFace);
    frame_rgb(thumb, kBlack);
    const RECT in = rect(thumb.left + 1, thumb.top + 1, thumb.right - 1, thumb.bottom - 1);
    fill_rgb(rect(in.left, in.top, in.right, in.top + 1), kWhite);
    fill_rgb(rect(in.left, in.top, in.left + 1, in.bottom), kWhite);
    fill_rgb(rect(in.left, in.bottom - 1, in.right, in.bottom), kShadow);
    fill_rgb(rect(in.right - 1, in.top, in.right, in.bottom), kShadow);
}

void Raster::fill(const RECT &r, COLORREF colour, const RECT &clip)
{
    set_clip(clip);
    fill_rgb(r, rgb_of(colour));
}

void Raster::text(int x, int y, std::string_view ansi, SIZE cell, COLORREF fg, COLORREF bg,
                  bool opaque, const RECT &clip)
{
    const bool system = cell.cy >= kSystemCellHeight;
    const int w = ansi.empty() ? 0 : width_in(font_of(system), ansi);
    set_clip(clip);
    if (opaque)
        fill_rgb(rect(x, y, x + w, y + cell.cy), rgb_of(bg));
    draw_text(x, y, ansi, system, rgb_of(fg));
    if (focus_pending_) {
        focus_pending_ = false;
        const RECT &b = focus_button_;
        if (x >= b.left && x + w <= b.right && y >= b.top && y + cell.cy <= b.bottom)
            focus_rect(rect(std::max(x - 2, b.left + 3), std::max(y - 1, b.top + 3),
                            std::min(x + w + 2, b.right - 3),
                            std::min(y + cell.cy + 1, b.bottom - 3)));
    }
}

int Raster::text_width(std::string_view ansi, SIZE cell)
{
    return width_in(font_of(cell.cy >= kSystemCellHeight), ansi);
}

void Raster::part(const RECT &r, const PartInfo &info, const RECT &clip)
{
    focus_pending_ = false;
    set_clip(clip);
    switch (info.part) {
    case Part::WindowFrame:
    case Part::DialogFrame:
        draw_frame(r, info);
        break;
    case Part::Border:
        frame_rgb(r, (info.state & kDisabled) ? kShadow : kBlack);
        break;
    case Part::PushButton:
        draw_push_button(r, info);
        break;
    case Part::RadioButton:
    case Part::CheckBox:
        draw_mark(r, info);
        break;
    case Part::VScrollBar:
    case Part::HScrollBar:
        draw_scroll_bar(r, info);
        break;
    case Part::SysMenuBox:
        draw_sysmenu_box(r);
        break;
    case Part::Selection:
        fill_rgb(r, kNavy);
        break;
    case Part::FocusRect:
        focus_rect(r);
        break;
    }
}

// Each pixel of `r` takes the source pixel it falls on (nearest neighbour);
// a transparent one leaves the frame as it was.
void Raster::picture(const RECT &r, const uint32_t *pixels, int width, int height, const RECT &clip)
{
    if (width <= 0 || height <= 0 || empty(r))
        return;
    set_clip(clip);
    const int w = r.right - r.left, h = r.bottom - r.top;
    // Only the pixels that can show are looked at, however large `r` is.
    const RECT shown = intersect(intersect(r, clip_), rect(0, 0, kWidth, kHeight));
    if (empty(shown))
        return;
    // The source column of each column shown, worked out once.
    std::vector<int> column(size_t(shown.right - shown.left));
    for (int x = shown.left; x < shown.right; ++x)
        column[size_t(x - shown.left)] = int(long(x - r.left) * width / w);
    for (int y = shown.top; y < shown.bottom; ++y) {
        const uint32_t *row = pixels + size_t(long(y - r.top) * height / h) * size_t(width);
        uint32_t *d = frame_.data() + size_t(y) * kWidth + shown.left;
        for (size_t i = 0; i < column.size(); ++i) {
            const uint32_t p = row[column[i]];
            if (p >> 24 != 0)
                d[i] = 0xFF000000u | (p & 0xFFFFFFu);
        }
    }
}

void Raster::caret(bool visible, int x, int y, int height)
{
    caret_visible_ = visible;
    caret_x_ = x;
    caret_y_ = y;
    caret_height_ = height;
}

uint32_t Raster::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight)
        return 0;
    return frame_[size_t(y) * kWidth + x] & 0xFFFFFFu;
}

uint32_t Raster::shown_pixel(int x, int y) const
{
    if (caret_visible_ && x == caret_x_ && y >= caret_y_ && y < caret_y_ + caret_height_)
        return kBlack;
    return pixel(x, y);
}

}  // namespace win16
