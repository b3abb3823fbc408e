// The caret: one for the whole system, owned by one window at a time.  It
// shows only while its window and every ancestor are visible and its hide
// count is down to zero.
#include "wnd.h"
#include "internal.h"

#include <win16/frontend.h>

namespace win16::user {
namespace {

struct Caret {
    HWND owner = 0;
    INT width = 0, height = 0;
    INT x = 0, y = 0;  // client coordinates of the owner
    int hidden = 1;    // created hidden; ShowCaret counts down to 0
};
Caret g_caret;

}  // namespace

void caret_changed()
{
    Wnd *w = find(g_caret.owner);
    if (!w) {
        front_end().caret(false, 0, 0, 0);
        return;
    }
    RECT c = client_screen_rect(*w);
    front_end().caret(g_caret.hidden <= 0 && truly_visible(*w), c.left + g_caret.x,
                      c.top + g_caret.y, g_caret.height);
}

HWND caret_owner()
{
    return g_caret.owner;
}

}  // namespace win16::user

using namespace win16;
using namespace win16::user;

void WINAPI CreateCaret(HWND hwnd, HANDLE hbmp, INT nWidth, INT nHeight)
{
    (void)hbmp;
    if (!find(hwnd))
        return;
    g_caret = Caret{hwnd, nWidth ? nWidth : INT(1), nHeight ? nHeight : INT(16), 0, 0, 1};
    caret_changed();
}

void WINAPI DestroyCaret(void)
{
    g_caret = Caret{};
    front_end().caret(false, 0, 0, 0);
}

// Only the window that owns the caret hides or shows it.
void WINAPI HideCaret(HWND hwnd)
{
    if (!hwnd || hwnd != g_caret.owner)
        return;
    ++g_caret.hidden;
    caret_changed();
}

void WINAPI ShowCaret(HWND hwnd)
{
    if (!hwnd || hwnd != g_caret.owner || g_caret.hidden <= 0)
        return;
    --g_caret.hidden;
    caret_changed();
}

void WINAPI SetCaretPos(INT x, INT y)
{
    if (!g_caret.owner)
        return;
    g_caret.x = x, g_caret.y = y;
    caret_changed();
}
