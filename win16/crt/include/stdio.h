/*
 * stdio.h - the buffered streams of the DOS machine's C runtime, as a
 * Windows 3.1 module sees them.  Paths are DOS paths, resolved through the
 * drive table; modes "r", "rb" and "rt" are known ("r" reads as text), and
 * nothing can be written.
 *
 * This header stands in for the system's <stdio.h> in the module's own
 * sources only; the layer and the tools use the system's.
 */
#ifndef WIN16_CRT_STDIO_H
#define WIN16_CRT_STDIO_H

#include <stddef.h>

#ifndef NULL
#define NULL 0
#endif
#define EOF (-1)
#define SEEK_SET 0
#define SEEK_CUR 1
#define SEEK_END 2

#pragma GCC visibility push(default)  // the layer exports what is declared here

namespace win16::crt {

struct Stream;

/* Opens a DOS path for reading: "rb" delivers the bytes as stored; "rt"
   (and "r") reads CR LF as one LF, keeps a lone CR and ends the file at a
   byte 0x1A.  Returns NULL when the path does not name a readable file. */
Stream *fopen(const char *path, const char *mode);
/* Reads at most n - 1 bytes, up to and including a newline, and a NUL.
   Returns s, or NULL at the end of the file or on a read error (with
   nothing stored). */
char *fgets(char *s, int n, Stream *fp);
/* Reads up to n items of size bytes; returns the number of whole items
   read (fewer at the end of the file or on a read error). */
size_t fread(void *ptr, size_t size, size_t n, Stream *fp);
/* SEEK_SET to a place from the start, or SEEK_END to the end itself
   (offset 0); nothing relative to the end or to the place now.  0 on
   success. */
int fseek(Stream *fp, long offset, int origin);
/* The file position of the next byte read; -1L on an error. */
long ftell(Stream *fp);
void rewind(Stream *fp);
int fclose(Stream *fp);
int feof(Stream *fp);
int ferror(Stream *fp);
int fgetc(Stream *fp);

} /* namespace win16::crt */
#pragma GCC visibility pop

typedef win16::crt::Stream FILE;
using win16::crt::fclose;
using win16::crt::feof;
using win16::crt::ferror;
using win16::crt::fgetc;
using win16::crt::fgets;
using win16::crt::fopen;
using win16::crt::fread;
using win16::crt::fseek;
using win16::crt::ftell;
using win16::crt::rewind;

#endif /* WIN16_CRT_STDIO_H */
