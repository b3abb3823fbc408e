// The front ends of the browser's build: none that a person chooses yet (a
// scripted session drives the headless front end itself).
#include <win16/frontends.h>

namespace win16 {

std::vector<std::string> front_end_names()
{
    return {};
}

std::unique_ptr<FrontEnd> open_front_end(std::string_view name, std::string &error,
                                         const FrontEndOptions &)
{
    error = name.empty() ? "the browser's build has no front end to show a session"
                         : "there is no front end '" + std::string(name) + "' in the browser";
    return nullptr;
}

bool save_screen(FrontEnd &, const std::string &, std::string &error)
{
    error = "the browser's build writes no screens";
    return false;
}

}  // namespace win16
