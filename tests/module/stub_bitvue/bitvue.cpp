// A stand-in BITVUE: export 4 takes the path and the owner window, hands
// them to the test's hook, and returns.
#include "stub_bitvue.h"

extern "C" {

INT stubViewerCalls;
STUBVIEWERHOOK stubViewerHook;

INT FAR PASCAL LibMain(HINSTANCE, WORD, WORD, LPSTR)
{
    return 1;
}

INT FAR PASCAL WEP(INT)
{
    return 1;
}

void FAR PASCAL bvShowBitmap(LPSTR lpszPath, HWND hwndOwner)
{
    stubViewerCalls++;
    if (stubViewerHook != 0)
        stubViewerHook(lpszPath, hwndOwner);
}
}
