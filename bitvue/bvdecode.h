/*
 * bvdecode.h - reading a bitmap file of the title's disc into pixels.
 *
 * Kept apart from the viewer's window code because it needs the host's
 * C library (the drive table and the BMP reader), while the module's
 * sources see the DOS run time's headers.
 */
#ifndef BVDECODE_H
#define BVDECODE_H

#include <windows.h>

#define BV_OK 0
#define BV_NOFILE 1    /* the path names no file */
#define BV_NOTBITMAP 2 /* the file is not a bitmap that can be read */
#define BV_NOMEMORY 3  /* no memory for the pixels */

/* Decodes the bitmap named by the DOS path `lpszPath` into a new global
   memory block of *pcx x *pcy pixels 0xAARRGGBB, top row first, every one
   opaque.  The caller frees *phBits. */
INT bvDecode(LPCSTR lpszPath, HGLOBAL FAR *phBits, INT FAR *pcx, INT FAR *pcy);

#endif /* BVDECODE_H */
