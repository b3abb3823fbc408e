// What frontends.cpp finds in libwin16_terminal.so (terminal_library.cpp),
// by name.
#pragma once

#include <win16/frontends.h>

#include <string>

#define WIN16_TERMINAL_EXPORT __attribute__((visibility("default")))

// The library's file name; it lies beside libwin16.so.
inline constexpr const char *kTerminalLibrary = "libwin16_terminal.so";

extern "C" {

// A new terminal front end, attached to the terminal, or null with the
// reason in `error`.
using Win16TerminalOpen = win16::FrontEnd *(const win16::FrontEndOptions *options,
                                            std::string *error);

WIN16_TERMINAL_EXPORT Win16TerminalOpen win16_terminal_open;
}
