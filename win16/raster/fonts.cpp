// The glyphs of the Windows bitmap fonts read through SDL2_ttf, and the
// same glyphs written out as a table for the builds that carry one.
#include "glyphs.h"

#include <win16/cp1252.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>

namespace win16::raster {

namespace {

// The member pointer lets the loop in read_fonts fill the right Font of whichever Fonts object it
// is given.
struct FontFile {
    Font Fonts::*font;
    const char *file;
    int points;
};
// Face 0 of sserife.fon is "MS Sans Serif" at 13 pixels, the dialog font;
// vgasys.fon holds the 16-pixel "System".
constexpr FontFile kFontFiles[] = {{&Fonts::dialog, "sserife.fon", 13},
                                   {&Fonts::system, "vgasys.fon", 16}};
constexpr int kSoftHyphen = 0xAD;

// Gives 0 both for an empty text and for one that SDL2_ttf cannot measure, so a failure is not
// told apart from a zero width here.
int width_of(TTF_Font *font, const std::string &ansi)
{
    int w = 0, h = 0;
    if (ansi.empty() || TTF_SizeUTF8(font, cp1252::to_utf8(ansi).c_str(), &w, &h) != 0)
        return 0;
    return w;
}

// Every byte of one font drawn alone; false with the reason in `error`.
bool read_font(TTF_Font *font, const char *file, Font &out, std::string &error)
{
    // Starting from an empty Font keeps the offsets right, as they count from the start of bits.
    out = Font{};
    int sum = 0;
    std::string printable;
    // Byte 0 would end the C string handed to SDL2_ttf, so its glyph keeps its zeros.
    for (int c = 1; c < 256; ++c) {
        const std::string one(1, char(c));
        Glyph &g = out.glyphs[c];
        g.advance = width_of(font, one);
        g.offset = int(out.bits.size());
        SDL_Surface *s =
            TTF_RenderUTF8_Solid(font, cp1252::to_utf8(one).c_str(), SDL_Color{255, 255, 255, 255});
        // A byte without a surface keeps its advance and a width of 0, and stays out of the width
        // check below.
        if (!s)
            continue;
        // A Glyph stores no height of its own, so each cell must have as many rows as the font. A
        // cell 7 wide and 13 high takes 91 characters of bits, and the next glyph begins 91
        // further on.
        if (s->h != TTF_FontHeight(font)) {
            SDL_FreeSurface(s);
            error = std::string(file) + ": a glyph of another height";
            return false;
        }
        g.width = s->w;
        out.height = std::max(out.height, s->h);
        SDL_LockSurface(s);
        for (int y = 0; y < s->h; ++y) {
            // Rows lie pitch bytes apart, which can be more than the width. A Solid surface has
            // one byte per pixel, 0 for the background.
            const Uint8 *row = static_cast<const Uint8 *>(s->pixels) + y * s->pitch;
            for (int x = 0; x < s->w; ++x)
                out.bits += row[x] ? '1' : '0';
        }
        SDL_UnlockSurface(s);
        SDL_FreeSurface(s);
        // The soft hyphen shows only at the end of a text (raster.cpp).
        if (c >= 0x20 && c != kSoftHyphen) {
            printable += char(c);
            sum += g.advance;
        }
    }
    // Of the two soft hyphens only the last one shows, so the text must measure two advances of A
    // and one of the hyphen.
    const std::string hyphens =
        "A" + std::string(1, char(kSoftHyphen)) + "A" + std::string(1, char(kSoftHyphen));
    if (width_of(font, printable) != sum ||
        width_of(font, hyphens) !=
            2 * out.glyphs[int{'A'}].advance + out.glyphs[kSoftHyphen].advance) {
        error = std::string(file) + ": a text is not as wide as its glyphs";
        return false;
    }
    return true;
}

// Writes height, glyphs and bits in the order Font declares them, since the braces initialise by
// position.
void append_font(std::string &out, const Font &font)
{
    out += "    {\n        " + std::to_string(font.height) + ",\n        {";
    for (int c = 0; c < 256; ++c) {
        const Glyph &g = font.glyphs[c];
        out += (c % 16 ? " " : "\n         ") + std::string("{") + std::to_string(g.advance) +
               ", " + std::to_string(g.width) + ", " + std::to_string(g.offset) + "},";
    }
    out += "\n        },\n        \"";
    for (size_t i = 0; i < font.bits.size(); ++i) {
        // The pixels are split into literals of 96 characters, which the compiler joins again.
        if (i && i % 96 == 0)
            out += "\"\n        \"";
        out += font.bits[i];
    }
    out += "\",\n    },\n";
}

}  // namespace

// On false, `fonts` may already be partly filled.
bool read_fonts(const std::string &dir, Fonts &fonts, std::string &error, bool &missing)
{
    missing = false;
    if (TTF_Init() != 0) {  // counted: each TTF_Init has its TTF_Quit
        error = std::string("the fonts cannot be read: ") + TTF_GetError();
        return false;
    }
    bool ok = true;
    std::string unopened;
    for (const FontFile &f : kFontFiles) {
        const std::string path = dir + "/" + f.file;
        TTF_Font *font = TTF_OpenFontIndex(path.c_str(), f.points, 0);
        if (!font) {
            // The loop goes on after a failure so that the message can name each file that did not
            // open.
            unopened += (unopened.empty() ? "" : " and ") + path;
            continue;
        }
        // After a first failure the remaining fonts are only opened, not read, which keeps the
        // first reason in `error`. A file that cannot be opened still replaces that reason below.
        if (ok && unopened.empty())
            ok = read_font(font, path.c_str(), fonts.*f.font, error);
        TTF_CloseFont(font);
    }
    TTF_Quit();
    if (!unopened.empty()) {
        missing = true;
        error = "the window needs the Windows bitmap fonts " + dir + "/" + kFontFiles[0].file +
                " and " + dir + "/" + kFontFiles[1].file + " (" + unopened +
                " cannot be opened): install the package fonts-wine";
        return false;
    }
    return ok;
}

std::string table_source(const Fonts &fonts)
{
    std::string out =
        "// Made by win16glyphs from the Windows bitmap fonts of Debian's fonts-wine\n"
        "// (sserife.fon, vgasys.fon), as FreeType reads them.  The fonts are\n"
        "// Copyright (c) 1993-2022 Wine project authors, under the GNU Lesser\n"
        "// General Public License 2.1 or later: /usr/share/doc/fonts-wine/copyright.\n"
        "#include \"glyphs.h\"\n\nnamespace win16::raster {\n\n"
        "const Fonts &built_in_fonts()\n{\n    static const Fonts fonts = {\n";
    // Dialog comes before system, as in Fonts.
    append_font(out, fonts.dialog);
    append_font(out, fonts.system);
    out += "    };\n    return fonts;\n}\n\n}  // namespace win16::raster\n";
    return out;
}

}  // namespace win16::raster
