// Device-independent bitmaps on the display: StretchDIBits turns the rows of
// a DIB into the front end's picture of 0xAARRGGBB pixels, top row first.
#include <windows.h>
#include <win16/journal.h>

#include "private.h"

#include <cstdint>
#include <vector>

namespace {

// The bytes of one row, padded to a multiple of four.
long row_bytes(long width, int bits)
{
    return (width * bits + 31) / 32 * 4;
}

// The colour of pixel x of `row` as 0xFFRRGGBB.
uint32_t pixel(const BYTE *row, long x, int bits, const RGBQUAD *colours, DWORD ncolours)
{
    if (bits == 24) {
        const BYTE *p = row + x * 3;
        return 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
    unsigned index;
    if (bits == 8) {
        index = row[x];
    } else if (bits == 4) {
        index = (row[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F;
    } else {
        index = (row[x / 8] >> (7 - x % 8)) & 0x01;
    }
    if (index >= ncolours)
        return 0xFF000000u;
    const RGBQUAD &c = colours[index];
    return 0xFF000000u | uint32_t(c.rgbRed) << 16 | uint32_t(c.rgbGreen) << 8 | c.rgbBlue;
}

}  // namespace

INT WINAPI StretchDIBits(HDC hdc, INT XDest, INT YDest, INT cxDest, INT cyDest, INT XSrc, INT YSrc,
                         INT cxSrc, INT cySrc, const void FAR *lpvBits, const BITMAPINFO FAR *lpbmi,
                         UINT fuColorUse, DWORD fdwRop)
{
    HWND hwnd = 0;
    if (!lpvBits || !lpbmi || !win16::gdi::dc_window(hdc, &hwnd) || fdwRop != SRCCOPY ||
        fuColorUse != DIB_RGB_COLORS)
        return 0;
    const BITMAPINFOHEADER &bi = lpbmi->bmiHeader;
    const int bits = bi.biBitCount;
    if (bi.biSize < sizeof(BITMAPINFOHEADER) || bi.biCompression != BI_RGB || bi.biPlanes != 1 ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 24) || bi.biWidth <= 0 || bi.biHeight <= 0)
        return 0;
    if (cxDest <= 0 || cyDest <= 0 || cxSrc <= 0 || cySrc <= 0 || XSrc < 0 || YSrc < 0 ||
        XSrc + long(cxSrc) > bi.biWidth || YSrc + long(cySrc) > bi.biHeight)
        return 0;
    DWORD ncolours = bits == 24 ? 0 : bi.biClrUsed ? bi.biClrUsed : DWORD(1) << bits;
    const RGBQUAD *colours =
        reinterpret_cast<const RGBQUAD *>(reinterpret_cast<const BYTE *>(lpbmi) + bi.biSize);
    const BYTE *rows = static_cast<const BYTE *>(lpvBits);
    const long stride = row_bytes(bi.biWidth, bits);

    // The source rectangle's bottom row is row YSrc from the bottom of the
    // bitmap; the picture starts with its top row.
    std::vector<uint32_t> out(size_t(cxSrc) * size_t(cySrc));
    for (long y = 0; y < cySrc; ++y) {
        const BYTE *row = rows + (YSrc + long(cySrc) - 1 - y) * stride;
        for (long x = 0; x < cxSrc; ++x)
            out[size_t(y) * size_t(cxSrc) + size_t(x)] =
                pixel(row, XSrc + x, bits, colours, ncolours);
    }
    win16::gdi::draw_picture(hdc, RECT{XDest, YDest, INT(XDest + cxDest), INT(YDest + cyDest)},
                             out.data(), cxSrc, cySrc);
    win16::journal().picture(hwnd, cxSrc, cySrc);
    return cySrc;
}
