// The window manager's own records: classes, windows and the handful of
// things that its files (windows, messages, hit testing, the default window
// procedure, focus, the caret, painting) and the probe share.  The dialog
// manager and the controls see windows only through windows.h; nothing
// outside win16/user includes this header.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace win16::user {

struct WndClass {
    std::string name;  // as registered; looked up without regard to case
    UINT style = 0;
    WNDPROC proc = nullptr;
    INT cls_extra = 0;
    INT wnd_extra = 0;
    HINSTANCE instance = 0;
    HICON icon = 0;
    HCURSOR cursor = 0;
    HBRUSH background = 0;
    bool global = false;  // CS_GLOBALCLASS: found for any instance
    ATOM atom = 0;
};

// A standard scroll bar of a WS_VSCROLL / WS_HSCROLL window.
struct ScrollBar {
    INT min = 0, max = 100, pos = 0;
};

struct Wnd {
    HWND hwnd = 0;
    std::shared_ptr<WndClass> cls;
    std::string text;  // what DefWindowProc keeps for WM_SETTEXT
    DWORD style = 0;
    HWND parent = 0;  // WS_CHILD windows
    HWND owner = 0;   // top-level windows
    INT id = 0;
    HINSTANCE instance = 0;
    RECT rect{};                 // in the parent's client coordinates (screen for top-level)
    std::vector<HWND> children;  // creation order: the first is on top
    std::vector<BYTE> extra;     // cbWndExtra bytes
    ScrollBar vscroll, hscroll;
    bool created = false;     // WM_CREATE accepted it: the journal knows it
    bool destroying = false;  // DestroyWindow has begun
    // Painting state.
    bool has_update = false;  // the client area needs WM_PAINT
    bool erase = false;       // ... and its background erased first
    RECT update{};            // client coordinates, bounding box
    bool nc_dirty = false;    // the frame, caption and scroll bars need drawing
};

// The window of a handle, or nullptr (also for a handle of a destroyed window).
Wnd *find(HWND hwnd);
bool is_child_style(const Wnd &w);

// The common part of two rectangles; all zero when they do not meet.
RECT intersect_rect(RECT a, const RECT &b);

// Geometry, in screen coordinates.
RECT window_screen_rect(const Wnd &w);
RECT client_screen_rect(const Wnd &w);
// What a window's frame, caption and scroll bars take off each side.
RECT nc_insets(DWORD style, bool child);
// The system-menu box at the left of the caption bar.
RECT sysmenu_box(const Wnd &w);
// The client area as the window's procedure sees it and what it may touch:
// the client rectangle cut by every ancestor's client area and the screen.
RECT visible_client(const Wnd &w);
RECT visible_window(const Wnd &w);
bool truly_visible(const Wnd &w);  // it and every ancestor WS_VISIBLE

// Hit testing (hittest.cpp), at a screen point.
HWND window_at(int x, int y);
bool in_client(const Wnd &w, int x, int y);
bool on_sysmenu_box(const Wnd &w, int x, int y);
bool scroll_hit(const Wnd &w, int x, int y, UINT *msg, WPARAM *code, INT *pos);

// Delivers a message to a window procedure (what SendMessage does), with
// or without the probe's message spy seeing it.
LRESULT deliver(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool spied = true);

// ShowWindow without the journal (windows created WS_VISIBLE).
void show_window(HWND hwnd, INT cmd);
// Drops the posted messages of a destroyed window.
void forget_messages(HWND hwnd);
// The probe's side of SendMessage: no message spy.
LRESULT probe_send(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// The innermost modal window, or 0.
HWND modal_window();

// Painting (paint.cpp).
void invalidate_all(HWND hwnd, bool erase);  // client and frame, also of the children
void screen_changed();                       // a window moved away: repaint everything
void drawn(HWND hwnd, const RECT &screen);   // something was drawn: repaint what lies above
void paint_pass();                           // paints what is invalid, back to front
void draw_nonclient(Wnd &w);

// Focus and activation (focus.cpp).
void window_going(HWND hwnd);  // takes focus, activation, capture and caret off a dying window
void activate(HWND hwnd);
void bring_to_top(HWND hwnd);

// The caret (caret.cpp): caret_changed tells the front end where it shows
// now that its window has moved, shown or hidden.
void caret_changed();
HWND caret_owner();  // 0 for no caret

// Z-order of top-level windows, bottom first.
std::vector<HWND> &z_order();
// Every live window handle, in creation order.
std::vector<HWND> all_windows();

}  // namespace win16::user
