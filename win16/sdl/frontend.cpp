// The window front end: SDL2 shows the frame buffer, SDL2_ttf draws the
// Windows bitmap fonts into it, and the window's events become the layer's.
#include <win16/cp1252.h>
#include <win16/sdl.h>
#include "../frontend_keys.h"
#include <windows.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <deque>

namespace win16 {

namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kWheelLines = 3;  // as the terminal scrolls
constexpr int kCaptionHeight = 20;

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kFace = 0xC0C0C0;    // button faces, the scroll bar, the system-menu box
constexpr uint32_t kShadow = 0x808080;  // button shadows
constexpr uint32_t kNavy = 0x000080;    // the active caption and the selection

// The fonts: face 0 of sserife.fon is "MS Sans Serif" at 13 pixels, the
// dialog font; vgasys.fon holds the 16-pixel "System".
struct FontFile {
    const char *file;
    int points;
};
constexpr FontFile kDialogFontFile{"sserife.fon", 13};
constexpr FontFile kSystemFontFile{"vgasys.fon", 16};
constexpr int kSystemCellHeight = 16;

uint32_t rgb_of(COLORREF c)
{
    return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
}

SDL_Rect sdl_rect(const RECT &r)
{
    return SDL_Rect{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

RECT rect(int left, int top, int right, int bottom)
{
    return RECT{INT(left), INT(top), INT(right), INT(bottom)};
}

RECT intersect(const RECT &a, const RECT &b)
{
    RECT r = rect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                  std::min(a.bottom, b.bottom));
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

bool empty(const RECT &r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

}  // namespace

struct SdlFrontEnd::Impl {
    Options options;
    bool fonts_missing = false;  // the last `open` found no fonts
    bool video = false;          // SDL's video part is running (a window is open)
    SDL_Window *window = nullptr;
    SDL_Renderer *renderer = nullptr;
    SDL_Texture *texture = nullptr;
    SDL_Surface *screen = nullptr;  // the frame buffer, 640 x 480 ARGB
    TTF_Font *dialog_font = nullptr;
    TTF_Font *system_font = nullptr;
    int scale = 1;
    SDL_Rect shown{0, 0, kScreenWidth, kScreenHeight};  // where the screen lies in the window
    bool caret_visible = false;
    int caret_x = 0, caret_y = 0, caret_height = 0;
    bool busy = false;
    SDL_Cursor *arrow = nullptr, *wait = nullptr, *ibeam = nullptr;
    long frames = 0;
    // The last top-level frame drawn active: Escape closes it as Alt+F4 does
    // when it is a secondary window (owned) and not a dialog, which takes
    // Escape as Cancel; a main window takes Escape as it is.
    bool active_is_dialog = true;
    bool active_is_owned = false;
    uint32_t last_ctrl_c_ms = 0;  // a Ctrl+C that waits for its second (frontend_keys.h)
    // A focused push button whose label comes next: its focus rectangle goes
    // round that text.
    bool focus_pending = false;
    RECT focus_button{};
    std::deque<InputEvent> pending;  // decoded and not yet taken, oldest first

    void set_clip(const RECT &clip)
    {
        SDL_Rect c = sdl_rect(clip);
        SDL_SetClipRect(screen, &c);
    }
    void fill(const RECT &r, uint32_t rgb)
    {
        if (empty(r))
            return;
        SDL_Rect s = sdl_rect(r);
        SDL_FillRect(screen, &s, 0xFF000000u | rgb);
    }
    void frame(const RECT &r, uint32_t rgb, int thickness = 1)
    {
        for (int i = 0; i < thickness; ++i) {
            const RECT in = rect(r.left + i, r.top + i, r.right - i, r.bottom - i);
            fill(rect(in.left, in.top, in.right, in.top + 1), rgb);
            fill(rect(in.left, in.bottom - 1, in.right, in.bottom), rgb);
            fill(rect(in.left, in.top, in.left + 1, in.bottom), rgb);
            fill(rect(in.right - 1, in.top, in.right, in.bottom), rgb);
        }
    }
    // One pixel, inside the clip rectangle only.
    uint32_t *at(int x, int y)
    {
        const SDL_Rect &c = screen->clip_rect;
        if (x < c.x || y < c.y || x >= c.x + c.w || y >= c.y + c.h)
            return nullptr;
        return static_cast<uint32_t *>(screen->pixels) + y * (screen->pitch / 4) + x;
    }
    void dot(int x, int y, uint32_t rgb)
    {
        if (uint32_t *p = at(x, y))
            *p = 0xFF000000u | rgb;
    }
    TTF_Font *font_for(SIZE cell) const
    {
        return cell.cy >= kSystemCellHeight ? system_font : dialog_font;
    }
    void draw_text(int x, int y, std::string_view ansi, TTF_Font *font, uint32_t rgb)
    {
        if (ansi.empty())
            return;
        const std::string utf8 = cp1252::to_utf8(ansi);
        const SDL_Color c{Uint8(rgb >> 16), Uint8(rgb >> 8), Uint8(rgb), 255};
        SDL_Surface *s = TTF_RenderUTF8_Solid(font, utf8.c_str(), c);
        if (!s)
            return;
        SDL_Rect d{x, y, s->w, s->h};
        SDL_BlitSurface(s, nullptr, screen, &d);
        SDL_FreeSurface(s);
    }
    int width_of(std::string_view ansi, TTF_Font *font) const
    {
        if (ansi.empty())
            return 0;
        int w = 0, h = 0;
        TTF_SizeUTF8(font, cp1252::to_utf8(ansi).c_str(), &w, &h);
        return w;
    }
    // Every other pixel of a rectangle's edge inverted, so that it shows on
    // any colour, and drawn twice it is gone.
    void focus_rect(const RECT &r)
    {
        for (int x = r.left; x < r.right; ++x) {
            if ((x - r.left) % 2 == 0) {
                invert(x, r.top);
                invert(x, r.bottom - 1);
            }
        }
        for (int y = r.top + 1; y < r.bottom - 1; ++y) {
            if ((y - r.top) % 2 == 0) {
                invert(r.left, y);
                invert(r.right - 1, y);
            }
        }
    }
    void invert(int x, int y)
    {
        if (uint32_t *p = at(x, y))
            *p ^= 0x00FFFFFFu;
    }

    void draw_frame(const RECT &r, const PartInfo &info);
    void draw_sysmenu_box(const RECT &r);
    void draw_push_button(const RECT &r, const PartInfo &info);
    void draw_mark(const RECT &r, const PartInfo &info);
    void draw_scroll_bar(const RECT &r, const PartInfo &info);
    void draw_arrow(const RECT &box, bool vertical, bool forward, bool disabled);
    void present();
    void place_screen();
    POINT screen_point(int wx, int wy) const;
    void push_key(WORD vk, char ch, bool shift, bool ctrl, bool alt);
    void decode(const SDL_Event &e);
    void decode_key(const SDL_KeyboardEvent &k);
    void decode_text(const char *utf8);
};

// A frame: a black line round it; a thick one is a band between two black
// lines, of the caption's colour round a dialog, grey round a window that
// can be sized.  A caption bar, when the window has a title, sits at its
// top with the title centred in the system font.
void SdlFrontEnd::Impl::draw_frame(const RECT &r, const PartInfo &info)
{
    const bool active = info.state & kActive;
    const bool dialog = info.part == Part::DialogFrame;
    const uint32_t band = active ? kNavy : kWhite;
    const int t = std::max(info.frame, 1);
    if (active) {
        active_is_dialog = dialog;
        active_is_owned = info.state & kOwned;
    }
    frame(r, kBlack);
    if (t > 2) {
        frame(rect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1), dialog ? band : kFace, t - 2);
        frame(rect(r.left + t - 1, r.top + t - 1, r.right - t + 1, r.bottom - t + 1), kBlack);
    }
    if (info.part == Part::WindowFrame || !info.caption.empty()) {
        const RECT bar = rect(r.left + t, r.top + t, r.right - t, r.top + t + kCaptionHeight - 1);
        fill(bar, band);
        fill(rect(bar.left, bar.bottom, bar.right, bar.bottom + 1), kBlack);
        const int w = width_of(info.caption, system_font);
        const int x = bar.left + (bar.right - bar.left - w) / 2;
        const int y = bar.top + (bar.bottom - bar.top - TTF_FontHeight(system_font)) / 2;
        const SDL_Rect outer = screen->clip_rect;
        RECT inner = intersect(rect(outer.x, outer.y, outer.x + outer.w, outer.y + outer.h), bar);
        set_clip(inner);
        draw_text(x, y, info.caption, system_font, active ? kWhite : kBlack);
        SDL_SetClipRect(screen, &outer);
    }
}

// The grey box with a bar, white with a black edge, across its middle.
void SdlFrontEnd::Impl::draw_sysmenu_box(const RECT &r)
{
    fill(r, kFace);
    fill(rect(r.right - 1, r.top, r.right, r.bottom), kBlack);
    const int w = r.right - r.left, h = r.bottom - r.top;
    const RECT bar = rect(r.left + w / 4, r.top + h / 2 - 2, r.right - w / 4, r.top + h / 2 + 1);
    fill(bar, kWhite);
    frame(rect(bar.left - 1, bar.top - 1, bar.right + 1, bar.bottom + 1), kBlack);
    fill(rect(bar.left + 1, bar.bottom + 1, bar.right + 2, bar.bottom + 2), kShadow);
}

// Grey face, a black edge with its corners cut (two pixels thick on the
// default button), white light at the top left and a grey shadow at the
// bottom right, which a pressed button turns into a shadow at the top left.
void SdlFrontEnd::Impl::draw_push_button(const RECT &r, const PartInfo &info)
{
    const int edge = (info.state & kDefault) ? 2 : 1;
    fill(r, kFace);
    frame(r, kBlack, edge);
    for (int x : {int(r.left), r.right - 1})
        for (int y : {int(r.top), r.bottom - 1})
            dot(x, y, kFace);
    const RECT in = rect(r.left + edge, r.top + edge, r.right - edge, r.bottom - edge);
    if (info.state & kPressed) {
        fill(rect(in.left, in.top, in.right, in.top + 1), kShadow);
        fill(rect(in.left, in.top, in.left + 1, in.bottom), kShadow);
    } else {
        fill(rect(in.left, in.top, in.right - 1, in.top + 1), kWhite);
        fill(rect(in.left, in.top, in.left + 1, in.bottom - 1), kWhite);
        fill(rect(in.left, in.bottom - 2, in.right, in.bottom), kShadow);
        fill(rect(in.right - 2, in.top, in.right, in.bottom), kShadow);
        fill(rect(in.left + 1, in.bottom - 2, in.left + 2, in.bottom - 1), kWhite);
    }
    if (info.state & kFocused) {
        focus_pending = true;
        focus_button = r;
    }
}

// A radio button's circle, with its dot when checked; a check box's
// square, with its cross.
void SdlFrontEnd::Impl::draw_mark(const RECT &r, const PartInfo &info)
{
    const int size = std::min(r.right - r.left, r.bottom - r.top) - 1;
    const uint32_t ink = (info.state & kDisabled) ? kShadow : kBlack;
    if (info.part == Part::CheckBox) {
        const RECT box = rect(r.left, r.top, r.left + size, r.top + size);
        fill(box, kWhite);
        frame(box, ink);
        if (info.state & kChecked)
            for (int i = 2; i < size - 2; ++i) {
                dot(r.left + i, r.top + i, ink);
                dot(r.left + size - 1 - i, r.top + i, ink);
            }
        return;
    }
    const double c = (size - 1) / 2.0, outer = size / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double d = SDL_sqrt((x - c) * (x - c) + (y - c) * (y - c));
            if (d >= outer)
                continue;
            uint32_t colour = kWhite;
            if (d >= outer - 1.2)
                colour = ink;
            else if ((info.state & kChecked) && d < outer / 2.2)
                colour = ink;
            dot(r.left + x, r.top + y, colour);
        }
}

// A small triangle pointing along the bar, in an arrow button.
void SdlFrontEnd::Impl::draw_arrow(const RECT &box, bool vertical, bool forward, bool disabled)
{
    fill(box, kFace);
    frame(box, kBlack);
    const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    const uint32_t ink = disabled ? kShadow : kBlack;
    for (int i = 0; i < 4; ++i) {
        // The tip (i = 0) points the way the button scrolls: up or left for
        // the first button, down or right for the second.
        const int along = forward ? 1 - i : i - 2;
        for (int j = -i; j <= i; ++j) {
            if (vertical)
                dot(cx + j, cy + along, ink);
            else
                dot(cx + along, cy + j, ink);
        }
    }
}

void SdlFrontEnd::Impl::draw_scroll_bar(const RECT &r, const PartInfo &info)
{
    const bool vertical = info.part == Part::VScrollBar;
    const bool disabled = info.state & kDisabled;
    fill(r, kFace);
    frame(r, kBlack);
    const int length = vertical ? r.bottom - r.top : r.right - r.left;
    const int thick = vertical ? r.right - r.left : r.bottom - r.top;
    auto box = [&](int from, int size) {
        return vertical ? rect(r.left, r.top + from, r.right, r.top + from + size)
                        : rect(r.left + from, r.top, r.left + from + size, r.bottom);
    };
    draw_arrow(box(0, thick), vertical, false, disabled);
    draw_arrow(box(length - thick, thick), vertical, true, disabled);
    const int track = length - 3 * thick;
    if (disabled || info.range <= 1 || track < 0)
        return;
    const int last = std::max(1, info.range - std::max(info.page, 1));
    const int pos = std::clamp(info.pos, 0, last);
    const RECT thumb = box(thick + track * pos / last, thick);
    fill(thumb, kFace);
    frame(thumb, kBlack);
    const RECT in = rect(thumb.left + 1, thumb.top + 1, thumb.right - 1, thumb.bottom - 1);
    fill(rect(in.left, in.top, in.right, in.top + 1), kWhite);
    fill(rect(in.left, in.top, in.left + 1, in.bottom), kWhite);
    fill(rect(in.left, in.bottom - 1, in.right, in.bottom), kShadow);
    fill(rect(in.right - 1, in.top, in.right, in.bottom), kShadow);
}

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
    SDL_UpdateTexture(texture, nullptr, screen->pixels, screen->pitch);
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
    if (sym == SDLK_ESCAPE) {
        push_escape(pending, active_is_dialog, active_is_owned);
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
    m.fonts_missing = false;
    const std::string dialog_path = options.font_dir + "/" + kDialogFontFile.file;
    const std::string system_path = options.font_dir + "/" + kSystemFontFile.file;
    if (TTF_Init() != 0) {
        error = std::string("the fonts cannot be drawn: ") + TTF_GetError();
        return false;
    }
    m.dialog_font = TTF_OpenFontIndex(dialog_path.c_str(), kDialogFontFile.points, 0);
    m.system_font = TTF_OpenFontIndex(system_path.c_str(), kSystemFontFile.points, 0);
    if (!m.dialog_font || !m.system_font) {
        m.fonts_missing = true;
        error = "the window needs the Windows bitmap fonts " + dialog_path + " and " + system_path +
                ": install the package fonts-wine";
        close();
        return false;
    }
    m.screen = SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32,
                                              SDL_PIXELFORMAT_ARGB8888);
    if (!m.screen) {
        error = std::string("no frame buffer: ") + SDL_GetError();
        close();
        return false;
    }
    SDL_FillRect(m.screen, nullptr, 0xFF000000u);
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
    if (m.screen)
        SDL_FreeSurface(m.screen);
    m.screen = nullptr;
    const bool fonts = m.dialog_font || m.system_font || TTF_WasInit();
    if (m.dialog_font)
        TTF_CloseFont(m.dialog_font);
    if (m.system_font)
        TTF_CloseFont(m.system_font);
    m.dialog_font = nullptr;
    m.system_font = nullptr;
    if (fonts)
        TTF_Quit();
    m.pending.clear();
}

void SdlFrontEnd::fill(const RECT &r, COLORREF colour, const RECT &clip)
{
    Impl &m = *impl_;
    if (!m.screen)
        return;
    m.set_clip(clip);
    m.fill(r, rgb_of(colour));
}

void SdlFrontEnd::text(int x, int y, std::string_view ansi, SIZE cell, COLORREF fg, COLORREF bg,
                       bool opaque, const RECT &clip)
{
    Impl &m = *impl_;
    if (!m.screen)
        return;
    TTF_Font *font = m.font_for(cell);
    const int w = m.width_of(ansi, font);
    m.set_clip(clip);
    if (opaque)
        m.fill(rect(x, y, x + w, y + cell.cy), rgb_of(bg));
    m.draw_text(x, y, ansi, font, rgb_of(fg));
    if (m.focus_pending) {
        m.focus_pending = false;
        const RECT &b = m.focus_button;
        if (x >= b.left && x + w <= b.right && y >= b.top && y + cell.cy <= b.bottom)
            m.focus_rect(rect(std::max(x - 2, b.left + 3), std::max(y - 1, b.top + 3),
                              std::min(x + w + 2, b.right - 3),
                              std::min(y + cell.cy + 1, b.bottom - 3)));
    }
}

int SdlFrontEnd::text_width(std::string_view ansi, SIZE cell)
{
    Impl &m = *impl_;
    if (!m.screen)
        return FrontEnd::text_width(ansi, cell);
    return m.width_of(ansi, m.font_for(cell));
}

void SdlFrontEnd::part(const RECT &r, const PartInfo &info, const RECT &clip)
{
    Impl &m = *impl_;
    if (!m.screen)
        return;
    m.focus_pending = false;
    m.set_clip(clip);
    switch (info.part) {
    case Part::WindowFrame:
    case Part::DialogFrame:
        m.draw_frame(r, info);
        break;
    case Part::Border:
        m.frame(r, (info.state & kDisabled) ? kShadow : kBlack);
        break;
    case Part::PushButton:
        m.draw_push_button(r, info);
        break;
    case Part::RadioButton:
    case Part::CheckBox:
        m.draw_mark(r, info);
        break;
    case Part::VScrollBar:
    case Part::HScrollBar:
        m.draw_scroll_bar(r, info);
        break;
    case Part::SysMenuBox:
        m.draw_sysmenu_box(r);
        break;
    case Part::Selection:
        m.fill(r, kNavy);
        break;
    case Part::FocusRect:
        m.focus_rect(r);
        break;
    }
}

// Each pixel of `r` takes the source pixel it falls on (nearest neighbour).
void SdlFrontEnd::picture(const RECT &r, const uint32_t *pixels, int width, int height,
                          const RECT &clip)
{
    Impl &m = *impl_;
    if (!m.screen || width <= 0 || height <= 0 || empty(r))
        return;
    m.set_clip(clip);
    const int w = r.right - r.left, h = r.bottom - r.top;
    // Only the pixels that can show are looked at, however large `r` is.
    const RECT shown = intersect(intersect(r, clip), rect(0, 0, kScreenWidth, kScreenHeight));
    for (int y = shown.top; y < shown.bottom; ++y) {
        const uint32_t *row = pixels + size_t(long(y - r.top) * height / h) * size_t(width);
        for (int x = shown.left; x < shown.right; ++x) {
            const uint32_t p = row[long(x - r.left) * width / w];
            if (p >> 24 == 0)
                continue;
            if (uint32_t *d = m.at(x, y))
                *d = 0xFF000000u | (p & 0xFFFFFFu);
        }
    }
}

void SdlFrontEnd::caret(bool visible, int x, int y, int height)
{
    Impl &m = *impl_;
    m.caret_visible = visible;
    m.caret_x = x;
    m.caret_y = y;
    m.caret_height = height;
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
    const Impl &m = *impl_;
    if (!m.screen || x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight)
        return 0;
    return static_cast<const uint32_t *>(m.screen->pixels)[y * (m.screen->pitch / 4) + x] &
           0xFFFFFFu;
}

int SdlFrontEnd::scale() const
{
    return impl_->scale;
}

bool SdlFrontEnd::save_png(const std::string &path, std::string &error) const
{
    const Impl &m = *impl_;
    if (!m.screen) {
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
            uint32_t p = pixel(x / k, y / k);
            const int sx = x / k, sy = y / k;
            if (m.caret_visible && sx == m.caret_x && sy >= m.caret_y &&
                sy < m.caret_y + m.caret_height)
                p = kBlack;
            row[x] = 0xFF000000u | p;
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
