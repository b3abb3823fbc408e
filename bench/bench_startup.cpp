// Start-up of `quorvel KEYWORD` in its window: from the start of the
// program to the moment its window is mapped on the X server, which hears
// of it at once (MapNotify on the root window), and to the first frame that
// shows the hit list (a pixel of its caption bar turns dark blue, looked at
// every half millisecond), the best of several starts.
// Run it with DISPLAY naming an X server of its own (bench/startup.sh
// starts an Xvfb and runs it); the program comes first on its command line.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kRuns = 7;
constexpr int kTimeoutMs = 10000;

using Clock = std::chrono::steady_clock;

// A point of the hit list's caption bar, in the window at scale 1.
constexpr int kCaptionX = 50, kCaptionY = 42;
constexpr unsigned long kNavy = 0x000080;
constexpr int kWidth = 640, kHeight = 480;

// A window that is gone before it is asked about is no error here.
int ignore_errors(Display *, XErrorEvent *)
{
    return 0;
}

struct Times {
    double mapped = -1, dialog = -1;  // milliseconds, -1: never
};

Times one_start(Display *x, const char *quorvel)
{
    XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
    XSync(x, True);
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execl(quorvel, quorvel, "--ui", "window", "--scale", "1", "--system", "4", "heart & lungs",
              static_cast<char *>(nullptr));
        _exit(127);
    }
    auto since = [&] {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    Times t;
    // The book's window is the one of the screen's size (SDL maps helper
    // windows too); its frame is read from the root window, which holds
    // what the server shows.
    int wx = -1, wy = -1;
    pollfd p{ConnectionNumber(x), POLLIN, 0};
    while (wx < 0 && poll(&p, 1, kTimeoutMs) > 0) {
        while (XPending(x)) {
            XEvent e;
            XNextEvent(x, &e);
            XWindowAttributes a;
            if (e.type == MapNotify && wx < 0 && XGetWindowAttributes(x, e.xmap.window, &a) &&
                a.width == kWidth && a.height == kHeight) {
                t.mapped = since();
                Window child;
                XTranslateCoordinates(x, e.xmap.window, DefaultRootWindow(x), 0, 0, &wx, &wy,
                                      &child);
            }
        }
    }
    while (wx >= 0 && since() < kTimeoutMs) {
        XImage *img = XGetImage(x, DefaultRootWindow(x), wx + kCaptionX, wy + kCaptionY, 1, 1,
                                AllPlanes, ZPixmap);
        const unsigned long pixel = img ? XGetPixel(img, 0, 0) & 0xFFFFFF : 0;
        if (img)
            XDestroyImage(img);
        if (pixel == kNavy) {
            t.dialog = since();
            break;
        }
        usleep(500);
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return t;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_startup QUORVEL (with DISPLAY set)\n");
        return 2;
    }
    Display *x = XOpenDisplay(nullptr);
    if (!x) {
        std::fprintf(stderr, "bench_startup: no X server (DISPLAY)\n");
        return 2;
    }
    XSetErrorHandler(ignore_errors);
    Times best;
    for (int i = 0; i < kRuns; ++i) {
        const Times t = one_start(x, argv[1]);
        if (t.mapped >= 0 && (best.mapped < 0 || t.mapped < best.mapped))
            best.mapped = t.mapped;
        if (t.dialog >= 0 && (best.dialog < 0 || t.dialog < best.dialog))
            best.dialog = t.dialog;
    }
    XCloseDisplay(x);
    if (best.dialog < 0) {
        std::fprintf(stderr, "bench_startup: the hit list never showed\n");
        return 1;
    }
    std::printf(
        "start-up of quorvel KEYWORD (best of %d): its window mapped %.1f ms, the hit "
        "list's first frame %.1f ms (aim: under 100)\n",
        kRuns, best.mapped, best.dialog);
    return 0;
}
