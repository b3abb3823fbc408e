// The glyphs of the two Windows bitmap fonts, as the build found them
// (make_glyphs.cpp writes the table): for each byte of code page 1252 how
// far it moves the pen and its pixels, a cell as high as the font.
#pragma once

namespace win16::raster {

struct Glyph {
    int advance;  // pixels the pen moves
    int width;    // pixels of the cell; 0: nothing drawn
    int offset;   // where the cell's pixels begin in Font::bits
};

struct Font {
    int height;
    Glyph glyphs[256];
    // Row by row, '1' for a pixel drawn in the text's colour.
    const char *bits;
};

extern const Font kDialogFont;
extern const Font kSystemFont;

}  // namespace win16::raster
