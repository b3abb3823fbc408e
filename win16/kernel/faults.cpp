// Fault points.  Paths are DOS paths: E:\INDEX\NTXT.LNK and e:\index\ntxt.lnk
// name the same file, so they are compared without regard to case.
#include <win16/faults.h>

#include <map>
#include <set>
#include <string>

namespace win16::faults {

namespace {

std::string fold(std::string_view s)
{
    std::string out(s);
    for (char &c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

struct Faults {
    std::set<std::string> allocs;  // folded module names, "" for any: the next allocation fails
    std::set<std::string> frees;   // the same for the next release
    bool lock = false;
    bool rewind = false;
    bool reg = false;
    std::map<std::string, bool> opens;          // folded path -> fails
    std::map<std::string, int> read_limits;     // folded path -> line reads allowed
    std::map<std::string, int> window_classes;  // folded class name -> pending failures
    long edit_bytes = -1;
};

Faults state;

bool take(bool &flag)
{
    bool was = flag;
    flag = false;
    return was;
}

bool take(std::set<std::string> &pending, std::string_view module)
{
    if (!module.empty() && pending.erase(fold(module)) != 0)
        return true;
    return pending.erase(std::string()) != 0;
}

}  // namespace

void fail_next_alloc()
{
    state.allocs.insert(std::string());
}

void fail_next_free()
{
    state.frees.insert(std::string());
}

void fail_next_alloc(std::string_view module)
{
    state.allocs.insert(fold(module));
}

void fail_next_free(std::string_view module)
{
    state.frees.insert(fold(module));
}

void fail_next_lock()
{
    state.lock = true;
}

void fail_open(std::string_view dos_path)
{
    state.opens[fold(dos_path)] = true;
}

void fail_read(std::string_view dos_path, int after_lines)
{
    state.read_limits[fold(dos_path)] = after_lines < 0 ? 0 : after_lines;
}

void fail_next_rewind()
{
    state.rewind = true;
}

void fail_next_window(std::string_view class_name)
{
    ++state.window_classes[fold(class_name)];
}

void fail_next_register()
{
    state.reg = true;
}

void set_edit_limit(long bytes)
{
    state.edit_bytes = bytes < 0 ? -1 : bytes;
}

void heal()
{
    state = Faults{};
}

bool take_alloc(std::string_view module)
{
    return take(state.allocs, module);
}

bool take_free(std::string_view module)
{
    return take(state.frees, module);
}

bool alloc_pending()
{
    return !state.allocs.empty();
}

bool free_pending()
{
    return !state.frees.empty();
}

bool take_lock()
{
    return take(state.lock);
}

bool open_fails(std::string_view dos_path)
{
    return state.opens.count(fold(dos_path)) != 0;
}

int read_limit(std::string_view dos_path)
{
    auto it = state.read_limits.find(fold(dos_path));
    return it == state.read_limits.end() ? -1 : it->second;
}

bool take_rewind()
{
    return take(state.rewind);
}

// Window class names are atoms on Windows and compare without regard to case.
bool take_window(std::string_view class_name)
{
    auto it = state.window_classes.find(fold(class_name));
    if (it == state.window_classes.end())
        return false;
    if (--it->second == 0)
        state.window_classes.erase(it);
    return true;
}

bool take_register()
{
    return take(state.reg);
}

long edit_limit()
{
    return state.edit_bytes;
}

}  // namespace win16::faults
