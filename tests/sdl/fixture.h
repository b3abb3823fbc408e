// What the window front end's tests share: the front end offscreen, with a
// hook that runs whenever the layer waits for input and SDL's queue is
// empty; a small disc; the module loaded as the book loads it.
#pragma once

#include <win16/sdl.h>

#include <windows.h>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace sdltest {

// The window front end whose user, once every queued event is taken, is
// `idle`: it checks what is shown and pushes SDL events, or returns false
// to end the input (the layer then ends every loop as a Cancel would).
class Window : public win16::SdlFrontEnd {
public:
    std::function<bool()> idle;
    win16::InputEvent next_event(bool wait) override;
};

// SDL events as the window gets them, at screen pixel (x, y) of `fe`.
void push_button(const Window &fe, int x, int y, bool down);
void push_click(const Window &fe, int x, int y);
void push_key(SDL_Keycode sym, Uint16 mod = KMOD_NONE);

// How many pixels of `r` have the colour 0xRRGGBB.
int count(const win16::SdlFrontEnd &fe, const RECT &r, uint32_t colour);

// The screen rectangle of a window, and of its client area.
RECT window_rect(HWND hwnd);
RECT client_rect(HWND hwnd);

// Fixture: the front end opened offscreen at `scale`, QUORVEL loaded, a
// disc mounted as E: (system 3, "n"), and a book window.
//   "heart": two articles (page ids 1001, 1002), no definition
//   "lung":  one article (1003) and a definition
//   "many":  kMany articles, more than the list shows at once
constexpr int kMany = 30;
class Session : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // DISPLAYDIALOG for `keyword`; `idle` gets the hit list dialog each time
    // the layer waits.
    INT display(const char *keyword, std::function<bool(HWND)> idle);

    int scale = 2;
    Window fe;
    std::filesystem::path dir;
    HINSTANCE module = 0;
    HWND book = 0;
};

// Opens the front end offscreen, or skips the test when no fonts are installed.
void open_offscreen(Window &fe, int scale);

}  // namespace sdltest
