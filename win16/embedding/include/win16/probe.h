// The probe: a read-only view of the window manager's state for tests and
// for the book's transcript.  What only a window's procedure knows (the
// window's text, a list's entries, an edit's lines, a button's check) it
// asks of that procedure with the messages that read it (WM_GETTEXTLENGTH
// and WM_GETTEXT, LB_GETTEXT, EM_GETLINE, BM_GETCHECK...): the message spy
// does not see them.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#pragma GCC visibility push(default)  // the layer exports what is declared here

namespace win16::probe {

struct WindowInfo {
    HWND hwnd = 0;
    std::string class_name;  // as registered ("Button", "GlossWndClass", "#32770" for dialogs)
    std::string text;        // window text, code page 1252
    DWORD style = 0;
    INT id = 0;       // child id (0 for top-level windows)
    RECT window{};    // screen coordinates
    RECT client{};    // screen coordinates
    HWND parent = 0;  // child windows
    HWND owner = 0;   // top-level windows
    HINSTANCE instance = 0;
    bool visible = false, enabled = false;
    bool checked = false;    // buttons
    bool is_dialog = false;  // made by DialogBox or MessageBox
    bool is_message_box = false;
    LPCSTR dialog_template = nullptr;  // dialogs made from a template
    std::vector<std::string> list;     // list boxes: the entries in order
    int selection = -1;                // list boxes: LB_GETCURSEL
    int top_index = 0;                 // list boxes: first visible entry
    bool readonly = false;             // edit controls
    RECT format_rect{};                // edit controls: EM_GETRECT, client coordinates
    std::vector<std::string> lines;    // edit controls: the text as laid out, one per line
    int first_line = 0;                // edit controls: first visible line
};

bool exists(HWND hwnd);
WindowInfo info(HWND hwnd);
std::vector<HWND> top_level();            // in z-order, bottom first
std::vector<HWND> children(HWND parent);  // in creation (tab) order
HWND focus();
HWND active();
// The innermost window running a modal loop (a dialog or a message box), or 0.
HWND modal();
HCURSOR cursor();

// Every message that reaches a window procedure, in order, as it is
// delivered (sent or dispatched).  nullptr turns it off.
using MessageSpy = std::function<void(HWND, UINT, WPARAM, LPARAM)>;
void set_message_spy(MessageSpy spy);

}  // namespace win16::probe
#pragma GCC visibility pop
