// The system's own icons, which LoadIcon gives for no instance: the stop
// sign, the question mark, the exclamation mark and the information sign
// that message boxes show.  Each is drawn here once, at first use, as a
// 32 x 32 picture in the colours of the 16-colour display: plain shapes
// and letters from a small 5 x 7 pattern, everything else transparent.
#include "internal.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace win16::user {
namespace {

constexpr int kSize = 32;
constexpr uint32_t kClear = 0x00000000;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kYellow = 0xFFFFFF00;
constexpr uint32_t kBlue = 0xFF0000FF;

using Pixels = std::array<uint32_t, kSize * kSize>;

// A letter of 5 x 7 cells, top row first, '#' for ink.
using Glyph = std::array<const char *, 7>;
constexpr Glyph kQuestion{".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."};
constexpr Glyph kBang{"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."};
constexpr Glyph kEye{"..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."};
constexpr Glyph kS{".####", "#....", "#....", ".###.", "....#", "....#", "####."};
constexpr Glyph kT{"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."};
constexpr Glyph kO{".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."};
constexpr Glyph kP{"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."};

// Writes `g` with its top left at (x, y), each cell `scale` pixels square.
void letter(Pixels &p, const Glyph &g, int x, int y, int scale, uint32_t ink)
{
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col)
            if (g[size_t(row)][col] == '#')
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx) {
                        const int px = x + col * scale + dx, py = y + row * scale + dy;
                        if (px >= 0 && px < kSize && py >= 0 && py < kSize)
                            p[size_t(py * kSize + px)] = ink;
                    }
}

// Every pixel by its centre's offset from the middle of the picture.
template <typename Colour>
void shade(Pixels &p, Colour colour)
{
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            p[size_t(y * kSize + x)] = colour(x + 0.5 - kSize / 2.0, y + 0.5 - kSize / 2.0);
}

// A red octagon in a black edge, with a white line inside the edge and
// "STOP" across it in white.
Pixels stop_sign()
{
    Pixels p;
    // The octagon of "radius" r: a square with its corners cut at 45 degrees.
    auto inside = [](double dx, double dy, double r) {
        return std::fabs(dx) <= r && std::fabs(dy) <= r &&
               std::fabs(dx) + std::fabs(dy) <= r * 1.42;
    };
    shade(p, [&](double dx, double dy) {
        if (!inside(dx, dy, 15.5))
            return kClear;
        if (!inside(dx, dy, 14.5))
            return kBlack;
        if (inside(dx, dy, 13.5) && !inside(dx, dy, 12.5))
            return kWhite;
        return kRed;
    });
    int x = (kSize - (4 * 5 + 3)) / 2;
    for (const Glyph *g : {&kS, &kT, &kO, &kP}) {
        letter(p, *g, x, (kSize - 7) / 2, 1, kWhite);
        x += 6;
    }
    return p;
}

// A white disc in a black ring with a letter in it, twice its pattern's size.
Pixels disc_with(const Glyph &g, uint32_t ink)
{
    Pixels p;
    shade(p, [](double dx, double dy) {
        const double d = std::sqrt(dx * dx + dy * dy);
        return d > 15.5 ? kClear : d > 14.2 ? kBlack : kWhite;
    });
    letter(p, g, (kSize - 10) / 2, (kSize - 14) / 2, 2, ink);
    return p;
}

// A yellow triangle in a black edge, point up, with a black "!".
Pixels warning_sign()
{
    Pixels p;
    constexpr double top = -14.5, bottom = 14.5, half = 15.5;
    shade(p, [&](double dx, double dy) {
        // How far the pixel lies inside the triangle's slanted sides and its base.
        const double reach = (dy - top) * half / (bottom - top);
        if (dy < top || dy > bottom || std::fabs(dx) > reach)
            return kClear;
        if (dy > bottom - 1.2 || std::fabs(dx) > reach - 1.6)
            return kBlack;
        return kYellow;
    });
    letter(p, kBang, (kSize - 10) / 2, 12, 2, kBlack);
    return p;
}

struct SystemIcon {
    LPCSTR id;
    IconImage image;
};

}  // namespace

const IconImage *system_icon(LPCSTR id)
{
    static const Pixels hand = stop_sign(), question = disc_with(kQuestion, kBlue),
                        exclamation = warning_sign(), asterisk = disc_with(kEye, kBlue);
    static const SystemIcon icons[] = {
        {IDI_HAND, {nullptr, LOWORD(uintptr_t(IDI_HAND)), kSize, kSize, 4, hand.data()}},
        {IDI_QUESTION,
         {nullptr, LOWORD(uintptr_t(IDI_QUESTION)), kSize, kSize, 4, question.data()}},
        {IDI_EXCLAMATION,
         {nullptr, LOWORD(uintptr_t(IDI_EXCLAMATION)), kSize, kSize, 4, exclamation.data()}},
        {IDI_ASTERISK,
         {nullptr, LOWORD(uintptr_t(IDI_ASTERISK)), kSize, kSize, 4, asterisk.data()}},
    };
    for (const SystemIcon &icon : icons)
        if (icon.id == id)
            return &icon.image;
    return nullptr;
}

}  // namespace win16::user
