// A module unit that reaches for the layer's embedding interface: it must not
// compile.
#include <windows.h>
#include <win16/loader.h>

extern "C" INT FAR PASCAL LibMain(HINSTANCE hLib, WORD wDataSeg, WORD cbHeapSize, LPSTR lpszCmdLine)
{
    (void)hLib, (void)wDataSeg, (void)cbHeapSize, (void)lpszCmdLine;
    return win16::module_image(hLib) != nullptr;
}
