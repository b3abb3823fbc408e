// Either of two modules that import each other.
#include <windows.h>

extern "C" {

void(FAR PASCAL *kOther)(void) = 0;

INT FAR PASCAL LibMain(HINSTANCE hLib, WORD wDataSeg, WORD cbHeapSize, LPSTR lpszCmdLine)
{
    (void)hLib, (void)wDataSeg, (void)cbHeapSize, (void)lpszCmdLine;
    return 1;
}

void FAR PASCAL kF(void) {}
}
