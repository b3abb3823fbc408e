// The dialog font ("Helv" 8), as a program asks for it.
#pragma once

#include <windows.h>

inline HFONT dialog_font()
{
    return CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Helv");
}
