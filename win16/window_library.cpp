// The window front end as a library of its own (libwin16_window.so), which
// frontends.cpp opens only when the window is asked for: SDL and SDL_image,
// and the many libraries they pull in, are then mapped by the
// programs that show a window and by no other.
#include "window_library.h"

#include <win16/sdl.h>

extern "C" {

WIN16_WINDOW_EXPORT win16::FrontEnd *win16_window_open(const win16::FrontEndOptions *options,
                                                       std::string *error, bool *fonts_missing)
{
    auto *fe = new win16::SdlFrontEnd();
    win16::SdlFrontEnd::Options o;
    o.scale = options->scale;
    o.window = !options->offscreen;
    if (!fe->open(o, *error)) {
        *fonts_missing = fe->fonts_missing();
        delete fe;
        return nullptr;
    }
    return fe;
}

WIN16_WINDOW_EXPORT bool win16_window_save(win16::FrontEnd *fe, const std::string *path,
                                           std::string *error)
{
    auto *window = dynamic_cast<win16::SdlFrontEnd *>(fe);
    if (!window) {
        *error = "only the window front end makes screens";
        return false;
    }
    return window->save_png(*path, *error);
}
}
