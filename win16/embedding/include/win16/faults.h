// Fault points: ways for a test or a session script to make the layer fail
// where Windows or DOS could fail.  Every fault is off until set.
#pragma once

#include <string_view>

#pragma GCC visibility push(default)  // the layer exports what is declared here

namespace win16::faults {

void fail_next_alloc();  // the next GlobalAlloc returns 0
void fail_next_free();   // the next GlobalFree returns its handle
// The same for the module of this name alone (any case): its own calls,
// and for an allocation also its local heap when it is loaded.  A call is
// the module's when its return address lies in the module's code.
void fail_next_alloc(std::string_view module);
void fail_next_free(std::string_view module);
void fail_next_lock();                      // the next GlobalLock returns NULL, taking no lock
void fail_open(std::string_view dos_path);  // every fopen of this path fails (case-insensitive)
// fgets on a stream of this path fails after N line reads
void fail_read(std::string_view dos_path, int after_lines);
void fail_next_rewind();  // the next fseek of any stream fails
// the next CreateWindow of this class returns 0
void fail_next_window(std::string_view class_name);
void fail_next_register();        // the next RegisterClass returns 0
void set_edit_limit(long bytes);  // edit controls hold at most this; < 0: no limit
void heal();                      // clears every fault above

// For the layer itself: each returns true when the fault applies now, and
// uses up a one-shot fault.
// `module`: the name of the module that allocates or releases, "" for the
// program and the layer.  A fault of that module's goes before one of any.
bool take_alloc(std::string_view module);
bool take_free(std::string_view module);
// Whether an allocation or release fault is set at all: finding the
// caller's module is the dear part, which the hot path skips without one.
bool alloc_pending();
bool free_pending();
bool take_lock();
bool open_fails(std::string_view dos_path);
int read_limit(std::string_view dos_path);  // line reads allowed on a stream of this path; -1: any
bool take_rewind();
bool take_window(std::string_view class_name);
bool take_register();
long edit_limit();  // -1: none

}  // namespace win16::faults
#pragma GCC visibility pop
