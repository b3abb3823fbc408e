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
    // The palette index of each pixel, top row first.
    std::vector<std::vector<int>> indices;
    SIZE shown;  // the size it shows at on the screen
};

// A picture wider than the screen: 1000 x 100 pixels in eight bands of
// colour across, each with another colour in its lower half.
Fixture wide_picture()
{
    constexpr int w = 1000, h = 100;
    std::vector<std::vector<int>> indices(h, std::vector<int>(w));
    std::string bits;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            indices[size_t(y)][size_t(x)] = x / 125 * 30 + (y < h / 2 ? 0 : 1);
    for (int y = h - 1; y >= 0; --y)  // bottom row first; 1000 bytes need no padding
        for (int x = 0; x < w; ++x)
            bits += char(indices[size_t(y)][size_t(x)]);
    // The screen's 640 pixels less the window's two borders; the height keeps the aspect.
    return Fixture{"wider than the screen", bmp(w, h, 8, BI_RGB, two_fifty_six(), bits),
                   two_fifty_six(), indices, SIZE{638, 63}};
}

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

// Each picture at its own size, or scaled down to fit the screen with its
// aspect kept, in the middle of a window in the middle of the screen, on
// the window's black; never stretched to fill the window.
TEST_F(Viewer, ShowsEachPixelInItsPaletteColour)
{
    const std::vector<std::vector<int>> four = {{1, 2, 3, 4}, {15, 0, 9, 6}};
    const std::vector<std::vector<int>> eight = {{10, 200, 33, 255}, {0, 128, 77, 1}};
    const Fixture table[] = {
        // Rows bottom first in the file; 4-bit rows are 2 bytes, padded to 4.
        {"4-bit", bmp(4, 2, 4, BI_RGB, sixteen(), bytes({0xF0, 0x96, 0, 0, 0x12, 0x34, 0, 0})),
         sixteen(), four, SIZE{4, 2}},
        {"8-bit", bmp(4, 2, 8, BI_RGB, two_fifty_six(), bytes({0, 128, 77, 1, 10, 200, 33, 255})),
         two_fifty_six(), eight, SIZE{4, 2}},
        // The bottom row as an absolute run, the top row as runs of one.
        {"RLE8",
         bmp(4, 2, 8, 1, two_fifty_six(),
             bytes({0, 4, 0, 128, 77, 1, 0, 0, 1, 10, 1, 200, 1, 33, 1, 255, 0, 1})),
         two_fifty_six(), eight, SIZE{4, 2}},
        wide_picture(),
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
            RECT wr;
            GetWindowRect(shown, &wr);
            EXPECT_NEAR((wr.left + wr.right) / 2, 320, 1) << "the window in the middle";
            EXPECT_NEAR((wr.top + wr.bottom) / 2, 240, 1);
            const RECT c = sdltest::client_rect(shown);
            const int w = int(f.indices[0].size()), h = int(f.indices.size());
            const int cx = f.shown.cx, cy = f.shown.cy;
            const int x0 = c.left + (c.right - c.left - cx) / 2;
            const int y0 = c.top + (c.bottom - c.top - cy) / 2;
            if (x0 > c.left) {
                EXPECT_EQ(fe.pixel(x0 - 1, y0), 0x000000u) << "the window's black beside it";
            }
            if (y0 > c.top) {
                EXPECT_EQ(fe.pixel(x0, y0 - 1), 0x000000u) << "and above it";
            }
            EXPECT_EQ(fe.pixel(x0 + cx, y0 + cy), 0x000000u) << "and past its corner";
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
        EXPECT_EQ(checked, f.shown.cx * f.shown.cy);
    }
}

}  // namespace
