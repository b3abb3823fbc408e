// The drive table: DOS drive letters mapped to host folders, and the
// resolution of DOS paths into host files below them.
#include <win16/cp1252.h>
#include <win16/dos.h>

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace win16::dos {

namespace {

std::mutex table_lock;
std::array<std::optional<fs::path>, 26> table;
// The memory drives: folded path below the root -> the file's bytes.
using MemoryDrive = std::map<std::string, std::shared_ptr<const std::string>>;
std::array<std::optional<MemoryDrive>, 26> memory;

int drive_index(char letter)
{
    if (letter >= 'a' && letter <= 'z') {
        return letter - 'a';
    }
    if (letter >= 'A' && letter <= 'Z') {
        return letter - 'A';
    }
    return -1;
}

std::string folded(std::string_view bytes)
{
    std::string out(bytes);
    for (char &c : out) {
        c = static_cast<char>(cp1252::to_lower(static_cast<unsigned char>(c)));
    }
    return out;
}

// A DOS name is in the ANSI character set; names on the host are UTF-8 when
// the disc was copied by a modern system, or the disc's own bytes.
fs::path host_name(std::string_view dos_name)
{
    return fs::path(cp1252::to_utf8(dos_name));
}

bool same_name(const std::string &dos_folded, const std::string &entry)
{
    if (folded(entry) == dos_folded) {
        return true;
    }
    std::optional<std::string> ansi = cp1252::from_utf8(entry);
    return ansi && folded(*ansi) == dos_folded;
}

// The entry of `folder` that `dos_name` names without regard to case.  The
// exact spelling wins when the folder holds several that differ in case.
std::optional<fs::path> find_entry(const fs::path &folder, std::string_view dos_name)
{
    std::error_code ec;
    fs::path exact = folder / host_name(dos_name);
    if (fs::symlink_status(exact, ec).type() != fs::file_type::not_found && !ec) {
        return exact;
    }
    std::string want = folded(dos_name);
    std::optional<fs::path> found;
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (same_name(want, name) && (!found || name < found->filename().string())) {
            found = it->path();  // the first in byte order, so that the choice is stable
        }
    }
    return found;
}

// The names of a path below a drive's root, "." skipped and ".." going up
// (never above the root).
std::vector<std::string_view> path_names(std::string_view dos_path)
{
    std::vector<std::string_view> names;
    size_t start = 0;
    while (start <= dos_path.size()) {
        size_t end = dos_path.find_first_of("\\/", start);
        if (end == std::string_view::npos) {
            end = dos_path.size();
        }
        std::string_view name = dos_path.substr(start, end - start);
        if (name == "..") {
            if (!names.empty()) {
                names.pop_back();
            }
        } else if (!name.empty() && name != ".") {
            names.push_back(name);
        }
        start = end + 1;
    }
    return names;
}

// The key of a file of a memory drive: its names folded, joined by "\".
std::string memory_key(std::string_view dos_path)
{
    std::string key;
    for (std::string_view name : path_names(dos_path)) {
        if (!key.empty()) {
            key += '\\';
        }
        key += folded(name);
    }
    return key;
}

// The drive letter of a DOS path, which it takes off the path; C: when the
// path has none.
char take_drive(std::string_view &dos_path)
{
    if (dos_path.size() >= 2 && dos_path[1] == ':') {
        char drive = dos_path[0];
        dos_path.remove_prefix(2);
        return drive;
    }
    return 'C';
}

bool is_within(const fs::path &root, const fs::path &p)
{
    auto r = root.begin();
    auto q = p.begin();
    for (; r != root.end(); ++r, ++q) {
        if (r->empty()) {
            continue;  // the empty last element of a root with a trailing separator
        }
        if (q == p.end() || *q != *r) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool mount(char letter, const fs::path &folder)
{
    int i = drive_index(letter);
    if (i < 0) {
        return false;
    }
    std::lock_guard<std::mutex> hold(table_lock);
    table[i] = folder;
    memory[i].reset();
    return true;
}

void unmount(char letter)
{
    int i = drive_index(letter);
    if (i >= 0) {
        std::lock_guard<std::mutex> hold(table_lock);
        table[i].reset();
        memory[i].reset();
    }
}

void unmount_all()
{
    std::lock_guard<std::mutex> hold(table_lock);
    table.fill(std::nullopt);
    memory.fill(std::nullopt);
}

std::optional<fs::path> mounted_folder(char letter)
{
    int i = drive_index(letter);
    if (i < 0) {
        return std::nullopt;
    }
    std::lock_guard<std::mutex> hold(table_lock);
    return table[i];
}

std::optional<fs::path> resolve(std::string_view dos_path, bool must_exist)
{
    if (dos_path.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    char drive = take_drive(dos_path);
    std::optional<fs::path> root = mounted_folder(drive);
    if (!root) {
        return std::nullopt;
    }
    std::vector<std::string_view> names = path_names(dos_path);

    // Each name is looked up as an entry of the folder before it; the walk
    // only descends.  Symbolic links inside the drive are followed, but the
    // file reached must still lie under the drive's folder.
    fs::path here = *root;
    for (size_t k = 0; k < names.size(); ++k) {
        std::optional<fs::path> entry = find_entry(here, names[k]);
        if (!entry) {
            if (must_exist || k + 1 != names.size()) {
                return std::nullopt;
            }
            entry = here / host_name(names[k]);
        }
        here = *entry;
    }
    std::error_code ec;
    fs::path real_root = fs::canonical(*root, ec);
    if (ec) {
        return std::nullopt;
    }
    fs::path real = must_exist ? fs::canonical(here, ec) : fs::weakly_canonical(here, ec);
    if (ec || !is_within(real_root, real)) {
        return std::nullopt;
    }
    return here;
}

bool mount_memory(char letter)
{
    int i = drive_index(letter);
    if (i < 0) {
        return false;
    }
    std::lock_guard<std::mutex> hold(table_lock);
    table[i].reset();
    memory[i].emplace();
    return true;
}

bool put_file(char letter, std::string_view path, std::string_view bytes)
{
    int i = drive_index(letter);
    std::lock_guard<std::mutex> hold(table_lock);
    if (i < 0 || !memory[i]) {
        return false;
    }
    (*memory[i])[memory_key(path)] = std::make_shared<const std::string>(bytes);
    return true;
}

std::shared_ptr<const std::string> memory_file(std::string_view dos_path)
{
    if (dos_path.find('\0') != std::string_view::npos) {
        return nullptr;
    }
    int i = drive_index(take_drive(dos_path));
    std::lock_guard<std::mutex> hold(table_lock);
    if (i < 0 || !memory[i]) {
        return nullptr;
    }
    auto it = memory[i]->find(memory_key(dos_path));
    return it == memory[i]->end() ? nullptr : it->second;
}

}  // namespace win16::dos
