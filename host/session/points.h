// Where a scripted user's hands land in the hit list dialog, the same for
// the layer's player and the Windows one: both ask the list itself.
#pragma once

#include <windows.h>

#include "names.h"

#include <string>

namespace quorvel {

// `select below`, `dblclick below`: the middle of the list's empty part
// below its last entry (scrolled into view first), in screen coordinates;
// the reason when the list has none.
inline std::string below_last_entry(HWND dialog, POINT &at)
{
    HWND list = GetDlgItem(dialog, IDC_HITLIST);
    if (!list) {
        return "the dialog has no list";
    }
    RECT client{};
    GetClientRect(list, &client);
    LONG top = 0;
    if (LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0); count > 0) {
        SendMessage(list, LB_SETTOPINDEX, static_cast<WPARAM>(count - 1), 0);
        RECT item{};
        SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(count - 1),
                    reinterpret_cast<LPARAM>(&item));
        top = item.bottom;
    }
    if (top >= client.bottom) {
        return "the list has no room below its last entry";
    }
    at.x = static_cast<decltype(at.x)>((client.left + client.right) / 2);
    at.y = static_cast<decltype(at.y)>((top + client.bottom) / 2);
    ClientToScreen(list, &at);
    return "";
}

}  // namespace quorvel
