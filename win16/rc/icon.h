#pragma once

#include "model.h"

#include <filesystem>

namespace win16rc {

// Decodes the icon file into `icon` (size, depth, pixels), choosing the
// 32 x 32 image when the file holds several.  Throws Error naming the file.
void read_icon_file(const std::filesystem::path &file, Icon &icon);

}  // namespace win16rc
