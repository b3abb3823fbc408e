// GDI: stock and solid brushes, the two fixed-pitch fonts, device contexts,
// text, rectangles, pictures and the parts of the look.  Everything is drawn
// through the front end, in screen pixels, clipped to what the DC may touch.
#include "private.h"

#include <win16/frontend.h>

#include <algorithm>
#include <map>

namespace win16::gdi {
namespace {

// NullBrush is a kind of its own because its colour field, 0, would otherwise read as black.
enum class Kind { Brush, NullBrush, Font };

struct Object {
    Kind kind;
    COLORREF colour = 0;  // brushes
    SIZE cell{};          // fonts
    bool stock = false;
};

// Stock objects have fixed handles; created brushes come after them.
constexpr HGDIOBJ kStockBase = 0x3F00;
constexpr HGDIOBJ kSystemFont = kStockBase + SYSTEM_FONT;
// Lies outside what GetStockObject accepts, so it is handed out through dialog_font.
constexpr HGDIOBJ kDialogFont = kStockBase + 0x20;
// Room for 8192 brushes and 4096 DCs. The ranges do not overlap, so a DC handle is not found among
// the objects, nor an object among the DCs.
constexpr HGDIOBJ kFirstCreated = 0x4000, kLastCreated = 0x5FFF;
constexpr HDC kFirstDc = 0x6000, kLastDc = 0x6FFF;

std::map<HGDIOBJ, Object> make_stock()
{
    std::map<HGDIOBJ, Object> m;
    m[kStockBase + WHITE_BRUSH] = Object{Kind::Brush, RGB(255, 255, 255), {}, true};
    m[kStockBase + LTGRAY_BRUSH] = Object{Kind::Brush, RGB(192, 192, 192), {}, true};
    m[kStockBase + GRAY_BRUSH] = Object{Kind::Brush, RGB(128, 128, 128), {}, true};
    m[kStockBase + DKGRAY_BRUSH] = Object{Kind::Brush, RGB(64, 64, 64), {}, true};
    m[kStockBase + BLACK_BRUSH] = Object{Kind::Brush, RGB(0, 0, 0), {}, true};
    m[kStockBase + NULL_BRUSH] = Object{Kind::NullBrush, 0, {}, true};
    m[kSystemFont] = Object{Kind::Font, 0, SIZE{8, 16}, true};
    m[kDialogFont] = Object{Kind::Font, 0, SIZE{6, 13}, true};
    return m;
}

// Built at the first call, so the stock objects exist before any lookup, whatever the order of
// static initialisation.
std::map<HGDIOBJ, Object> &objects()
{
    static std::map<HGDIOBJ, Object> m = make_stock();
    return m;
}

// Where the search for a free handle starts, not a handle known to be free.
HGDIOBJ g_next_object = kFirstCreated;

// The initial values are the state of a new DC; make_dc fills in only the window, origin and clip.
// `clip` is in screen pixels, while callers pass coordinates relative to `origin`.
struct Dc {
    HWND hwnd = 0;
    POINT origin{};
    RECT clip{};
    HFONT font = kSystemFont;
    HBRUSH brush = kStockBase + WHITE_BRUSH;
    COLORREF text = RGB(0, 0, 0);
    COLORREF back = RGB(255, 255, 255);
    INT mode = OPAQUE;
    bool touched = false;  // something was drawn through it
};

std::map<HDC, Dc> g_dcs;
HDC g_next_dc = kFirstDc;

// The pointer leads into g_dcs. Adding other DCs leaves it valid, but release_dc of this one ends
// it.
Dc *dc_of(HDC hdc)
{
    auto it = g_dcs.find(hdc);
    return it == g_dcs.end() ? nullptr : &it->second;
}

const Object *object_of(HGDIOBJ h)
{
    auto it = objects().find(h);
    return it == objects().end() ? nullptr : &it->second;
}

// With the origin at (100, 50), the rectangle (0, 0, 10, 20) becomes (100, 50, 110, 70).
RECT to_screen(const Dc &dc, const RECT &r)
{
    return RECT{INT(r.left + dc.origin.x), INT(r.top + dc.origin.y), INT(r.right + dc.origin.x),
                INT(r.bottom + dc.origin.y)};
}

// Right and bottom edges are exclusive, so rectangles that merely touch do not overlap: with a
// clip from 0 to 100, one that starts at 100 is outside. An empty clip shows nothing.
bool visible_in(const Dc &dc, const RECT &screen)
{
    return dc.clip.right > dc.clip.left && dc.clip.bottom > dc.clip.top &&
           screen.left < dc.clip.right && screen.right > dc.clip.left &&
           screen.top < dc.clip.bottom && screen.bottom > dc.clip.top;
}

}  // namespace

// Handles are given out in turn, so a released one is not reused at once and a stale handle tends
// to fail its lookup. Returns 0 when all 4096 are in use.
HDC make_dc(HWND hwnd, POINT origin, RECT clip)
{
    for (int tries = 0; tries <= kLastDc - kFirstDc; ++tries) {
        HDC h = g_next_dc;
        g_next_dc = h == kLastDc ? kFirstDc : HDC(h + 1);
        if (!g_dcs.count(h)) {
            Dc dc;
            dc.hwnd = hwnd;
            dc.origin = origin;
            dc.clip = clip;
            g_dcs[h] = dc;
            return h;
        }
    }
    return 0;
}

bool release_dc(HDC hdc)
{
    auto it = g_dcs.find(hdc);
    if (it == g_dcs.end())
        return false;
    // Read before the erase, which destroys the entry.
    const bool touched = it->second.touched;
    g_dcs.erase(it);
    return touched;
}

bool dc_window(HDC hdc, HWND *hwnd)
{
    Dc *dc = dc_of(hdc);
    if (!dc)
        return false;
    *hwnd = dc->hwnd;
    return true;
}

// A class background may also name a system colour plus one, as on Windows.
COLORREF brush_colour(HBRUSH brush, bool *null_brush)
{
    *null_brush = false;
    // Real handles are looked up first. They start at 0x3F00, far above the small numbers that
    // name system colours.
    if (const Object *o = object_of(brush)) {
        if (o->kind == Kind::NullBrush)
            *null_brush = true;
        return o->colour;
    }
    // COLOR_WINDOW is 5, so a brush of 6 gives GetSysColor(5). The offset of one keeps 0 free to
    // mean no brush, which paints nothing, as does a deleted one.
    if (brush >= COLOR_SCROLLBAR + 1 && brush <= COLOR_BTNHIGHLIGHT + 1)
        return GetSysColor(INT(brush - 1));
    *null_brush = true;
    return 0;
}

HFONT system_font()
{
    return kSystemFont;
}

HFONT dialog_font(const char *face, WORD points)
{
    (void)face, (void)points;
    return kDialogFont;
}

// A handle that is unknown or names a brush gets the system font's cell.
SIZE font_cell(HFONT font)
{
    const Object *o = object_of(font);
    return o && o->kind == Kind::Font ? o->cell : SIZE{8, 16};
}

int text_width(HFONT font, std::string_view ansi)
{
    return front_end().text_width(ansi, font_cell(font));
}

void draw_part(HDC hdc, const RECT &r, const PartInfo &info)
{
    Dc *dc = dc_of(hdc);
    if (!dc)
        return;
    RECT s = to_screen(*dc, r);
    if (!visible_in(*dc, s))
        return;
    // Set only after the visibility test, so release_dc does not count drawing that fell wholly
    // outside the clip.
    dc->touched = true;
    front_end().part(s, info, dc->clip);
}

}  // namespace win16::gdi

void win16::gdi::draw_picture(HDC hdc, const RECT &dest, const uint32_t *pixels, int width,
                              int height)
{
    using namespace win16::gdi;
    Dc *dc = dc_of(hdc);
    if (!dc || !pixels || width <= 0 || height <= 0)
        return;
    RECT s = to_screen(*dc, dest);
    if (!visible_in(*dc, s))
        return;
    dc->touched = true;
    // The whole destination goes along with the clip. Cutting it to the clip here would change the
    // scale of the stretched picture.
    front_end().picture(s, pixels, width, height, dc->clip);
}

using namespace win16;
using namespace win16::gdi;

HGDIOBJ WINAPI GetStockObject(INT fnObject)
{
    // SYSTEM_FONT is 13 and gives 0x3F0D, the same handle as kSystemFont. Other stock numbers give
    // 0.
    if ((fnObject >= WHITE_BRUSH && fnObject <= NULL_BRUSH) || fnObject == SYSTEM_FONT)
        return HGDIOBJ(kStockBase + fnObject);
    return 0;
}

HBRUSH WINAPI CreateSolidBrush(COLORREF clrref)
{
    for (int tries = 0; tries <= kLastCreated - kFirstCreated; ++tries) {
        HGDIOBJ h = g_next_object;
        g_next_object = h == kLastCreated ? kFirstCreated : HGDIOBJ(h + 1);
        if (!objects().count(h)) {
            // The mask keeps the three colour bytes and drops the top byte of the COLORREF.
            objects()[h] = Object{Kind::Brush, clrref & 0xFFFFFF, {}, false};
            return h;
        }
    }
    return 0;
}

BOOL WINAPI DeleteObject(HGDIOBJ hgdiobj)
{
    auto it = objects().find(hgdiobj);
    if (it == objects().end())
        return FALSE;
    // Stock objects are shared by all users, so deleting one reports success and leaves it in
    // place.
    if (!it->second.stock)
        objects().erase(it);
    return TRUE;
}

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ hgdiobj)
{
    Dc *dc = dc_of(hdc);
    const Object *o = object_of(hgdiobj);
    if (!dc || !o)
        return 0;
    // The old handle is of the same kind as the new one, so the caller can select it again to
    // restore the DC. A DC starts with a stock font and brush, so 0 means failure only.
    HGDIOBJ old;
    if (o->kind == Kind::Font) {
        old = dc->font;
        dc->font = hgdiobj;
    } else {
        old = dc->brush;
        dc->brush = hgdiobj;
    }
    return old;
}

// Returns the previous colour. The 0 for an unknown DC is also the value of black, so the result
// alone does not tell them apart.
static COLORREF set_colour(HDC hdc, COLORREF Dc::*which, COLORREF clrref)
{
    Dc *dc = dc_of(hdc);
    if (!dc)
        return 0;
    COLORREF old = dc->*which;
    dc->*which = clrref;
    return old;
}

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF clrref)
{
    return set_colour(hdc, &Dc::text, clrref);
}

COLORREF WINAPI SetBkColor(HDC hdc, COLORREF clrref)
{
    return set_colour(hdc, &Dc::back, clrref);
}

INT WINAPI SetBkMode(HDC hdc, INT fnBkMode)
{
    // TRANSPARENT is 1 and OPAQUE is 2, so the 0 returned here cannot be mistaken for a previous
    // mode.
    Dc *dc = dc_of(hdc);
    if (!dc || (fnBkMode != TRANSPARENT && fnBkMode != OPAQUE))
        return 0;
    INT old = dc->mode;
    dc->mode = fnBkMode;
    return old;
}

// cbString alone sets the length; no terminating zero is looked for. An empty text succeeds even
// with a null pointer, and so does one that lies outside the clip.
BOOL WINAPI TextOut(HDC hdc, INT nXStart, INT nYStart, LPCSTR lpszString, INT cbString)
{
    Dc *dc = dc_of(hdc);
    if (!dc || (!lpszString && cbString > 0) || cbString < 0)
        return FALSE;
    if (cbString == 0)
        return TRUE;
    const SIZE cell = font_cell(dc->font);
    const std::string_view text(lpszString, size_t(cbString));
    const INT x = INT(nXStart + dc->origin.x), y = INT(nYStart + dc->origin.y);
    // The front end measures the width, so the visibility test covers what it will draw even where
    // that differs from count times cell width.
    const RECT s{x, y, INT(x + front_end().text_width(text, cell)), INT(y + cell.cy)};
    if (!visible_in(*dc, s))
        return TRUE;
    dc->touched = true;
    front_end().text(x, y, text, cell, dc->text, dc->back, dc->mode == OPAQUE, dc->clip);
    return TRUE;
}

// The width is in the low word and the height in the high word. Five characters with a null string
// in the system font give 40 by 16, or 0x00100028. An unknown DC is measured in the system font,
// and an empty text still has the cell's height.
DWORD WINAPI GetTextExtent(HDC hdc, LPCSTR lpszString, INT cbString)
{
    Dc *dc = dc_of(hdc);
    const SIZE cell = font_cell(dc ? dc->font : kSystemFont);
    if (cbString <= 0)
        return DWORD(MAKELONG(0, WORD(cell.cy)));
    const long width =
        lpszString ? front_end().text_width(std::string_view(lpszString, size_t(cbString)), cell)
                   : long(cbString) * cell.cx;  // nothing to measure: the fixed cells
    return DWORD(MAKELONG(WORD(width), WORD(cell.cy)));
}

BOOL WINAPI GetTextExtentPoint(HDC hdc, LPCSTR lpszString, INT cbString, LPSIZE lpSize)
{
    // GetTextExtent has an answer for an unknown DC, so the handle must be checked here for the
    // call to fail.
    if (!lpSize || !dc_of(hdc))
        return FALSE;
    const DWORD extent = GetTextExtent(hdc, lpszString, cbString);
    lpSize->cx = LOWORD(extent);
    lpSize->cy = HIWORD(extent);
    return TRUE;
}

// Uses the brush passed in, not the one selected in the DC. Returns 0 only for an unknown DC or a
// null rectangle; a null brush or a hidden rectangle counts as success.
INT WINAPI FillRect(HDC hdc, LPCRECT lprc, HBRUSH hbr)
{
    Dc *dc = dc_of(hdc);
    if (!dc || !lprc)
        return 0;
    bool null_brush = false;
    const COLORREF colour = brush_colour(hbr, &null_brush);
    if (null_brush)
        return 1;
    RECT s = to_screen(*dc, *lprc);
    if (!visible_in(*dc, s))
        return 1;
    dc->touched = true;
    front_end().fill(s, colour, dc->clip);
    return 1;
}

INT WINAPI FrameRect(HDC hdc, LPCRECT lprc, HBRUSH hbr)
{
    if (!lprc || !dc_of(hdc))
        return 0;
    const RECT &r = *lprc;
    // For an empty rectangle the one-pixel sides below would fall outside it.
    if (r.right <= r.left || r.bottom <= r.top)
        return 1;
    // For (10, 10, 20, 15) the sides are (10, 10, 20, 11), (10, 14, 20, 15), (10, 10, 11, 15) and
    // (19, 10, 20, 15), all within the rectangle.
    const RECT sides[] = {
        {r.left, r.top, r.right, INT(r.top + 1)},
        {r.left, INT(r.bottom - 1), r.right, r.bottom},
        {r.left, r.top, INT(r.left + 1), r.bottom},
        {INT(r.right - 1), r.top, r.right, r.bottom},
    };
    // The sides stay in DC coordinates because FillRect adds the origin; converting them here
    // would shift them twice.
    for (const RECT &side : sides)
        FillRect(hdc, &side, hbr);
    return 1;
}
