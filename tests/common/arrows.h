// Where the arrows of scroll bars point, found in a picture by their
// pixels: a triangle of rows of ink 1, 3, 5 and 7 pixels wide, each centred
// on the one before, with no ink beside any row.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace arrows {

struct Arrow {
    int x, y;  // the tip
    bool up;   // the tip is the top row; otherwise the bottom one
};

// Every vertical arrow in a picture of w x h whose colour at (x, y) is
// pixel(x, y) as 0xRRGGBB; ink is black or dark grey (a disabled arrow).
inline std::vector<Arrow> vertical(int w, int h, const std::function<uint32_t(int, int)> &pixel)
{
    auto ink = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return false;
        const uint32_t c = pixel(x, y);
        return c == 0x000000 || c == 0x808080;
    };
    // Row y holds exactly 2 * half + 1 pixels of ink centred on x.
    auto row = [&](int x, int y, int half) {
        for (int dx = -half; dx <= half; ++dx)
            if (!ink(x + dx, y))
                return false;
        return !ink(x - half - 1, y) && !ink(x + half + 1, y);
    };
    std::vector<Arrow> found;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!row(x, y, 0))
                continue;
            for (int step : {1, -1}) {
                bool all = !ink(x, y - step);  // nothing beyond the tip
                for (int i = 1; i < 4 && all; ++i)
                    all = row(x, y + step * i, i);
                if (all)
                    found.push_back({x, y, step == 1});
            }
        }
    return found;
}

}  // namespace arrows
