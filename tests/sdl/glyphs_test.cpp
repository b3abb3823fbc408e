// The raster's glyphs against FreeType's own reading of the installed
// fonts: every byte of code page 1252, in both fonts, drawn and measured by
// the raster as SDL2_ttf draws and measures it, so that glyphs read wrongly,
// or a rule of the shaping that the raster lacks, show here; the table that
// a build may carry instead holds the same glyphs; and without the fonts the
// window refuses to open, naming the package that has them.
#include "../../win16/raster/raster.h"

#include <win16/cp1252.h>
#include <win16/frontends.h>
#include <win16/sdl.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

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

namespace fs = std::filesystem;

// The installed fonts as the window reads them, or null when they are not
// installed.
std::shared_ptr<const win16::raster::Fonts> installed_fonts()
{
    auto fonts = std::make_shared<win16::raster::Fonts>();
    std::string error;
    bool missing = false;
    if (!win16::raster::read_fonts(QUORVEL_FONT_DIR, *fonts, error, missing)) {
        EXPECT_TRUE(missing) << error;
        return nullptr;
    }
    return fonts;
}

TEST(Glyphs, AsFreeTypeReadsTheInstalledFonts)
{
    const auto read = installed_fonts();
    if (!read)
        GTEST_SKIP() << "fonts-wine is not installed";
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    const FontCase fonts[] = {{"sserife.fon", 13, SIZE{6, 13}}, {"vgasys.fon", 16, SIZE{8, 16}}};
    for (const FontCase &f : fonts) {
        SCOPED_TRACE(f.file);
        TTF_Font *font =
            TTF_OpenFontIndex((std::string(QUORVEL_FONT_DIR "/") + f.file).c_str(), f.points, 0);
        ASSERT_NE(font, nullptr) << TTF_GetError();
        for (const std::string &text : texts()) {
            SCOPED_TRACE(win16::cp1252::to_utf8(text));
            const std::string utf8 = win16::cp1252::to_utf8(text);
            int w = 0, h = 0;
            ASSERT_EQ(TTF_SizeUTF8(font, utf8.c_str(), &w, &h), 0);
            win16::Raster r(read);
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

// The table a build may carry instead (win16glyphs) holds what the window
// reads from the installed fonts, glyph for glyph.
TEST(Glyphs, TheBuiltInTableIsWhatTheFontsRead)
{
    const auto read = installed_fonts();
    if (!read)
        GTEST_SKIP() << "fonts-wine is not installed";
    const win16::raster::Fonts &table = win16::raster::built_in_fonts();
    for (const auto font : {&win16::raster::Fonts::dialog, &win16::raster::Fonts::system}) {
        const win16::raster::Font &a = table.*font, &b = (*read).*font;
        EXPECT_EQ(a.height, b.height);
        EXPECT_EQ(a.bits, b.bits);
        for (int c = 0; c < 256; ++c) {
            SCOPED_TRACE(c);
            EXPECT_EQ(a.glyphs[c].advance, b.glyphs[c].advance);
            EXPECT_EQ(a.glyphs[c].width, b.glyphs[c].width);
            EXPECT_EQ(a.glyphs[c].offset, b.glyphs[c].offset);
        }
    }
}

// Without either font the window cannot show text: it does not open, and
// says which package has the fonts; the choice of a front end stops there
// (the user learns what to install) instead of going on to the terminal.
class MissingFonts : public ::testing::TestWithParam<const char *> {};

TEST_P(MissingFonts, TheWindowNamesThePackage)
{
#ifdef WIN16_BUILT_IN_GLYPHS
    GTEST_SKIP() << "this build's window draws from the glyphs built in, not the installed fonts";
#endif
    const fs::path dir = fs::temp_directory_path() / ("missing-fonts-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string kind = GetParam();
    if (kind == "one font" && fs::exists(QUORVEL_FONT_DIR "/sserife.fon"))
        fs::create_symlink(QUORVEL_FONT_DIR "/sserife.fon", dir / "sserife.fon");
    if (kind == "no font in the files")
        for (const char *name : {"sserife.fon", "vgasys.fon"})
            std::ofstream(dir / name) << "not a font";
    const std::string font_dir = kind == "no folder" ? (dir / "none").string() : dir.string();

    win16::SdlFrontEnd fe;
    win16::SdlFrontEnd::Options o;
    o.window = false;
    o.font_dir = font_dir;
    std::string error;
    EXPECT_FALSE(fe.open(o, error));
    EXPECT_TRUE(fe.fonts_missing());
    EXPECT_NE(error.find("install the package fonts-wine"), std::string::npos) << error;
    EXPECT_NE(error.find(font_dir), std::string::npos) << error;

    // A display named: the window is tried first and its refusal ends the
    // search, whether the window is asked for by name or not.
    const char *display = std::getenv("DISPLAY");
    const std::string kept = display ? display : "";
    setenv("DISPLAY", ":0", 1);
    win16::FrontEndOptions options;
    options.offscreen = true;
    options.font_dir = font_dir;
    for (const char *name : {"", "window"}) {
        SCOPED_TRACE(name);
        std::string why;
        EXPECT_EQ(win16::open_front_end(name, why, options), nullptr);
        EXPECT_NE(why.find("install the package fonts-wine"), std::string::npos) << why;
        EXPECT_EQ(why.find("terminal"), std::string::npos) << why;
    }
    if (display)
        setenv("DISPLAY", kept.c_str(), 1);
    else
        unsetenv("DISPLAY");
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Fonts, MissingFonts,
                         ::testing::Values("no folder", "an empty folder", "one font",
                                           "no font in the files"),
                         [](const auto &info) {
                             std::string name;
                             for (const char *c = info.param; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

}  // namespace
