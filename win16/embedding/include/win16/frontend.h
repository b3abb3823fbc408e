// The contract between the window manager and a front end.
//
// The window manager owns every window, message and control; a front end
// only shows what the controls paint and hands in what the user does.  All
// coordinates are pixels of the 640 x 480 screen.  Every call has a default
// that does nothing, so the null front end (this class itself) always
// exists: with it nothing is shown and no input ever comes.
//
// Drawing happens between the window manager's paint passes and `flush`;
// the window manager repaints, from back to front, every window whose area
// changed, so a front end may keep a plain frame buffer.  Texts are bytes of
// the Windows ANSI character set (code page 1252); a front end converts them
// for its device.  `clip` is the part of the screen that a call may touch.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string_view>

#pragma GCC visibility push(default)  // the layer exports what is declared here

namespace win16 {

// The parts of the look that a front end draws its own way: a text front end
// draws "( )" where a bitmap front end draws a circle.
enum class Part : uint8_t {
    WindowFrame,  // a top-level window's frame; `caption` is its title bar text
    DialogFrame,  // a dialog's modal frame
    Border,       // a thin border (WS_BORDER of a child)
    PushButton,   // a push button's face; `caption` is the label then written on it
    RadioButton,  // the mark of a radio button, at the left of its rectangle, and
    CheckBox,     // of a check box; `caption` is the label then written after it
    VScrollBar,   // a vertical scroll bar; `pos`/`range`/`page` give the thumb
    HScrollBar,   // a horizontal scroll bar
    SysMenuBox,   // the system-menu box at the left of a caption bar
    Selection,    // the highlight behind a selected list entry
    FocusRect,    // the dotted focus rectangle
};

enum PartState : unsigned {
    kNormal = 0,
    kPressed = 1u << 0,
    kChecked = 1u << 1,
    kDisabled = 1u << 2,
    kFocused = 1u << 3,
    kDefault = 1u << 4,  // the default push button
    kActive = 1u << 5,   // the active window's frame
    kOwned = 1u << 6,    // a top-level frame whose window has an owner: a secondary window
};

struct PartInfo {
    Part part;
    unsigned state = kNormal;  // PartState bits
    std::string_view caption;  // frames: the title bar text; buttons and marks: their label
    int pos = 0;               // scroll bars: first visible line
    int range = 0;             //              number of lines
    int page = 0;              //              lines visible at once
    int frame = 0;             // frames: how thick the frame is round the caption and client
};

enum class Cursor : uint8_t { Arrow, Wait, IBeam, Other };

// One thing the user did.  Keys are virtual-key codes (VK_*); `ch` is the
// character a key produced, in code page 1252, or 0.  A character typed that
// code page 1252 lacks comes as Unmappable with its code point in `code`:
// no module can take it, yet the user should learn that it went nowhere.
struct InputEvent {
    enum Kind : uint8_t {
        None,
        KeyDown,
        KeyUp,
        Char,
        MouseDown,
        MouseUp,
        MouseMove,
        Wheel,
        Quit,
        Unmappable,
    };
    Kind kind = None;
    WORD vk = 0;
    char ch = 0;
    bool shift = false, ctrl = false, alt = false;
    int x = 0, y = 0;   // mouse events: screen pixels
    int button = 0;     // 0 left, 1 right
    int wheel = 0;      // Wheel: lines, negative upwards
    DWORD time = 0;     // milliseconds; 0 lets the layer take its clock
    char32_t code = 0;  // Unmappable: the character's Unicode code point
};

// What the layer posts to the focus window for an Unmappable event, as it
// posts WM_CHAR for a character: wParam 0, lParam the code point.  No
// Windows message carries such a character, so the number is one of the
// system's range that Windows 3.1 leaves unused; a window that does not
// know it passes it to DefWindowProc, which does nothing with it.
inline constexpr UINT kUnmappableCharMessage = 0x03F0;

class FrontEnd {
public:
    virtual ~FrontEnd() = default;

    // Fills a rectangle with a colour (erasing, brushes).
    virtual void fill(const RECT &r, COLORREF colour, const RECT &clip)
    {
        (void)r, (void)colour, (void)clip;
    }

    // Text at (x, y), its top left, in the font whose character cell is
    // `cell` pixels: the system font has 8 x 16, the dialog font ("Helv" 8)
    // 6 x 13.  It takes the width that text_width gives it (by default
    // character i stands at x + i * cell.cx).
    virtual void text(int x, int y, std::string_view ansi, SIZE cell, COLORREF fg, COLORREF bg,
                      bool opaque, const RECT &clip)
    {
        (void)x, (void)y, (void)ansi, (void)cell, (void)fg, (void)bg, (void)opaque, (void)clip;
    }

    // How many pixels wide `text` draws a text in the font whose cell is
    // `cell` (its height is always cell.cy): labels are centred, carets
    // placed and clicks found in a text by it.  A front end that draws
    // fonts of its own measures them here; the default is the fixed cell,
    // one per character.
    virtual int text_width(std::string_view ansi, SIZE cell) { return int(ansi.size()) * cell.cx; }

    // How far apart a static text's lines stand, and so how tall a message
    // box's text is, in the font whose cell is `cell`: by default its
    // height.  A front end whose lines are shorter than a tall font (a
    // terminal's rows) says so, and the box takes no more of the screen
    // than its lines do.
    virtual int line_height(SIZE cell) { return cell.cy; }

    // A part of the look (frames, button faces, marks, scroll bars).
    virtual void part(const RECT &r, const PartInfo &info, const RECT &clip)
    {
        (void)r, (void)info, (void)clip;
    }

    // A picture, `width` x `height` pixels of 0xAARRGGBB, top row first,
    // stretched to `r`.  AA 0 is transparent.
    virtual void picture(const RECT &r, const uint32_t *pixels, int width, int height,
                         const RECT &clip)
    {
        (void)r, (void)pixels, (void)width, (void)height, (void)clip;
    }

    // The caret: shown at (x, y) with the given height, or hidden.
    virtual void caret(bool visible, int x, int y, int height)
    {
        (void)visible, (void)x, (void)y, (void)height;
    }

    // The mouse cursor's shape.
    virtual void cursor(Cursor shape) { (void)shape; }

    // A beep of the given MessageBeep type.
    virtual void beep(UINT type) { (void)type; }

    // Text that the user copied (code page 1252, CR LF line ends), for the
    // front end to put where the user's other programs paste from.
    virtual void clipboard(std::string_view ansi) { (void)ansi; }

    // Everything drawn since the last flush is complete: show it.
    virtual void flush() {}

    // The next thing the user did.  With `wait` false it returns an event of
    // kind None at once when nothing is pending; with `wait` true it blocks
    // until something comes.  A front end that can never give input returns
    // Quit when asked to wait.
    virtual InputEvent next_event(bool wait)
    {
        return InputEvent{wait ? InputEvent::Quit : InputEvent::None};
    }
};

// The front end in use; never null.  Setting nullptr restores the null front end.
// Setting a front end also forgets that an earlier one said Quit: the end of
// input belongs to the front end that said it.
FrontEnd &front_end();
void set_front_end(FrontEnd *fe);

}  // namespace win16
#pragma GCC visibility pop
