/*
 * stdlib.h - the number conversion of the DOS machine's C runtime, where an
 * int has 16 bits: atoi skips blanks and tabs, takes one optional sign and
 * the decimal digits up to the first other character, and keeps the low 16
 * bits of the value.
 *
 * This header stands in for the system's <stdlib.h> in the module's own
 * sources only.
 */
#ifndef WIN16_CRT_STDLIB_H
#define WIN16_CRT_STDLIB_H

#include <stddef.h>

#pragma GCC visibility push(default)  // the layer exports what is declared here

namespace win16::crt {

short atoi(const char *s);

} /* namespace win16::crt */
#pragma GCC visibility pop

using win16::crt::atoi;

#endif /* WIN16_CRT_STDLIB_H */
