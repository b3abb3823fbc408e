#include <windows.h>

extern "C" INT FAR PASCAL LibMain(HINSTANCE hLib, WORD wDataSeg, WORD cbHeapSize, LPSTR lpszCmdLine)
{
    (void)hLib, (void)wDataSeg, (void)cbHeapSize, (void)lpszCmdLine;
    return 1;
}

// A routine of the import's name, not the pointer variable that it must be.
extern "C" INT FAR PASCAL kPeerTwice(INT n)
{
    return n;
}
