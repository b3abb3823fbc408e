// The terminal front end as a library of its own (libwin16_terminal.so),
// which frontends.cpp opens only when the terminal is asked for: ncursesw
// and libsixel are then mapped by the programs that show the terminal and
// by no other (a lookup, a scripted session, --version).
#include "terminal_library.h"

#include <win16/tty.h>

extern "C" {

WIN16_TERMINAL_EXPORT win16::FrontEnd *win16_terminal_open(const win16::FrontEndOptions *options,
                                                           std::string *error)
{
    (void)options;
    auto *fe = new win16::TtyFrontEnd();
    if (!fe->open(*error)) {
        delete fe;
        return nullptr;
    }
    return fe;
}
}
