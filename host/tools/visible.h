// A title's text as the program writes it for people: whatever the disc
// holds, the terminal gets nothing it would act upon.  C0 controls, DEL and
// the C1 range (U+0080 to U+009F, where Windows 1252's undefined bytes land)
// are written as \xNN, and so is a byte that is not UTF-8; every other
// character is written as it is.  Machine output (JSON) keeps the text
// exact and escapes it in its own way.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace quorvel {

inline std::string visible(std::string_view utf8)
{
    auto escaped = [](unsigned value) {
        char hex[8];
        std::snprintf(hex, sizeof(hex), "\\x%02X", value);
        return std::string(hex);
    };
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        size_t n = c < 0x80             ? 1
                   : (c & 0xE0) == 0xC0 ? 2
                   : (c & 0xF0) == 0xE0 ? 3
                   : (c & 0xF8) == 0xF0 ? 4
                                        : 0;
        for (size_t k = 1; n && k < n; ++k)
            if (i + k >= utf8.size() || (static_cast<unsigned char>(utf8[i + k]) & 0xC0) != 0x80)
                n = 0;
        if (n == 0) {
            out += escaped(c);
            ++i;
            continue;
        }
        if (n == 1 && (c < 0x20 || c == 0x7F)) {
            out += escaped(c);
        } else if (n == 2 && c == 0xC2 && static_cast<unsigned char>(utf8[i + 1]) < 0xA0) {
            out += escaped(static_cast<unsigned char>(utf8[i + 1]));  // U+0080 to U+009F
        } else {
            out.append(utf8.substr(i, n));
        }
        i += n;
    }
    return out;
}

}  // namespace quorvel
