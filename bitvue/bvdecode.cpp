/*
 * bvdecode.cpp - a bitmap file's bytes through SDL's BMP reader into a
 * 24-bit DIB.
 *
 * SDL's reader sees only files whose headers pass bvCheckHeader, so what
 * it allocates stays within the viewer's limits whoever calls.
 */
#include "bvdecode.h"
#include "bvcheck.h"

#include <SDL.h>

#include <string.h>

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
    pRw = SDL_RWFromConstMem(lpFile, (int)cbFile);
    if (pRw == NULL)
        return BV_NOMEMORY;
    pRead = SDL_LoadBMP_RW(pRw, 1);
    if (pRead == NULL)
        return BV_NOTBITMAP;
    /* Bytes blue, green, red: the order of a 24-bit DIB. */
    pBgr = SDL_ConvertSurfaceFormat(pRead, SDL_PIXELFORMAT_BGR24, 0);
    SDL_FreeSurface(pRead);
    if (pBgr == NULL)
        return BV_NOTBITMAP;
    if (pBgr->w != bh.cx || pBgr->h != bh.cy) {
        SDL_FreeSurface(pBgr);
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
        SDL_FreeSurface(pBgr);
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
    SDL_FreeSurface(pBgr);
    *phDib = hDib;
    return BV_OK;
}
