#pragma once

#include "model.h"

#include <ostream>

namespace win16rc {

// Writes the C++ source that defines the module's image.
void write_image(std::ostream &out, const ModuleDefinition &def, const Resources &script,
                 const std::string &sources);

}  // namespace win16rc
