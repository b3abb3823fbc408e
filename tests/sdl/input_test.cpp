// Sessions by the window's own input alone, through SDL's event queue:
// keys, text, the mouse with its double click, closing the window.
#include "fixture.h"

#include "quorvel_res.h"

#include <SDL2/SDL.h>

#include <functional>
#include <vector>

namespace {

using sdltest::client_rect;
using sdltest::push_click;
using sdltest::push_key;
using sdltest::window_rect;

void push_text(const char *utf8)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
    SDL_PushEvent(&e);
}

// The window's close box, as the window manager reports it.
void push_close()
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&e);
}

// The middle of entry `i` of the hit list, on the screen.
POINT entry(HWND dlg, int i)
{
    const RECT list = client_rect(GetDlgItem(dlg, IDC_HITLIST));
    return POINT{INT(list.left + 20), INT(list.top + 13 * i + 6)};
}

POINT middle(HWND control)
{
    const RECT r = window_rect(control);
    return POINT{INT((r.left + r.right) / 2), INT((r.top + r.bottom) / 2)};
}

class Input : public sdltest::Session {};

// What the user does once the dialog is open, all of it at once; it alone
// ends the dialog (the layer never waits again).
struct Case {
    const char *what;
    std::function<void(const sdltest::Window &, HWND)> act;
    INT page;
};

TEST_F(Input, ChoosesAnArticle)
{
    const Case table[] = {
        {"Down, Enter",
         [](const sdltest::Window &, HWND) {
             push_key(SDLK_DOWN);
             push_key(SDLK_RETURN);
         },
         1001},
        {"Down, Down, Enter",
         [](const sdltest::Window &, HWND) {
             push_key(SDLK_DOWN);
             push_key(SDLK_DOWN);
             push_key(SDLK_RETURN);
         },
         1002},
        {"End, Up, Space on OK after Tab",
         [](const sdltest::Window &, HWND) {
             push_key(SDLK_END);
             push_key(SDLK_UP);
             push_key(SDLK_TAB, KMOD_SHIFT);  // back from the list to the radio buttons...
             push_key(SDLK_TAB);              // ...and forth
             push_key(SDLK_RETURN);
         },
         1001},
        {"a typed letter looks from the entry after the caret",
         [](const sdltest::Window &, HWND) {
             push_text("h");
             push_key(SDLK_RETURN);
         },
         1002},
        {"typed letters jump from entry to entry, round to the first",
         [](const sdltest::Window &, HWND) {
             push_text("h");
             push_text("h");
             push_key(SDLK_RETURN);
         },
         1001},
        {"Escape", [](const sdltest::Window &, HWND) { push_key(SDLK_ESCAPE); }, 0},
        {"Alt+F4", [](const sdltest::Window &, HWND) { push_key(SDLK_F4, KMOD_LALT); }, 0},
        {"a click on an entry, a click on OK",
         [](const sdltest::Window &fe, HWND dlg) {
             const POINT e = entry(dlg, 1), ok = middle(GetDlgItem(dlg, IDOK));
             push_click(fe, e.x, e.y);
             push_click(fe, ok.x, ok.y);
         },
         1002},
        {"a double click on an entry",
         [](const sdltest::Window &fe, HWND dlg) {
             const POINT e = entry(dlg, 0);
             push_click(fe, e.x, e.y);
             push_click(fe, e.x, e.y);
         },
         1001},
        {"a click on Cancel",
         [](const sdltest::Window &fe, HWND dlg) {
             const POINT c = middle(GetDlgItem(dlg, IDCANCEL));
             push_click(fe, c.x, c.y);
         },
         0},
        {"the window closed", [](const sdltest::Window &, HWND) { push_close(); }, 0},
    };
    for (const Case &c : table) {
        SCOPED_TRACE(c.what);
        int waits = 0;
        const INT page = display("heart", [&](HWND dlg) {
            if (waits++ > 0)
                return false;  // nothing more: the dialog ends as by Cancel
            c.act(fe, dlg);
            return true;
        });
        EXPECT_EQ(waits, 1) << "the dialog ended at once";
        EXPECT_EQ(page, c.page);
    }
}

// The wheel scrolls the list under the mouse, three lines a notch.
// Text that code page 1252 lacks reaches the layer as what it is, between
// the characters it has, rather than vanishing.
TEST_F(Input, TextWithoutAnAnsiByteComesAsUnmappable)
{
    push_text("a\xC5\x82\xE2\x82\xAC\xF0\x9F\x99\x82");  // a, l with stroke, the euro, a smiley
    std::vector<std::pair<win16::InputEvent::Kind, char32_t>> got;
    // The window's own events come first; an event that makes none reads as None.
    for (int i = 0; i < 100; ++i) {
        const win16::InputEvent e = fe.next_event(false);
        if (e.kind == win16::InputEvent::Char || e.kind == win16::InputEvent::Unmappable)
            got.emplace_back(e.kind, e.kind == win16::InputEvent::Char
                                         ? char32_t(static_cast<unsigned char>(e.ch))
                                         : e.code);
    }
    const std::vector<std::pair<win16::InputEvent::Kind, char32_t>> want = {
        {win16::InputEvent::Char, U'a'},
        {win16::InputEvent::Unmappable, 0x142},
        {win16::InputEvent::Char, 0x80},
        {win16::InputEvent::Unmappable, 0x1F642},
    };
    EXPECT_EQ(got, want);
}

// The keys that the book takes with Ctrl held come as keys with Ctrl and no
// character, as the terminal gives them.
TEST_F(Input, KeysWithCtrlComeAsKeys)
{
    const struct {
        SDL_Keycode sym;
        WORD vk;
    } table[] = {{SDLK_o, 'O'}, {SDLK_INSERT, VK_INSERT}};
    for (const auto &c : table) {
        SCOPED_TRACE(c.vk);
        push_key(c.sym, KMOD_LCTRL);
        bool down = false, typed = false;
        for (int i = 0; i < 100; ++i) {
            const win16::InputEvent e = fe.next_event(false);
            if (e.kind == win16::InputEvent::KeyDown && e.vk == c.vk && e.ctrl)
                down = true;
            typed = typed || e.kind == win16::InputEvent::Char;
        }
        EXPECT_TRUE(down);
        EXPECT_FALSE(typed);
    }
}

// A text copied goes to the desktop's clipboard as UTF-8.
TEST_F(Input, CopiedTextGoesToTheClipboard)
{
    fe.clipboard("caf\xE9 \x80\r\n");
    char *text = SDL_GetClipboardText();
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "caf\xC3\xA9 \xE2\x82\xAC\r\n");
    SDL_free(text);
}

TEST_F(Input, WheelScrollsTheList)
{
    const struct {
        int notches;  // towards the user: positive
        LRESULT top;  // the list's first visible entry after them
    } table[] = {{1, 3}, {2, 6}, {-1, 0}};
    for (const auto &c : table) {
        SCOPED_TRACE(c.notches);
        LRESULT top = -1;
        int waits = 0;
        display("many", [&](HWND dlg) {
            HWND list = GetDlgItem(dlg, IDC_HITLIST);
            if (waits++ == 0) {
                if (c.notches < 0)
                    SendMessage(list, LB_SETTOPINDEX, 3, 0);
                const POINT at = entry(dlg, 2);
                const POINT w = fe.window_point(at.x, at.y);
                SDL_Event e{};
                e.type = SDL_MOUSEWHEEL;
                e.wheel.y = -c.notches;  // SDL: positive away from the user
                e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
                e.wheel.mouseX = w.x;
                e.wheel.mouseY = w.y;
                SDL_PushEvent(&e);
                return true;
            }
            top = SendMessage(list, LB_GETTOPINDEX, 0, 0);
            return false;
        });
        EXPECT_EQ(top, c.top);
    }
}

// Two clicks far apart in time are two clicks: the entry is only selected.
TEST_F(Input, SlowClicksAreNoDoubleClick)
{
    int waits = 0;
    const INT page = display("heart", [&](HWND dlg) {
        const POINT e = entry(dlg, 0);
        if (waits++ == 0) {
            push_click(fe, e.x, e.y);
            return true;
        }
        if (waits == 2) {
            SDL_Delay(600);  // longer than the double-click time, half a second
            push_click(fe, e.x, e.y);
            return true;
        }
        return false;
    });
    EXPECT_EQ(waits, 3) << "the dialog stayed after the second click";
    EXPECT_EQ(page, 0);
}

}  // namespace
