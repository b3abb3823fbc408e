// The front ends of this build, by name.
#include <win16/frontends.h>
#include <win16/tty.h>

#include "window_library.h"

#include <cstdlib>
#include <filesystem>

#include <dlfcn.h>

namespace win16 {

namespace {

// How an attempt to open a front end went.
enum class Opened { Yes, No, NoAndStop };

// One row of the table that open_front_end walks. `open` returns null on failure, with the reason
// in `error`; `how` then tells whether the next row may still be tried.
struct Entry {
    const char *name;
    bool needs_display;  // tried without being named only where a display is named
    std::unique_ptr<FrontEnd> (*open)(const FrontEndOptions &options, std::string &error,
                                      Opened &how);
};

// The window front end's library, opened at its first use and kept open
// while the program runs (its front ends live in it); null with the reason
// in `error` when it cannot be opened.
void *window_library(std::string &error)
{
    // One attempt serves the whole run: a failed load is not repeated, and `why` keeps its reason
    // so that each later call reports the same text.
    static void *library = nullptr;
    static std::string why;
    static bool tried = false;
    if (!tried) {
        tried = true;
        // Beside the layer's own library, wherever the program was installed.
        Dl_info info{};
        std::filesystem::path file = kWindowLibrary;
        // The address of a function in this library leads to the path it was loaded from. If that
        // lookup fails, the plain kWindowLibrary goes to dlopen, which searches by its own rules.
        if (dladdr(reinterpret_cast<void *>(&set_front_end), &info) && info.dli_fname)
            file = std::filesystem::path(info.dli_fname).parent_path() / kWindowLibrary;
        // RTLD_NOW makes an unresolved symbol fail here, where it can be reported, and not at a
        // later call.
        library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            // dlerror clears its message when read, so it is read once and copied into `why`.
            const char *e = dlerror();
            why = "the window front end cannot be loaded: " + std::string(e ? e : file.string());
        }
    }
    if (!library)
        error = why;
    return library;
}

// `Function` is a function type, not a pointer. The cast is unchecked, so the type must match what
// the library defines under `name`.
template <typename Function>
Function *window_call(const char *name, std::string &error)
{
    void *library = window_library(error);
    if (!library)
        return nullptr;
    auto *f = reinterpret_cast<Function *>(dlsym(library, name));
    if (!f)
        error = std::string("the window front end's library has no ") + name;
    return f;
}

std::unique_ptr<FrontEnd> open_window(const FrontEndOptions &options, std::string &error,
                                      Opened &how)
{
    how = Opened::No;
    auto *open = window_call<Win16WindowOpen>("win16_window_open", error);
    if (!open)
        return nullptr;
    bool fonts_missing = false;
    std::unique_ptr<FrontEnd> fe(open(&options, &error, &fonts_missing));
    if (!fe) {
        // Missing fonts end the search in open_front_end, so the terminal is not tried in the
        // window's place.
        how = fonts_missing ? Opened::NoAndStop : Opened::No;
        return nullptr;
    }
    how = Opened::Yes;
    return fe;
}

std::unique_ptr<FrontEnd> open_terminal(const FrontEndOptions &options, std::string &error,
                                        Opened &how)
{
    (void)options;
    auto fe = std::make_unique<TtyFrontEnd>();
    if (!fe->open(error)) {
        how = Opened::No;
        return nullptr;
    }
    how = Opened::Yes;
    return fe;
}

// The order is the order of trying when no name is given. The names also stand written out in the
// last error of open_front_end, which must change with this table.
const Entry kFrontEnds[] = {
    {"window", true, open_window},
    {"terminal", false, open_terminal},
};

bool display_named()
{
    for (const char *v : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char *s = std::getenv(v);
        // A variable that is set but empty counts as unset.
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
        // A front end asked for by name has no substitute, so its own reason is the whole error.
        if (!name.empty() || how == Opened::NoAndStop) {
            error = why;
            return nullptr;
        }
        // With both failing this builds "window: reason; terminal: reason".
        errors += (errors.empty() ? "" : "; ") + std::string(e.name) + ": " + why;
    }
    // A name that matched a row has returned inside the loop, so a name that gets past here is
    // unknown.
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
    auto *save = window_call<Win16WindowSave>("win16_window_save", error);
    // When the lookup gave null, `error` already holds the reason from window_call.
    return save && save(&fe, &path, &error);
}

}  // namespace win16
