/*
 * bvdecode.cpp - reading a bitmap file of the title's disc into pixels:
 * the path through the drive table, the file through SDL's BMP reader,
 * which knows every Windows 3.x DIB (1, 4, 8 and 24 bits, RLE4 and RLE8)
 * and the OS/2 headers.
 */
#include "bvdecode.h"

#include <win16/dos.h>

#include <SDL.h>

INT bvDecode(LPCSTR lpszPath, HGLOBAL FAR *phBits, INT FAR *pcx, INT FAR *pcy)
{
    SDL_Surface *pRead, *pArgb;
    DWORD FAR *lpBits;
    HGLOBAL hBits;
    INT x, y, cx, cy;

    *phBits = 0;
    *pcx = *pcy = 0;
    auto hostPath = win16::dos::resolve(lpszPath);
    if (!hostPath)
        return BV_NOFILE;
    pRead = SDL_LoadBMP(hostPath->c_str());
    if (pRead == NULL)
        return BV_NOTBITMAP;
    pArgb = SDL_ConvertSurfaceFormat(pRead, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(pRead);
    if (pArgb == NULL)
        return BV_NOTBITMAP;
    if (pArgb->w <= 0 || pArgb->h <= 0 || pArgb->w > 32767 || pArgb->h > 32767) {
        SDL_FreeSurface(pArgb);
        return BV_NOTBITMAP;
    }
    cx = (INT)pArgb->w;
    cy = (INT)pArgb->h;
    hBits = GlobalAlloc(GHND, (DWORD)cx * (DWORD)cy * sizeof(DWORD));
    lpBits = hBits ? (DWORD FAR *)GlobalLock(hBits) : NULL;
    if (lpBits == NULL) {
        if (hBits)
            GlobalFree(hBits);
        SDL_FreeSurface(pArgb);
        return BV_NOMEMORY;
    }
    /* A device-independent bitmap has no transparency. */
    for (y = 0; y < cy; y++) {
        const Uint32 *pRow =
            (const Uint32 *)((const Uint8 *)pArgb->pixels + (long)y * pArgb->pitch);
        for (x = 0; x < cx; x++)
            lpBits[(long)y * cx + x] = pRow[x] | 0xFF000000u;
    }
    GlobalUnlock(hBits);
    SDL_FreeSurface(pArgb);
    *phBits = hBits;
    *pcx = cx;
    *pcy = cy;
    return BV_OK;
}
