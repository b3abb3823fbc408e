/*
 * Holds a routine pointer that starts null, beside a LibMain that reports success.
 */
#include <windows.h>

extern "C" {

void(FAR PASCAL *kGhost)(void) = 0;

INT FAR PASCAL LibMain(HINSTANCE hLib, WORD wDataSeg, WORD cbHeapSize, LPSTR lpszCmdLine)
{
    (void)hLib, (void)wDataSeg, (void)cbHeapSize, (void)lpszCmdLine;
    return 1;
}
}
