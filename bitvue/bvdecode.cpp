/*
 * bvdecode.cpp - a bitmap file's bytes through SDL's BMP reader into a
 * 24-bit DIB.
 *
 * SDL's reader sees only files whose headers pass bvCheckHeader, so what
 * it allocates stays within the viewer's limits whoever calls.
 *
 * SDL is loaded when the first picture is decoded, not with the viewer:
 * the library and the many it pulls in (X11, Wayland, sound) cost a lookup
 * that shows no picture several milliseconds to map.
 */
#include "bvdecode.h"
#include "bvcheck.h"

#include <SDL.h>

#include <dlfcn.h>
#include <string.h>

/* The four calls of SDL that decoding makes, once SDL is loaded. */
struct BVSDL {
    BOOL bTried;  /* the library was looked for */
    BOOL bLoaded; /* and every call was found */
    SDL_RWops *(SDLCALL *RWFromConstMem)(const void *, int);
    SDL_Surface *(SDLCALL *LoadBMP_RW)(SDL_RWops *, int);
    SDL_Surface *(SDLCALL *ConvertSurfaceFormat)(SDL_Surface *, Uint32, Uint32);
    void(SDLCALL *FreeSurface)(SDL_Surface *);
};
static struct BVSDL gSdl;

static BOOL bvLoadSdl(void)
{
    void *hLib;

    if (gSdl.bTried)
        return gSdl.bLoaded;
    gSdl.bTried = TRUE;
    hLib = dlopen(BV_SDL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (hLib == NULL)
        return FALSE;
    gSdl.RWFromConstMem =
        (SDL_RWops * (SDLCALL *)(const void *, int)) dlsym(hLib, "SDL_RWFromConstMem");
    gSdl.LoadBMP_RW = (SDL_Surface * (SDLCALL *)(SDL_RWops *, int)) dlsym(hLib, "SDL_LoadBMP_RW");
    gSdl.ConvertSurfaceFormat = (SDL_Surface * (SDLCALL *)(SDL_Surface *, Uint32, Uint32))
        dlsym(hLib, "SDL_ConvertSurfaceFormat");
    gSdl.FreeSurface = (void(SDLCALL *)(SDL_Surface *))dlsym(hLib, "SDL_FreeSurface");
    gSdl.bLoaded =
        gSdl.RWFromConstMem && gSdl.LoadBMP_RW && gSdl.ConvertSurfaceFormat && gSdl.FreeSurface;
    return gSdl.bLoaded;
}

INT bvDecode(const void FAR *lpFile, DWORD cbFile, HGLOBAL FAR *phDib)
{
    BVHEADER bh;
    SDL_RWops *pRw;
    SDL_Surface *pRead, *pBgr;
    BITMAPINFOHEADER FAR *lpbi;
    BYTE FAR *lpRows;
    HGLOBAL hDib;
    long cbRow;
    INT y, cx, cy;

    *phDib = 0;
    if (lpFile == NULL || cbFile == 0 || cbFile > 0x7FFFFFFFUL)
        return BV_NOTBITMAP;
    if (!bvCheckHeader(lpFile, cbFile < BV_HEADSIZE ? cbFile : BV_HEADSIZE, cbFile, &bh))
        return BV_NOTBITMAP;
    if (!bvLoadSdl())
        return BV_NODECODER;
    pRw = gSdl.RWFromConstMem(lpFile, (int)cbFile);
    if (pRw == NULL)
        return BV_NOMEMORY;
    pRead = gSdl.LoadBMP_RW(pRw, 1);
    if (pRead == NULL)
        return BV_NOTBITMAP;
    /* Bytes blue, green, red: the order of a 24-bit DIB. */
    pBgr = gSdl.ConvertSurfaceFormat(pRead, SDL_PIXELFORMAT_BGR24, 0);
    gSdl.FreeSurface(pRead);
    if (pBgr == NULL)
        return BV_NOTBITMAP;
    if (pBgr->w != bh.cx || pBgr->h != bh.cy) {
        gSdl.FreeSurface(pBgr);
        return BV_NOTBITMAP;
    }
    cx = (INT)pBgr->w;
    cy = (INT)pBgr->h;
    cbRow = ((long)cx * 3 + 3) / 4 * 4;
    hDib = GlobalAlloc(GHND, sizeof(BITMAPINFOHEADER) + (DWORD)cbRow * (DWORD)cy);
    lpbi = hDib ? (BITMAPINFOHEADER FAR *)GlobalLock(hDib) : NULL;
    if (lpbi == NULL) {
        if (hDib)
            GlobalFree(hDib);
        gSdl.FreeSurface(pBgr);
        return BV_NOMEMORY;
    }
    lpbi->biSize = sizeof(BITMAPINFOHEADER);
    lpbi->biWidth = cx;
    lpbi->biHeight = cy;
    lpbi->biPlanes = 1;
    lpbi->biBitCount = 24;
    lpbi->biCompression = BI_RGB;
    lpbi->biSizeImage = (DWORD)cbRow * (DWORD)cy;
    lpRows = (BYTE FAR *)(lpbi + 1);
    for (y = 0; y < cy; y++)
        memcpy(lpRows + (long)(cy - 1 - y) * cbRow,
               (const Uint8 *)pBgr->pixels + (long)y * pBgr->pitch, (size_t)cx * 3);
    GlobalUnlock(hDib);
    gSdl.FreeSurface(pBgr);
    *phDib = hDib;
    return BV_OK;
}
