/*
 * entry.cpp - what the Windows 3.1 loader did for a library, done by its
 * DLL entry point: at the first attach, the imports are filled and LibMain
 * runs with the module definition's heap size, and a LibMain that returns 0
 * refuses the load; at the last detach WEP runs and the module's window
 * class goes, as Windows 3.1 dropped a module's classes with the module.
 */
#include <windows.h>

extern "C" {
INT FAR PASCAL LibMain(HINSTANCE hLib, WORD wDataSeg, WORD cbHeapSize, LPSTR lpszCmdLine);
INT FAR PASCAL WEP(INT nParameter);

/* The run time's start-up stub: exported, never called. */
INT FAR PASCAL ___EXPORTEDSTUB(void)
{
    return 0;
}
}

#ifdef ENTRY_IMPORTS_BITVUE
/* BITVUE.4, imported by ordinal through bitvue.dll's import library. */
extern "C" void FAR PASCAL bvShowBitmap(LPSTR lpszPath, HWND hwndOwner);
extern "C" void(FAR PASCAL *BitVueShow)(LPSTR lpszPath, HWND hwndOwner);
#endif

#ifndef WEP_FREE_DLL
#define WEP_FREE_DLL 0
#endif

extern "C" BOOL WINAPI DllMain(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID lpvReserved)
{
    (void)lpvReserved;
    switch (fdwReason) {
    case DLL_PROCESS_ATTACH:
        DisableThreadLibraryCalls(hinstDLL);
#ifdef ENTRY_IMPORTS_BITVUE
        BitVueShow = bvShowBitmap;
#endif
        return LibMain(hinstDLL, 0, ENTRY_HEAPSIZE, NULL) != 0;

    case DLL_PROCESS_DETACH:
        WEP(WEP_FREE_DLL);
#ifdef ENTRY_CLASS
        UnregisterClass(ENTRY_CLASS, hinstDLL);
#endif
        return TRUE;
    }
    return TRUE;
}
