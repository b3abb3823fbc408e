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

// Aborts unless each of `n` strings of `size` chars, `stride` bytes apart,
// is terminated within its chars.
void expect_terminated(const char *first, size_t n, size_t size, size_t stride);

}  // namespace fuzz_title
