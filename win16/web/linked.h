/* A module linked into the program, as the loader of the browser's build
 * opens it: its image, the symbols the loader looks up by name, and two
 * marks, one before all of the module's code and one after it, that tell a
 * return address in its code apart from one in the layer's.  Each module's
 * table is made by the build (cmake/Web.cmake). */
#ifndef W16_WEB_LINKED_H
#define W16_WEB_LINKED_H

#include "../embedding/include/win16/image.h"

typedef struct {
    const char *name; /* as the image and the loader name it: "displayDialog" */
    void *address;
} w16_linked_symbol;

typedef struct {
    const char *file; /* "quorvel.so": what the loader asks for */
    const win16::ModuleImage *image;
    const w16_linked_symbol *symbols;
    unsigned long symbol_count;
    const void *(*code_begin)(void);
    const void *(*code_end)(void);
} w16_linked_module;

/* Adds a module to the program's table; returns 1. */
extern "C" int w16_add_linked_module(const w16_linked_module *module);

/* A place in the code where it is defined; each mark has its own text, so
 * that no two of them are folded into one routine. */
extern "C" const void *w16_code_place(const char *mark);
#define W16_CODE_MARK(name)                                           \
    extern "C" __attribute__((noinline, used)) const void *name(void) \
    {                                                                 \
        return w16_code_place(#name);                                 \
    }

#endif
