/*
 * Plays the user at an offscreen window: it queues synthetic SDL events, answers the layer's waits
 * through a callback, and reads back rectangles and pixel counts for the tests to check. A
 * session's set-up opens the front end, writes a small disc to a temporary folder, mounts it,
 * loads the module and creates the book window, and its tear-down undoes this. In between,
 * display() runs the modal dialog, whose waits for input come back through next_event() to the
 * test's callback.
 */
#include "fixture.h"

#include <win16/dos.h>
#include <win16/loader.h>
#include <win16/probe.h>

#include <SDL2/SDL.h>

#include <fstream>

#include <unistd.h>

namespace sdltest {

namespace fs = std::filesystem;

win16::InputEvent Window::next_event(bool wait)
{
    // The base class is polled without blocking, so an empty queue is seen here. An idle that
    // returns true sends the loop round to fetch what it pushed; one that pushes nothing is simply
    // called again. A false or unset idle becomes Quit.
    for (;;) {
        win16::InputEvent e = SdlFrontEnd::next_event(false);
        if (e.kind != win16::InputEvent::None || !wait)
            return e;
        if (!idle || !idle())
            return win16::InputEvent{win16::InputEvent::Quit};
    }
}

void push_button(const Window &fe, int x, int y, bool down)
{
    // The middle of the screen pixel's square in the window.
    const POINT p = fe.window_point(x, y);
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    // Each press claims a single click, even in a quick pair, so a double click has to be told
    // from the timing of two pushes.
    e.button.clicks = 1;
    e.button.x = p.x + fe.scale() / 2;
    e.button.y = p.y + fe.scale() / 2;
    SDL_PushEvent(&e);
}

void push_click(const Window &fe, int x, int y)
{
    push_button(fe, x, y, true);
    push_button(fe, x, y, false);
}

void push_key(SDL_Keycode sym, Uint16 mod)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
    // A key that types a character makes its text too, as SDL gives it.
    if (sym >= 0x20 && sym < 0x7F && !(mod & (KMOD_CTRL | KMOD_ALT))) {
        SDL_Event t{};
        t.type = SDL_TEXTINPUT;
        t.text.text[0] = char(sym);
        SDL_PushEvent(&t);
    }
    // The same event is reused for the release, so key, scancode and modifiers match the press;
    // any text lies between the two in the queue.
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}

RECT window_rect(HWND hwnd)
{
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

// Right and bottom are exclusive and the match is exact: a shade one step off is not counted, and
// an empty rectangle gives 0.
int count(const win16::SdlFrontEnd &fe, const RECT &r, uint32_t colour)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += fe.pixel(x, y) == colour;
    return n;
}

RECT client_rect(HWND hwnd)
{
    RECT r{};
    GetClientRect(hwnd, &r);
    // The client area's own origin is (0, 0), so its place on the screen is the offset for all
    // four edges.
    POINT o{0, 0};
    ClientToScreen(hwnd, &o);
    return RECT{INT(r.left + o.x), INT(r.top + o.y), INT(r.right + o.x), INT(r.bottom + o.y)};
}

void open_offscreen(Window &fe, int scale)
{
    // SDL reads these when its video and renderer start, so they must be set before open().
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    win16::SdlFrontEnd::Options o;
    o.scale = scale;
    std::string error;
    if (!fe.open(o, error)) {
        // Skipping or failing only returns from this function, so a caller must test IsSkipped()
        // and HasFatalFailure() before going on.
        if (fe.fonts_missing())
            GTEST_SKIP() << error;
        FAIL() << error;
    }
}

namespace {

LRESULT CALLBACK book_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void write(const fs::path &p, const std::string &bytes)
{
    fs::create_directories(p.parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // next one is written.
    std::ofstream(p, std::ios::binary) << bytes;
}

}  // namespace

void Session::SetUp()
{
    open_offscreen(fe, scale);
    if (IsSkipped() || HasFatalFailure())
        return;
    dir = fs::temp_directory_path() / ("sdl_test_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // Rows are id, page, title. The link files name them by number from 0: "heart,0,1," means
    // pages 1001 and 1002.
    std::string mapfile = "a0,1001,Heart\r\na1,1002,Heart valves\r\na2,1003,Lung\r\n";
    std::string many = "many,";
    // Row numbers go on from the three above: i = 3 gives "a3,2003,Entry 3", and the last, i = 32,
    // gives page 2032. The "many" line lists the same numbers.
    for (int i = 3; i < 3 + kMany; ++i) {
        mapfile += "a" + std::to_string(i) + "," + std::to_string(2000 + i) + ",Entry " +
                   std::to_string(i) + "\r\n";
        many += std::to_string(i) + ",";
    }
    write(dir / "INDEX" / "mapfile", mapfile);
    write(dir / "INDEX" / "ntxt.lnk", "heart,0,1,\r\nlung,2,\r\n" + many + "\r\n");
    write(dir / "INDEX" / "nimg.lnk", "lung,7,\r\n");
    write(dir / "INDEX" / "imgtit.map", "7,Lung lobes\r\n");
    write(dir / "INDEX" / "ngls.lnk", "lung,The organ of breathing.\r\n");
    win16::dos::mount('E', dir);
    win16::set_front_end(&fe);
    win16::set_module_path({QUORVEL_MODULE_DIR});
    module = LoadLibrary("QUORVEL");
    ASSERT_GE(module, HINSTANCE_ERROR) << win16::last_load_error();
    // The window class outlives a single test, and registering the name twice would fail, so this
    // is done once per process.
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc{};
        wc.lpfnWndProc = book_proc;
        wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
        wc.lpszClassName = "SdlTestBook";
        registered = RegisterClass(&wc) != 0;
    }
    book = CreateWindow("SdlTestBook", "Book", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, 0,
                        0, 0, nullptr);
    ASSERT_NE(book, 0);
    SetFocus(book);
}

// This runs even when SetUp stopped early, so each step checks that its part was reached; an empty
// dir means nothing was mounted.
void Session::TearDown()
{
    if (book)
        DestroyWindow(book);
    if (module >= HINSTANCE_ERROR)
        FreeLibrary(module);
    // The layer lets go of the front end before it is closed.
    win16::set_front_end(nullptr);
    if (!dir.empty()) {
        win16::dos::unmount('E');
        fs::remove_all(dir);
    }
    fe.close();
}

INT Session::display(const char *keyword, std::function<bool(HWND)> idle)
{
    using Display = INT(FAR PASCAL *)(HWND, WORD, LPSTR, LPSTR);
    auto fn = reinterpret_cast<Display>(
        reinterpret_cast<void (*)()>(GetProcAddress(module, "DISPLAYDIALOG")));
    // A fatal assertion cannot be used in a function that returns a value, hence the check and the
    // -2.
    EXPECT_NE(fn, nullptr);
    if (!fn)
        return -2;
    // With no modal window up, the answer is false, which ends the input.
    fe.idle = [idle] {
        HWND modal = win16::probe::modal();
        return modal && idle(modal);
    };
    // Set again for each call, since an earlier dialog may have ended the input; a test can thus
    // call display() in a loop.
    win16::set_front_end(&fe);
    std::string k = keyword, p = "E:\\INDEX\\";
    INT result = fn(book, 3, k.data(), p.data());
    // The callback may refer to the caller's locals, so it must not outlast this call.
    fe.idle = nullptr;
    return result;
}

}  // namespace sdltest
