// Modules as shared objects, through the dynamic linker.
#include "libraries.h"

#include <dlfcn.h>
#include <link.h>

namespace win16::libraries {

std::vector<std::filesystem::path> default_folders()
{
    // The folder of the layer's own shared library, where the build and the
    // installation put the modules too.
    Dl_info info{};
    // The address of this very function makes dladdr name the shared object that it was linked
    // into.
    if (dladdr(reinterpret_cast<void *>(&default_folders), &info) && info.dli_fname)
        return {std::filesystem::path(info.dli_fname).parent_path()};
    return {};
}

void *open(const std::vector<std::filesystem::path> &path, const std::string &file,
           std::string &where, bool &not_found, std::string &error)
{
    std::filesystem::path found;
    for (const auto &folder : path) {
        std::error_code ec;
        // With an error code passed in, a missing or unreadable folder counts as no match instead
        // of throwing, and the search goes on.
        if (std::filesystem::is_regular_file(folder / file, ec)) {
            found = folder / file;
            break;
        }
    }
    not_found = found.empty();
    if (not_found)
        return nullptr;
    where = found.string();
    // Clears any older message, so that the text read after a failure belongs to this dlopen.
    dlerror();
    // RTLD_NOW makes unresolved symbols fail the load here, not at a later call; RTLD_LOCAL keeps
    // one module's symbols from satisfying another's.
    void *library = dlopen(found.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char *e = dlerror();
        error = e ? e : "unknown error";
    }
    return library;
}

void close(void *library)
{
    dlclose(library);
}

void *symbol(void *library, const char *name)
{
    dlerror();
    return dlsym(library, name);
}

bool is_pointer_variable(void *, void *slot)
{
    Dl_info info{};
    void *entry = nullptr;
    if (!dladdr1(slot, &info, &entry, RTLD_DL_SYMENT) || !entry)
        return false;
    const auto *sym = static_cast<const ElfW(Sym) *>(entry);
    // The loader copies a whole address into the slot, so where pointers take 8 bytes a 4-byte int
    // is refused.
    return ELF64_ST_TYPE(sym->st_info) == STT_OBJECT && sym->st_size >= sizeof(void *);
}

const void *base_of_library(void *, const void *image)
{
    // dladdr accepts data addresses too, so the image yields the same base as the library's
    // routines.
    return base_of_code(image);
}

const void *base_of_code(const void *code)
{
    Dl_info info{};
    if (!code || !dladdr(code, &info))
        return nullptr;
    return info.dli_fbase;
}

}  // namespace win16::libraries
