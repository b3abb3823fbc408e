// What the parts of USER tell each other and nobody else: the window manager
// (window.cpp), GDI (gdi/), the dialog manager (dialog.cpp, msgbox.cpp) and
// the predefined controls (one file each).  Everything else they share goes
// through the calls of windows.h, as it would on Windows.
#pragma once

#include <windows.h>
#include <win16/frontend.h>
#include <win16/image.h>

namespace win16::user {

// ---- Provided by the window manager --------------------------------------

// The window itself for a top-level window, else the top-level window that
// holds it; 0 for no window.
HWND top_level_of(HWND hwnd);

// True once the front end has said that no more input will come (Quit):
// from then on GetMessage returns FALSE whenever the queue is empty, and
// every modal loop ends as a Cancel would.
bool input_ended();

// The dialog manager marks each modal loop that it runs (DialogBox, MessageBox):
// push on entry, pop on leaving; the probe reports the innermost one.
void push_modal(HWND hwnd);
void pop_modal(HWND hwnd);

// ---- Provided by GDI -------------------------------------------------------

// The two fixed-pitch fonts: the system font (8 x 16 cells), used when no
// font is selected, and the dialog font of a DS_SETFONT template.  Any face
// and size give the dialog font ("Helv" 8: 6 x 13 cells).
HFONT system_font();
HFONT dialog_font(const char *face, WORD points);
SIZE font_cell(HFONT font);

// Draws a part of the look through the front end, in the DC's window
// coordinates and clipped to what the DC may touch.
void draw_part(HDC hdc, const RECT &r, const PartInfo &info);

// A part of the look in the given state.
inline PartInfo part(Part p, unsigned state = kNormal)
{
    PartInfo info{};
    info.part = p;
    info.state = state;
    return info;
}

// The icon or cursor that LoadIcon made, as a picture (nullptr for none).
const IconImage *icon_image(HICON icon);

// ---- Provided by the dialog manager and the controls -----------------------

// Registers "Button", "Static", "ListBox", "Edit" and the dialog class
// "#32770" as global classes.  The window manager calls it once, before the
// first class lookup.
void register_control_classes();

// What the probe tells of a window that DialogBox or MessageBox made.
struct DialogFacts {
    bool is_dialog = false;
    bool is_message_box = false;
    LPCSTR template_name = nullptr;  // as passed to DialogBox
};
DialogFacts dialog_facts(HWND hwnd);

}  // namespace win16::user
