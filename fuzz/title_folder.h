// What every reader's fuzz target shares: a title on the memory drive Q:
// with the module's five paths pointing into it, and the input split into
// its parts.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz_title {

// Sets the drive up on the first call; then gives it the file `name`
// holding `bytes`.
void write(const char *name, std::string_view bytes);

// A keyword: the input up to its first newline, which the rest follows.
std::string take_line(std::string_view &input);

// An id list: a count (two bytes) and that many ids of two bytes each, at
// most 500, as far as the input holds them.
std::vector<INT> take_ids(std::string_view &input);

// The fault that an input chooses with its first two bytes: none, the file
// cannot be opened, its reads fail after `reads` pieces, or memory cannot
// be had (the table's lock for a map reader; the readers of link and
// glossary files take none, so that for them nothing may change).
enum Fault { kNoFault, kOpenFails, kReadFails, kMemoryFails, kFaults };
struct FaultChoice {
    Fault fault = kNoFault;
    int reads = -1;  // kReadFails: piece reads that succeed
};
FaultChoice take_fault(std::string_view &input);
// Sets the fault for the reader of `file` (a name on the drive).
void set_fault(const FaultChoice &f, const char *file);

// Requires `ok`; a fuzz target's finding.
void require(bool ok);

// What a reader that opens its file (when `opens`) should give under fault
// `f`: `whole` without one, `none` when the file cannot be opened, what
// `cut(reads)` gives when its reads fail; and it must have told the lookup
// (bFileFailed) exactly when the file could not be opened, and whenever a
// failed read left it less than the whole.
template <typename T, typename Cut>
T expected(const FaultChoice &f, bool opens, const T &whole, const T &none, Cut cut, bool told)
{
    T want = whole;
    if (opens && f.fault == kOpenFails)
        want = none;
    else if (opens && f.fault == kReadFails)
        want = cut(f.reads);
    if (opens && f.fault == kOpenFails)
        require(told);
    else if (!opens || f.fault != kReadFails)
        require(!told);
    else if (!(want == whole))
        require(told);
    return want;
}

}  // namespace fuzz_title
