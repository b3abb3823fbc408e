// The clipboard: one text (CF_TEXT) at a time, in a global memory block
// that the clipboard owns once it is set.  When the window that opened the
// clipboard closes it with a new text, the front end is handed that text,
// so that the user's other programs can paste it.
#include "internal.h"

#include <win16/frontend.h>

#include <cstring>
#include <string>

namespace {

struct Clipboard {
    bool open = false;     // between OpenClipboard and CloseClipboard
    HWND opener = 0;       // the window that opened it
    HGLOBAL text = 0;      // the CF_TEXT block, owned by the clipboard
    bool changed = false;  // a text was set while it was open
} g_clipboard;

}  // namespace

BOOL WINAPI OpenClipboard(HWND hwnd)
{
    if (g_clipboard.open)
        return FALSE;
    g_clipboard.open = true;
    g_clipboard.opener = hwnd;
    g_clipboard.changed = false;
    return TRUE;
}

BOOL WINAPI CloseClipboard(void)
{
    if (!g_clipboard.open)
        return FALSE;
    g_clipboard.open = false;
    if (g_clipboard.changed && g_clipboard.text) {
        const char *p = static_cast<const char *>(GlobalLock(g_clipboard.text));
        if (p) {
            const size_t n = strnlen(p, GlobalSize(g_clipboard.text));
            win16::front_end().clipboard(std::string_view(p, n));
            GlobalUnlock(g_clipboard.text);
        }
    }
    g_clipboard.changed = false;
    return TRUE;
}

BOOL WINAPI EmptyClipboard(void)
{
    if (!g_clipboard.open)
        return FALSE;
    if (g_clipboard.text)
        GlobalFree(g_clipboard.text);
    g_clipboard.text = 0;
    return TRUE;
}

HANDLE WINAPI SetClipboardData(UINT uFormat, HANDLE hData)
{
    if (!g_clipboard.open || uFormat != CF_TEXT || !hData)
        return 0;
    if (g_clipboard.text && g_clipboard.text != hData)
        GlobalFree(g_clipboard.text);
    g_clipboard.text = hData;
    g_clipboard.changed = true;
    return hData;
}

HANDLE WINAPI GetClipboardData(UINT uFormat)
{
    if (!g_clipboard.open || uFormat != CF_TEXT)
        return 0;
    return g_clipboard.text;
}

BOOL WINAPI IsClipboardFormatAvailable(UINT uFormat)
{
    return uFormat == CF_TEXT && g_clipboard.text != 0;
}
