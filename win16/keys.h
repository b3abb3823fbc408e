// What the front ends that read a keyboard share: a key press as the layer
// takes it, and the virtual key that types a character.
#pragma once

#include <win16/frontend.h>

#include <deque>

namespace win16 {

// A key press: down, the character it makes (when it makes one), up.
inline void push_key(std::deque<InputEvent> &queue, WORD vk, char ch, bool shift, bool ctrl,
                     bool alt)
{
    InputEvent down{InputEvent::KeyDown};
    down.vk = vk;
    down.ch = ch;
    down.shift = shift;
    down.ctrl = ctrl;
    down.alt = alt;
    queue.push_back(down);
    if (ch) {
        InputEvent c = down;
        c.kind = InputEvent::Char;
        queue.push_back(c);
    }
    InputEvent up = down;
    up.kind = InputEvent::KeyUp;
    queue.push_back(up);
}

// The virtual key of a printable character on the US layout, and whether it
// takes Shift; 0 for a character that no key of its own makes.
inline WORD key_of_char(char32_t code, bool *shift)
{
    *shift = false;
    if (code >= 'a' && code <= 'z')
        return WORD(code - 'a' + 'A');
    if (code >= 'A' && code <= 'Z') {
        *shift = true;
        return WORD(code);
    }
    if (code >= '0' && code <= '9')
        return WORD(code);
    if (code == ' ')
        return VK_SPACE;
    return 0;
}

}  // namespace win16
