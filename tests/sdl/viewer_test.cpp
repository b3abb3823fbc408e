// The viewer's pictures in the window's pixels: each pixel of the shown
// picture has the colour that the fixture's own palette index gives it.
#include "fixture.h"

#include "../common/bmp_file.h"

#include <win16/dos.h>
#include <win16/loader.h>
#include <win16/probe.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using bmpfile::bmp;
using bmpfile::bytes;

// Sixteen colours, none alike, and a 256-colour table whose entries the
// pictures below use far apart.
std::vector<uint32_t> sixteen()
{
    std::vector<uint32_t> p;
    for (uint32_t i = 0; i < 16; ++i)
        p.push_back((i * 16) << 16 | (255 - i * 16) << 8 | (i * 7));
    return p;
}

std::vector<uint32_t> two_fifty_six()
{
    std::vector<uint32_t> p;
    for (uint32_t i = 0; i < 256; ++i)
        p.push_back(i << 16 | (i * 3 % 256) << 8 | (255 - i));
    return p;
}

struct Fixture {
    const char *what;
    std::string file;
    std::vector<uint32_t> palette;
    // The palette index of each pixel, top row first, 4 x 2.
    std::vector<std::vector<int>> indices;
};

class Viewer : public testing::Test {
protected:
    void SetUp() override
    {
        sdltest::open_offscreen(fe, 1);
        if (IsSkipped() || HasFatalFailure())
            return;
        dir = fs::temp_directory_path() / ("sdl_viewer_test_" + std::to_string(::getpid()));
        fs::create_directories(dir / "DP" / "0001");
        win16::dos::mount('E', dir);
        win16::set_module_path({QUORVEL_MODULE_DIR});
        viewer = LoadLibrary("BITVUE");
        ASSERT_GE(viewer, HINSTANCE_ERROR) << win16::last_load_error();
        win16::set_front_end(&fe);
    }
    void TearDown() override
    {
        win16::set_front_end(nullptr);
        if (viewer >= HINSTANCE_ERROR)
            FreeLibrary(viewer);
        if (!dir.empty()) {
            win16::dos::unmount('E');
            fs::remove_all(dir);
        }
        fe.close();
    }
    void show(const char *dos_path)
    {
        using ShowBitmapFn = void(FAR PASCAL *)(LPSTR, HWND);
        FARPROC fn = GetProcAddress(viewer, "SHOWBITMAP");
        ASSERT_NE(fn, nullptr);
        char path[80];
        std::snprintf(path, sizeof(path), "%s", dos_path);
        reinterpret_cast<ShowBitmapFn>(reinterpret_cast<void (*)()>(fn))(path, 0);
    }

    sdltest::Window fe;
    fs::path dir;
    HINSTANCE viewer = 0;
};

TEST_F(Viewer, ShowsEachPixelInItsPaletteColour)
{
    const std::vector<std::vector<int>> four = {{1, 2, 3, 4}, {15, 0, 9, 6}};
    const std::vector<std::vector<int>> eight = {{10, 200, 33, 255}, {0, 128, 77, 1}};
    const Fixture table[] = {
        // Rows bottom first in the file; 4-bit rows are 2 bytes, padded to 4.
        {"4-bit", bmp(4, 2, 4, BI_RGB, sixteen(), bytes({0xF0, 0x96, 0, 0, 0x12, 0x34, 0, 0})),
         sixteen(), four},
        {"8-bit", bmp(4, 2, 8, BI_RGB, two_fifty_six(), bytes({0, 128, 77, 1, 10, 200, 33, 255})),
         two_fifty_six(), eight},
        // The bottom row as an absolute run, the top row as runs of one.
        {"RLE8",
         bmp(4, 2, 8, 1, two_fifty_six(),
             bytes({0, 4, 0, 128, 77, 1, 0, 0, 1, 10, 1, 200, 1, 33, 1, 255, 0, 1})),
         two_fifty_six(), eight},
    };
    for (const Fixture &f : table) {
        SCOPED_TRACE(f.what);
        std::ofstream(dir / "DP" / "0001" / "0001234.bmp", std::ios::binary | std::ios::trunc)
            << f.file;
        int checked = 0;
        fe.idle = [&] {
            HWND shown = 0;
            for (HWND w : win16::probe::top_level())
                if (win16::probe::info(w).visible &&
                    win16::probe::info(w).class_name == "BitVueWndClass")
                    shown = w;
            if (!shown || checked)
                return false;
            // As large as the client area allows, its aspect kept, in the middle.
            const RECT c = sdltest::client_rect(shown);
            const int w = 4, h = 2;
            int cx = c.right - c.left, cy = h * cx / w;
            if (cy > c.bottom - c.top) {
                cy = c.bottom - c.top;
                cx = w * cy / h;
            }
            const int x0 = c.left + (c.right - c.left - cx) / 2;
            const int y0 = c.top + (c.bottom - c.top - cy) / 2;
            for (int y = y0; y < y0 + cy; ++y)
                for (int x = x0; x < x0 + cx; ++x) {
                    const int index =
                        f.indices[size_t((y - y0) * h / cy)][size_t((x - x0) * w / cx)];
                    const uint32_t want = f.palette[size_t(index)];
                    if (fe.pixel(x, y) != want) {
                        ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex
                                      << fe.pixel(x, y) << " is not " << want;
                        return false;
                    }
                    ++checked;
                }
            sdltest::push_click(fe, c.left + 1, c.top + 1);  // closes the picture
            return true;
        };
        win16::set_front_end(&fe);  // input again after the last picture's end
        show("E:\\dp\\0001\\0001234.bmp");
        fe.idle = nullptr;
        EXPECT_GT(checked, 4 * 2 * 100) << "the picture is shown larger than its own size";
    }
}

// Without the fonts the window cannot show text: it says which package has them.
TEST(WindowFonts, MissingFontsNameThePackage)
{
    win16::SdlFrontEnd fe;
    win16::SdlFrontEnd::Options o;
    o.window = false;
    o.font_dir = "/nonexistent/fonts";
    std::string error;
    EXPECT_FALSE(fe.open(o, error));
    EXPECT_TRUE(fe.fonts_missing());
    EXPECT_NE(error.find("fonts-wine"), std::string::npos) << error;
}

}  // namespace
