// The front ends of this build, by name.
#include <win16/frontends.h>
#include <win16/tty.h>

namespace win16 {

namespace {

struct Entry {
    const char *name;
    std::unique_ptr<FrontEnd> (*open)(std::string &error);
};

std::unique_ptr<FrontEnd> open_terminal(std::string &error)
{
    auto fe = std::make_unique<TtyFrontEnd>();
    if (!fe->open(error))
        return nullptr;
    return fe;
}

const Entry kFrontEnds[] = {
    {"terminal", open_terminal},
};

}  // namespace

std::vector<std::string> front_end_names()
{
    std::vector<std::string> names;
    for (const Entry &e : kFrontEnds)
        names.emplace_back(e.name);
    return names;
}

std::unique_ptr<FrontEnd> open_front_end(std::string_view name, std::string &error)
{
    std::string first_error;
    for (const Entry &e : kFrontEnds) {
        if (!name.empty() && name != e.name)
            continue;
        std::string why;
        if (auto fe = e.open(why))
            return fe;
        if (!name.empty()) {
            error = why;
            return nullptr;
        }
        if (first_error.empty())
            first_error = why;
    }
    if (name.empty()) {
        error = first_error.empty() ? "no front end can be used here" : first_error;
        return nullptr;
    }
    error = "there is no front end '" + std::string(name) + "'";
    return nullptr;
}

}  // namespace win16
