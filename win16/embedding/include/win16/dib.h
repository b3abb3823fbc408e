// GDI's reading of a device-independent bitmap, as StretchDIBits and
// SetDIBitsToDevice draw it: for the tools and tests that want a DIB's
// pixels without a display.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#pragma GCC visibility push(default)  // the layer exports what is declared here

namespace win16 {

// A rectangle of a DIB's pixels as 0xAARRGGBB, its top row first.  AA is
// 0 where an RLE bitmap leaves the pixel out (it is not drawn), 0xFF
// everywhere else.
struct DibPixels {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
};

// What a DIB's header says, for every form GDI takes: a BITMAPINFOHEADER
// or a longer header that begins with one, or a BITMAPCOREHEADER.
struct DibFormat {
    long width = 0, height = 0;  // height positive whichever way the rows run
    bool top_down = false;       // the first row of the bits is the top one
    int bits = 0;                // 1, 4, 8 or 24
    DWORD compression = BI_RGB;  // BI_RGB, BI_RLE8 or BI_RLE4
    const BYTE *colours = nullptr;
    int colour_size = 4;  // bytes of an entry: 4 (RGBQUAD) or 3 (RGBTRIPLE)
    DWORD ncolours = 0;   // entries of the colour table
    DWORD rle_bytes = 0;  // an RLE bitmap's data: biSizeImage
};

// Reads a BITMAPINFO's header; false for one that GDI does not draw (a
// depth, a compression or a header size it does not know, a side of 0 or
// beyond 32767, an RLE bitmap from the top or of no data).
bool dib_format(const BITMAPINFO *info, DibFormat *format);

// The source rectangle of `width` x `height` pixels whose bottom left
// corner is (x, y) from the DIB's bottom left, for a DIB whose bits hold
// rows [first_row, first_row + nrows) counted from the bottom (every row:
// 0 and the height).  The rectangle must lie inside the bitmap.  false,
// with `out` empty, where the header is not one that GDI draws or the
// rectangle does not fit.
bool decode_dib(const BITMAPINFO *info, const void *bits, long x, long y, long width, long height,
                long first_row, long nrows, DibPixels *out);

// The whole bitmap.
bool decode_dib(const BITMAPINFO *info, const void *bits, DibPixels *out);

}  // namespace win16
#pragma GCC visibility pop
