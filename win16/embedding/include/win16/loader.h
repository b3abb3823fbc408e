// The module loader's side for the host: where modules are found and what a
// test may look at.  The module's side is LoadLibrary, GetProcAddress,
// FreeLibrary and GetModuleUsage in windows.h.
//
// A module is a shared object named after its module name in lower case with
// the extension ".so" (QUORVEL -> quorvel.so), found in the folders of the
// module path, in order.  It carries `w16_module_image` (win16/image.h).
#pragma once

#include <windows.h>
#include <win16/image.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#pragma GCC visibility push(default)  // the layer exports what is declared here

namespace win16 {

void set_module_path(std::vector<std::filesystem::path> folders);
const std::vector<std::filesystem::path> &module_path();

// LoadLibrary with the local heap size of the module definition replaced by
// `heap_size`.  Returns the instance handle (>= HINSTANCE_ERROR) or an error
// code below it: 2 the module was not found, 11 it is not a module, 20 its
// start-up or LibMain refused the load, 8 its local heap could not be made.
HINSTANCE load_module(const char *name, std::optional<WORD> heap_size = std::nullopt);

// Makes an image that lives in this process a loaded module, without a
// shared object and without start-up (tests build dialogs and icons this
// way).  Returns its instance handle.
HINSTANCE attach_image(const ModuleImage &image);

// The image of a loaded module, or nullptr.
const ModuleImage *module_image(HINSTANCE module);

// A symbol of a loaded module's shared object (for tests and the book's
// transcript, which look at the module's own state), or nullptr.
void *module_symbol(HINSTANCE module, const char *symbol);

// The loaded module whose shared object holds `code` (a return address, a
// routine), or 0 for the layer, the program and attached images.
HINSTANCE module_at(const void *code);

// The module name of a loaded module (upper case), or "".
std::string module_name(HINSTANCE module);

// How many locks the start-up's local heap left on the module's data
// segment (LibMain releases it with UnlockSegment(-1)).
int data_segment_locks(HINSTANCE module);

// Called with a module that leaves memory (after its WEP on the last
// FreeLibrary, or when its start-up refused the load), before its shared
// object is closed: what it registered (window classes) must go with it,
// as Windows drops a module's classes when it frees the module.
using UnloadListener = void (*)(HINSTANCE module);
void add_unload_listener(UnloadListener listener);

// The last error text of the loader (file not found, missing symbol ...), for messages.
std::string last_load_error();

}  // namespace win16
#pragma GCC visibility pop
