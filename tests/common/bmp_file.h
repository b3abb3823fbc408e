// Bitmap files built byte by byte, for the tests of the viewer and of the
// window front end's pictures.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace bmpfile {

inline void put16(std::string &s, unsigned v)
{
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}

inline void put32(std::string &s, uint32_t v)
{
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

// A bitmap file of `width` x `height` pixels: `palette` as 0xRRGGBB, `bits`
// the rows bottom first as the file holds them; with `os2` the OS/2 header
// and its three-byte colours.
inline std::string bmp(int width, int height, int bpp, int compression,
                       const std::vector<uint32_t> &palette, const std::string &bits,
                       bool os2 = false)
{
    std::string head, pal;
    for (uint32_t c : palette) {
        pal += char(c & 0xFF);
        pal += char((c >> 8) & 0xFF);
        pal += char((c >> 16) & 0xFF);
        if (!os2)
            pal += '\0';
    }
    if (os2) {
        put32(head, 12);
        put16(head, unsigned(width));
        put16(head, unsigned(height));
        put16(head, 1);
        put16(head, unsigned(bpp));
    } else {
        put32(head, 40);
        put32(head, uint32_t(width));
        put32(head, uint32_t(height));
        put16(head, 1);
        put16(head, unsigned(bpp));
        put32(head, uint32_t(compression));
        put32(head, uint32_t(bits.size()));
        put32(head, 2835);
        put32(head, 2835);
        put32(head, uint32_t(palette.size()));
        put32(head, 0);
    }
    std::string file = "BM";
    const uint32_t offset = uint32_t(14 + head.size() + pal.size());
    put32(file, uint32_t(offset + bits.size()));
    put32(file, 0);
    put32(file, offset);
    return file + head + pal + bits;
}

inline std::string bytes(std::initializer_list<int> b)
{
    std::string s;
    for (int v : b)
        s += char(v);
    return s;
}

}  // namespace bmpfile
