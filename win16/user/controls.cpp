// The classes of the predefined controls and of dialogs, registered as
// global classes before the window manager looks up its first class.
#include "controls.h"

namespace win16::user {

void register_control_classes()
{
    struct ClassEntry {
        const char *name;
        WNDPROC proc;
        UINT style;
        LPCSTR cursor;
    };
    static const ClassEntry classes[] = {
        {"#32770", DefDlgProc, 0, IDC_ARROW},
        {"Button", ButtonWndProc, CS_DBLCLKS, IDC_ARROW},
        {"Static", StaticWndProc, 0, IDC_ARROW},
        {"ListBox", ListBoxWndProc, CS_DBLCLKS, IDC_ARROW},
        {"Edit", EditWndProc, CS_DBLCLKS, IDC_IBEAM},
    };
    for (const ClassEntry &c : classes) {
        WNDCLASS wc{};
        wc.style = UINT(c.style | CS_GLOBALCLASS);
        wc.lpfnWndProc = c.proc;
        wc.hCursor = LoadCursor(0, c.cursor);
        wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = c.name;
        RegisterClass(&wc);
    }
}

}  // namespace win16::user
