// The glyphs of the two Windows bitmap fonts that the raster draws text in:
// for each byte of code page 1252 how far it moves the pen and its pixels, a
// cell as high as the font.  They come from the installed fonts of Debian's
// fonts-wine as FreeType reads them through SDL2_ttf (fonts.cpp), read when
// the window opens; a build that cannot read files at run time (the web
// build) carries them as a table instead (win16glyphs writes it).
#pragma once

#include <memory>
#include <string>

namespace win16::raster {

struct Glyph {
    int advance = 0;  // pixels the pen moves
    int width = 0;    // pixels of the cell; 0: nothing drawn
    int offset = 0;   // where the cell's pixels begin in Font::bits
};

struct Font {
    int height = 0;
    Glyph glyphs[256]{};
    // Row by row, '1' for a pixel drawn in the text's colour.
    std::string bits;
};

struct Fonts {
    Font dialog;  // "MS Sans Serif" at 13 pixels (sserife.fon)
    Font system;  // "System" at 16 pixels (vgasys.fon)
};

// The two fonts of `dir` (fonts-wine installs them in /usr/share/wine/fonts),
// each byte drawn alone as SDL2_ttf draws whole texts.  False with the reason
// in `error`, and `missing` set when a font cannot be opened at all; also
// false where a text drawn whole would not be its glyphs side by side (but
// for the soft hyphen, which shows only at the end of a text).
bool read_fonts(const std::string &dir, Fonts &fonts, std::string &error, bool &missing);

// The fonts as the C++ source of a table that defines built_in_fonts().
std::string table_source(const Fonts &fonts);

// The table made at build time; only the builds that link win16_glyph_table
// (or compile its glyphs.cpp) have it.
const Fonts &built_in_fonts();
// The same as the raster takes its fonts (the table lasts as long as the
// program).
inline std::shared_ptr<const Fonts> built_in()
{
    return std::shared_ptr<const Fonts>(&built_in_fonts(), [](const Fonts *) {});
}

}  // namespace win16::raster
