/*
 * windows.h for the modules' units in the Windows build: the real header,
 * then the calls that the session player watches and fails routed through
 * the wrappers of wrap.cpp, which hand them on to Windows.
 */
#pragma once

#include_next <windows.h>

#ifdef __cplusplus
extern "C" {
#endif
/* DllMain calls these four in order: qvAttach, then qvHeapSize before the heap is made and LibMain
   sees its size, then qvLibMain, and at the detach qvWep. handles_cleared may be NULL. */
void qvAttach(const char *module, HINSTANCE instance, BOOL (*handles_cleared)(void));
/* A result of 0 makes DllMain allocate no heap at all. */
WORD qvHeapSize(WORD heap);
void qvLibMain(INT result);
void qvWep(INT result);

INT WINAPI qvMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style);
BOOL WINAPI qvMessageBeep(UINT type);
HCURSOR WINAPI qvSetCursor(HCURSOR cursor);
HGLOBAL WINAPI qvGlobalAlloc(UINT flags, SIZE_T bytes);
HGLOBAL WINAPI qvGlobalFree(HGLOBAL mem);
LPVOID WINAPI qvGlobalLock(HGLOBAL mem);
ATOM WINAPI qvRegisterClass(const WNDCLASSA *wc);
HWND WINAPI qvCreateWindow(LPCSTR class_name, LPCSTR title, DWORD style, int x, int y, int cx,
                           int cy, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
BOOL WINAPI qvShowWindow(HWND hwnd, int cmd);
INT_PTR WINAPI qvDialogBox(HINSTANCE instance, LPCSTR template_name, HWND owner, DLGPROC proc);
BOOL WINAPI qvEndDialog(HWND dialog, INT_PTR result);
LRESULT WINAPI qvSendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
int WINAPI qvStretchDIBits(HDC hdc, int x, int y, int cx, int cy, int xs, int ys, int cxs, int cys,
                           const VOID *bits, const BITMAPINFO *info, UINT usage, DWORD rop);
#ifdef __cplusplus
}
#endif

#undef MessageBox
#undef RegisterClass
#undef CreateWindow
#undef DialogBox
#undef SendMessage
/* The names are redefined after the real header is read, so its own declarations keep theirs. The
   five undefined above are macros there, which must go before they can be defined again. */
#define MessageBox qvMessageBox
#define MessageBeep qvMessageBeep
#define SetCursor qvSetCursor
#define GlobalAlloc qvGlobalAlloc
/* entry.cpp undefines this one before it frees the module's heap, so that the release goes
   straight to Windows. */
#define GlobalFree qvGlobalFree
#define GlobalLock qvGlobalLock
#define RegisterClass qvRegisterClass
#define CreateWindow qvCreateWindow
#define ShowWindow qvShowWindow
#define DialogBox qvDialogBox
#define EndDialog qvEndDialog
#define SendMessage qvSendMessage
#define StretchDIBits qvStretchDIBits
