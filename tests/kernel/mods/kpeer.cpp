// A module that another test module imports by ordinal; no local heap.
#include <windows.h>

extern "C" {

INT FAR PASCAL LibMain(HINSTANCE hLib, WORD wDataSeg, WORD cbHeapSize, LPSTR lpszCmdLine)
{
    (void)hLib, (void)wDataSeg, (void)cbHeapSize, (void)lpszCmdLine;
    return 1;
}

INT FAR PASCAL WEP(INT nParameter)
{
    (void)nParameter;
    return 1;
}

INT FAR PASCAL kTwice(INT n)
{
    return n * 2;
}
}
