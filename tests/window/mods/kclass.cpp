/*
 * Registers two window classes when the library is loaded, one private to its instance and one
 * marked CS_GLOBALCLASS for use by other instances. LibMain answers 0 if either registration
 * fails, and messages go straight to DefWindowProc.
 */
#include <windows.h>

extern "C" {

LRESULT FAR PASCAL kClassWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hWnd, message, wParam, lParam);
}

INT FAR PASCAL LibMain(HINSTANCE hLib, WORD wDataSeg, WORD cbHeapSize, LPSTR lpszCmdLine)
{
    WNDCLASS wc = {};

    (void)wDataSeg, (void)cbHeapSize, (void)lpszCmdLine;
    wc.lpfnWndProc = kClassWndProc;
    wc.hInstance = hLib;
    wc.lpszClassName = "KClassWnd";
    if (!RegisterClass(&wc))
        return 0;
    wc.style = CS_GLOBALCLASS;
    wc.lpszClassName = "KGlobalWnd";
    return RegisterClass(&wc) != 0;
}

INT FAR PASCAL WEP(INT nParameter)
{
    (void)nParameter;
    return 1;
}
}
