/*
 * Carries events from the browser page into the program and output back to it. JavaScript stubs
 * pull one queued page event at a time; take_from_page empties that queue and turns what it finds
 * into InputEvents, passing keys through decode_key, and next_event hands them out from the front
 * of pending_. Output goes the other way at once, through quorvel_present for the picture and
 * quorvel_page_call for sound, clipboard and cursor. A page event may yield no InputEvent at all,
 * so next_event looks at pending_ again after each take.
 */
#include "canvas.h"

#include "../frontend_keys.h"

#include <win16/cp1252.h>

#include <emscripten.h>

#include <cstring>
#include <string>
#include <vector>

namespace win16 {

namespace {

// What the page gives of one of its events (page.js, quorvelInput): its
// kind, its key's name (KeyboardEvent.key), the keys held and the mouse's
// place on the screen.
enum PageKind { kKey = 1, kMouseDown, kMouseUp, kMouseMove, kWheel, kClose };
// The order must match the values array in quorvel_take_input, which fills the fields by position;
// kFields, last, is their count and sizes the receiving array.
enum Field { kKind, kShift, kCtrl, kAlt, kX, kY, kButton, kWheelLines, kTime, kFields };

EM_JS(int, quorvel_take_input, (char *key, int key_size, int *fields), {
    const e = Module.quorvelInput && Module.quorvelInput.shift();
    if (!e) {
        return 0;
    }
    stringToUTF8(e.key || "", key, key_size);
    const values = [ e.kind, e.shift, e.ctrl, e.alt, e.x, e.y, e.button, e.wheel, e.time ];
    for (let i = 0; i < values.length; i += 1) {
        // Shifting the address by 2 gives its index among 32-bit words. The "| 0" makes an integer
        // of whatever the page gave: true becomes 1, a missing member 0.
        HEAP32[(fields >> 2) + i] = values[i] | 0;
    }
    return 1;
});

// Suspends the program until the page's promise resolves.
EM_ASYNC_JS(void, quorvel_wait_input, (), { await Module.quorvelInputCame(); });

// The page gets a view into the program's memory, not a copy, and flush frees those pixels on
// return: the page has to use them up during the call.
EM_JS(void, quorvel_present, (const uint32_t *pixels, int width, int height), {
    Module.quorvelPresent(HEAPU8.subarray(pixels, pixels + width * height * 4), width, height);
});

EM_JS(void, quorvel_page_call, (const char *what, const char *text),
      { Module.quorvelPage(UTF8ToString(what), UTF8ToString(text)); });

uint32_t now_ms()
{
    return uint32_t(emscripten_get_now());
}

}  // namespace

void CanvasFrontEnd::flush()
{
    std::vector<uint32_t> shown(size_t(kWidth) * kHeight);
    // The top byte makes each pixel opaque. WebAssembly is little-endian, so a pixel 0xFFRRGGBB
    // lies in memory as B, G, R, FF.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            shown[size_t(y) * kWidth + x] = 0xFF000000u | shown_pixel(x, y);
    quorvel_present(shown.data(), kWidth, kHeight);
}

void CanvasFrontEnd::beep(UINT type)
{
    quorvel_page_call("beep", std::to_string(type).c_str());
}

void CanvasFrontEnd::clipboard(std::string_view ansi)
{
    // The stub reads its strings as UTF-8, so the ANSI text is converted first.
    quorvel_page_call("clipboard", cp1252::to_utf8(ansi).c_str());
}

void CanvasFrontEnd::cursor(Cursor shape)
{
    quorvel_page_call("cursor", shape == Cursor::Wait    ? "wait"
                                : shape == Cursor::IBeam ? "text"
                                                         : "default");
}

// The keys as the window takes them: those that make no text by name, the
// rest as the characters they type.
void CanvasFrontEnd::decode_key(const char *key, bool shift, bool ctrl, bool alt)
{
    struct KeyMap {
        const char *name;
        WORD vk;
        char ch;
    };
    static const KeyMap keys[] = {
        {"ArrowUp", VK_UP, 0},      {"ArrowDown", VK_DOWN, 0},
        {"ArrowLeft", VK_LEFT, 0},  {"ArrowRight", VK_RIGHT, 0},
        {"Home", VK_HOME, 0},       {"End", VK_END, 0},
        {"PageUp", VK_PRIOR, 0},    {"PageDown", VK_NEXT, 0},
        {"Delete", VK_DELETE, 0},   {"F1", VK_F1, 0},
        {"F2", VK_F2, 0},           {"F3", VK_F3, 0},
        {"F4", VK_F4, 0},           {"Tab", VK_TAB, '\t'},
        {"Enter", VK_RETURN, '\r'}, {"Backspace", VK_BACK, '\b'},
    };
    const std::string_view name(key);
    if (ctrl && (name == "c" || name == "C")) {
        // Twice, every modal loop ends as a Cancel would.
        if (ctrl_c_quits(last_ctrl_c_ms_, now_ms()))
            pending_.push_back(InputEvent{InputEvent::Quit});
        // A first Ctrl+C ends here too, so it never reaches the program as a key.
        return;
    }
    if (ctrl && (name == "q" || name == "Q")) {
        pending_.push_back(InputEvent{InputEvent::Quit});
        return;
    }
    if (name == "Escape") {
        push_escape(pending_, active_is_dialog(), active_is_owned());
        return;
    }
    // Ctrl+Insert copies: the one key here that is something with Ctrl held.
    if (name == "Insert") {
        push_key(pending_, VK_INSERT, 0, shift, ctrl, alt);
        return;
    }
    for (const KeyMap &m : keys)
        if (name == m.name) {
            // Shift is dropped for Enter and Backspace, and Ctrl for every key of the table:
            // Ctrl+Home arrives as plain Home.
            push_key(pending_, m.vk, m.ch, shift && m.vk != VK_RETURN && m.vk != VK_BACK, false,
                     alt);
            return;
        }
    // A name of one character is what the key types.
    const auto ansi = cp1252::from_utf8(name);
    const bool one = ansi && ansi->size() == 1;
    if (!one) {
        // A lead byte of 0xC0 or more starts a multi-byte UTF-8 character. Names such as "Shift"
        // or "Alt" begin with an ASCII letter and are dropped.
        const bool one_character =
            !name.empty() && name.size() <= 4 && (static_cast<unsigned char>(name[0]) >= 0xC0);
        if (one_character && !ctrl && !alt) {
            char32_t code = 0;
            const unsigned char lead = static_cast<unsigned char>(name[0]);
            const size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
            // The mask keeps the lead byte's payload bits; each following byte adds six. For
            // U+03A9, bytes CE A9: n is 2, CE & 1F is 0E, and 0E shifted by 6 with 29 added gives
            // 3A9.
            code = lead & (0x7F >> n);
            for (size_t k = 1; k < n && k < name.size(); ++k)
                code = (code << 6) | (static_cast<unsigned char>(name[k]) & 0x3F);
            push_unmappable(pending_, code);
        }
        return;
    }
    const char ch = (*ansi)[0];
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x20)
        return;
    // With Alt held a letter or digit is a key with Alt; no text comes.
    if (alt && !ctrl) {
        if (byte < 0x80 && std::isalnum(byte)) {
            // Virtual keys of letters are their capitals' codes, so 'a' (0x61) becomes 0x41;
            // digits stand for themselves.
            const WORD vk = WORD(byte >= 'a' && byte <= 'z' ? byte - 'a' + 'A' : byte);
            push_key(pending_, vk, ch, shift, false, true);
        }
        return;
    }
    if (ctrl)
        return;
    // Shift is taken from what the character needs, not from the page's flag.
    bool needs_shift = false;
    const WORD vk = key_of_char(char32_t(byte), &needs_shift);
    push_key(pending_, vk, ch, needs_shift, false, false);
}

bool CanvasFrontEnd::take_from_page()
{
    // True means that page events were taken, even if none of them left anything in pending_.
    bool took = false;
    char key[64];
    int f[kFields];
    while (quorvel_take_input(key, sizeof key, f)) {
        took = true;
        switch (f[kKind]) {
        case kKey:
            decode_key(key, f[kShift], f[kCtrl], f[kAlt]);
            break;
        case kMouseDown:
        case kMouseUp:
        case kMouseMove: {
            InputEvent m{f[kKind] == kMouseDown ? InputEvent::MouseDown
                         : f[kKind] == kMouseUp ? InputEvent::MouseUp
                                                : InputEvent::MouseMove};
            m.x = f[kX];
            m.y = f[kY];
            m.button = f[kButton];
            m.shift = f[kShift];
            m.ctrl = f[kCtrl];
            m.alt = f[kAlt];
            // A button event never carries time 0: it becomes 1. Moves get no time here.
            if (m.kind != InputEvent::MouseMove)
                m.time = DWORD(f[kTime] ? f[kTime] : 1);
            pending_.push_back(m);
            break;
        }
        case kWheel: {
            InputEvent m{InputEvent::Wheel};
            m.x = f[kX];
            m.y = f[kY];
            m.wheel = f[kWheelLines];
            pending_.push_back(m);
            break;
        }
        case kClose:
            pending_.push_back(InputEvent{InputEvent::Quit});
            break;
        }
    }
    return took;
}

InputEvent CanvasFrontEnd::next_event(bool wait)
{
    for (;;) {
        if (!pending_.empty()) {
            InputEvent e = pending_.front();
            pending_.pop_front();
            idle_polls_ = 0;
            return e;
        }
        if (take_from_page())
            continue;
        if (wait) {
            // Waking proves nothing by itself: the loop asks the page again and waits once more if
            // it has nothing.
            quorvel_wait_input();
            continue;
        }
        // A loop that only looks lets the browser run now and then.
        if (++idle_polls_ >= 64) {
            // Only 64 empty polls in a row get here, since a delivered event resets the count.
            idle_polls_ = 0;
            emscripten_sleep(0);
        }
        return InputEvent{InputEvent::None};
    }
}

}  // namespace win16
