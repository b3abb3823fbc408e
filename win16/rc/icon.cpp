// An icon image: a device-independent bitmap of twice the icon's height
// (the colour image, then the AND mask), bottom row first.  A set bit of the
// AND mask makes the pixel transparent.
#include "icon.h"

namespace win16rc {

namespace {

// Decodes an icon's bitmap into top-down 0xAARRGGBB pixels. Bytes gives little-endian access to
// the data, but its getters do not check bounds, so need has to cover a range before it is read.
// read_icon_image therefore checks the header, then the palette, the colour rows and the mask
// rows, each placed after the one before, and only then fills the icon. The mask and any alpha
// channel together decide each pixel's alpha.
class Bytes {
public:
    Bytes(const std::vector<unsigned char> &data, const std::string &file)
        : data_(data), file_(file)
    {
    }
    void need(size_t offset, size_t count, const char *what) const
    {
        // Subtracting from the size, after the offset is known to fit, avoids the wrap that offset
        // + count could have.
        if (offset > data_.size() || count > data_.size() - offset)
            throw Error(file_, 0, std::string("the icon image is cut short (") + what + ")");
    }
    unsigned u8(size_t at) const { return data_[at]; }
    unsigned u16(size_t at) const { return data_[at] | (data_[at + 1] << 8); }
    uint32_t u32(size_t at) const { return u16(at) | (uint32_t(u16(at + 2)) << 16); }

private:
    // Both members are references, so the caller's data and file name must outlive this object.
    const std::vector<unsigned char> &data_;
    const std::string &file_;
};

}  // namespace

void read_icon_image(const std::vector<unsigned char> &data, const std::string &where, Icon &icon)
{
    Bytes b(data, where);
    auto fail = [&](const std::string &message) -> void { throw Error(where, 0, message); };

    b.need(0, 40, "image header");
    if (b.u8(0) == 0x89 && b.u8(1) == 'P')
        fail("the icon image is compressed as PNG; only bitmap icons can be read");
    uint32_t header = b.u32(0);
    if (header < 40)
        fail("the icon image has an unknown header");
    // The sizes are read as signed, so a negative height, which marks a top-down bitmap, fails the
    // check below.
    int32_t width = static_cast<int32_t>(b.u32(4));
    int32_t double_height = static_cast<int32_t>(b.u32(8));
    unsigned bits = b.u16(14);
    uint32_t compression = b.u32(16);
    uint32_t colours_used = b.u32(32);
    if (width <= 0 || width > 256 || double_height <= 0 || double_height > 512 ||
        double_height % 2 != 0)
        fail("the icon image has a bad size " + std::to_string(width) + " x " +
             std::to_string(double_height / 2));
    if (compression != 0)
        fail("the icon image is compressed; only plain bitmaps can be read");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        fail("the icon image has " + std::to_string(bits) + " bits per pixel");
    int height = double_height / 2;

    size_t palette_at = header;
    size_t palette_size = 0;
    if (bits <= 8) {
        // A count of 0 means the full palette, such as 16 colours at 4 bits.
        palette_size = colours_used ? colours_used : (1u << bits);
        if (palette_size > (1u << bits))
            fail("the icon image's palette is too large");
    }
    b.need(palette_at, palette_size * 4, "palette");
    // Rows are padded to 4 bytes: 33 pixels at 1 bit take 8 bytes. A 32 x 32 image at 4 bits with
    // a 40-byte header has its palette at 40, colours at 104 (16 bytes a row) and mask at 616, and
    // ends at 744.
    size_t stride = ((size_t(width) * bits + 31) / 32) * 4;
    size_t mask_stride = ((size_t(width) + 31) / 32) * 4;
    size_t pixels_at = palette_at + palette_size * 4;
    size_t mask_at = pixels_at + stride * height;
    b.need(pixels_at, stride * height, "colour image");
    b.need(mask_at, mask_stride * height, "AND mask");

    icon.width = width;
    icon.height = height;
    icon.bits_per_pixel = int(bits);
    icon.pixels.assign(size_t(width) * height, 0);
    // A 32-bit image with an alpha channel keeps it; one whose alpha is all
    // zero is an old-style image that only the AND mask makes clear.
    bool any_alpha = false;
    if (bits == 32) {
        // Rows of 32-bit pixels have no padding, so steps of 4 meet each alpha byte.
        for (size_t i = 0; i < stride * height; i += 4)
            any_alpha = any_alpha || b.u8(pixels_at + i + 3) != 0;
    }
    for (int row = 0; row < height; ++row) {
        size_t line = pixels_at + stride * (height - 1 - row);  // stored bottom row first
        size_t mask_line = mask_at + mask_stride * (height - 1 - row);
        for (int x = 0; x < width; ++x) {
            uint32_t argb = 0;
            if (bits <= 8) {
                size_t bit = size_t(x) * bits;
                unsigned byte = b.u8(line + bit / 8);
                // The leftmost pixel sits in the high bits. At 4 bits, x = 2 takes byte 1 shifted
                // by 4 and x = 3 takes the same byte shifted by 0.
                unsigned index = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                // A palette may be shorter than the depth allows: with 10 colours at 4 bits, index
                // 12 would read past it into the pixels.
                if (index >= palette_size)
                    fail("the icon image uses colour " + std::to_string(index) +
                         ", which its palette lacks");
                size_t q = palette_at + index * 4;  // blue, green, red, unused
                argb = (uint32_t(b.u8(q + 2)) << 16) | (b.u8(q + 1) << 8) | b.u8(q);
            } else {
                size_t p = line + size_t(x) * (bits / 8);
                argb = (uint32_t(b.u8(p + 2)) << 16) | (b.u8(p + 1) << 8) | b.u8(p);
                if (any_alpha)
                    argb |= uint32_t(b.u8(p + 3)) << 24;
            }
            bool transparent = (b.u8(mask_line + x / 8) >> (7 - x % 8)) & 1;
            // The mask wins over a stored alpha, and the colour bits stay. Unmasked pixels become
            // opaque only when the image has no alpha of its own.
            if (transparent)
                argb &= 0x00FFFFFFu;
            else if (!any_alpha)
                argb |= 0xFF000000u;
            icon.pixels[size_t(row) * width + x] = argb;
        }
    }
}

}  // namespace win16rc
