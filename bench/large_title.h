// The benchmarks' large title: 200,000 keys in each of the nervous system's
// article and illustration link files, 50,000 glossary terms, 100,000
// articles and 50,000 illustrations in the map files, every key "k" and six
// digits, so that "zzzz" sorts after all of them.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace bench {

inline constexpr int kLinkKeys = 200000;
inline constexpr int kMapLines = 100000;
inline constexpr int kImageLines = 50000;
inline constexpr int kGlossLines = 50000;

inline void write_lines(const std::filesystem::path &file, int n,
                        const std::function<std::string(int)> &line)
{
    std::ofstream out(file, std::ios::binary);
    for (int i = 0; i < n; ++i)
        out << line(i);
}

// Writes ntxt.lnk, nimg.lnk, ngls.lnk, mapfile and imgtit.map into `index`,
// with `keys` keys in each of the two link files (their digits widen past
// a million, so that they stay sorted).
inline void write_large_index(const std::filesystem::path &index, int keys = kLinkKeys)
{
    const int width = keys > 1000000 ? int(std::to_string(keys - 1).size()) : 6;
    auto link = [width](int i) {
        char s[64];
        std::snprintf(s, sizeof(s), "k%0*d,%d,%d,%d\r\n", width, i, i % 32768, (i * 7) % 32768,
                      (i * 13) % 32768);
        return std::string(s);
    };
    write_lines(index / "ntxt.lnk", keys, link);
    write_lines(index / "nimg.lnk", keys, link);
    write_lines(index / "ngls.lnk", kGlossLines, [](int i) {
        char s[128];
        std::snprintf(s, sizeof(s), "k%06d,The definition of term %d, in a few words.\r\n", i, i);
        return std::string(s);
    });
    write_lines(index / "mapfile", kMapLines, [](int i) {
        char s[96];
        std::snprintf(s, sizeof(s), "a%05d,%d,Article number %d, its title\r\n", i, i % 30000, i);
        return std::string(s);
    });
    write_lines(index / "imgtit.map", kImageLines, [](int i) {
        char s[64];
        std::snprintf(s, sizeof(s), "%d,Illustration %d\r\n", int(i * 32767LL / kImageLines), i);
        return std::string(s);
    });
}

}  // namespace bench
