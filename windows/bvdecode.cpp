/*
 * bvdecode.cpp - the viewer's decoding on Windows: Windows itself draws the
 * file's DIB (every depth, RLE4 and RLE8, the OS/2 headers) into a 24-bit
 * DIB section, whose rows become the packed DIB the viewer shows.
 */
#include "bvdecode.h"

#include <string.h>

// Turns a bitmap file held in memory into a packed 24-bit DIB in global memory. The headers are
// checked first, then GDI draws the pixels into a DIB section of the same size, and its rows are
// copied behind a fresh header. *phDib stays 0 unless BV_OK is returned; it then holds an unlocked
// handle that is the caller's to free.
INT bvDecode(const void FAR *lpFile, DWORD cbFile, HGLOBAL FAR *phDib)
{
    const BITMAPFILEHEADER FAR *lpbf;
    const BITMAPINFOHEADER FAR *lpbiFile;
    BITMAPINFOHEADER bi;
    BITMAPINFOHEADER FAR *lpbi;
    HBITMAP hSection, hOld;
    HGLOBAL hDib;
    HDC hdc;
    LPVOID lpSection;
    LONG cx, cy, cbRows;
    INT nLines;

    *phDib = 0;
    lpbf = (const BITMAPFILEHEADER FAR *)lpFile;
    // The null and size tests stand first, so that || ends the check before bfType or bfOffBits is
    // read from too short a buffer.
    if (lpFile == NULL || cbFile < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPCOREHEADER) ||
        lpbf->bfType != 0x4D42 || lpbf->bfOffBits >= cbFile)
        return BV_NOTBITMAP;
    lpbiFile = (const BITMAPINFOHEADER FAR *)(lpbf + 1);
    if (lpbiFile->biSize == sizeof(BITMAPCOREHEADER)) {
        cx = ((const BITMAPCOREHEADER FAR *)lpbiFile)->bcWidth;
        cy = ((const BITMAPCOREHEADER FAR *)lpbiFile)->bcHeight;
    } else if (lpbiFile->biSize >= sizeof(BITMAPINFOHEADER) &&
               cbFile >= sizeof(BITMAPFILEHEADER) + lpbiFile->biSize) {
        cx = lpbiFile->biWidth;
        cy = lpbiFile->biHeight;
    } else
        return BV_NOTBITMAP;
    // A top-down DIB, whose height is negative, is refused here too.
    if (cx <= 0 || cy <= 0 || cx > 32767 || cy > 32767)
        return BV_NOTBITMAP;

    memset(&bi, 0, sizeof(bi));
    bi.biSize = sizeof(bi);
    bi.biWidth = cx;
    bi.biHeight = cy;
    bi.biPlanes = 1;
    bi.biBitCount = 24;
    bi.biCompression = BI_RGB;
    // Rows are padded to four bytes: 5 pixels take 15 bytes, stored as 16, so 2 rows make 32.
    cbRows = (cx * 3 + 3) / 4 * 4 * cy;
    hdc = CreateCompatibleDC(NULL);
    hSection =
        hdc ? CreateDIBSection(hdc, (BITMAPINFO *)&bi, DIB_RGB_COLORS, &lpSection, NULL, 0) : NULL;
    if (hSection == NULL) {
        if (hdc)
            DeleteDC(hdc);
        return BV_NOMEMORY;
    }
    hOld = (HBITMAP)SelectObject(hdc, hSection);
    nLines = StretchDIBits(hdc, 0, 0, (INT)cx, (INT)cy, 0, 0, (INT)cx, (INT)cy,
                           (const BYTE FAR *)lpFile + lpbf->bfOffBits, (BITMAPINFO *)lpbiFile,
                           DIB_RGB_COLORS, SRCCOPY);
    // GDI may batch its drawing; the section's memory is read directly below, so the batch must be
    // finished first.
    GdiFlush();
    SelectObject(hdc, hOld);
    DeleteDC(hdc);
    if (nLines <= 0) {
        DeleteObject(hSection);
        return BV_NOTBITMAP;
    }
    hDib = GlobalAlloc(GHND, sizeof(bi) + (DWORD)cbRows);
    lpbi = hDib ? (BITMAPINFOHEADER FAR *)GlobalLock(hDib) : NULL;
    if (lpbi == NULL) {
        if (hDib)
            GlobalFree(hDib);
        DeleteObject(hSection);
        return BV_NOMEMORY;
    }
    *lpbi = bi;
    lpbi->biSizeImage = (DWORD)cbRows;
    // At 24 bits there is no colour table, so the rows follow the header at once.
    memcpy(lpbi + 1, lpSection, (size_t)cbRows);
    GlobalUnlock(hDib);
    DeleteObject(hSection);
    *phDib = hDib;
    return BV_OK;
}
