// The book in a real xterm that shows sixel pictures (-ti vt340), on an Xvfb
// of its own: the viewer's picture reaches the screen at its own pixels,
// which half blocks could never show, and the cells come back when it
// closes.  The picture is a checkerboard of single red and blue pixels put
// in place of the sample title's brain: in cells it would be a blur of
// purple at best.
#include "xvfb.h"

#include "../common/bmp_file.h"

#include <gtest/gtest.h>

// After gtest, whose names Xlib's macros (None, Bool) would take.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF;

// A bitmap of `w` x `h` whose pixels alternate red and blue, one by one.
std::string checkerboard(int w, int h)
{
    std::string bits;
    const int stride = (w + 3) & ~3;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            bits += char((x + y) % 2);
        bits.append(size_t(stride - w), '\0');
    }
    return bmpfile::bmp(w, h, 8, 0, {kRed, kBlue}, bits);
}

// Runs a shell command, waiting for it.
int shell(const std::string &command)
{
    return std::system(command.c_str());
}

// Red or blue as a terminal shows them: sixel gives colours in hundredths,
// so 255 may come back as 248.
bool near(unsigned long pixel, uint32_t colour)
{
    for (int shift : {16, 8, 0}) {
        const int a = int((pixel >> shift) & 0xFF), b = int((colour >> shift) & 0xFF);
        if (a < b - 12 || a > b + 12)
            return false;
    }
    return true;
}

// How many pixels of the window `id` start a run red, blue, red along their
// row: only a screen that shows the picture's own pixels has them.
long alternations(Display *d, Window id)
{
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d, id, &a))
        return -1;
    XImage *img = XGetImage(d, id, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    if (!img)
        return -1;
    long n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x + 2 < a.width; ++x) {
            n += near(XGetPixel(img, x, y), kRed) && near(XGetPixel(img, x + 1, y), kBlue) &&
                 near(XGetPixel(img, x + 2, y), kRed);
        }
    XDestroyImage(img);
    return n;
}

// Waits until `ready` holds of the window's alternations, for at most ten seconds.
template <typename Ready>
long wait_for(Display *d, Window id, Ready ready)
{
    long n = -1;
    for (int i = 0; i < 100; ++i) {
        n = alternations(d, id);
        if (ready(n))
            return n;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return n;
}

TEST(Xterm, SixelPictureAtItsOwnPixelsAndTheCellsBack)
{
    for (const char *program : {"Xvfb", "xdotool", "xterm"})
        if (!xvfb::have(program))
            GTEST_SKIP() << program << " is not installed";
    xvfb::Server x(1024, 768);
    ASSERT_FALSE(x.display().empty()) << x.error();

    // The sample title with its picture of the brain from the side replaced.
    const fs::path title = fs::temp_directory_path() / ("xterm_test." + std::to_string(getpid()));
    fs::remove_all(title);
    fs::copy(QUORVEL_TITLE, title, fs::copy_options::recursive);
    {
        std::ofstream(title / "dp" / "0003" / "0003010.bmp", std::ios::binary)
            << checkerboard(200, 150);
    }
    setenv("DISPLAY", x.display().c_str(), 1);
    Display *d = XOpenDisplay(x.display().c_str());
    ASSERT_NE(d, nullptr);

    const std::string id_file = (title / "window").string();
    const pid_t term = fork();
    if (term == 0) {
        const std::string book = "TERM=xterm-256color " + std::string(QUORVEL_BIN) +
                                 " --ui terminal --title " + title.string() + " cerebellum";
        execlp("xterm", "xterm", "-ti", "vt340", "-geometry", "80x24+0+0", "-e", "sh", "-c",
               book.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    ASSERT_GT(term, 0);
    ASSERT_EQ(shell("timeout 10 xdotool search --sync --onlyvisible --class xterm | head -1 > " +
                    id_file),
              0);
    std::string id_text;
    std::ifstream(id_file) >> id_text;
    const Window id = Window(std::strtoul(id_text.c_str(), nullptr, 10));
    ASSERT_NE(id, 0u);

    // To the illustrations, and the first one opened, as the tmux tests go.
    // xterm takes only real key events (XTEST), which go to the window that
    // has the focus.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(shell("xdotool windowfocus " + id_text), 0);
    const std::string key = "xdotool key --delay 150 ";
    EXPECT_EQ(shell(key + "Tab Tab Tab Right Right"), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(shell(key + "Tab Down Return"), 0);
    // 200 x 150 fits an 80 x 24 xterm's pixels: every pixel shows, and
    // each row of 200 has 99 runs red-blue-red.
    const long shown = wait_for(d, id, [](long n) { return n >= 99 * 150; });
    EXPECT_GE(shown, 99 * 150) << "the picture's own pixels on the screen";

    EXPECT_EQ(shell(key + "Escape"), 0);
    const long after = wait_for(d, id, [](long n) { return n == 0; });
    EXPECT_EQ(after, 0) << "the cells written again over the picture when it closed";

    kill(term, SIGTERM);
    waitpid(term, nullptr, 0);
    XCloseDisplay(d);
    fs::remove_all(title);
}

}  // namespace
