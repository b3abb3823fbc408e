// Modules linked into the program (linked.h): the loader opens an entry of
// the program's table where a shared object would be opened.  Return
// addresses are places in the program's code; a module's code lies between
// its two marks, as the build puts the module's objects one after another.
#include "libraries.h"

#include "linked.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" uintptr_t emscripten_return_address(int level);

namespace {

struct Linked {
    const w16_linked_module *module;
    uintptr_t begin = 0, end = 0;  // where its code lies, found on its first open
};

std::vector<Linked> &table()
{
    static std::vector<Linked> linked;
    return linked;
}

Linked *entry(void *library)
{
    for (Linked &l : table()) {
        if (&l == library)
            return &l;
    }
    return nullptr;
}

}  // namespace

extern "C" int w16_add_linked_module(const w16_linked_module *module)
{
    table().push_back({module});
    return 1;
}

// The place of the call in the mark that calls this.
extern "C" __attribute__((noinline)) const void *w16_code_place(const char *mark)
{
    static const char *volatile last_mark;
    last_mark = mark;
    (void)last_mark;
    return reinterpret_cast<const void *>(emscripten_return_address(0));
}

namespace win16::libraries {

std::vector<std::filesystem::path> default_folders()
{
    return {"/"};
}

// A module whose marks are out of order (an optimizer that moves
// routines about) could not be told from the layer: it is not opened.
void *open(const std::vector<std::filesystem::path> &, const std::string &file, std::string &where,
           bool &not_found, std::string &error)
{
    where = file;
    for (Linked &l : table()) {
        if (file == l.module->file) {
            if (l.begin == 0) {
                l.begin = reinterpret_cast<uintptr_t>(l.module->code_begin());
                l.end = reinterpret_cast<uintptr_t>(l.module->code_end());
            }
            not_found = false;
            if (l.begin == 0 || l.begin >= l.end) {
                error = "the program was built with the module's code out of order";
                return nullptr;
            }
            return &l;
        }
    }
    not_found = true;
    return nullptr;
}

void close(void *) {}

void *symbol(void *library, const char *name)
{
    Linked *l = entry(library);
    if (!l || !name)
        return nullptr;
    if (std::strcmp(name, "w16_module_image") == 0)
        return const_cast<win16::ModuleImage *>(l->module->image);
    for (unsigned long i = 0; i < l->module->symbol_count; ++i) {
        if (std::strcmp(l->module->symbols[i].name, name) == 0)
            return l->module->symbols[i].address;
    }
    return nullptr;
}

// The table lists a module's variables and routines alike; the loader asks
// only for the variables that its image names as imports.
bool is_pointer_variable(void *, void *slot)
{
    return slot != nullptr;
}

const void *base_of_library(void *library, const void *)
{
    return library;
}

const void *base_of_code(const void *code)
{
    auto at = reinterpret_cast<uintptr_t>(code);
    for (Linked &l : table()) {
        if (l.begin != 0 && l.begin < l.end && at >= l.begin && at <= l.end)
            return &l;
    }
    return nullptr;
}

}  // namespace win16::libraries
