// What the parts of USER tell each other and nobody else: the window
// manager, the dialog manager (dialog.cpp, msgbox.cpp) and the predefined
// controls (one file each).  What GDI offers USER comes with it; GDI itself
// includes nothing of USER.  Everything else they share goes through the
// calls of windows.h, as it would on Windows.
#pragma once

#include "../gdi/private.h"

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

// The icon that LoadIcon made, as a picture (nullptr for none).
const IconImage *icon_image(HICON icon);

// The system's icon of an IDI_* id, which LoadIcon gives for no instance
// (nullptr for an id that has none).
const IconImage *system_icon(LPCSTR id);

// ---- The look, as USER hands it to GDI ------------------------------------

// A part of the look in the given state.
inline PartInfo part(Part p, unsigned state = kNormal)
{
    PartInfo info{};
    info.part = p;
    info.state = state;
    return info;
}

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
