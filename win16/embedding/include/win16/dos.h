// The DOS machine's drive table, which the host sets: drive letters mapped
// to host folders.  The C runtime's fopen and the bitmap viewer resolve DOS
// paths through it.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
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

// A drive whose files are held in memory, for programs that must write no
// file (the fuzz targets): it starts empty and the program gives it its
// files.  Mounting a folder or a memory drive on a letter replaces what
// the letter had; unmount ends either.  Returns false for a letter outside
// A to Z.
bool mount_memory(char letter);
// Gives memory drive `letter` the file `path` (from the drive's root, as a
// DOS path below it: "INDEX\MAPFILE") holding `bytes`, replacing a file of
// that path.  False when the letter is no memory drive.
bool put_file(char letter, std::string_view path, std::string_view bytes);
// The bytes of the file that a DOS path names on a memory drive (names
// compared without regard to case, "." and ".." as `resolve` takes them),
// or null.  A stream that reads them holds them while it lasts.
std::shared_ptr<const std::string> memory_file(std::string_view dos_path);

}  // namespace win16::dos
#pragma GCC visibility pop
