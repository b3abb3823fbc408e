// win16glyphs FONT_DIR OUT.cpp: the glyphs of the two Windows bitmap fonts
// of Debian's fonts-wine, as FreeType reads them through SDL2_ttf (the
// reading the window does when it opens, fonts.cpp), written out as a table
// for a build that carries them instead of reading the installed fonts (the
// web build).  The build stops where the fonts cannot be read or a text drawn
// whole would not be the glyphs side by side.
#include "glyphs.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: win16glyphs FONT_DIR OUT.cpp\n");
        return 2;
    }
    win16::raster::Fonts fonts;
    std::string error;
    bool missing = false;
    if (!win16::raster::read_fonts(argv[1], fonts, error, missing)) {
        std::fprintf(stderr, "win16glyphs: %s\n", error.c_str());
        return 1;
    }
    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    file << win16::raster::table_source(fonts);
    if (!file.good()) {
        std::fprintf(stderr, "win16glyphs: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
