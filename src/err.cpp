/*
 * err.cpp - the module's two message-box routines.
 *
 * Every failure is told at once in a modal box, and the caller decides what
 * follows; despite its name _ErrExit ends nothing.  The boxes of the lookup
 * and of the popup (quorvel.cpp) do not come through here: they have no
 * caption, on purpose.
 */
#include <windows.h>

#include "quorvel.h"

static const char szCaption[] = SZ_MODULECAPTION;

void _ErrExit(HWND hwnd, LPCSTR s)
{
    MessageBox(hwnd, s, szCaption, MB_ICONSTOP | MB_OK);
}

void _Warning(LPCSTR s)
{
    MessageBox(0, s, szCaption, MB_ICONEXCLAMATION | MB_OK);
}
