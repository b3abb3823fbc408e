// The message loop of the tests that draw through the window manager.
#pragma once

#include "../common/dialog_font.h"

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
