/*
 * bvcheck.h - the rules a bitmap file's headers must keep before any of
 * its pixels are decoded.
 *
 * Plain Windows C with no C library of either kind, so that the viewer,
 * its decoding and the title's tools all check by the same rules.
 */
#ifndef BVCHECK_H
#define BVCHECK_H

#include <windows.h>

/* The largest picture shown: sixteen times the 640 x 480 screen (2560 x
   1920, say), about 15 MB as the 24-bit DIB that the viewer draws. */
#define BV_MAXPIXELS (640L * 480L * 16L)
/* No side longer than an INT of the viewer's can count. */
#define BV_MAXSIDE 32767L
/* Pixels that one byte of an RLE file may stand for.  A run of two bytes
   gives at most 255 pixels and an end of line two bytes a whole row, so a
   title's plainest picture (640 x 480 of one colour, a run or an end of
   line a row) needs about 150; 256 leaves room and still keeps a file of
   a few bytes from claiming a large picture. */
#define BV_RLEPIXPERBYTE 256L

/* The bytes of the headers that the check reads: the BITMAPFILEHEADER and
   the first 40 bytes of the bitmap header. */
#define BV_HEADSIZE (14 + 40)

/* What became of a bitmap file. */
#define BV_OK 0
#define BV_NOFILE 1    /* the path names no file */
#define BV_NOTBITMAP 2 /* the file is not a bitmap that can be read */
#define BV_NOMEMORY 3  /* no memory for the pixels */
#define BV_TOOLARGE 4  /* a bitmap with more pixels than the viewer shows */

/* What the headers say of a picture that passes. */
typedef struct tagBVHEADER {
    LONG cx;             /* width in pixels */
    LONG cy;             /* height in pixels, positive whichever way the rows run */
    WORD cBits;          /* 1, 4, 8 or 24 */
    DWORD dwCompression; /* BI_RGB, BI_RLE8 or BI_RLE4 */
    DWORD cColors;       /* entries of the colour table */
    DWORD offBits;       /* from the start of the file to the pixels */
    BOOL fCore;          /* the OS/2 header: colour table of RGB triples */
    DWORD cbInfo;        /* the bitmap header and its colour table, from byte 14 */
    DWORD cbData;        /* the bytes of pixels to read from offBits on: every
                            row, or for RLE what the file holds after
                            offBits (no more than its image size, where it
                            gives one, nor than the pixels can need) */
} BVHEADER;

/* Checks the first `cbHead` bytes at `lpHead` of a bitmap file of
   `cbFile` bytes: a Windows or OS/2 header of a picture of 1, 4, 8 or 24
   bits, uncompressed or in the RLE of its depth, whose colour table, data
   offset and pixels fit in the file and whose size is within the limits
   above.  What is refused for a file of some size is refused for every
   smaller one, so a caller that knows only the most the file can be may
   check with that first, before it reads the rest.  Fills *pHeader (when
   not NULL) and returns BV_OK; or returns BV_TOOLARGE, with the sides
   that the headers claim in pHeader->cx and cy, or BV_NOTBITMAP. */
INT bvCheckBitmap(const void FAR *lpHead, DWORD cbHead, DWORD cbFile, BVHEADER FAR *pHeader);

/* TRUE where bvCheckBitmap gives BV_OK. */
BOOL bvCheckHeader(const void FAR *lpHead, DWORD cbHead, DWORD cbFile, BVHEADER FAR *pHeader);

/* bvCheckBitmap for a whole file of `cbFile` bytes at `lpFile`. */
INT bvCheckFile(const void FAR *lpFile, DWORD cbFile);

#endif /* BVCHECK_H */
