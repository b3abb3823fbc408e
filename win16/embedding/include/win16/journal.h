// The journal: what the layer tells an observer (a transcript writer, a test)
// as it happens.  Every call has a default that does nothing.
#pragma once

#include <windows.h>

#include <string_view>

#pragma GCC visibility push(default)  // the layer exports what is declared here

namespace win16 {

class Journal {
public:
    virtual ~Journal() = default;

    // The C runtime opened (or failed to open) a file: the path as the caller
    // wrote it, the mode as given.
    virtual void file_open(std::string_view dos_path, std::string_view mode, bool ok)
    {
        (void)dos_path, (void)mode, (void)ok;
    }
    // MessageBox was called; `caption` is nullptr for a null caption.  Called
    // before the box shows.
    virtual void message_box(std::string_view text, const char *caption, UINT style, HWND owner)
    {
        (void)text, (void)caption, (void)style, (void)owner;
    }
    // The message box has gone; MessageBox returns `result`.
    virtual void message_box_closed(INT result) { (void)result; }
    virtual void beep(UINT type) { (void)type; }
    // SetCursor was called with a cursor from LoadCursor.
    virtual void cursor(HCURSOR cursor) { (void)cursor; }

    // The loader ran a module's LibMain (after it returned) or WEP.
    virtual void libmain(HINSTANCE module, INT result) { (void)module, (void)result; }
    virtual void wep(HINSTANCE module, INT result) { (void)module, (void)result; }

    // A window came into being (after WM_CREATE returned and creation
    // succeeded), was shown with ShowWindow (every call), or was destroyed
    // (after it and its children are gone).
    virtual void window_created(HWND hwnd) { (void)hwnd; }
    virtual void window_shown(HWND hwnd, INT cmd) { (void)hwnd, (void)cmd; }
    virtual void window_destroyed(HWND hwnd) { (void)hwnd; }

    // DialogBox has created a dialog, WM_INITDIALOG has returned and the
    // dialog shows; its modal loop is about to start.
    virtual void dialog_shown(HWND dialog, LPCSTR template_name)
    {
        (void)dialog, (void)template_name;
    }
    // A device-independent bitmap of `width` x `height` pixels was drawn into
    // `window` (StretchDIBits).
    virtual void picture(HWND window, int width, int height)
    {
        (void)window, (void)width, (void)height;
    }
    // EndDialog was called.
    virtual void dialog_ended(HWND dialog, INT result) { (void)dialog, (void)result; }
};

// The journal in use; never null.  nullptr restores the silent one.
Journal &journal();
void set_journal(Journal *j);

// While the journal reports a file_open or a cursor: the module whose code
// made that call (fopen, SetCursor), so that an observer can tell the
// module it watches from the viewer it calls.  0 when the layer or the
// program made it, and outside those reports.
HINSTANCE calling_module();

}  // namespace win16
#pragma GCC visibility pop
