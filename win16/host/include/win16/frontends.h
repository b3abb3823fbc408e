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
// ("terminal").
std::vector<std::string> front_end_names();

// Opens the front end `name` for a person, ready to be set with
// set_front_end, or, with an empty name, the first of front_end_names()
// that can be opened here.  Returns nullptr with a message for the user in
// `error` when it cannot be opened (no terminal, an unknown name).
std::unique_ptr<FrontEnd> open_front_end(std::string_view name, std::string &error);

}  // namespace win16
#pragma GCC visibility pop
