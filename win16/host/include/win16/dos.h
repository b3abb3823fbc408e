// The DOS machine's drive table, which the host sets: drive letters mapped
// to host folders.  The C runtime's fopen and the bitmap viewer resolve DOS
// paths through it.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#pragma GCC visibility push(default)  // the layer exports what is declared here

namespace win16::dos {

// Maps drive `letter` (A to Z, either case) to `folder`; replaces an earlier
// mapping of that letter.  Returns false for a letter outside A to Z.
bool mount(char letter, const std::filesystem::path &folder);
void unmount(char letter);
void unmount_all();
std::optional<std::filesystem::path> mounted_folder(char letter);

// The host file that a DOS path names, or nothing when its drive is not
// mounted or a name in it does not exist.  Each name of the path is found
// without regard to case; ".." never leaves the drive's root; "." is
// skipped; "\" and "/" both separate.  A path without a drive letter is on
// drive C:, whose current folder is its root.  With `must_exist` false the
// last name need not exist (its folder must).
std::optional<std::filesystem::path> resolve(std::string_view dos_path, bool must_exist = true);

}  // namespace win16::dos
#pragma GCC visibility pop
