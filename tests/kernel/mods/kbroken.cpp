/*
 * LibMain ignores its arguments and returns 1, which reports success.
 */
#include <windows.h>

extern "C" INT FAR PASCAL LibMain(HINSTANCE hLib, WORD wDataSeg, WORD cbHeapSize, LPSTR lpszCmdLine)
{
    (void)hLib, (void)wDataSeg, (void)cbHeapSize, (void)lpszCmdLine;
    return 1;
}
