// Where the loader gets a module's code: a shared object opened by the
// dynamic linker, or, in a build that links every module into the program
// (the browser's), an entry of the program's own table of modules.  The
// loader sees only these calls; each build has one source for them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace win16::libraries {

// The folders searched when the host sets none.
std::vector<std::filesystem::path> default_folders();

// Opens the module `file` ("quorvel.so") from the first folder of `path`
// that holds it.  Returns the handle, or nullptr with `not_found` set when
// no folder holds it, or nullptr with the reason in `error`.  `where` names
// what was opened, for messages.
void *open(const std::vector<std::filesystem::path> &path, const std::string &file,
           std::string &where, bool &not_found, std::string &error);
void close(void *library);

// A symbol of an open library (a routine or a variable), or nullptr.
void *symbol(void *library, const char *name);

// Whether `slot`, a symbol of `library`, is a variable that can hold an
// address: writing one into a routine of that name would break its code.
bool is_pointer_variable(void *library, void *slot);

// What tells the library's code apart: the same for every address of its
// code and for the library itself, nullptr for the layer and the program.
const void *base_of_library(void *library, const void *image);
const void *base_of_code(const void *code);

}  // namespace win16::libraries
