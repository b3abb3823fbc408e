/*
 * bvdecode.h - turning the bytes of a .bmp file into a DIB the display
 * takes.
 *
 * Kept apart from the viewer's window code because SDL's headers need the
 * host's C library, while the viewer's own unit sees the DOS run time's
 * <stdio.h>.  Only Windows types cross between the two.
 */
#ifndef BVDECODE_H
#define BVDECODE_H

#include <windows.h>

#define BV_OK 0
#define BV_NOFILE 1    /* the path names no file */
#define BV_NOTBITMAP 2 /* the file is not a bitmap that can be read */
#define BV_NOMEMORY 3  /* no memory for the pixels */
#define BV_NODECODER 4 /* the library that reads bitmaps (SDL) cannot be loaded */

/* Decodes the `cbFile` bytes of a bitmap file at `lpFile` (every Windows
   3.x DIB: 1, 4, 8 and 24 bits, RLE4 and RLE8, and the OS/2 headers) into
   a new global memory block holding a BITMAPINFOHEADER followed by the
   rows of a 24-bit BI_RGB DIB, the bottom row first.  A file whose
   headers bvCheckHeader refuses is no bitmap.  The caller frees *phDib.  Returns BV_OK,
   BV_NOTBITMAP, BV_NOMEMORY or BV_NODECODER. */
INT bvDecode(const void FAR *lpFile, DWORD cbFile, HGLOBAL FAR *phDib);

#endif /* BVDECODE_H */
