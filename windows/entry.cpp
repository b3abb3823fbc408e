/*
 * entry.cpp - what the Windows 3.1 loader did for a library, done by its
 * DLL entry point: at the first attach, the imports are filled, the local
 * heap is made and LibMain runs with its size, and a heap that cannot be
 * had or a LibMain that returns 0 refuses the load; at the last detach of a
 * library that loaded, WEP runs and the module's window class goes, as
 * Windows 3.1 dropped a module's classes with the module.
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

#ifdef ENTRY_POPUP_HANDLES
/* The module's own handles of its glossary popup, which the session
   player reports on when the popup goes. */
extern "C" HWND ghGlsWnd;
extern "C" HWND ghGlsChldWnd;
static BOOL PopupHandlesCleared(void)
{
    return ghGlsWnd == 0 && ghGlsChldWnd == 0;
}
#define ENTRY_HANDLES PopupHandlesCleared
#else
#define ENTRY_HANDLES NULL
#endif

#ifndef WEP_FREE_DLL
#define WEP_FREE_DLL 0
#endif

static HGLOBAL ghHeap;
static BOOL gfLoaded;

extern "C" BOOL WINAPI DllMain(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID lpvReserved)
{
    WORD cbHeap;
    INT nResult;

    (void)lpvReserved;
    switch (fdwReason) {
    case DLL_PROCESS_ATTACH:
        DisableThreadLibraryCalls(hinstDLL);
        qvAttach(ENTRY_MODULE, hinstDLL, ENTRY_HANDLES);
#ifdef ENTRY_IMPORTS_BITVUE
        BitVueShow = bvShowBitmap;
#endif
        cbHeap = qvHeapSize(ENTRY_HEAPSIZE);
        if (cbHeap != 0 && (ghHeap = GlobalAlloc(GMEM_MOVEABLE, cbHeap)) == 0)
            return FALSE;
        nResult = LibMain(hinstDLL, 0, cbHeap, NULL);
        qvLibMain(nResult);
        gfLoaded = nResult != 0;
        return gfLoaded;

    case DLL_PROCESS_DETACH:
        if (gfLoaded) {
            qvWep(WEP(WEP_FREE_DLL));
#ifdef ENTRY_CLASS
            UnregisterClass(ENTRY_CLASS, hinstDLL);
#endif
        }
#undef GlobalFree /* the heap goes with the module, whatever the faults */
        if (ghHeap)
            GlobalFree(ghHeap);
        return TRUE;
    }
    return TRUE;
}
