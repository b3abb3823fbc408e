// The one place where a front end is chosen: by name, from the front ends
// that this build of the layer has.  Programs ask here; nothing else names
// a front end's class.  (A scripted session drives the headless front end's
// input queue itself: that queue is the script's hands, not a choice.)
#pragma once

#include <win16/frontend.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#pragma GCC visibility push(default)  // the layer exports what is declared here

namespace win16 {

// The names of the front ends a person can use, the preferred first
// ("window", "terminal").
std::vector<std::string> front_end_names();

struct FrontEndOptions {
    int scale = 0;           // the window: pixels per screen pixel; 0: the largest that fits
    bool offscreen = false;  // the window: its frame buffer only, no display and no input
};

// Opens the front end `name` for a person, ready to be set with
// set_front_end, or, with an empty name, the first of front_end_names()
// that can be opened here: the window where a display is named (DISPLAY or
// WAYLAND_DISPLAY set), the terminal otherwise or when the display cannot be
// opened.  Returns nullptr with a message for the user in `error` when it
// cannot be opened (no terminal, no display, an unknown name, or the
// window's fonts missing: that ends the search, so the user learns which
// package to install).
std::unique_ptr<FrontEnd> open_front_end(std::string_view name, std::string &error,
                                         const FrontEndOptions &options = {});

// Writes what a front end shows, scaled as it shows it, as a PNG file.
// Only the window front end can; false with a message in `error` otherwise.
bool save_screen(FrontEnd &fe, const std::string &path, std::string &error);

}  // namespace win16
#pragma GCC visibility pop
