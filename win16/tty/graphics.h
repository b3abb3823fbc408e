// Pictures at their own pixels, in terminals that can show pixels: what the
// terminal says it can do, and the sequences that show a picture there.
#pragma once

#include <win16/base64.h>
#include <win16/tty.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace win16::tty {

using Graphics = TerminalGraphics;

using win16::base64;

// What a terminal answered to `kGraphicsQuery`.
struct GraphicsAnswer {
    bool complete = false;  // its answer to the device attributes came
    Graphics graphics = Graphics::None;
    int width = 0, height = 0;  // its text area in pixels, 0 when not said
    int colours = 256;          // the sixel colour registers it has (XTSMGRAPHICS)
    std::string other;          // bytes that were no part of an answer (keys typed meanwhile)
};

// Asks, in this order, whether the kitty graphics protocol is there (a query
// that a terminal without it ignores), the text area's size in pixels, how
// many colours a sixel image may have, and the primary device attributes, which every terminal
// answers last: its answer ends the wait.  Sixel is there where the attributes hold 4.
extern const std::string_view kGraphicsQuery;

// Reads `answer` (what came back so far) as the terminal's reply to
// kGraphicsQuery.
GraphicsAnswer read_graphics_answer(std::string_view answer);

// Writes the query to `out_fd` and reads the answer from `in_fd` for at most
// `timeout_ms`; a terminal that never answers gives no graphics.
GraphicsAnswer ask_graphics(int in_fd, int out_fd, int timeout_ms);

// The picture (0xAARRGGBB, top row first) scaled down to fit `max_w` x
// `max_h` pixels, its aspect kept, and never enlarged; the mean of the
// pixels under each, transparent ones showing `background`.
std::vector<uint32_t> fit_pixels(const uint32_t *pixels, int width, int height, int max_w,
                                 int max_h, uint32_t background, int &out_w, int &out_h);

// The sequence that shows the picture at the cursor: a sixel image
// (through libsixel, in at most `colours` colours) or the kitty protocol's
// raw RGBA pixels, which leave the cursor where it was.  Empty when the
// picture cannot be encoded.
std::string picture_sequence(Graphics graphics, const std::vector<uint32_t> &pixels, int width,
                             int height, int colours);

// The kitty protocol's sequence that takes every picture off the screen.
extern const std::string_view kKittyDeleteAll;

}  // namespace win16::tty
