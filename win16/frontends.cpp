// The front ends of this build, by name.
#include <win16/frontends.h>

#include "terminal_library.h"
#include "window_library.h"

#include <cstdlib>
#include <filesystem>

#include <dlfcn.h>

namespace win16 {

namespace {

// How an attempt to open a front end went.
enum class Opened { Yes, No, NoAndStop };

struct Entry {
    const char *name;
    bool needs_display;  // tried without being named only where a display is named
    std::unique_ptr<FrontEnd> (*open)(const FrontEndOptions &options, std::string &error,
                                      Opened &how);
};

// A front end's library (the window's, the terminal's), opened at its first
// use and kept open while the program runs (its front ends live in it); null
// with the reason in `error` when it cannot be opened.  Each lies beside the
// layer's own library, wherever the program was installed.
struct Library {
    Library(const char *file, const char *what) : file(file), what(what) {}

    const char *file;
    const char *what;  // for messages: "the window front end"
    void *handle = nullptr;
    std::string why;
    bool tried = false;
};

Library window_library{kWindowLibrary, "the window front end"};
Library terminal_library{kTerminalLibrary, "the terminal front end"};

void *opened(Library &library, std::string &error)
{
    if (!library.tried) {
        library.tried = true;
        Dl_info info{};
        std::filesystem::path file = library.file;
        if (dladdr(reinterpret_cast<void *>(&set_front_end), &info) && info.dli_fname)
            file = std::filesystem::path(info.dli_fname).parent_path() / library.file;
        library.handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library.handle) {
            const char *e = dlerror();
            library.why =
                std::string(library.what) + " cannot be loaded: " + (e ? e : file.string());
        }
    }
    if (!library.handle)
        error = library.why;
    return library.handle;
}

template <typename Function>
Function *library_call(Library &library, const char *name, std::string &error)
{
    void *handle = opened(library, error);
    if (!handle)
        return nullptr;
    auto *f = reinterpret_cast<Function *>(dlsym(handle, name));
    if (!f)
        error = std::string(library.what) + "'s library has no " + name;
    return f;
}

std::unique_ptr<FrontEnd> open_window(const FrontEndOptions &options, std::string &error,
                                      Opened &how)
{
    how = Opened::No;
    auto *open = library_call<Win16WindowOpen>(window_library, "win16_window_open", error);
    if (!open)
        return nullptr;
    bool fonts_missing = false;
    std::unique_ptr<FrontEnd> fe(open(&options, &error, &fonts_missing));
    if (!fe) {
        how = fonts_missing ? Opened::NoAndStop : Opened::No;
        return nullptr;
    }
    how = Opened::Yes;
    return fe;
}

std::unique_ptr<FrontEnd> open_terminal(const FrontEndOptions &options, std::string &error,
                                        Opened &how)
{
    how = Opened::No;
    auto *open = library_call<Win16TerminalOpen>(terminal_library, "win16_terminal_open", error);
    if (!open)
        return nullptr;
    std::unique_ptr<FrontEnd> fe(open(&options, &error));
    if (fe)
        how = Opened::Yes;
    return fe;
}

const Entry kFrontEnds[] = {
    {"window", true, open_window},
    {"terminal", false, open_terminal},
};

bool display_named()
{
    for (const char *v : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char *s = std::getenv(v);
        if (s && *s)
            return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> front_end_names()
{
    std::vector<std::string> names;
    for (const Entry &e : kFrontEnds)
        names.emplace_back(e.name);
    return names;
}

std::unique_ptr<FrontEnd> open_front_end(std::string_view name, std::string &error,
                                         const FrontEndOptions &options)
{
    std::string errors;
    for (const Entry &e : kFrontEnds) {
        if (!name.empty() && name != e.name)
            continue;
        if (name.empty() && e.needs_display && !display_named())
            continue;
        std::string why;
        Opened how = Opened::No;
        if (auto fe = e.open(options, why, how))
            return fe;
        if (!name.empty() || how == Opened::NoAndStop) {
            error = why;
            return nullptr;
        }
        errors += (errors.empty() ? "" : "; ") + std::string(e.name) + ": " + why;
    }
    if (name.empty()) {
        error = "neither the window nor the terminal can be used here (" +
                (display_named() ? errors
                                 : "no display: DISPLAY and WAYLAND_DISPLAY are unset; " + errors) +
                ")";
        return nullptr;
    }
    error = "there is no front end '" + std::string(name) + "' (there are: window, terminal)";
    return nullptr;
}

bool save_screen(FrontEnd &fe, const std::string &path, std::string &error)
{
    auto *save = library_call<Win16WindowSave>(window_library, "win16_window_save", error);
    return save && save(&fe, &path, &error);
}

}  // namespace win16
