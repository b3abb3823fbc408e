// The book in its window on an X server of its own, driven by xdotool as a
// person drives it, what it shows read back from the page that Ctrl+Insert
// copies to the desktop's clipboard.
#include "xvfb.h"

#include <gtest/gtest.h>

// After gtest, whose names Xlib's macros (None, Bool) would take.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The clipboard's text on `display`, asked for as a program asks, or "".
std::string clipboard_text(const std::string &display)
{
    Display *d = XOpenDisplay(display.c_str());
    if (!d)
        return "";
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    const Atom property = XInternAtom(d, "QUORVEL_TEST_CLIPBOARD", False);
    XConvertSelection(d, clipboard, utf8, property, w, CurrentTime);
    std::string text;
    for (int i = 0; i < 100; ++i) {
        XEvent e;
        if (XCheckTypedWindowEvent(d, w, SelectionNotify, &e)) {
            if (e.xselection.property != None) {
                Atom type;
                int format;
                unsigned long n, after;
                unsigned char *data = nullptr;
                XGetWindowProperty(d, w, property, 0, 1 << 16, False, AnyPropertyType, &type,
                                   &format, &n, &after, &data);
                if (data) {
                    text.assign(reinterpret_cast<const char *>(data), n);
                    XFree(data);
                }
            }
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    XDestroyWindow(d, w);
    XCloseDisplay(d);
    return text;
}

// The clipboard once it begins with `start`, or what it held last.
std::string wait_for_clipboard(const std::string &display, const std::string &start)
{
    std::string text;
    for (int i = 0; i < 50; ++i) {
        text = clipboard_text(display);
        if (text.rfind(start, 0) == 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return text;
}

// Ctrl+O in the window: a folder that holds no title leaves the title shown
// (its lookup still finds the sample title's page); another title's folder
// gives that title's hits.
TEST(BookWindow, OpensAnotherTitle)
{
    for (const char *program : {"Xvfb", "xdotool"})
        if (!xvfb::have(program))
            GTEST_SKIP() << program << " is not installed";
    xvfb::Server x(1280, 1024);
    ASSERT_FALSE(x.display().empty()) << x.error();
    const fs::path other = testing::TempDir() + "quorvel-window-title-" + std::to_string(getpid());
    fs::create_directories(other / "INDEX");
    std::ofstream(other / "INDEX" / "ntxt.lnk", std::ios::binary) << "cerebellum,0\r\n";
    std::ofstream(other / "INDEX" / "mapfile", std::ios::binary)
        << "cerebellum,4444,Another cerebellum\r\n";
    for (const char *empty : {"nimg.lnk", "ngls.lnk", "imgtit.map"})
        std::ofstream(other / "INDEX" / empty, std::ios::binary);

    const std::string env = "DISPLAY=" + x.display() + " ";
    const std::string pid = testing::TempDir() + "quorvel-window-" + std::to_string(getpid());
    ASSERT_EQ(std::system((env + "timeout 60 " + QUORVEL_BIN + " --ui window --scale 1 --title " +
                           QUORVEL_TITLE + " >/dev/null 2>&1 & echo $! >" + pid)
                              .c_str()),
              0);
    auto xdotool = [&](const std::string &args) {
        return std::system((env + "xdotool " + args + " >/dev/null 2>&1").c_str());
    };
    ASSERT_EQ(xdotool("search --sync --onlyvisible --name Quorvel"), 0);
    // Each lookup chooses the first hit, and the page goes to the clipboard
    // (xdotool's type takes the rest of its command line as the text).
    auto look_up = [&] {
        xdotool("type --delay 20 cerebellum");
        xdotool(
            "sleep 0.2 key Return sleep 0.5 key Down sleep 0.2 key Return sleep 0.5 key "
            "ctrl+Insert");
    };
    xdotool("sleep 0.3 key ctrl+o sleep 0.5 type --delay 20 /nonexistent/title");
    xdotool("key Return sleep 0.5 key Return sleep 0.3");
    look_up();
    const std::string sample = wait_for_clipboard(x.display(), "The brain  (page");
    EXPECT_EQ(sample.rfind("The brain  (page", 0), 0u) << sample;
    xdotool("key ctrl+o sleep 0.5 type --delay 20 " + other.string());
    xdotool("key Return sleep 0.5");
    look_up();
    const std::string opened = wait_for_clipboard(x.display(), "Page 4444");
    EXPECT_EQ(opened.rfind("Page 4444", 0), 0u) << opened;
    xdotool("key ctrl+q");
    std::system(("kill $(cat " + pid + ") 2>/dev/null; rm -f " + pid).c_str());
    fs::remove_all(other);
}

}  // namespace
