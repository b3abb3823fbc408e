// GDI's reading of DIBs: every depth, header and RLE kind against a reader
// written from the format's rules (tests/common/dib_reference.h); damaged
// RLE streams against what Windows draws of them; the headers GDI refuses;
// and the pixels that StretchDIBits and SetDIBitsToDevice hand the front
// end.
#include "../common/bmp_file.h"
#include "../common/dib_reference.h"

#include <windows.h>
#include <win16/dib.h>
#include <win16/frontend.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using bmpfile::bmp;
using bmpfile::bytes;
using bmpfile::put32;

// Colour i of the table is 0x0000ii, but for the entries 1 to 3, which are
// told apart in every channel.
std::vector<uint32_t> palette(size_t n)
{
    std::vector<uint32_t> p;
    for (uint32_t i = 0; i < n; ++i)
        p.push_back(i == 1 ? 0xFF0000 : i == 2 ? 0x00FF00 : i == 3 ? 0x0000FE : i);
    return p;
}

// `file` with its Windows header made `size` bytes long (the later
// systems' headers begin with the same 40), the rest zero.
std::string longer_header(const std::string &file, uint32_t size)
{
    std::string out = file.substr(0, 14 + 40) + std::string(size - 40, '\0') + file.substr(14 + 40);
    std::string le;
    put32(le, size);
    out.replace(14, 4, le);
    auto bump = [&](size_t at, uint32_t by) {
        uint32_t v = dibref::u(out, at, 4) + by;
        std::string b;
        put32(b, v);
        out.replace(at, 4, b);
    };
    bump(2, size - 40);
    bump(10, size - 40);
    return out;
}

// Rows from the top, as the file of `bottom_up` rows would give them.
std::string flip_rows(const std::string &bits, size_t stride)
{
    std::string out;
    for (size_t at = bits.size(); at >= stride; at -= stride)
        out += bits.substr(at - stride, stride);
    return out;
}

std::string negate_height(std::string file)
{
    std::string le;
    put32(le, uint32_t(-int32_t(dibref::u(file, 22, 4))));
    return file.replace(22, 4, le);
}

// 5 x 3 pictures: odd widths pad every row, and no two pixels of a row
// share a colour where the depth allows.
const std::string k1 = bytes({0xA8, 0, 0, 0, 0x50, 0, 0, 0, 0xF8, 0, 0, 0});
const std::string k4 = bytes({0x01, 0x23, 0x40, 0, 0xFE, 0xDC, 0xB0, 0, 0x13, 0x57, 0x90, 0});
const std::string k8 = bytes({1, 2, 3, 4, 5, 0, 0, 0, 200, 100, 50, 25, 255, 0, 0, 0,  //
                              0, 1, 0, 1, 0, 0, 0, 0});
std::string k24()
{
    std::string s;
    for (int row = 0; row < 3; ++row) {
        for (int x = 0; x < 5; ++x)
            s += bytes({row * 80 + x, x * 50, 255 - row * 100});
        s += std::string(1, '\0');  // 15 bytes padded to 16
    }
    return s;
}

// RLE8: the bottom line as two runs, the middle one absolute (odd count,
// padded) after a move, the top one cut by an early end of the bitmap.
const std::string kRle8 = bytes({3, 7,   2, 9, 0, 0,                    //
                                 0, 2,   1, 0, 0, 3, 4, 5, 6, 0, 0, 0,  //
                                 1, 250, 0, 1});
// RLE4: runs of alternating nibbles, an odd absolute run, a move up.
const std::string kRle4 = bytes({5, 0x12, 0,    0,                    //
                                 0, 3,    0xAB, 0xC0, 1, 0xF0, 0, 0,  //
                                 0, 2,    2,    0,    2, 0x34, 0, 1});

struct Kind {
    const char *what;
    std::string file;
};

std::vector<Kind> every_kind()
{
    const std::string bgr24 = k24();
    std::vector<Kind> kinds = {
        {"1 bit", bmp(5, 3, 1, BI_RGB, palette(2), k1)},
        {"4 bits", bmp(5, 3, 4, BI_RGB, palette(16), k4)},
        {"4 bits, 5 colours", bmp(5, 3, 4, BI_RGB, palette(5), k4)},
        {"8 bits", bmp(5, 3, 8, BI_RGB, palette(256), k8)},
        {"8 bits, 4 colours", bmp(5, 3, 8, BI_RGB, palette(4), k8)},
        {"24 bits", bmp(5, 3, 24, BI_RGB, {}, bgr24)},
        {"24 bits with a colour table", bmp(5, 3, 24, BI_RGB, palette(3), bgr24)},
        {"1 bit OS/2", bmp(5, 3, 1, BI_RGB, palette(2), k1, true)},
        {"4 bits OS/2", bmp(5, 3, 4, BI_RGB, palette(16), k4, true)},
        {"8 bits OS/2", bmp(5, 3, 8, BI_RGB, palette(256), k8, true)},
        {"24 bits OS/2", bmp(5, 3, 24, BI_RGB, {}, bgr24, true)},
        {"4 bits from the top", negate_height(bmp(5, 3, 4, BI_RGB, palette(16), flip_rows(k4, 4)))},
        {"8 bits from the top",
         negate_height(bmp(5, 3, 8, BI_RGB, palette(256), flip_rows(k8, 8)))},
        {"24 bits from the top", negate_height(bmp(5, 3, 24, BI_RGB, {}, flip_rows(bgr24, 16)))},
        {"RLE8", bmp(5, 3, 8, BI_RLE8, palette(256), kRle8)},
        {"RLE4", bmp(5, 3, 4, BI_RLE4, palette(16), kRle4)},
    };
    for (uint32_t size : {52u, 56u, 64u, 108u, 124u}) {
        kinds.push_back({"8 bits, a longer header",
                         longer_header(bmp(5, 3, 8, BI_RGB, palette(256), k8), size)});
        kinds.push_back({"RLE4, a longer header",
                         longer_header(bmp(5, 3, 4, BI_RLE4, palette(16), kRle4), size)});
    }
    return kinds;
}

const BITMAPINFO *info_of(const std::string &file)
{
    return reinterpret_cast<const BITMAPINFO *>(file.data() + 14);
}

const char *bits_of(const std::string &file)
{
    return file.data() + dibref::u(file, 10, 4);
}

TEST(Dib, EveryDepthHeaderAndRleKindGivesEachPixel)
{
    for (const Kind &k : every_kind()) {
        SCOPED_TRACE(k.what + std::string(", header ") + std::to_string(dibref::u(k.file, 14, 4)));
        win16::DibPixels got;
        ASSERT_TRUE(win16::decode_dib(info_of(k.file), bits_of(k.file), &got));
        const dibref::Picture want = dibref::decode(k.file);
        ASSERT_EQ(got.width, 5);
        ASSERT_EQ(got.height, 3);
        ASSERT_EQ(got.argb.size(), want.argb.size());
        for (long y = 0; y < 3; ++y)
            for (long x = 0; x < 5; ++x)
                EXPECT_EQ(got.argb[size_t(y * 5 + x)], want.at(x, y)) << "x " << x << " y " << y;
    }
}

// The reference itself, on two pictures worked by hand.
TEST(Dib, ReferenceReadsAsTheRulesSay)
{
    const dibref::Picture p = dibref::decode(bmp(5, 3, 8, BI_RLE8, palette(256), kRle8));
    // Top line: 250 and nothing after it; middle: moved one right, then 4 5 6.
    const uint32_t o = 0xFF000000u;
    const std::vector<uint32_t> want = {o | 250, 0,     0,     0,     0,  //
                                        0,       o | 4, o | 5, o | 6, 0,  //
                                        o | 7,   o | 7, o | 7, o | 9, o | 9};
    EXPECT_EQ(p.argb, want);
    const dibref::Picture q = dibref::decode(bmp(5, 3, 4, BI_RGB, palette(16), k4));
    EXPECT_EQ(q.at(0, 2), o | 0) << "the bottom row's first nibble";
    EXPECT_EQ(q.at(1, 2), o | 0xFF0000u);
    EXPECT_EQ(q.at(4, 0), o | 9) << "the top row's last";
}

// Damaged runs, drawn as Windows draws them: a pixel past the line's end
// is dropped, nothing is drawn past the top line, and a line that the data
// leaves unfinished is not drawn.  "..": not drawn.  Rows from the top.
TEST(Dib, DamagedRleIsClippedAsWindowsClipsIt)
{
    struct Case {
        const char *what;
        int width, height;
        std::string rle;
        std::vector<std::string> rows;
    } table[] = {
        {"an early end of line",
         4,
         2,
         bytes({2, 0x11, 0, 0, 1, 0x22, 0, 1}),
         {"22 .. .. ..", "11 11 .. .."}},
        {"a run past the line's end",
         4,
         3,
         bytes({6, 0x11, 2, 0x22, 0, 0, 1, 0x33, 0, 1}),
         {".. .. .. ..", "33 .. .. ..", "11 11 11 11"}},
        {"an absolute run past the line's end",
         4,
         3,
         bytes({0, 6, 1, 2, 3, 4, 5, 6, 1, 0x33, 0, 0, 1, 0x44, 0, 1}),
         {".. .. .. ..", "44 .. .. ..", "01 02 03 04"}},
        {"a move",
         4,
         3,
         bytes({1, 0x11, 0, 2, 1, 1, 1, 0x22, 0, 1}),
         {".. .. .. ..", ".. .. 22 ..", "11 .. .. .."}},
        {"a move past the right",
         4,
         3,
         bytes({1, 0x11, 0, 2, 9, 0, 1, 0x22, 0, 0, 1, 0x33, 0, 1}),
         {".. .. .. ..", "33 .. .. ..", "11 .. .. .."}},
        {"a move past the top",
         4,
         3,
         bytes({1, 0x11, 0, 2, 0, 9, 1, 0x22, 0, 1}),
         {".. .. .. ..", ".. .. .. ..", "11 .. .. .."}},
        {"lines past the top",
         4,
         2,
         bytes({1, 0x11, 0, 0, 1, 0x22, 0, 0, 1, 0x33, 0, 1}),
         {"22 .. .. ..", "11 .. .. .."}},
        {"no end of the bitmap",
         4,
         2,
         bytes({4, 0x11, 0, 0, 2, 0x22}),
         {".. .. .. ..", "11 11 11 11"}},
        {"cut inside an absolute run", 4, 2, bytes({0, 4, 1, 2}), {".. .. .. ..", ".. .. .. .."}},
        {"cut inside an escape", 4, 2, bytes({4, 0x11, 0}), {".. .. .. ..", ".. .. .. .."}},
        {"cut inside a move", 4, 2, bytes({1, 0x11, 0, 2, 1}), {".. .. .. ..", ".. .. .. .."}},
        {"a move ends the line's run",
         4,
         2,
         bytes({1, 0x11, 0, 2, 2, 0}),
         {".. .. .. ..", "11 .. .. .."}},
        {"more after the end of the bitmap",
         4,
         2,
         bytes({1, 0x11, 0, 0, 1, 0x22, 0, 1, 1, 0x33}),
         {"22 .. .. ..", "11 .. .. .."}},
    };
    for (const Case &c : table) {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> grey;  // colour i is 0x0000ii: the cells show the indices
        for (uint32_t i = 0; i < 256; ++i)
            grey.push_back(i);
        const std::string file = bmp(c.width, c.height, 8, BI_RLE8, grey, c.rle);
        win16::DibPixels got;
        ASSERT_TRUE(win16::decode_dib(info_of(file), bits_of(file), &got));
        std::vector<std::string> rows;
        for (int y = 0; y < got.height; ++y) {
            std::string row;
            for (int x = 0; x < got.width; ++x) {
                const uint32_t p = got.argb[size_t(y * got.width + x)];
                char cell[8];
                std::snprintf(cell, sizeof(cell), "%02x", unsigned(p & 0xFF));
                row += (x ? " " : "") + std::string(p >> 24 ? cell : "..");
            }
            rows.push_back(row);
        }
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(got.argb, dibref::decode(file).argb) << "the reference agrees";
    }
    // RLE4: a run past the end, then an odd absolute run past it (the top
    // line: 1 2 3 of 1 2 3 4 5).
    const std::string rle4 = bmp(3, 2, 4, BI_RLE4, palette(16),
                                 bytes({7, 0x12, 1, 0x99, 0, 0, 0, 5, 0x12, 0x34, 0x50, 0, 0, 1}));
    win16::DibPixels got;
    ASSERT_TRUE(win16::decode_dib(info_of(rle4), bits_of(rle4), &got));
    const uint32_t o = 0xFF000000u;
    EXPECT_EQ(got.argb, (std::vector<uint32_t>{o | 0xFF0000, o | 0x00FF00, o | 0x0000FE,  //
                                               o | 0xFF0000, o | 0x00FF00, o | 0xFF0000}));
}

// An RLE stream is read no further than biSizeImage says.
TEST(Dib, RleStopsAtItsImageSize)
{
    std::string file = bmp(4, 2, 8, BI_RLE8, palette(256), bytes({4, 1, 0, 0, 4, 2, 0, 1}));
    std::string le;
    put32(le, 4);
    file.replace(14 + 20, 4, le);
    win16::DibPixels got;
    ASSERT_TRUE(win16::decode_dib(info_of(file), bits_of(file), &got));
    EXPECT_EQ(got.argb[0], 0u) << "the top line lies past the image size";
    EXPECT_EQ(got.argb[4], 0xFFFF0000u);
}

TEST(Dib, RefusesWhatItCannotDraw)
{
    const std::string good = bmp(2, 2, 8, BI_RGB, palette(4), std::string(8, '\0'));
    const std::string rle = bmp(2, 2, 8, BI_RLE8, palette(4), bytes({2, 1, 0, 1}));
    auto with32 = [](std::string f, size_t at, uint32_t v) {
        std::string le;
        put32(le, v);
        return f.replace(at, 4, le);
    };
    struct Case {
        const char *what;
        std::string file;
    } table[] = {
        {"a header of 20 bytes", with32(good, 14, 20)},
        {"16 bits", bmp(2, 2, 16, BI_RGB, {}, std::string(8, '\0'))},
        {"width 0", with32(good, 18, 0)},
        {"width 32768", with32(good, 18, 32768)},
        {"height 0", with32(good, 22, 0)},
        {"an unknown compression", with32(good, 30, 3)},
        {"RLE4 of 8 bits", with32(good, 30, DWORD(BI_RLE4))},
        {"RLE from the top", with32(rle, 22, uint32_t(-2))},
        {"RLE of no data", with32(rle, 34, 0)},
    };
    for (const Case &c : table) {
        win16::DibPixels got;
        got.width = 9;
        EXPECT_FALSE(win16::decode_dib(info_of(c.file), bits_of(c.file), &got)) << c.what;
        EXPECT_EQ(got.width, 0) << c.what;
        EXPECT_TRUE(got.argb.empty()) << c.what;
    }
}

// What the front end is handed: the source rectangle's pixels, the
// destination on the screen.
class Capture : public win16::FrontEnd {
public:
    void picture(const RECT &r, const uint32_t *pixels, int width, int height,
                 const RECT &clip) override
    {
        (void)clip;
        dest = r;
        got.assign(pixels, pixels + size_t(width) * size_t(height));
        w = width;
        h = height;
    }
    RECT dest{};
    std::vector<uint32_t> got;
    int w = 0, h = 0;
};

TEST(Dib, StretchDIBitsAndSetDIBitsToDeviceDrawTheSourceRectangle)
{
    Capture fe;
    win16::set_front_end(&fe);
    HWND hwnd = CreateWindow("Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, nullptr);
    ASSERT_NE(hwnd, 0);
    HDC hdc = GetDC(hwnd);
    const std::string file = bmp(5, 3, 8, BI_RGB, palette(256), k8);
    const std::string top_down =
        negate_height(bmp(5, 3, 8, BI_RGB, palette(256), flip_rows(k8, 8)));
    const dibref::Picture whole = dibref::decode(file);
    // Columns 1 to 3 of the two rows above the bottom one: (1, 1) from the
    // bottom left, or (1, 0) from the top left of a top-down DIB.
    std::vector<uint32_t> want;
    for (long y = 0; y < 2; ++y)
        for (long x = 1; x < 4; ++x)
            want.push_back(whole.at(x, y));
    struct Case {
        const char *what;
        const std::string &file;
        int ysrc;
    } table[] = {{"from the bottom", file, 1}, {"from the top", top_down, 0}};
    for (const Case &c : table) {
        SCOPED_TRACE(c.what);
        fe.got.clear();
        EXPECT_EQ(StretchDIBits(hdc, 10, 20, 30, 40, 1, c.ysrc, 3, 2, bits_of(c.file),
                                info_of(c.file), DIB_RGB_COLORS, SRCCOPY),
                  2);
        EXPECT_EQ(fe.got, want);
        EXPECT_EQ(fe.dest.left, 10);
        EXPECT_EQ(fe.dest.bottom, 60);
        fe.got.clear();
        EXPECT_EQ(SetDIBitsToDevice(hdc, 10, 20, 3, 2, 1, c.ysrc, 0, 3, bits_of(c.file),
                                    info_of(c.file), DIB_RGB_COLORS),
                  3);
        EXPECT_EQ(fe.got, want);
        EXPECT_EQ(fe.dest.right, 13);
        EXPECT_EQ(fe.dest.bottom, 22);
    }
    // A band of the bits: rows 1 and 2 only (from the bottom), of which the
    // source rectangle takes row 1, its top row.
    fe.got.clear();
    EXPECT_EQ(SetDIBitsToDevice(hdc, 10, 20, 3, 2, 1, 0, 1, 2, bits_of(file) + 8, info_of(file),
                                DIB_RGB_COLORS),
              2);
    EXPECT_EQ(fe.got, std::vector<uint32_t>(want.begin() + 3, want.end()));
    EXPECT_EQ(fe.dest.top, 20);
    EXPECT_EQ(fe.dest.bottom, 21);
    EXPECT_EQ(StretchDIBits(hdc, 0, 0, 5, 3, 3, 0, 3, 3, bits_of(file), info_of(file),
                            DIB_RGB_COLORS, SRCCOPY),
              0)
        << "a source rectangle past the bitmap";
    ReleaseDC(hwnd, hdc);
    DestroyWindow(hwnd);
    win16::set_front_end(nullptr);
}

}  // namespace
