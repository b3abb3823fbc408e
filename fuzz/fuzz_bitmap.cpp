// The viewer's header check and its decoding, on any file.  A file that the
// check refuses never reaches the decoder, and what is refused for the
// largest file there can be is refused for this one; a file that decodes
// gives the picture its headers describe, within the viewer's limits, and
// an uncompressed one gives every pixel that a reference reader written
// here from the format's rules finds.  ./dev runs this target with
// -rss_limit_mb and -timeout, so a picture that asks for more memory or
// time than its limits allow is a finding too.
#include "bvcheck.h"
#include "bvdecode.h"

#include <cstdint>
#include <cstdlib>

namespace {

constexpr size_t kMaxFile = 0x400000;  // the viewer reads no more

uint32_t le(const uint8_t *p, int n)
{
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = v << 8 | p[i];
    return v;
}

// The colour (0xRRGGBB) of pixel x of the file's row `row` (as stored, from
// the first), or -1 for an index past the colour table.
long reference_pixel(const uint8_t *file, const BVHEADER &bh, long row, long x)
{
    const long stride = (bh.cx * bh.cBits + 31) / 32 * 4;
    const uint8_t *line = file + bh.offBits + row * stride;
    if (bh.cBits == 24) {
        const uint8_t *p = line + x * 3;
        return long(p[2]) << 16 | long(p[1]) << 8 | p[0];
    }
    long bit = x * bh.cBits;
    unsigned index = (line[bit / 8] >> (8 - bh.cBits - bit % 8)) & ((1u << bh.cBits) - 1);
    if (index >= bh.cColors)
        return -1;
    const uint32_t header = le(file + 14, 4);
    const uint8_t *entry = file + 14 + header + index * (bh.fCore ? 3 : 4);
    return long(entry[2]) << 16 | long(entry[1]) << 8 | entry[0];
}

void expect_pixels(const uint8_t *file, const BVHEADER &bh, const BITMAPINFOHEADER *bi,
                   bool top_down)
{
    const BYTE *rows = reinterpret_cast<const BYTE *>(bi + 1);
    const long stride = (bi->biWidth * 3 + 3) / 4 * 4;
    for (long y = 0; y < bh.cy; ++y) {  // y: the DIB's row, from the bottom
        long row = top_down ? bh.cy - 1 - y : y;
        for (long x = 0; x < bh.cx; ++x) {
            long want = reference_pixel(file, bh, row, x);
            const BYTE *p = rows + y * stride + x * 3;
            long got = long(p[2]) << 16 | long(p[1]) << 8 | p[0];
            if (want >= 0 && got != want)
                std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > kMaxFile)
        return 0;
    const DWORD cbFile = DWORD(size);
    const DWORD cbHead = cbFile < BV_HEADSIZE ? cbFile : BV_HEADSIZE;
    BVHEADER bh{};
    BOOL passes = bvCheckHeader(data, cbHead, cbFile, &bh);
    if (passes && !bvCheckHeader(data, cbHead, kMaxFile, nullptr))
        std::abort();
    if (passes && (bh.cx <= 0 || bh.cy <= 0 || long(bh.cx) * bh.cy > BV_MAXPIXELS))
        std::abort();

    HGLOBAL h = HGLOBAL(1);
    INT result = bvDecode(data, cbFile, &h);
    if (result != BV_OK) {
        if (h != 0 || (!passes && result != BV_NOTBITMAP))
            std::abort();
        return 0;
    }
    const auto *bi = static_cast<const BITMAPINFOHEADER *>(GlobalLock(h));
    if (!passes || !bi || bi->biWidth != bh.cx || bi->biHeight != bh.cy || bi->biBitCount != 24 ||
        GlobalSize(h) != sizeof(BITMAPINFOHEADER) + DWORD((bh.cx * 3 + 3) / 4 * 4) * DWORD(bh.cy))
        std::abort();
    if (bh.dwCompression == BI_RGB)
        expect_pixels(data, bh, bi, !bh.fCore && LONG(le(data + 22, 4)) < 0);
    GlobalUnlock(h);
    GlobalFree(h);
    return 0;
}
