// The DOS C runtime as the layer builds it.  The module sees these functions
// through the shadow <stdio.h> and <stdlib.h> of crt/include, whose FILE
// would clash with the system's here; the declarations below are the same.
#pragma once

#include <stddef.h>

#pragma GCC visibility push(default)  // the modules call these

namespace win16::crt {

struct Stream;

Stream *fopen(const char *path, const char *mode);
char *fgets(char *s, int n, Stream *fp);
size_t fread(void *ptr, size_t size, size_t n, Stream *fp);
int fseek(Stream *fp, long offset, int origin);
long ftell(Stream *fp);
void rewind(Stream *fp);
int fclose(Stream *fp);
int feof(Stream *fp);
int ferror(Stream *fp);
int fgetc(Stream *fp);

short atoi(const char *s);

}  // namespace win16::crt
#pragma GCC visibility pop
