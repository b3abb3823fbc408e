// Pictures at their own pixels: the terminal's answer to the query, the
// scaling to its pixels, and the sixel (libsixel) and kitty sequences.
#include "graphics.h"

#include <sixel/sixel.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include <poll.h>
#include <unistd.h>

namespace win16::tty {

// The kitty query names an image of one pixel that it does not keep (a=q);
// a terminal with the protocol answers "\e_Gi=31;OK\e\\".
const std::string_view kGraphicsQuery =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"
    "\x1b[14t"
    "\x1b[?1;1;0S"
    "\x1b[c";

// q=2 keeps the terminal from replying, as a reply would arrive on the input among the keys.
const std::string_view kKittyDeleteAll = "\x1b_Ga=d,d=a,q=2\x1b\\";

namespace {

// The numbers of a CSI sequence's parameters, "63;1;4" -> {63, 1, 4}.
std::vector<int> parameters(std::string_view text)
{
    // An empty text gives {0}, and an empty field counts as 0, so "4;;7" gives {4, 0, 7}. A
    // character other than a digit or ';' gives an empty list, so callers must check the size
    // before they index.
    std::vector<int> out;
    int value = 0;
    bool digits = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            // The cap keeps a long run of digits from overflowing the int.
            value = std::min(value * 10 + (c - '0'), 1000000);
            digits = true;
        } else if (c == ';') {
            out.push_back(digits ? value : 0);
            value = 0;
            digits = false;
        } else {
            return {};
        }
    }
    out.push_back(digits ? value : 0);
    return out;
}

}  // namespace

// Keeps no state between calls: it parses from the first byte each time, so a caller with a
// partial answer calls again with more bytes appended. The loop ends at the device attributes or
// at a sequence that is cut off.
GraphicsAnswer read_graphics_answer(std::string_view answer)
{
    GraphicsAnswer a;
    bool kitty = false, sixel = false;
    size_t i = 0;
    while (i < answer.size()) {
        if (answer.compare(i, 3, "\x1b_G") == 0) {
            // An APC answer, up to its string terminator.
            size_t end = answer.find("\x1b\\", i);
            // i still points at the start of the unfinished sequence, so its bytes go to `other`
            // after the loop.
            if (end == std::string_view::npos)
                break;
            std::string_view body = answer.substr(i + 3, end - i - 3);
            // The first comparison must stay first: it proves that body has the 5 characters
            // without which substr(5, 2) would throw. A reply that is not OK is skipped as well
            // and does not reach `other`.
            if (body.substr(0, 5) == "i=31;" && body.substr(5, 2) == "OK")
                kitty = true;
            i = end + 2;
            continue;
        }
        if (answer.compare(i, 2, "\x1b[") == 0) {
            size_t end = i + 2;
            while (end < answer.size() && ((answer[end] >= '0' && answer[end] <= '9') ||
                                           answer[end] == ';' || answer[end] == '?'))
                ++end;
            if (end == answer.size())
                break;  // not all of it came yet
            std::string_view params = answer.substr(i + 2, end - i - 2);
            const char final = answer[end];
            if (final == 'c' && !params.empty() && params[0] == '?') {
                std::vector<int> p = parameters(params.substr(1));
                // The first parameter is the terminal's class, not a feature, so the search starts
                // at the second: "?63;1;4c" has sixel, "?4c" has not. The min keeps the start
                // within an empty list.
                sixel = std::find(p.begin() + std::min<size_t>(1, p.size()), p.end(), 4) != p.end();
                a.complete = true;
                i = end + 1;
                break;
            }
            if (final == 'S' && !params.empty() && params[0] == '?') {
                // XTSMGRAPHICS: "?1;0;N" holds N colour registers.
                std::vector<int> p = parameters(params.substr(1));
                // The 0 in the middle reports success; after any other status the default of 256
                // stays. A terminal with 1024 registers is held to 256.
                if (p.size() == 3 && p[0] == 1 && p[1] == 0 && p[2] > 1)
                    a.colours = std::min(p[2], 256);
                i = end + 1;
                continue;
            }
            if (final == 't') {
                std::vector<int> p = parameters(params);
                // The height comes before the width: "4;600;800t" is a text area 800 wide and 600
                // high.
                if (p.size() == 3 && p[0] == 4 && p[1] > 0 && p[2] > 0) {
                    a.height = p[1];
                    a.width = p[2];
                }
                i = end + 1;
                continue;
            }
            // Some other sequence: a key typed meanwhile.
            a.other.append(answer.substr(i, end + 1 - i));
            i = end + 1;
            continue;
        }
        a.other += answer[i++];
    }
    // What the loop left unread: keys typed after the attributes, or the beginning of a sequence
    // still on its way.
    a.other.append(answer.substr(std::min(i, answer.size())));
    // Kitty wins where a terminal has both. Without the attributes the choice stays None, even if
    // the kitty reply was seen.
    if (a.complete)
        a.graphics = kitty ? Graphics::Kitty : sixel ? Graphics::Sixel : Graphics::None;
    return a;
}

GraphicsAnswer ask_graphics(int in_fd, int out_fd, int timeout_ms)
{
    for (size_t done = 0; done < kGraphicsQuery.size();) {
        ssize_t w = ::write(out_fd, kGraphicsQuery.data() + done, kGraphicsQuery.size() - done);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return {};
        done += size_t(w);
    }
    using Clock = std::chrono::steady_clock;
    // One fixed deadline for the whole answer: interrupted calls and replies that come in small
    // pieces do not extend it.
    const auto until = Clock::now() + std::chrono::milliseconds(timeout_ms);
    std::string got;
    for (;;) {
        // The whole buffer is parsed again after each read, since a sequence may be split between
        // two reads.
        GraphicsAnswer a = read_graphics_answer(got);
        if (a.complete)
            return a;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0 || got.size() > 4096) {
            // Without a complete answer all the bytes received are handed back, recognised replies
            // included, in place of what the parser had sorted out.
            a.other = got;
            return a;
        }
        pollfd p{in_fd, POLLIN, 0};
        // left is above 0 here; a negative timeout would make poll wait without limit.
        int n = ::poll(&p, 1, int(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || !(p.revents & POLLIN)) {
            a.other = got;
            return a;
        }
        char buf[256];
        ssize_t r = ::read(in_fd, buf, sizeof buf);
        if (r < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (r <= 0) {
            a.other = got;
            return a;
        }
        got.append(buf, size_t(r));
    }
}

// width and height must be positive, or no source pixel would lie under an output pixel and the
// mean would divide by zero.
std::vector<uint32_t> fit_pixels(const uint32_t *pixels, int width, int height, int max_w,
                                 int max_h, uint32_t background, int &out_w, int &out_h)
{
    out_w = width;
    out_h = height;
    if (out_w > max_w) {
        out_w = max_w;
        out_h = int((long(height) * max_w + width / 2) / width);
    }
    // Tests the height already scaled, but computes from the original sizes so that rounding does
    // not add up. 100x400 into 50x50 first gives 50x200, then 13x50.
    if (out_h > max_h) {
        out_h = max_h;
        out_w = int((long(width) * max_h + height / 2) / height);
    }
    // A very thin picture may round to 0: 1000x1 at a width of 100 gives height 0, raised to 1
    // here.
    out_w = std::clamp(out_w, 1, std::max(width, 1));
    out_h = std::clamp(out_h, 1, std::max(height, 1));
    std::vector<uint32_t> out(size_t(out_w) * size_t(out_h));
    for (int oy = 0; oy < out_h; ++oy) {
        // Neighbouring ranges meet without gap or overlap: 5 source rows on 2 output rows give 0-1
        // and 2-4.
        const int y0 = int(long(oy) * height / out_h);
        const int y1 = std::max(int(long(oy + 1) * height / out_h), y0 + 1);
        for (int ox = 0; ox < out_w; ++ox) {
            const int x0 = int(long(ox) * width / out_w);
            const int x1 = std::max(int(long(ox + 1) * width / out_w), x0 + 1);
            unsigned long r = 0, g = 0, b = 0, n = 0;
            for (int y = y0; y < y1 && y < height; ++y)
                for (int x = x0; x < x1 && x < width; ++x) {
                    uint32_t p = pixels[size_t(y) * size_t(width) + size_t(x)];
                    // Only alpha 0 counts as transparent; a partly transparent pixel enters the
                    // mean with its full colour, and the result is opaque.
                    if ((p >> 24) == 0)
                        p = background;
                    r += (p >> 16) & 0xFF;
                    g += (p >> 8) & 0xFF;
                    b += p & 0xFF;
                    ++n;
                }
            out[size_t(oy) * size_t(out_w) + size_t(ox)] =
                0xFF000000u | uint32_t((r / n) << 16 | (g / n) << 8 | (b / n));
        }
    }
    return out;
}

namespace {

// libsixel's write callback: priv is the string passed to sixel_output_new, and each piece of
// output is added at its end.
int append_output(char *data, int size, void *priv)
{
    static_cast<std::string *>(priv)->append(data, size_t(size));
    return size;
}

std::string sixel_sequence(const std::vector<uint32_t> &pixels, int width, int height, int colours)
{
    std::vector<unsigned char> rgb(pixels.size() * 3);
    for (size_t k = 0; k < pixels.size(); ++k) {
        rgb[3 * k] = (pixels[k] >> 16) & 0xFF;
        rgb[3 * k + 1] = (pixels[k] >> 8) & 0xFF;
        rgb[3 * k + 2] = pixels[k] & 0xFF;
    }
    std::string out;
    sixel_output_t *output = nullptr;
    sixel_dither_t *dither = nullptr;
    // The chain stops at the first failure. Both pointers start as null, so the cleanup below
    // releases just what was created.
    bool ok = SIXEL_SUCCEEDED(sixel_output_new(&output, append_output, &out, nullptr)) &&
              SIXEL_SUCCEEDED(sixel_dither_new(&dither, colours, nullptr)) &&
              SIXEL_SUCCEEDED(sixel_dither_initialize(dither, rgb.data(), width, height,
                                                      SIXEL_PIXELFORMAT_RGB888, SIXEL_LARGE_AUTO,
                                                      SIXEL_REP_AUTO, SIXEL_QUALITY_AUTO)) &&
              SIXEL_SUCCEEDED(sixel_encode(rgb.data(), width, height, 3, dither, output));
    if (dither)
        sixel_dither_unref(dither);
    if (output)
        sixel_output_unref(output);
    // A failed encoding may have written part of an image, which is dropped.
    return ok ? out : std::string();
}

// Raw RGBA in base64, in chunks of at most 4096 bytes as the protocol asks;
// C=1 leaves the cursor where it was, q=2 asks for no answer.
std::string kitty_sequence(const std::vector<uint32_t> &pixels, int width, int height)
{
    std::string raw;
    raw.reserve(pixels.size() * 4);
    for (uint32_t p : pixels) {
        raw += char((p >> 16) & 0xFF);
        raw += char((p >> 8) & 0xFF);
        raw += char(p & 0xFF);
        raw += char(p >> 24);
    }
    // Encoded as a whole and then cut: 4096 is a multiple of 4, so no chunk ends inside a base64
    // group.
    const std::string b64 = base64(raw);
    std::string out;
    constexpr size_t kChunk = 4096;
    for (size_t at = 0; at < b64.size(); at += kChunk) {
        const bool last = at + kChunk >= b64.size();
        out += "\x1b_G";
        // Format and size go with the first chunk alone; later ones carry just m, where 1
        // announces more and 0 ends the picture.
        if (at == 0)
            out += "a=T,f=32,s=" + std::to_string(width) + ",v=" + std::to_string(height) +
                   ",C=1,q=2,";
        out += last ? "m=0;" : "m=1;";
        out.append(b64, at, kChunk);
        out += "\x1b\\";
    }
    return out;
}

}  // namespace

std::string picture_sequence(Graphics graphics, const std::vector<uint32_t> &pixels, int width,
                             int height, int colours)
{
    // The encoders rely on width * height matching the pixels they are given. The product is taken
    // in size_t, so it does not overflow an int.
    if (pixels.empty() || width <= 0 || height <= 0 || pixels.size() != size_t(width) * height)
        return {};
    switch (graphics) {
    case Graphics::Sixel:
        return sixel_sequence(pixels, width, height, std::clamp(colours, 2, 256));
    case Graphics::Kitty:
        return kitty_sequence(pixels, width, height);
    case Graphics::None:
        break;
    }
    return {};
}

}  // namespace win16::tty
