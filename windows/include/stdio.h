/*
 * stdio.h for the modules' units in the Windows build: the real header,
 * with the calls on files that the session player watches and fails
 * routed through the wrappers of wrap.cpp.
 */
#pragma once

#include_next <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif
FILE *qv_fopen(const char *path, const char *mode);
char *qv_fgets(char *buf, int size, FILE *fp);
int qv_ferror(FILE *fp);
void qv_clearerr(FILE *fp);
int qv_fclose(FILE *fp);
int qv_fseek(FILE *fp, long offset, int origin);
void qv_rewind(FILE *fp);
#ifdef __cplusplus
}
#endif

#define fopen qv_fopen
#define fgets qv_fgets
#define ferror qv_ferror
#define clearerr qv_clearerr
#define fclose qv_fclose
#define fseek qv_fseek
#define rewind qv_rewind
