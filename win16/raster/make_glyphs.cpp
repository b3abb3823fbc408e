// win16glyphs FONT_DIR OUT.cpp: the glyphs of the two Windows bitmap fonts
// of Debian's fonts-wine, as FreeType reads them through SDL2_ttf, written
// out as a table for the raster part of the layer (raster.cpp), so that
// every presenter of the screen draws text from the same pixels without
// SDL2_ttf of its own.  Each byte of code page 1252 is drawn alone as the
// window drew whole texts; the build stops where a text drawn whole would
// not be the glyphs side by side (TTF_SizeUTF8 against the advances), but
// for the soft hyphen, which SDL2_ttf shows only at the end of a text.
#include <win16/cp1252.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct FontFile {
    const char *name;  // as the table calls it
    const char *file;
    int points;
};
// Face 0 of sserife.fon is "MS Sans Serif" at 13 pixels, the dialog font;
// vgasys.fon holds the 16-pixel "System".
constexpr FontFile kFonts[] = {{"dialog", "sserife.fon", 13}, {"system", "vgasys.fon", 16}};
constexpr int kSoftHyphen = 0xAD;

int fail(const std::string &why)
{
    std::fprintf(stderr, "win16glyphs: %s\n", why.c_str());
    return 1;
}

int width_of(TTF_Font *font, const std::string &ansi)
{
    int w = 0, h = 0;
    if (ansi.empty() || TTF_SizeUTF8(font, win16::cp1252::to_utf8(ansi).c_str(), &w, &h) != 0)
        return 0;
    return w;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 3)
        return fail("usage: win16glyphs FONT_DIR OUT.cpp");
    if (TTF_Init() != 0)
        return fail(std::string("SDL2_ttf: ") + TTF_GetError());
    std::string out =
        "// Made by win16glyphs from the Windows bitmap fonts of Debian's fonts-wine\n"
        "// (sserife.fon, vgasys.fon), as FreeType reads them.  The fonts are\n"
        "// Copyright (c) 1993-2022 Wine project authors, under the GNU Lesser\n"
        "// General Public License 2.1 or later: /usr/share/doc/fonts-wine/copyright.\n"
        "#include \"glyphs.h\"\n\nnamespace win16::raster {\n\n";
    for (const FontFile &f : kFonts) {
        const std::string path = std::string(argv[1]) + "/" + f.file;
        TTF_Font *font = TTF_OpenFontIndex(path.c_str(), f.points, 0);
        if (!font)
            return fail("cannot open " + path +
                        " (the package fonts-wine has it): " + TTF_GetError());
        std::vector<int> advance(256), width(256), offset(256);
        std::string bits;
        int height = 0, sum = 0;
        std::string printable;
        for (int c = 1; c < 256; ++c) {
            const std::string one(1, char(c));
            advance[size_t(c)] = width_of(font, one);
            SDL_Surface *s = TTF_RenderUTF8_Solid(font, win16::cp1252::to_utf8(one).c_str(),
                                                  SDL_Color{255, 255, 255, 255});
            offset[size_t(c)] = int(bits.size());
            if (!s)
                continue;
            width[size_t(c)] = s->w;
            height = std::max(height, s->h);
            if (s->h != TTF_FontHeight(font))
                return fail(std::string(f.file) + ": a glyph of another height");
            SDL_LockSurface(s);
            for (int y = 0; y < s->h; ++y) {
                const Uint8 *row = static_cast<const Uint8 *>(s->pixels) + y * s->pitch;
                for (int x = 0; x < s->w; ++x)
                    bits += row[x] ? '1' : '0';
            }
            SDL_UnlockSurface(s);
            SDL_FreeSurface(s);
            // The soft hyphen shows only at the end of a text (raster.cpp).
            if (c >= 0x20 && c != kSoftHyphen) {
                printable += char(c);
                sum += advance[size_t(c)];
            }
        }
        const std::string hyphens =
            "A" + std::string(1, char(kSoftHyphen)) + "A" + std::string(1, char(kSoftHyphen));
        if (width_of(font, printable) != sum ||
            width_of(font, hyphens) != 2 * advance[size_t('A')] + advance[size_t(kSoftHyphen)])
            return fail(std::string(f.file) + ": a text is not as wide as its glyphs");
        out += "const Font k" + std::string(f.name == std::string("dialog") ? "Dialog" : "System") +
               "Font = {\n    " + std::to_string(height) + ",\n    {";
        for (int c = 0; c < 256; ++c)
            out += (c % 16 ? " " : "\n     ") + std::string("{") +
                   std::to_string(advance[size_t(c)]) + ", " + std::to_string(width[size_t(c)]) +
                   ", " + std::to_string(offset[size_t(c)]) + "},";
        out += "\n    },\n    \"";
        for (size_t i = 0; i < bits.size(); ++i) {
            if (i && i % 96 == 0)
                out += "\"\n    \"";
            out += bits[i];
        }
        out += "\",\n};\n\n";
        TTF_CloseFont(font);
    }
    out += "}  // namespace win16::raster\n";
    TTF_Quit();
    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    file << out;
    return file.good() ? 0 : fail(std::string("cannot write ") + argv[2]);
}
