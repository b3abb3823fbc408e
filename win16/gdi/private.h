// What GDI offers USER and nobody else: its two fonts, the device contexts
// of windows, the colour of a class brush, pictures and the parts of the
// look.  A
// window is no more than a handle to GDI: it includes nothing of USER.
#pragma once

#include <windows.h>
#include <win16/frontend.h>

#include <cstdint>
#include <string_view>

namespace win16::gdi {

// The two fixed-pitch fonts: the system font (8 x 16 cells), used when no
// font is selected, and the dialog font of a DS_SETFONT template.  Any face
// and size give the dialog font ("Helv" 8: 6 x 13 cells).
HFONT system_font();
HFONT dialog_font(const char *face, WORD points);
SIZE font_cell(HFONT font);
// How wide a text is in a font, as the front end draws it.
int text_width(HFONT font, std::string_view ansi);

// Device contexts.  A DC draws at `origin` (the screen point of its (0, 0))
// and touches nothing outside `clip` (screen).  release_dc tells whether
// anything was drawn through it; dc_window whether the handle is a DC, and
// of which window.
HDC make_dc(HWND hwnd, POINT origin, RECT clip);
bool release_dc(HDC hdc);
bool dc_window(HDC hdc, HWND *hwnd);

// The colour that a brush paints; *null_brush tells that it paints nothing.
COLORREF brush_colour(HBRUSH brush, bool *null_brush);

// Draws `width` x `height` pixels of 0xAARRGGBB (top row first) stretched
// to `dest`, in the DC's coordinates, clipped as the DC clips: icons and
// device-independent bitmaps reach the front end this way.
void draw_picture(HDC hdc, const RECT &dest, const uint32_t *pixels, int width, int height);

// Draws a part of the look through the front end, in the DC's window
// coordinates and clipped to what the DC may touch.
void draw_part(HDC hdc, const RECT &r, const PartInfo &info);

}  // namespace win16::gdi
