// The front ends of this build, by name.
#include <win16/frontends.h>
#include <win16/sdl.h>
#include <win16/tty.h>

#include <cstdlib>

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

std::unique_ptr<FrontEnd> open_window(const FrontEndOptions &options, std::string &error,
                                      Opened &how)
{
    auto fe = std::make_unique<SdlFrontEnd>();
    SdlFrontEnd::Options o;
    o.scale = options.scale;
    o.window = !options.offscreen;
    if (!fe->open(o, error)) {
        how = fe->fonts_missing() ? Opened::NoAndStop : Opened::No;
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
    auto *window = dynamic_cast<SdlFrontEnd *>(&fe);
    if (!window) {
        error = "only the window front end makes screens";
        return false;
    }
    return window->save_png(path, error);
}

}  // namespace win16
