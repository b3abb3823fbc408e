/*
 * windowsx.h - the message crackers of our small Windows 3.1: the macros
 * that take a message's parameters apart, kept out of windows.h as the
 * platform keeps them, so that a module that uses them says so.
 */
#ifndef WIN16_WINDOWSX_H
#define WIN16_WINDOWSX_H

#include <windows.h>

/* WM_COMMAND as Windows 3.1 packs it: wParam the id, lParam the control's
   window in its low word and the notification code in its high word. */
#define GET_WM_COMMAND_ID(wp, lp) ((INT)(WORD)(wp))
#define GET_WM_COMMAND_HWND(wp, lp) ((HWND)LOWORD(lp))
#define GET_WM_COMMAND_CMD(wp, lp) ((WORD)HIWORD(lp))
#define GET_WM_COMMAND_MPS(id, hwnd, cmd) (WPARAM)(id), MAKELPARAM(hwnd, cmd)

#endif /* WIN16_WINDOWSX_H */
