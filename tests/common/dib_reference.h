// A reader of bitmap files written straight from the format's documented
// rules, slowly and plainly, for the tests and the fuzz target to hold GDI's
// decoding against.  It takes a whole .bmp file whose headers are known to
// be sound and gives its pixels as 0xAARRGGBB, top row first, AA 0 where an
// RLE bitmap gives no pixel.
//
// RLE, as documented: pairs of bytes.  A first byte n > 0 repeats the second
// n times (RLE4: its high nibble, its low one, in turn).  A first byte 0
// escapes: 0 ends the line, 1 the bitmap, 2 is followed by the move right
// and the move up; 3 to 255 are that many pixels given one by one, the run
// padded to a whole number of 16-bit words.  Damage is met as Windows meets
// it: a pixel past the line's right end is dropped, nothing is drawn above
// the top line, and the pixels of a line reach the picture only when an end
// of line, a move or the end of the bitmap comes after them, so a stream
// cut short loses its unfinished line.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace dibref {

struct Picture {
    long width = 0, height = 0;
    std::vector<uint32_t> argb;  // top row first

    uint32_t at(long x, long y) const { return argb[size_t(y * width + x)]; }
};

inline uint32_t u(const std::string &f, size_t at, int n)
{
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = v << 8 | uint8_t(f[at + size_t(i)]);
    return v;
}

// `rle_bytes`: how much of the data after the data offset an RLE stream
// may use (the viewer passes on no more than it read).
inline Picture decode(const std::string &file, size_t rle_bytes = ~size_t(0))
{
    const uint32_t header = u(file, 14, 4);
    const bool core = header == 12;
    const long width = core ? long(u(file, 18, 2)) : long(int32_t(u(file, 18, 4)));
    const long raw_height = core ? long(u(file, 20, 2)) : long(int32_t(u(file, 22, 4)));
    const int bpp = int(core ? u(file, 24, 2) : u(file, 28, 2));
    const uint32_t compression = core ? 0 : u(file, 30, 4);
    const uint32_t used = core ? 0 : u(file, 46, 4);
    const size_t offset = u(file, 10, 4);
    const size_t entry = core ? 3 : 4;
    const size_t palette_at = 14 + header;
    const uint32_t table = bpp <= 8 ? 1u << bpp : 0;
    const uint32_t ncolours = used && used < table ? used : table;

    Picture p;
    p.width = width;
    p.height = raw_height < 0 ? -raw_height : raw_height;
    auto colour = [&](uint32_t index) -> uint32_t {
        if (index >= ncolours)
            return 0xFF000000u;
        const size_t at = palette_at + index * entry;
        return 0xFF000000u | u(file, at + 2, 1) << 16 | u(file, at + 1, 1) << 8 | u(file, at, 1);
    };
    // put(x, y) with y counted from the bottom, as the file counts rows.
    auto put = [&](long x, long y_up, uint32_t c) {
        p.argb[size_t((p.height - 1 - y_up) * width + x)] = c;
    };

    if (compression == 0) {
        p.argb.assign(size_t(width * p.height), 0);
        const size_t stride = size_t((width * bpp + 31) / 32 * 4);
        for (long row = 0; row < p.height; ++row) {
            const size_t start = offset + size_t(row) * stride;
            const long y_up = raw_height < 0 ? p.height - 1 - row : row;
            for (long x = 0; x < width; ++x) {
                const size_t bit = size_t(x) * size_t(bpp);
                if (bpp == 24) {
                    put(x, y_up, 0xFF000000u | u(file, start + bit / 8, 3));
                } else {
                    const uint32_t byte = u(file, start + bit / 8, 1);
                    const uint32_t index = byte >> (8 - bpp - bit % 8) & ((1u << bpp) - 1);
                    put(x, y_up, colour(index));
                }
            }
        }
        return p;
    }

    p.argb.assign(size_t(width * p.height), 0);
    size_t at = offset;
    const size_t end = rle_bytes < file.size() - offset ? offset + rle_bytes : file.size();
    long x = 0, y = 0;
    std::vector<std::pair<long, uint32_t>> pending;  // this line's pixels so far
    auto pixel = [&](uint32_t index) {
        if (x < width)
            pending.push_back({x, colour(index)});
        ++x;
    };
    auto flush = [&] {
        if (y < p.height)
            for (auto [px, c] : pending)
                put(px, y, c);
        pending.clear();
    };
    auto nibble = [&](uint32_t byte, unsigned i) { return i % 2 ? byte & 0x0F : byte >> 4; };
    while (y < p.height && end - at >= 2) {
        const uint32_t first = u(file, at, 1), second = u(file, at + 1, 1);
        at += 2;
        if (first > 0) {
            for (unsigned i = 0; i < first; ++i)
                pixel(bpp == 8 ? second : nibble(second, i));
        } else if (second == 0) {
            flush();
            x = 0;
            ++y;
        } else if (second == 1) {
            flush();
            break;
        } else if (second == 2) {
            if (end - at < 2)
                break;
            flush();
            x += long(u(file, at, 1));
            y += long(u(file, at + 1, 1));
            at += 2;
        } else {
            const size_t bytes = bpp == 8 ? second : (second + 1) / 2;
            const size_t words = (bytes + 1) / 2;
            if (end - at < words * 2)
                break;
            for (unsigned i = 0; i < second; ++i)
                pixel(bpp == 8 ? u(file, at + i, 1) : nibble(u(file, at + i / 2, 1), i));
            at += words * 2;
        }
    }
    return p;
}

}  // namespace dibref
