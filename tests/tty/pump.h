// The message loop of the tests that draw through the window manager.
#pragma once

#include <win16/tty.h>

#include <windows.h>

namespace ttytest {

// Takes every message until the front end has no more input.
inline void pump(win16::TtyFrontEnd &fe)
{
    win16::set_front_end(&fe);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

}  // namespace ttytest

// The dialog font ("Helv" 8), as a program asks for it.
inline HFONT dialog_font()
{
    return CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Helv");
}
