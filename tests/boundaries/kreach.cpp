// A module unit that reaches the layer's own headers by paths of its own,
// around the include folders that a module is given: the build must refuse
// each of these includes.
#include <windows.h>
#include "../../win16/kernel/caller.h"
#include "../../win16/embedding/include/win16/loader.h"
#include <../kernel/caller.h>
#include "../../host/session/names.h"

extern "C" INT FAR PASCAL LibMain(HINSTANCE hLib, WORD wDataSeg, WORD cbHeapSize, LPSTR lpszCmdLine)
{
    (void)hLib, (void)wDataSeg, (void)cbHeapSize, (void)lpszCmdLine;
    return 1;
}
