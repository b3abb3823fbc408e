// Icons and cursors: the icons of a module's resources and their drawing,
// the three system cursors and the shape the front end shows.
#include "internal.h"
#include "../kernel/caller.h"

#include <win16/frontend.h>
#include <win16/journal.h>
#include <win16/loader.h>
#include <win16/probe.h>

#include <cstdlib>
#include <map>
#include <strings.h>

namespace win16::user {
namespace {

// The system cursors, and what SetCursor set last.
constexpr HCURSOR kArrow = 0x7F00, kIBeam = 0x7F01, kWait = 0x7F02;
HCURSOR g_cursor = 0;

// Icons that LoadIcon made: one handle per picture.
std::map<HICON, const IconImage *> g_icons;
HICON g_next_icon = 0x7000;

HICON handle_of(const IconImage &icon)
{
    for (auto &[h, p] : g_icons)
        if (p == &icon)
            return h;
    HICON h = g_next_icon++;
    g_icons[h] = &icon;
    return h;
}

}  // namespace

const IconImage *icon_image(HICON icon)
{
    auto it = g_icons.find(icon);
    return it == g_icons.end() ? nullptr : it->second;
}

}  // namespace win16::user

using namespace win16;
using namespace win16::user;

HCURSOR WINAPI LoadCursor(HINSTANCE hinst, LPCSTR pszCursor)
{
    if (hinst || !IS_INTRESOURCE(pszCursor))
        return 0;  // the modules of this system carry no cursors
    if (pszCursor == IDC_ARROW)
        return kArrow;
    if (pszCursor == IDC_IBEAM)
        return kIBeam;
    if (pszCursor == IDC_WAIT)
        return kWait;
    return 0;
}

HCURSOR WINAPI SetCursor(HCURSOR hcur)
{
    const HCURSOR old = g_cursor;
    g_cursor = hcur;
    if (hcur == kArrow || hcur == kIBeam || hcur == kWait) {
        CallerScope caller(__builtin_return_address(0));
        journal().cursor(hcur);
    }
    Cursor shape = hcur == kArrow   ? Cursor::Arrow
                   : hcur == kWait  ? Cursor::Wait
                   : hcur == kIBeam ? Cursor::IBeam
                                    : Cursor::Other;
    front_end().cursor(shape);
    return old;
}

HICON WINAPI LoadIcon(HINSTANCE hinst, LPCSTR pszIcon)
{
    if (!hinst) {
        const IconImage *icon = system_icon(pszIcon);
        return icon ? handle_of(*icon) : 0;
    }
    const ModuleImage *image = module_image(hinst);
    if (!image || !pszIcon)
        return 0;
    // A number is given as MAKEINTRESOURCE or as its text "#n".
    long number = -1;
    if (IS_INTRESOURCE(pszIcon))
        number = LOWORD((uintptr_t)pszIcon);
    else if (pszIcon[0] == '#' && pszIcon[1])
        number = std::strtol(pszIcon + 1, nullptr, 10);
    for (WORD i = 0; i < image->icon_count; ++i) {
        const IconImage &icon = image->icons[i];
        const bool match = number >= 0 ? (!icon.name && icon.id == number)
                                       : (icon.name && strcasecmp(icon.name, pszIcon) == 0);
        if (match)
            return handle_of(icon);
    }
    return 0;
}

// As on Windows, USER draws an icon: to GDI it is only a picture.
BOOL WINAPI DrawIcon(HDC hdc, INT x, INT y, HICON hicon)
{
    const IconImage *icon = icon_image(hicon);
    HWND owner;
    if (!icon || !gdi::dc_window(hdc, &owner))
        return FALSE;
    gdi::draw_picture(hdc, RECT{x, y, INT(x + icon->width), INT(y + icon->height)}, icon->pixels,
                      icon->width, icon->height);
    return TRUE;
}

HCURSOR win16::probe::cursor()
{
    return g_cursor;
}
