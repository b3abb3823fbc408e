// What the tools' tests and benchmark make their small titles with.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// A whole file's bytes.
inline std::string slurp(const std::filesystem::path &p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The keys of the benchmarks' large titles, in byte order: "k" and six digits.
inline std::string large_title_key(int i)
{
    char buf[16];
    std::snprintf(buf, sizeof(buf), "k%06d", i);
    return buf;
}

// The smallest bitmap that the viewer shows: 1 x 1, 24 bits, one blue pixel.

inline std::string tiny_bitmap()
{
    std::string f = "BM";
    auto put = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            f += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    put(58, 4), put(0, 4), put(54, 4);
    put(40, 4), put(1, 4), put(1, 4), put(1, 2), put(24, 2), put(0, 4), put(4, 4);
    put(2835, 4), put(2835, 4), put(0, 4), put(0, 4);
    put(0x00FF0000, 4);
    return f;
}
