#pragma once

#include "model.h"

#include <filesystem>

namespace win16rc {

// Reads a resource script: its dialogs and icons, with the constants that
// its #include files and #define lines give.  `include_dirs` are searched
// for #include files (after the script's own folder for "..." names) and
// for the icon files that it names.  Throws Error naming file and line.
ResourceScript read_resource_script(const std::filesystem::path &file,
                                    const std::vector<std::filesystem::path> &include_dirs);

}  // namespace win16rc
