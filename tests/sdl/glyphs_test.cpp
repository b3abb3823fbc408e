// The raster's glyphs against FreeType's own reading of the installed
// fonts: every byte of code page 1252, in both fonts, drawn and measured by
// the raster as SDL2_ttf draws and measures it, so that a table built from
// other fonts, or a rule of the shaping that the raster lacks, shows here.
#include "../../win16/raster/raster.h"

#include <win16/cp1252.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct FontCase {
    const char *file;
    int points;
    SIZE cell;  // the cell the layer asks for with this font
};

std::vector<std::string> texts()
{
    std::vector<std::string> out;
    std::string line;
    for (int c = 0x20; c < 0x100; ++c) {
        line += char(c);
        if (line.size() == 24) {
            out.push_back(line);
            line.clear();
        }
    }
    out.push_back(line);
    out.push_back(
        "A\xAD"
        "B\xAD");  // the soft hyphen shows only at the end
    out.push_back("\xAD");
    out.push_back("\x01\x1F\x7F\x81\x8D\x8F\x90\x9D");
    out.push_back("Zavizur ed aza Didez Adoz");
    return out;
}

TEST(Glyphs, AsFreeTypeReadsTheInstalledFonts)
{
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    const FontCase fonts[] = {{"sserife.fon", 13, SIZE{6, 13}}, {"vgasys.fon", 16, SIZE{8, 16}}};
    for (const FontCase &f : fonts) {
        SCOPED_TRACE(f.file);
        TTF_Font *font = TTF_OpenFontIndex((std::string("/usr/share/wine/fonts/") + f.file).c_str(),
                                           f.points, 0);
        if (!font)
            GTEST_SKIP() << "fonts-wine is not installed";
        for (const std::string &text : texts()) {
            SCOPED_TRACE(win16::cp1252::to_utf8(text));
            const std::string utf8 = win16::cp1252::to_utf8(text);
            int w = 0, h = 0;
            ASSERT_EQ(TTF_SizeUTF8(font, utf8.c_str(), &w, &h), 0);
            win16::Raster r;
            EXPECT_EQ(r.text_width(text, f.cell), w);
            r.text(10, 20, text, f.cell, RGB(255, 255, 255), 0, false, RECT{0, 0, 640, 480});
            SDL_Surface *s =
                TTF_RenderUTF8_Solid(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
            ASSERT_NE(s, nullptr);
            SDL_LockSurface(s);
            int wrong = 0;
            for (int y = -2; y < s->h + 2; ++y)
                for (int x = -2; x < s->w + 2; ++x) {
                    const bool inside = x >= 0 && y >= 0 && x < s->w && y < s->h;
                    const bool ink =
                        inside && static_cast<const Uint8 *>(s->pixels)[y * s->pitch + x] != 0;
                    wrong += (r.pixel(10 + x, 20 + y) == 0xFFFFFF) != ink;
                }
            SDL_UnlockSurface(s);
            SDL_FreeSurface(s);
            EXPECT_EQ(wrong, 0);
        }
        TTF_CloseFont(font);
    }
    TTF_Quit();
}

}  // namespace
