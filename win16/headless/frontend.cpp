// The headless front end: input from a queue, nothing drawn.
#include <win16/headless.h>

#include "../frontend_keys.h"

namespace win16 {

namespace {

// The virtual key that types a character on the US layout, and whether it
// needs Shift; 0 for characters that no single key makes.
WORD key_of(char ch, bool *shift)
{
    switch (ch) {
    case '\r':
        *shift = false;
        return VK_RETURN;
    case 0x1B:
        *shift = false;
        return VK_ESCAPE;
    case '\t':
        *shift = false;
        return VK_TAB;
    case '\b':
        *shift = false;
        return VK_BACK;
    default:
        return key_of_char(static_cast<unsigned char>(ch), shift);
    }
}

}  // namespace

// An event and its release, alike but for the kind.
void HeadlessFrontEnd::press(const InputEvent &down, InputEvent::Kind release)
{
    InputEvent up = down;
    up.kind = release;
    push(down);
    push(up);
}

void HeadlessFrontEnd::key(WORD vk, bool shift, bool alt)
{
    InputEvent down{InputEvent::KeyDown};
    down.vk = vk;
    down.shift = shift;
    down.alt = alt;
    press(down, InputEvent::KeyUp);
}

void HeadlessFrontEnd::type(char ch)
{
    bool shift = false;
    InputEvent down{InputEvent::KeyDown};
    down.vk = key_of(ch, &shift);
    down.ch = ch;
    down.shift = shift;
    InputEvent chr = down;
    chr.kind = InputEvent::Char;
    InputEvent up = down;
    up.kind = InputEvent::KeyUp;
    up.ch = 0;
    push(down);
    push(chr);
    push(up);
}

void HeadlessFrontEnd::click(int x, int y)
{
    InputEvent down{InputEvent::MouseDown};
    down.x = x;
    down.y = y;
    press(down, InputEvent::MouseUp);
}

void HeadlessFrontEnd::push(InputEvent e)
{
    if (e.time == 0) {
        e.time = now_;
        now_ += step_;
    } else if (e.time + step_ > now_) {
        now_ = e.time + step_;
    }
    queue_.push_back(e);
}

// Two clicks 100 ms apart, well inside the double-click time.
void HeadlessFrontEnd::double_click(int x, int y)
{
    const DWORD t = now_;
    const DWORD times[] = {t, t + 10, t + 100, t + 110};
    const InputEvent::Kind kinds[] = {InputEvent::MouseDown, InputEvent::MouseUp,
                                      InputEvent::MouseDown, InputEvent::MouseUp};
    for (int i = 0; i < 4; ++i) {
        InputEvent e{kinds[i]};
        e.x = x;
        e.y = y;
        e.time = times[i];
        push(e);
    }
}

InputEvent HeadlessFrontEnd::next_event(bool wait)
{
    if (queue_.empty() && wait && idle_)
        idle_(*this);
    if (queue_.empty())
        return InputEvent{wait ? InputEvent::Quit : InputEvent::None};
    InputEvent e = queue_.front();
    queue_.pop_front();
    return e;
}

}  // namespace win16
