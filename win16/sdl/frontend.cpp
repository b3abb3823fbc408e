// The window front end: SDL2 shows the frame that the raster part of the
// layer draws, and the window's events become the layer's.
#include <win16/cp1252.h>
#include <win16/sdl.h>
#include "../frontend_keys.h"
#include "../raster/raster.h"
#include <windows.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <deque>
#include <map>
#include <memory>

namespace win16 {

namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kWheelLines = 3;  // as the terminal scrolls

// The glyphs of the fonts in `dir`, read at the first window that needs them
// and kept while the program runs; null with the reason in `error`.  A build
// that carries the glyphs as a table (the web build) takes the table.
std::shared_ptr<const raster::Fonts> fonts_in(const std::string &dir, std::string &error,
                                              bool &missing)
{
    missing = false;
#ifdef WIN16_BUILT_IN_GLYPHS
    (void)dir;
    (void)error;
    return raster::built_in();
#else
    static std::map<std::string, std::shared_ptr<const raster::Fonts> > read;
    auto &fonts = read[dir];
    if (!fonts) {
        auto f = std::make_shared<raster::Fonts>();
        if (!raster::read_fonts(dir, *f, error, missing)) {
            read.erase(dir);
            return nullptr;
        }
        fonts = std::move(f);
    }
    return fonts;
#endif
}

}  // namespace

struct SdlFrontEnd::Impl {
    Options options;
    bool fonts_missing = false;  // the last `open` found no fonts
    bool video = false;          // SDL's video part is running (a window is open)
    SDL_Window *window = nullptr;
    SDL_Renderer *renderer = nullptr;
    SDL_Texture *texture = nullptr;
    bool opened = false;  // `open` succeeded: the raster draws
    Raster raster;        // the screen
    int scale = 1;
    SDL_Rect shown{0, 0, kScreenWidth, kScreenHeight};  // where the screen lies in the window
    bool caret_visible = false;
    int caret_x = 0, caret_y = 0, caret_height = 0;
    bool busy = false;
    SDL_Cursor *arrow = nullptr, *wait = nullptr, *ibeam = nullptr;
    long frames = 0;
    uint32_t last_ctrl_c_ms = 0;     // a Ctrl+C that waits for its second (frontend_keys.h)
    std::deque<InputEvent> pending;  // decoded and not yet taken, oldest first

    void present();
    void place_screen();
    POINT screen_point(int wx, int wy) const;
    void push_key(WORD vk, char ch, bool shift, bool ctrl, bool alt);
    void decode(const SDL_Event &e);
    void decode_key(const SDL_KeyboardEvent &k);
    void decode_text(const char *utf8);
};

// The screen in the middle of the window, by the largest whole factor that
// fits (a window smaller than the screen shows it shrunk, its aspect kept).
void SdlFrontEnd::Impl::place_screen()
{
    if (!renderer)
        return;
    int ww = 0, wh = 0;
    SDL_GetRendererOutputSize(renderer, &ww, &wh);
    int k = std::min(ww / kScreenWidth, wh / kScreenHeight);
    int w = kScreenWidth * k, h = kScreenHeight * k;
    if (k < 1) {
        w = std::min(ww, wh * kScreenWidth / kScreenHeight);
        h = w * kScreenHeight / kScreenWidth;
    }
    shown = SDL_Rect{(ww - w) / 2, (wh - h) / 2, w, h};
}

POINT SdlFrontEnd::Impl::screen_point(int wx, int wy) const
{
    const int w = std::max(shown.w, 1), h = std::max(shown.h, 1);
    const int x = int((long(wx) - shown.x) * kScreenWidth / w);
    const int y = int((long(wy) - shown.y) * kScreenHeight / h);
    return POINT{INT(std::clamp(x, -1, kScreenWidth)), INT(std::clamp(y, -1, kScreenHeight))};
}

void SdlFrontEnd::Impl::present()
{
    if (!renderer)
        return;
    SDL_UpdateTexture(texture, nullptr, raster.frame(), Raster::kWidth * 4);
    place_screen();
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &shown);
    if (caret_visible) {
        // The caret: black, one screen pixel wide.
        const int k = std::max(shown.w / kScreenWidth, 1);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_Rect c{shown.x + caret_x * shown.w / kScreenWidth,
                   shown.y + caret_y * shown.h / kScreenHeight, k,
                   caret_height * shown.h / kScreenHeight};
        SDL_RenderFillRect(renderer, &c);
    }
    SDL_RenderPresent(renderer);
    ++frames;
}

void SdlFrontEnd::Impl::push_key(WORD vk, char ch, bool shift, bool ctrl, bool alt)
{
    win16::push_key(pending, vk, ch, shift, ctrl, alt);
}

// The keys that make no text; those that do come as text input.
void SdlFrontEnd::Impl::decode_key(const SDL_KeyboardEvent &k)
{
    const SDL_Keycode sym = k.keysym.sym;
    const bool shift = k.keysym.mod & KMOD_SHIFT;
    const bool ctrl = k.keysym.mod & KMOD_CTRL;
    const bool alt = k.keysym.mod & KMOD_ALT;
    struct KeyMap {
        SDL_Keycode sym;
        WORD vk;
        char ch;
    };
    static const KeyMap keys[] = {
        {SDLK_UP, VK_UP, 0},
        {SDLK_DOWN, VK_DOWN, 0},
        {SDLK_LEFT, VK_LEFT, 0},
        {SDLK_RIGHT, VK_RIGHT, 0},
        {SDLK_HOME, VK_HOME, 0},
        {SDLK_END, VK_END, 0},
        {SDLK_PAGEUP, VK_PRIOR, 0},
        {SDLK_PAGEDOWN, VK_NEXT, 0},
        {SDLK_DELETE, VK_DELETE, 0},
        {SDLK_F1, VK_F1, 0},
        {SDLK_F2, VK_F2, 0},
        {SDLK_F3, VK_F3, 0},
        {SDLK_F4, VK_F4, 0},
        {SDLK_TAB, VK_TAB, '\t'},
        {SDLK_RETURN, VK_RETURN, '\r'},
        {SDLK_KP_ENTER, VK_RETURN, '\r'},
        {SDLK_BACKSPACE, VK_BACK, '\b'},
    };
    if (ctrl && sym == SDLK_c) {
        // Twice, every modal loop ends as a Cancel would.
        if (ctrl_c_quits(last_ctrl_c_ms, SDL_GetTicks()))
            pending.push_back(InputEvent{InputEvent::Quit});
        return;
    }
    if (ctrl && sym == SDLK_q) {
        pending.push_back(InputEvent{InputEvent::Quit});
        return;
    }
    // Ctrl+O is a key with Ctrl, as the terminal gives it.
    if (ctrl && sym == SDLK_o) {
        push_key('O', 0, false, true, alt);
        return;
    }
    if (sym == SDLK_ESCAPE) {
        push_escape(pending, raster.active_is_dialog(), raster.active_is_owned());
        return;
    }
    // Ctrl+Insert copies: the one key here that is something with Ctrl held.
    if (sym == SDLK_INSERT) {
        push_key(VK_INSERT, 0, shift, ctrl, alt);
        return;
    }
    for (const KeyMap &m : keys)
        if (m.sym == sym) {
            // The terminal knows Shift only with the keys that move.
            push_key(m.vk, m.ch, shift && m.vk != VK_RETURN && m.vk != VK_BACK, false, alt);
            return;
        }
    // With Alt held a letter or digit is a key with Alt, as the terminal
    // gives it after Escape; no text input comes for it.
    if (alt && !ctrl && sym < 0x80 && std::isalnum(int(sym))) {
        const char ch = char(shift && sym >= 'a' && sym <= 'z' ? sym - 'a' + 'A' : sym);
        const WORD vk = WORD(sym >= 'a' && sym <= 'z' ? sym - 'a' + 'A' : sym);
        push_key(vk, ch, shift, false, true);
    }
}

void SdlFrontEnd::Impl::decode_text(const char *utf8)
{
    if (SDL_GetModState() & (KMOD_CTRL | KMOD_ALT))
        return;
    // Each character that code page 1252 has; the rest cannot reach a module,
    // and come as what they are, for the program to say so.
    const std::string_view s(utf8);
    for (size_t i = 0; i < s.size();) {
        size_t n = 1;
        const unsigned char lead = static_cast<unsigned char>(s[i]);
        if (lead >= 0xF0)
            n = 4;
        else if (lead >= 0xE0)
            n = 3;
        else if (lead >= 0xC0)
            n = 2;
        const auto ansi = cp1252::from_utf8(s.substr(i, n));
        if (!ansi && n > 1 && i + n <= s.size()) {
            char32_t code = lead & (0x7F >> n);
            for (size_t k = 1; k < n; ++k)
                code = (code << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
            push_unmappable(pending, code);
        }
        i += n;
        if (!ansi || ansi->size() != 1 || static_cast<unsigned char>((*ansi)[0]) < 0x20)
            continue;
        const char ch = (*ansi)[0];
        bool shift = false;
        const WORD vk = key_of_char(char32_t(static_cast<unsigned char>(ch)), &shift);
        push_key(vk, ch, shift, false, false);
    }
}

void SdlFrontEnd::Impl::decode(const SDL_Event &e)
{
    switch (e.type) {
    case SDL_QUIT:
        pending.push_back(InputEvent{InputEvent::Quit});
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE)
            pending.push_back(InputEvent{InputEvent::Quit});
        else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                 e.window.event == SDL_WINDOWEVENT_EXPOSED)
            present();
        break;
    case SDL_KEYDOWN:
        decode_key(e.key);
        break;
    case SDL_TEXTINPUT:
        decode_text(e.text.text);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT)
            break;
        InputEvent m{e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::MouseDown : InputEvent::MouseUp};
        const POINT p = screen_point(e.button.x, e.button.y);
        m.x = p.x;
        m.y = p.y;
        m.button = e.button.button == SDL_BUTTON_LEFT ? 0 : 1;
        // SDL stamps its events in milliseconds, as the layer counts double clicks.
        m.time = DWORD(e.button.timestamp ? e.button.timestamp : 1);
        const SDL_Keymod mod = SDL_GetModState();
        m.shift = mod & KMOD_SHIFT;
        m.ctrl = mod & KMOD_CTRL;
        m.alt = mod & KMOD_ALT;
        pending.push_back(m);
        break;
    }
    case SDL_MOUSEMOTION: {
        InputEvent m{InputEvent::MouseMove};
        const POINT p = screen_point(e.motion.x, e.motion.y);
        m.x = p.x;
        m.y = p.y;
        pending.push_back(m);
        break;
    }
    case SDL_MOUSEWHEEL: {
        if (e.wheel.y == 0)
            break;
        InputEvent m{InputEvent::Wheel};
        const POINT p = screen_point(e.wheel.mouseX, e.wheel.mouseY);
        m.x = p.x;
        m.y = p.y;
        const int lines = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        m.wheel = -lines * kWheelLines;  // away from the user scrolls up
        pending.push_back(m);
        break;
    }
    default:
        break;
    }
}

SdlFrontEnd::SdlFrontEnd() : impl_(std::make_unique<Impl>()) {}

SdlFrontEnd::~SdlFrontEnd()
{
    close();
}

bool SdlFrontEnd::open(const Options &options, std::string &error)
{
    close();
    Impl &m = *impl_;
    m.options = options;
    auto fonts = fonts_in(options.font_dir.empty() ? QUORVEL_FONT_DIR : options.font_dir, error,
                          m.fonts_missing);
    if (!fonts)
        return false;
    m.raster = Raster(std::move(fonts));
    m.opened = true;
    m.scale = std::max(options.scale, 1);
    if (!options.window)
        return true;

    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no window can be opened: ") + SDL_GetError();
        close();
        return false;
    }
    m.video = true;
    // Where no display works SDL falls back to drawing nowhere: a window
    // nobody sees would wait for input for ever.  Only a user who asks for
    // such a driver by name gets it.
    const char *driver = SDL_GetCurrentVideoDriver();
    const char *asked = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        !(asked && std::strcmp(asked, driver) == 0)) {
        error =
            "no window can be opened: there is no display (DISPLAY and WAYLAND_DISPLAY name "
            "none that works)";
        close();
        return false;
    }
    if (options.scale <= 0) {
        SDL_Rect usable{0, 0, kScreenWidth, kScreenHeight};
        SDL_GetDisplayUsableBounds(0, &usable);
        // The window's frame takes some room beside the usable area.
        m.scale = std::max(1, std::min(usable.w / kScreenWidth, (usable.h - 32) / kScreenHeight));
    }
    // Nearest neighbour, so that every pixel stays sharp.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // A 640 x 480 screen scaled by whole factors needs no GPU, and making a
    // GL context costs about 100 ms, more than all the rest of the start-up:
    // the screen goes to the window through SDL's own software renderer.
    // (SDL_RENDER_DRIVER and SDL_FRAMEBUFFER_ACCELERATION in the
    // environment still win.)
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    m.window =
        SDL_CreateWindow("Quorvel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         kScreenWidth * m.scale, kScreenHeight * m.scale,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (m.window)
        m.renderer = SDL_CreateRenderer(m.window, -1, 0);
    if (m.window && !m.renderer)
        m.renderer = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_SOFTWARE);
    if (m.renderer)
        m.texture = SDL_CreateTexture(m.renderer, SDL_PIXELFORMAT_ARGB8888,
                                      SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight);
    if (!m.texture) {
        error = std::string("no window can be opened: ") + SDL_GetError();
        close();
        return false;
    }
    m.arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    m.wait = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
    m.ibeam = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_IBEAM);
    SDL_StartTextInput();
    // Shown once it has a frame, so that it never shows what was there before.
    m.present();
    SDL_ShowWindow(m.window);
    return true;
}

void SdlFrontEnd::close()
{
    Impl &m = *impl_;
    for (SDL_Cursor **c : {&m.arrow, &m.wait, &m.ibeam})
        if (*c) {
            SDL_FreeCursor(*c);
            *c = nullptr;
        }
    if (m.texture)
        SDL_DestroyTexture(m.texture);
    if (m.renderer)
        SDL_DestroyRenderer(m.renderer);
    if (m.window)
        SDL_DestroyWindow(m.window);
    m.texture = nullptr;
    m.renderer = nullptr;
    m.window = nullptr;
    if (m.video) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        m.video = false;
    }
    m.opened = false;
    m.pending.clear();
}

void SdlFrontEnd::fill(const RECT &r, COLORREF colour, const RECT &clip)
{
    if (impl_->opened)
        impl_->raster.fill(r, colour, clip);
}

void SdlFrontEnd::text(int x, int y, std::string_view ansi, SIZE cell, COLORREF fg, COLORREF bg,
                       bool opaque, const RECT &clip)
{
    if (impl_->opened)
        impl_->raster.text(x, y, ansi, cell, fg, bg, opaque, clip);
}

int SdlFrontEnd::text_width(std::string_view ansi, SIZE cell)
{
    if (!impl_->opened)
        return FrontEnd::text_width(ansi, cell);
    return impl_->raster.text_width(ansi, cell);
}

void SdlFrontEnd::part(const RECT &r, const PartInfo &info, const RECT &clip)
{
    if (impl_->opened)
        impl_->raster.part(r, info, clip);
}

void SdlFrontEnd::picture(const RECT &r, const uint32_t *pixels, int width, int height,
                          const RECT &clip)
{
    if (impl_->opened)
        impl_->raster.picture(r, pixels, width, height, clip);
}

void SdlFrontEnd::caret(bool visible, int x, int y, int height)
{
    Impl &m = *impl_;
    m.caret_visible = visible;
    m.caret_x = x;
    m.caret_y = y;
    m.caret_height = height;
    m.raster.caret(visible, x, y, height);
}

void SdlFrontEnd::cursor(Cursor shape)
{
    Impl &m = *impl_;
    m.busy = shape == Cursor::Wait;
    SDL_Cursor *c = shape == Cursor::Wait ? m.wait : shape == Cursor::IBeam ? m.ibeam : m.arrow;
    if (c)
        SDL_SetCursor(c);
    m.present();
}

void SdlFrontEnd::clipboard(std::string_view ansi)
{
    if (impl_->video)
        SDL_SetClipboardText(cp1252::to_utf8(ansi).c_str());
}

void SdlFrontEnd::flush()
{
    impl_->present();
}

InputEvent SdlFrontEnd::next_event(bool wait)
{
    Impl &m = *impl_;
    for (;;) {
        if (!m.pending.empty()) {
            InputEvent e = m.pending.front();
            m.pending.pop_front();
            return e;
        }
        if (!m.video)
            return InputEvent{wait ? InputEvent::Quit : InputEvent::None};
        SDL_Event e;
        if (wait ? !SDL_WaitEvent(&e) : !SDL_PollEvent(&e)) {
            if (!wait)
                return InputEvent{InputEvent::None};
            return InputEvent{InputEvent::Quit};
        }
        m.decode(e);
        if (!wait && m.pending.empty())
            return InputEvent{InputEvent::None};
    }
}

uint32_t SdlFrontEnd::pixel(int x, int y) const
{
    return impl_->opened ? impl_->raster.pixel(x, y) : 0;
}

int SdlFrontEnd::scale() const
{
    return impl_->scale;
}

bool SdlFrontEnd::save_png(const std::string &path, std::string &error) const
{
    const Impl &m = *impl_;
    if (!m.opened) {
        error = "nothing is drawn";
        return false;
    }
    const int k = m.scale;
    SDL_Surface *out = SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth * k, kScreenHeight * k, 32,
                                                      SDL_PIXELFORMAT_ARGB8888);
    if (!out) {
        error = SDL_GetError();
        return false;
    }
    for (int y = 0; y < out->h; ++y) {
        uint32_t *row = static_cast<uint32_t *>(out->pixels) + y * (out->pitch / 4);
        for (int x = 0; x < out->w; ++x) {
            row[x] = 0xFF000000u | m.raster.shown_pixel(x / k, y / k);
        }
    }
    const bool ok = IMG_SavePNG(out, path.c_str()) == 0;
    if (!ok)
        error = IMG_GetError();
    SDL_FreeSurface(out);
    return ok;
}

POINT SdlFrontEnd::window_point(int x, int y) const
{
    const Impl &m = *impl_;
    return POINT{INT(m.shown.x + x * m.shown.w / kScreenWidth),
                 INT(m.shown.y + y * m.shown.h / kScreenHeight)};
}

bool SdlFrontEnd::fonts_missing() const
{
    return impl_->fonts_missing;
}

bool SdlFrontEnd::busy() const
{
    return impl_->busy;
}

long SdlFrontEnd::frames_shown() const
{
    return impl_->frames;
}

}  // namespace win16
