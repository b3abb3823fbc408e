// A module whose LibMain refuses the load; it imports a module by name.
#include <windows.h>

extern "C" {

INT(FAR PASCAL *kPeer)(INT) = 0;

INT FAR PASCAL LibMain(HINSTANCE hLib, WORD wDataSeg, WORD cbHeapSize, LPSTR lpszCmdLine)
{
    (void)hLib, (void)wDataSeg, (void)cbHeapSize, (void)lpszCmdLine;
    return 0;
}

INT FAR PASCAL WEP(INT nParameter)
{
    (void)nParameter;
    return 1;
}
}
