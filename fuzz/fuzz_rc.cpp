// The resource compiler's readers on any input: an icon file, a resource
// script or a module definition.  Input: one byte that picks the reader
// (0 icon, 1 script, 2 definition, by its value modulo 3), then the file.
// A bad file must give win16rc::Error; anything else ends the run.
#include "def_file.h"
#include "icon.h"
#include "script.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const std::filesystem::path &folder()
{
    static const std::filesystem::path dir = [] {
        std::string tmpl = (std::filesystem::temp_directory_path() / "fuzz_rc.XXXXXX").string();
        if (!mkdtemp(tmpl.data()))
            std::abort();
        std::atexit([] { std::filesystem::remove_all(folder()); });
        return std::filesystem::path(tmpl);
    }();
    return dir;
}

std::filesystem::path write(const char *name, const uint8_t *data, size_t size)
{
    std::filesystem::path p = folder() / name;
    std::ofstream(p, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char *>(data), std::streamsize(size));
    return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    int reader = data[0] % 3;
    ++data;
    --size;
    try {
        if (reader == 0) {
            win16rc::Icon icon;
            win16rc::read_icon_file(write("f.ico", data, size), icon);
            if (icon.pixels.size() != size_t(icon.width) * size_t(icon.height))
                std::abort();
        } else if (reader == 1) {
            // The script may name this icon, which holds the same bytes.
            write("f.ico", data, size);
            win16rc::read_resource_script(write("f.rc", data, size), {WIN16_INCLUDE});
        } else {
            win16rc::read_module_definition(write("f.def", data, size));
        }
    } catch (const win16rc::Error &) {
    }
    return 0;
}
