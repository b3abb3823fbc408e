/*
 * Turns body system numbers into names for display, and command line text back into numbers, both
 * through `kSystemNames`. Entry 0 there is system 1, so the order of the names has to follow the
 * numbering.
 */
#include "systems.h"

#include <cctype>

namespace quorvel {

std::string system_title(int system)
{
    if (system < 1 || system > kSystemCount)
        return std::to_string(system);
    std::string name = kSystemNames[system - 1];
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

std::optional<std::vector<int>> parse_systems(std::string_view text, bool all)
{
    std::string lower;
    for (char c : text)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.empty())
        return std::nullopt;
    if (all && lower == "all") {
        std::vector<int> every;
        for (int s = 1; s <= kSystemCount; ++s)
            every.push_back(s);
        return every;
    }
    // Only a single digit counts as a number: "3" gives system 3, while "0", "6" and "12" fall
    // through to the names and match none.
    if (lower.size() == 1 && lower[0] >= '1' && lower[0] <= '0' + kSystemCount)
        return std::vector<int>{lower[0] - '0'};
    int found = 0;
    for (int s = 1; s <= kSystemCount; ++s) {
        // "n" and "nerv" both give 3; a text longer than the name never matches, as substr stops
        // at the name's end.
        if (std::string_view(kSystemNames[s - 1]).substr(0, lower.size()) == lower) {
            if (found)
                return std::nullopt;  // the beginning of two names
            found = s;
        }
    }
    if (!found)
        return std::nullopt;
    return std::vector<int>{found};
}

std::string systems_usage(bool all)
{
    std::string usage = "the body system is a number from 1 to 5 or a name (";
    for (int s = 1; s <= kSystemCount; ++s)
        usage += std::string(s > 1 ? ", " : "") + std::to_string(s) + " " + kSystemNames[s - 1];
    usage += all ? "), or all" : ")";
    return usage;
}

}  // namespace quorvel
