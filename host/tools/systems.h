// The title's five body systems, by number and by name, as the command
// line takes them.
#pragma once

#include "title_index.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

inline constexpr const char *kSystemNames[] = {"digestive", "musculoskeletal", "nervous",
                                               "respiratory", "urinary"};
inline constexpr int kSystemCount = index::kBodySystems;
inline constexpr int kDefaultSystem = 3;  // nervous, where the book opens

// "Nervous" for 3.
std::string system_title(int system);

// A body system as the command line gives it: its number (1 to 5), its name
// or an unambiguous beginning of it, in any case; with `all` allowed, "all"
// gives every one.  Nothing for anything else.
std::optional<std::vector<int>> parse_systems(std::string_view text, bool all);

// What `--system` is told when it gets something else.
std::string systems_usage(bool all);

}  // namespace quorvel
