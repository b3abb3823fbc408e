#pragma once

#include "model.h"

#include <filesystem>

namespace win16rc {

// Reads a module definition file; throws Error on any bad line.
ModuleDefinition read_module_definition(const std::filesystem::path &file);

}  // namespace win16rc
