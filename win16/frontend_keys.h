// What the front ends that read a keyboard share: a key press as the layer
// takes it, and the virtual key that types a character.
#pragma once

#include <win16/frontend.h>

#include <cstdint>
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

// A character typed that code page 1252 lacks.
inline void push_unmappable(std::deque<InputEvent> &queue, char32_t code)
{
    InputEvent e{InputEvent::Unmappable};
    e.code = code;
    queue.push_back(e);
}

// Escape as the user means it: in a secondary window that is not a dialog
// (a popup, a picture) it closes the window as Alt+F4 does; a dialog takes
// it as Cancel, and a main window as the key it is.
inline void push_escape(std::deque<InputEvent> &queue, bool dialog, bool owned)
{
    if (!dialog && owned)
        push_key(queue, VK_F4, 0, false, false, true);
    else
        push_key(queue, VK_ESCAPE, '\x1b', false, false, false);
}

// Ctrl+C quits only when it comes again within this long: once is a slip
// of the finger, and loses nothing typed.
inline constexpr uint32_t kCtrlCWindowMs = 3000;

// A press of Ctrl+C at `now_ms` of a steady clock; true when it quits.
// `last_ms` keeps the press that waits for its second, 0 for none.
inline bool ctrl_c_quits(uint32_t &last_ms, uint32_t now_ms)
{
    const bool quits = last_ms != 0 && now_ms - last_ms < kCtrlCWindowMs;
    last_ms = quits ? 0 : (now_ms ? now_ms : 1);
    return quits;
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
