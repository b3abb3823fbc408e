// Device-independent bitmaps on the display: StretchDIBits and
// SetDIBitsToDevice turn a DIB, in any of the forms a .bmp file holds it,
// into the front end's picture of 0xAARRGGBB pixels, top row first.
//
// RLE bitmaps are read by their escapes: 0 0 ends a line, 0 1 the bitmap,
// 0 2 dx dy moves the place of the next pixel right and up, 0 n (n >= 3)
// starts n pixels given one by one (padded to a word); any other count
// repeats one byte (RLE4: its two pixels in turn).  A damaged stream is
// clipped, never read past its biSizeImage bytes: pixels beyond a line's
// end are dropped, a run or a move past the last line ends the bitmap, and
// a line that the data leaves unfinished (no end of line, move or end of
// bitmap after it) is not drawn at all.  Pixels that no run gives are left
// as they were on the display.
#include <windows.h>
#include <win16/dib.h>
#include <win16/journal.h>

#include "private.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace win16 {
namespace {

constexpr long kMaxSide = 32767;  // what an INT of the caller counts
constexpr uint32_t kOpaque = 0xFF000000u;

DWORD le16(const BYTE *p)
{
    return DWORD(p[0]) | DWORD(p[1]) << 8;
}

DWORD le32(const BYTE *p)
{
    return le16(p) | le16(p + 2) << 16;
}

long row_bytes(long width, int bits)
{
    return (width * bits + 31) / 32 * 4;
}

uint32_t colour(const DibFormat &f, unsigned index)
{
    if (index >= f.ncolours)
        return kOpaque;  // an index past the table: black
    const BYTE *c = f.colours + size_t(index) * size_t(f.colour_size);
    return kOpaque | uint32_t(c[2]) << 16 | uint32_t(c[1]) << 8 | c[0];
}

// The colour of pixel x of a row of BI_RGB bits.
uint32_t rgb_pixel(const DibFormat &f, const BYTE *row, long x)
{
    switch (f.bits) {
    case 24: {
        const BYTE *p = row + x * 3;
        return kOpaque | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
    case 8:
        return colour(f, row[x]);
    case 4:
        return colour(f, (row[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F);
    default:
        return colour(f, (row[x / 8] >> (7 - x % 8)) & 0x01);
    }
}

// The rectangle being decoded: `out` holds its pixels, the rows of the DIB
// from `bottom` up to `bottom + height - 1`, the top one first.
struct Target {
    long left, bottom, width, height;
    DibPixels *out;

    bool has_row(long row) const { return row >= bottom && row < bottom + height; }
    uint32_t *row(long r) const
    {
        return out->argb.data() + size_t(bottom + height - 1 - r) * size_t(width);
    }
};

void decode_rgb(const DibFormat &f, const BYTE *bits, long first_row, long nrows, const Target &t)
{
    const long stride = row_bytes(f.width, f.bits);
    // The colour of every index at once, so that a row of 8 bits is one
    // look-up a pixel.
    uint32_t table[256];
    if (f.bits <= 8)
        for (unsigned i = 0; i < (1u << f.bits); ++i)
            table[i] = colour(f, i);
    for (long r = std::max(t.bottom, first_row); r < t.bottom + t.height && r < first_row + nrows;
         ++r) {
        const long stored = f.top_down ? nrows - 1 - (r - first_row) : r - first_row;
        const BYTE *row = bits + stored * stride;
        uint32_t *out = t.row(r);
        if (f.bits == 8) {
            const BYTE *in = row + t.left;
            for (long x = 0; x < t.width; ++x)
                out[x] = table[in[x]];
        } else {
            for (long x = 0; x < t.width; ++x)
                out[x] = rgb_pixel(f, row, t.left + x);
        }
    }
}

// An RLE stream walked command by command.  A line's pixels wait in `line`
// (0: not given) until something ends the line, and only then reach the
// target.
class RleReader {
public:
    RleReader(const DibFormat &f, const BYTE *data, const Target &t)
        : f_(f), p_(data), end_(data + f.rle_bytes), t_(t), line_(size_t(f.width), 0)
    {
    }

    void run()
    {
        while (y_ < f_.height) {
            if (end_ - p_ < 2)
                return;  // cut short: the unfinished line is not drawn
            const BYTE count = p_[0], value = p_[1];
            p_ += 2;
            if (count > 0) {
                for (unsigned i = 0; i < count; ++i)
                    put(f_.bits == 8 ? value : (i % 2 ? value & 0x0F : value >> 4));
                continue;
            }
            switch (value) {
            case 0:  // end of line
                finish_line();
                x_ = 0;
                ++y_;
                break;
            case 1:  // end of bitmap
                finish_line();
                return;
            case 2:  // delta
                if (end_ - p_ < 2)
                    return;
                finish_line();
                x_ = std::min<long>(x_ + p_[0], f_.width);
                y_ += p_[1];
                p_ += 2;
                break;
            default: {  // absolute: `value` pixels, padded to a word
                const long nbytes = f_.bits == 8 ? value : (value + 1) / 2;
                const long padded = (nbytes + 1) / 2 * 2;
                if (end_ - p_ < padded)
                    return;
                for (unsigned i = 0; i < value; ++i)
                    put(f_.bits == 8 ? p_[i] : (i % 2 ? p_[i / 2] & 0x0F : p_[i / 2] >> 4));
                p_ += padded;
                break;
            }
            }
        }
    }

private:
    void put(unsigned index)
    {
        if (x_ < f_.width)
            line_[size_t(x_++)] = colour(f_, index);
    }

    void finish_line()
    {
        if (t_.has_row(y_)) {
            uint32_t *out = t_.row(y_);
            for (long x = 0; x < t_.width; ++x)
                if (uint32_t c = line_[size_t(t_.left + x)])
                    out[x] = c;
        }
        std::fill(line_.begin(), line_.end(), 0);
    }

    const DibFormat &f_;
    const BYTE *p_, *end_;
    const Target &t_;
    std::vector<uint32_t> line_;
    long x_ = 0, y_ = 0;  // the next pixel's place, from the bottom left
};

}  // namespace

bool dib_format(const BITMAPINFO *info, DibFormat *format)
{
    if (!info || !format)
        return false;
    const BYTE *h = reinterpret_cast<const BYTE *>(info);
    const DWORD size = le32(h);
    DibFormat f;
    long height;
    DWORD clr_used = 0;
    if (size == sizeof(BITMAPCOREHEADER)) {
        f.width = long(le16(h + 4));
        height = long(le16(h + 6));
        if (le16(h + 8) != 1)
            return false;
        f.bits = int(le16(h + 10));
        f.colour_size = 3;
    } else if (size >= sizeof(BITMAPINFOHEADER)) {
        f.width = long(int32_t(le32(h + 4)));
        height = long(int32_t(le32(h + 8)));
        if (le16(h + 12) != 1)
            return false;
        f.bits = int(le16(h + 14));
        f.compression = le32(h + 16);
        f.rle_bytes = le32(h + 20);
        clr_used = le32(h + 32);
    } else {
        return false;
    }
    if (f.bits != 1 && f.bits != 4 && f.bits != 8 && f.bits != 24)
        return false;
    switch (f.compression) {
    case BI_RGB:
        f.rle_bytes = 0;
        break;
    case BI_RLE8:
    case BI_RLE4:
        if (f.bits != (f.compression == BI_RLE8 ? 8 : 4) || f.rle_bytes == 0 || height < 0)
            return false;
        break;
    default:
        return false;
    }
    f.top_down = height < 0;
    f.height = height < 0 ? -height : height;
    if (f.width <= 0 || f.height <= 0 || f.width > kMaxSide || f.height > kMaxSide)
        return false;
    const DWORD table = f.bits <= 8 ? DWORD(1) << f.bits : 0;
    f.ncolours = clr_used && clr_used < table ? clr_used : table;
    f.colours = h + size;
    *format = f;
    return true;
}

bool decode_dib(const BITMAPINFO *info, const void *bits, long x, long y, long width, long height,
                long first_row, long nrows, DibPixels *out)
{
    DibFormat f;
    if (!out)
        return false;
    out->width = out->height = 0;
    out->argb.clear();
    if (!bits || !dib_format(info, &f) || x < 0 || y < 0 || width <= 0 || height <= 0 ||
        x + width > f.width || y + height > f.height)
        return false;
    if (f.compression == BI_RGB ? first_row < 0 || nrows <= 0 || first_row + nrows > f.height ||
                                      (f.top_down && (first_row != 0 || nrows != f.height))
                                : first_row != 0 || nrows != f.height)
        return false;
    out->width = int(width);
    out->height = int(height);
    const Target t{x, y, width, height, out};
    const BYTE *b = static_cast<const BYTE *>(bits);
    if (f.compression == BI_RGB) {
        out->argb.assign(size_t(width) * size_t(height), kOpaque);
        decode_rgb(f, b, first_row, nrows, t);
    } else {
        out->argb.assign(size_t(width) * size_t(height), 0);
        RleReader(f, b, t).run();
    }
    return true;
}

bool decode_dib(const BITMAPINFO *info, const void *bits, DibPixels *out)
{
    DibFormat f;
    if (!dib_format(info, &f)) {
        if (out) {
            out->width = out->height = 0;
            out->argb.clear();
        }
        return false;
    }
    return decode_dib(info, bits, 0, 0, f.width, f.height, 0, f.height, out);
}

}  // namespace win16

namespace {

// The DC's window, for the journal; false for no DC or a call this display
// does not draw.
bool drawable(HDC hdc, const void *bits, const BITMAPINFO *info, UINT colour_use, HWND *hwnd)
{
    return bits && info && colour_use == DIB_RGB_COLORS && win16::gdi::dc_window(hdc, hwnd);
}

}  // namespace

INT WINAPI StretchDIBits(HDC hdc, INT XDest, INT YDest, INT cxDest, INT cyDest, INT XSrc, INT YSrc,
                         INT cxSrc, INT cySrc, const void FAR *lpvBits, const BITMAPINFO FAR *lpbmi,
                         UINT fuColorUse, DWORD fdwRop)
{
    HWND hwnd = 0;
    win16::DibFormat f;
    if (!drawable(hdc, lpvBits, lpbmi, fuColorUse, &hwnd) || fdwRop != SRCCOPY ||
        !win16::dib_format(lpbmi, &f) || cxDest <= 0 || cyDest <= 0)
        return 0;
    // A top-down DIB's source rectangle is counted from its top left.
    const long bottom = f.top_down ? f.height - long(YSrc) - cySrc : YSrc;
    win16::DibPixels px;
    if (!win16::decode_dib(lpbmi, lpvBits, XSrc, bottom, cxSrc, cySrc, 0, f.height, &px))
        return 0;
    win16::gdi::draw_picture(hdc, RECT{XDest, YDest, INT(XDest + cxDest), INT(YDest + cyDest)},
                             px.argb.data(), px.width, px.height);
    win16::journal().picture(hwnd, px.width, px.height);
    return cySrc;
}

INT WINAPI SetDIBitsToDevice(HDC hdc, INT XDest, INT YDest, DWORD dwWidth, DWORD dwHeight, INT XSrc,
                             INT YSrc, UINT uStartScan, UINT cScanLines, const void FAR *lpvBits,
                             const BITMAPINFO FAR *lpbmi, UINT fuColorUse)
{
    HWND hwnd = 0;
    win16::DibFormat f;
    if (!drawable(hdc, lpvBits, lpbmi, fuColorUse, &hwnd) || !win16::dib_format(lpbmi, &f) ||
        dwWidth == 0 || dwHeight == 0 || dwWidth > DWORD(f.width) || dwHeight > DWORD(f.height) ||
        cScanLines == 0)
        return 0;
    const long width = long(dwWidth), height = long(dwHeight);
    const long bottom = f.top_down ? f.height - long(YSrc) - height : YSrc;
    // Only the rows that the bits hold are drawn: of the source rectangle,
    // those between the first scan line given and the last.
    long first = uStartScan, nrows = cScanLines;
    if (f.compression != BI_RGB || f.top_down) {
        first = 0;
        nrows = f.height;
    }
    if (first >= f.height)
        return 0;
    nrows = std::min(nrows, f.height - first);
    const long lo = std::max(bottom, first), hi = std::min(bottom + height, first + nrows);
    if (lo >= hi)
        return 0;
    win16::DibPixels px;
    if (!win16::decode_dib(lpbmi, lpvBits, XSrc, lo, width, hi - lo, first, nrows, &px))
        return 0;
    // The band's top row sits as far below the rectangle's top as it is
    // below the rectangle's top row.
    const INT top = INT(YDest + (bottom + height - hi));
    win16::gdi::draw_picture(hdc, RECT{XDest, top, INT(XDest + width), INT(top + (hi - lo))},
                             px.argb.data(), px.width, px.height);
    win16::journal().picture(hwnd, px.width, px.height);
    return INT(nrows);
}
