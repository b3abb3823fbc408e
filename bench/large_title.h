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

// A title's source (articles.txt, illustrations.txt, glossary.txt and the
// one bitmap that every illustration names, a.bmp) with `keys` keys in the
// nervous system's article link file: as many articles as a title holds,
// each reached by its share of the keys "k" and seven digits; 1,000
// illustrations of two keys each and a definition for every twentieth key.
inline void write_large_source(const std::filesystem::path &dir, int keys,
                               const std::string &bitmap)
{
    constexpr int kArticles = 32000;
    {
        std::ofstream out(dir / "articles.txt", std::ios::binary);
        for (int a = 0; a < kArticles; ++a) {
            out << "n " << a + 1 << " | Article number " << a << " | ";
            char key[16];
            for (int k = a; k < keys; k += kArticles) {
                std::snprintf(key, sizeof(key), "%sk%07d", k == a ? "" : "; ", k);
                out << key;
            }
            out << " | The text of article " << a << ", in a few words.\n";
        }
    }
    write_lines(dir / "illustrations.txt", 1000, [keys](int i) {
        char s[96];
        std::snprintf(s, sizeof(s), "n %d | Illustration %d | k%07d; k%07d | a.bmp\n", i, i,
                      (i * 7) % keys, (i * 13) % keys);
        return std::string(s);
    });
    write_lines(dir / "glossary.txt", keys / 20, [](int i) {
        char s[128];
        std::snprintf(s, sizeof(s), "n | k%07d | The definition of term %d, in a few words.\n",
                      i * 20, i);
        return std::string(s);
    });
    std::ofstream(dir / "a.bmp", std::ios::binary) << bitmap;
}

}  // namespace bench
