// The viewer's header check and GDI's decoding, on any file.  What is
// refused for the largest file there can be is refused for this one; a
// file that passes is handed to GDI as the viewer hands it (its BITMAPINFO
// and no more of its pixels than the check says, an RLE stream's length in
// biSizeImage) and gives the picture its headers describe, every pixel as
// a reference reader written here from the format's rules finds it.
// ./dev runs this target with -rss_limit_mb and -timeout, so a picture
// that asks for more memory or time than its limits allow is a finding too.
#include "bvcheck.h"

#include "../tests/common/dib_reference.h"

#include <win16/dib.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr size_t kMaxFile = 0x400000;  // larger inputs teach nothing more

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > kMaxFile)
        return 0;
    const DWORD cbFile = DWORD(size);
    const DWORD cbHead = cbFile < BV_HEADSIZE ? cbFile : BV_HEADSIZE;
    BVHEADER bh{};
    const INT result = bvCheckBitmap(data, cbHead, cbFile, &bh);
    const INT at_most = bvCheckBitmap(data, cbHead, 0xFFFFFFFF, nullptr);
    if (result == BV_OK && at_most != BV_OK)
        std::abort();
    if (result == BV_TOOLARGE &&
        (at_most != BV_TOOLARGE ||
         (bh.cx <= BV_MAXSIDE && bh.cy <= BV_MAXSIDE && long(bh.cx) * bh.cy <= BV_MAXPIXELS)))
        std::abort();
    if (result != BV_OK)
        return 0;
    if (bh.cx <= 0 || bh.cy <= 0 || long(bh.cx) * bh.cy > BV_MAXPIXELS ||
        bh.offBits + uint64_t(bh.cbData) > size || 14 + uint64_t(bh.cbInfo) > bh.offBits)
        std::abort();

    // The packed DIB as the viewer builds it.
    std::string dib(reinterpret_cast<const char *>(data) + 14, bh.cbInfo);
    dib.append(reinterpret_cast<const char *>(data) + bh.offBits, bh.cbData);
    if (bh.dwCompression != BI_RGB)
        for (int i = 0; i < 4; ++i)
            dib[20 + size_t(i)] = char(bh.cbData >> (8 * i));
    win16::DibPixels got;
    const auto *info = reinterpret_cast<const BITMAPINFO *>(dib.data());
    const bool drawn = win16::decode_dib(info, dib.data() + bh.cbInfo, &got);
    if (bh.dwCompression != BI_RGB && bh.cbData == 0) {
        if (drawn)
            std::abort();  // no stream to read
        return 0;
    }
    if (!drawn || got.width != bh.cx || got.height != bh.cy)
        std::abort();
    const dibref::Picture want =
        dibref::decode(std::string(reinterpret_cast<const char *>(data), size), bh.cbData);
    if (want.argb != got.argb)
        std::abort();
    return 0;
}
