/*
 * bvcheck.cpp - a bitmap file's headers checked against its size and the
 * viewer's limits.
 *
 * The fields are read byte by byte, least significant first, as the file
 * stores them: the bytes come from a file and need not be aligned.
 */
#include "bvcheck.h"

#define BV_FILEHEADER 14 /* "BM", the file's size, two reserved words, the data offset */
#define BV_COREHEADER 12 /* the OS/2 bitmap header */
#define BV_INFOHEADER 40 /* the Windows bitmap header */

static DWORD bvWord(const BYTE FAR *lp)
{
    return (DWORD)lp[0] | (DWORD)lp[1] << 8;
}

static DWORD bvDword(const BYTE FAR *lp)
{
    return bvWord(lp) | bvWord(lp + 2) << 16;
}

/* Header sizes after 40 are those of later systems, whose headers begin
   with the 40 bytes of the Windows one. */
static BOOL bvKnownHeader(DWORD cbHeader)
{
    switch (cbHeader) {
    case BV_COREHEADER:
    case BV_INFOHEADER:
    case 52:
    case 56:
    case 64:
    case 108:
    case 124:
        return TRUE;
    }
    return FALSE;
}

/* The most bytes an RLE stream of cx x cy pixels needs: every pixel a run
   of its own (two bytes; an absolute run of three or more costs no more a
   pixel), an end of line after each row and the end of the bitmap. */
static unsigned long long bvRleBound(LONG cx, LONG cy)
{
    return 2ULL * (unsigned long long)cx * (unsigned long long)cy + 2ULL * (unsigned long long)cy +
           2ULL;
}

INT bvCheckBitmap(const void FAR *lpHead, DWORD cbHead, DWORD cbFile, BVHEADER FAR *pHeader)
{
    const BYTE FAR *lp = (const BYTE FAR *)lpHead;
    const BYTE FAR *lpbi;
    DWORD cbHeader, cbBitmap, cbColor, cbRow, cbData, cbSizeImage, cMaxColors;
    DWORD dwCompression, cColors, offBits;
    LONG cx, cy;
    WORD cBits;
    BOOL fCore;
    /* Products of two sides are counted in 64 bits: 32767 x 32767 pixels
       of 24 bits are more than a DWORD holds. */
    unsigned long long cPixels, cbPixels;

    if (lp == NULL || cbHead > cbFile || cbHead < BV_FILEHEADER + BV_COREHEADER)
        return BV_NOTBITMAP;
    if (lp[0] != 'B' || lp[1] != 'M')
        return BV_NOTBITMAP;
    cbBitmap = bvDword(lp + 2);
    offBits = bvDword(lp + 10);
    lpbi = lp + BV_FILEHEADER;
    cbHeader = bvDword(lpbi);
    if (!bvKnownHeader(cbHeader))
        return BV_NOTBITMAP;
    fCore = cbHeader == BV_COREHEADER;
    if (!fCore && cbHead < BV_FILEHEADER + BV_INFOHEADER)
        return BV_NOTBITMAP;
    if (fCore) {
        cx = (LONG)bvWord(lpbi + 4);
        cy = (LONG)bvWord(lpbi + 6);
        if (bvWord(lpbi + 8) != 1)
            return BV_NOTBITMAP;
        cBits = (WORD)bvWord(lpbi + 10);
        dwCompression = BI_RGB;
        cColors = 0;
        cbSizeImage = 0;
        cbColor = 3;
    } else {
        cx = (LONG)bvDword(lpbi + 4);
        cy = (LONG)bvDword(lpbi + 8);
        if (bvWord(lpbi + 12) != 1)
            return BV_NOTBITMAP;
        cBits = (WORD)bvWord(lpbi + 14);
        dwCompression = bvDword(lpbi + 16);
        cbSizeImage = bvDword(lpbi + 20);
        cColors = bvDword(lpbi + 32);
        cbColor = 4;
    }

    switch (cBits) {
    case 1:
    case 4:
    case 8:
    case 24:
        break;
    default:
        return BV_NOTBITMAP;
    }
    switch (dwCompression) {
    case BI_RGB:
        break;
    case BI_RLE8:
        if (cBits != 8)
            return BV_NOTBITMAP;
        break;
    case BI_RLE4:
        if (cBits != 4)
            return BV_NOTBITMAP;
        break;
    default:
        return BV_NOTBITMAP;
    }
    /* Rows run from the top when the height is negative; an RLE bitmap
       always starts at the bottom. */
    if (cy < 0 && dwCompression == BI_RGB && !fCore && cy != (LONG)0x80000000L)
        cy = -cy;
    if (cx <= 0 || cy <= 0)
        return BV_NOTBITMAP;

    /* The size alone: a picture of more pixels than the viewer shows, or
       of a side longer than it counts, is too large whatever its file. */
    cPixels = (unsigned long long)cx * (unsigned long long)cy;
    if (cx > BV_MAXSIDE || cy > BV_MAXSIDE || cPixels > (unsigned long long)BV_MAXPIXELS) {
        if (pHeader != NULL) {
            pHeader->cx = cx;
            pHeader->cy = cy;
        }
        return BV_TOOLARGE;
    }

    /* A bitmap that names a size beyond its file is cut short, or lies. */
    if (cbBitmap > cbFile)
        return BV_NOTBITMAP;
    /* A colour table for each index of 1, 4 and 8 bits, or as many entries
       as the header counts; a 24-bit bitmap may carry up to 256 entries
       for the displays that have a palette. */
    cMaxColors = cBits <= 8 ? (DWORD)1 << cBits : 256;
    if (cColors == 0 && cBits <= 8)
        cColors = cMaxColors;
    if (cColors > cMaxColors)
        return BV_NOTBITMAP;
    if (offBits < BV_FILEHEADER + cbHeader + cColors * cbColor || offBits > cbFile)
        return BV_NOTBITMAP;
    cbData = cbFile - offBits;
    if (cbSizeImage > cbData)
        return BV_NOTBITMAP;
    if (dwCompression == BI_RGB) {
        cbRow = (DWORD)((cx * (unsigned long long)cBits + 31) / 32 * 4);
        cbPixels = (unsigned long long)cbRow * (unsigned long long)cy;
        if (cbPixels > cbData)
            return BV_NOTBITMAP;
        cbData = (DWORD)cbPixels;
    } else if (cPixels > (unsigned long long)BV_RLEPIXPERBYTE * cbFile) {
        return BV_NOTBITMAP;
    } else {
        if (cbSizeImage != 0)
            cbData = cbSizeImage;
        if (cbData > bvRleBound(cx, cy))
            cbData = (DWORD)bvRleBound(cx, cy);
    }

    if (pHeader != NULL) {
        pHeader->cx = cx;
        pHeader->cy = cy;
        pHeader->cBits = cBits;
        pHeader->dwCompression = dwCompression;
        pHeader->cColors = cColors;
        pHeader->offBits = offBits;
        pHeader->fCore = fCore;
        pHeader->cbInfo = cbHeader + cColors * cbColor;
        pHeader->cbData = cbData;
    }
    return BV_OK;
}

BOOL bvCheckHeader(const void FAR *lpHead, DWORD cbHead, DWORD cbFile, BVHEADER FAR *pHeader)
{
    return bvCheckBitmap(lpHead, cbHead, cbFile, pHeader) == BV_OK;
}

INT bvCheckFile(const void FAR *lpFile, DWORD cbFile)
{
    return bvCheckBitmap(lpFile, cbFile < BV_HEADSIZE ? cbFile : BV_HEADSIZE, cbFile, NULL);
}
