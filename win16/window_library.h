// What frontends.cpp finds in libwin16_window.so (window_library.cpp), by name.
#pragma once

#include <win16/frontends.h>

#include <string>

#define WIN16_WINDOW_EXPORT __attribute__((visibility("default")))

// The library's file name; it lies beside libwin16.so.
inline constexpr const char *kWindowLibrary = "libwin16_window.so";

extern "C" {

// A new window front end, opened, or null with the reason in `error`
// (`fonts_missing` set when the fonts are what is missing).
using Win16WindowOpen = win16::FrontEnd *(const win16::FrontEndOptions *options, std::string *error,
                                          bool *fonts_missing);
// The screen of a window front end as a PNG file; false with the reason in
// `error`, also when `fe` is no window front end.
using Win16WindowSave = bool(win16::FrontEnd *fe, const std::string *path, std::string *error);

WIN16_WINDOW_EXPORT Win16WindowOpen win16_window_open;
WIN16_WINDOW_EXPORT Win16WindowSave win16_window_save;
}
