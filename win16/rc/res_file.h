#pragma once

#include "model.h"

#include <filesystem>

namespace win16rc {

// Reads a compiled resource file, the 32-bit form that windres writes from a
// module's resource script, and turns its dialogs and icons into what a
// Windows 3.1 module holds: ANSI text, 16-bit control ids, one image per
// icon.  What a Windows 3.1 template cannot hold is refused.  Throws Error
// naming the file and the resource.
Resources read_resource_file(const std::filesystem::path &file);

}  // namespace win16rc
