// mktitle: draws the sample title's pictures.
//
//   mktitle DRAWINGS OUTPUT_FOLDER
//
// Reads the drawings file (one picture a line: FILE FORMAT | LABEL |
// DRAWING) and writes each picture as the bitmap file it names, in the
// output folder; the title's illustration lines name those files, and
// `quorvel build` copies them to the disc.  A drawing it cannot make stops
// it with the line named.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <optional>

#include <win16/cp1252.h>

#include "title_source.h"

namespace fs = std::filesystem;

namespace {

using quorvel::source::fail;
using quorvel::source::number;
using quorvel::source::split;
using quorvel::source::trim;

// ---- text ----------------------------------------------------------------

// UTF-8 to the Windows 1252 bytes that a label is drawn from, by the layer's
// own table.
std::string to_ansi(const std::string &utf8, const std::string &where)
{
    std::optional<std::string> ansi = win16::cp1252::from_utf8(utf8);
    if (!ansi) {
        // The dereference below counts on fail not returning: the optional is empty here.
        fail(where, "a character of the label has no place in Windows 1252");
    }
    return *ansi;
}

// A title as the map files hold it: "{82}" or "{83}" at its start becomes

// ---- pictures ------------------------------------------------------------

constexpr int kWidth = 320, kHeight = 240;

struct Colour {
    const char *name;
    uint8_t r, g, b;
};

// The order matters, since a pixel holds an index into this table. Index 0 is the blank canvas and
// the shaded backdrop, 1 the label and 11 the frame. Sixteen entries are as many as a 4-bit pixel
// can name.
const Colour kPalette[16] = {
    {"white", 255, 255, 255},     {"black", 0, 0, 0},           {"flesh", 242, 200, 160},
    {"pink", 232, 154, 160},      {"red", 200, 50, 50},         {"darkred", 128, 24, 24},
    {"blue", 60, 100, 200},       {"lightblue", 160, 200, 240}, {"yellow", 240, 210, 80},
    {"green", 80, 160, 80},       {"brown", 140, 90, 40},       {"grey", 144, 144, 144},
    {"lightgrey", 216, 216, 216}, {"purple", 128, 80, 160},     {"orange", 232, 136, 60},
    {"cream", 255, 244, 220},
};

// A 5 x 7 font for labels: rows top first, bit 4 the leftmost column.
struct Glyph {
    char ch;
    uint8_t rows[7];
};

// Capitals, digits and a little punctuation; a character without an entry is drawn as a blank of
// the usual width.
const Glyph kFont[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},
    {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}},
    {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}},
    {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {',', {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08}},
    {'\'', {0x0C, 0x04, 0x08, 0x00, 0x00, 0x00, 0x00}},
    {'&', {0x0C, 0x12, 0x14, 0x08, 0x15, 0x12, 0x0D}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'(', {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}},
    {')', {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08}},
};

// A picture of palette indexes.  The 24-bit bitmaps add a shaded backdrop.
struct Canvas {
    // Row by row from the top, one palette index a pixel; it starts as all 0, which is white.
    std::vector<uint8_t> px = std::vector<uint8_t>(kWidth * kHeight, 0);

    // The one place where pixels are written: every shape ends here, so shapes may run off the
    // canvas and are clipped rather than writing outside px.
    void dot(int x, int y, int c)
    {
        if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) {
            px[y * kWidth + x] = static_cast<uint8_t>(c);
        }
    }
    // The corners may come in either order and both are included: x from 10 to 12 fills three
    // columns.
    void rect(int x0, int y0, int x1, int y1, int c)
    {
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y) {
            for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) {
                dot(x, y, c);
            }
        }
    }
    // Tests each point of the bounding box against the ellipse equation. The radii must be at
    // least 1, or the division is by zero; draw sees to that.
    void ellipse(int cx, int cy, int rx, int ry, int c, bool ring)
    {
        for (int y = -ry; y <= ry; ++y) {
            for (int x = -rx; x <= rx; ++x) {
                double d = double(x) * x / (double(rx) * rx) + double(y) * y / (double(ry) * ry);
                // A ring leaves out what lies within a second ellipse, 2 pixels smaller each way.
                // With radii of 10, the point 9 right of the centre gives 81/64 and is drawn,
                // while 8 gives exactly 1 and is not. A radius of 2 or less has no room for a
                // hole, so the value 2.0 makes the ring solid.
                double inner = (rx > 2 && ry > 2) ? double(x) * x / (double(rx - 2) * (rx - 2)) +
                                                        double(y) * y / (double(ry - 2) * (ry - 2))
                                                  : 2.0;
                if (d <= 1.0 && (!ring || inner > 1.0)) {
                    dot(cx + x, cy + y, c);
                }
            }
        }
    }
    void line(int x0, int y0, int x1, int y1, int w, int c)
    {
        // One step for each pixel of the longer axis, so that the line has no gaps.
        int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= steps; ++i) {
            // A line of no length has no steps to divide by and leaves a single square of the
            // brush.
            int x = steps ? x0 + (x1 - x0) * i / steps : x0;
            int y = steps ? y0 + (y1 - y0) * i / steps : y0;
            // A square brush of w pixels; an even width has its extra pixel to the right and
            // below. Width 2 covers x to x + 1, width 3 covers x - 1 to x + 1.
            rect(x - (w - 1) / 2, y - (w - 1) / 2, x + w / 2, y + w / 2, c);
        }
    }
    // Even-odd fill, sampled at pixel centres.
    void polygon(const std::vector<std::pair<int, int>> &pts, int c)
    {
        for (int y = 0; y < kHeight; ++y) {
            // The corners are whole numbers, so a scan line at a half never passes through one and
            // each crossing is counted once.
            double sy = y + 0.5;
            std::vector<double> xs;
            for (size_t i = 0; i < pts.size(); ++i) {
                auto [ax, ay] = pts[i];
                auto [bx, by] = pts[(i + 1) % pts.size()];
                // True when the edge has its ends on opposite sides of the scan line. A level edge
                // never does, which also keeps by - ay below from being zero.
                if ((ay <= sy) != (by <= sy)) {
                    xs.push_back(ax + (sy - ay) * (bx - ax) / double(by - ay));
                }
            }
            std::sort(xs.begin(), xs.end());
            // The sorted crossings pair up as entry and exit. The exit column is left out:
            // crossings at 10 and 20 fill 10 to 19, where rect would fill 20 as well.
            for (size_t i = 0; i + 1 < xs.size(); i += 2) {
                for (int x = int(xs[i] + 0.5); x < int(xs[i + 1] + 0.5); ++x) {
                    dot(x, y, c);
                }
            }
        }
    }
    // Labels are set in capitals; accented letters lose their accents.
    void text(int x, int y, const std::string &ansi, int c)
    {
        // One character for each code from 0xC0 to 0xFF, so its length must stay 64. The 'x', 's'
        // and '/' in it have no glyph and come out blank.
        static const char kFold[] =
            "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsAAAAAAACEEEEIIIIDNOOOOO/OUUUUYTY";
        for (unsigned char ch : ansi) {
            // The loop variable is unsigned so that codes from 0x80 up stay positive, for the
            // table index and for toupper alike.
            char up = ch >= 0xC0 ? kFold[ch - 0xC0] : static_cast<char>(std::toupper(ch));
            // 0x92 is the curly apostrophe of Windows 1252, drawn with the straight one's glyph.
            if (ch == 0x92) {
                up = '\'';
            }
            for (const Glyph &g : kFont) {
                if (g.ch == up) {
                    for (int r = 0; r < 7; ++r) {
                        for (int col = 0; col < 5; ++col) {
                            if (g.rows[r] & (0x10 >> col)) {
                                dot(x + col, y + r, c);
                            }
                        }
                    }
                }
            }
            // Five columns and one of space, whether a glyph was found or not; draw_pictures
            // centres the label by the same 6.
            x += 6;
        }
    }
};

// The name must match exactly, case included; the index returned is what the canvas stores.
int colour_of(const std::string &name, const std::string &where)
{
    for (int i = 0; i < 16; ++i) {
        if (name == kPalette[i].name) {
            return i;
        }
    }
    fail(where, "unknown colour \"" + name + "\"");
}

// Carries out the commands of one drawing, parted by ';', in the order given, so a later shape
// covers an earlier one. Each is a letter and its operands: E a filled ellipse, O a ring, R a
// filled box, B its outline, L a line, P a polygon, T a text.
void draw(Canvas &cv, const std::string &shapes, const std::string &where)
{
    for (const std::string &cmd : split(shapes, ';')) {
        std::istringstream in(cmd);
        std::string op;
        in >> op;
        // Takes the sign off before number checks the size, so values from -9999 to 9999 pass and
        // a shape can begin left of or above the canvas.
        auto num = [&]() {
            std::string s;
            in >> s;
            bool neg = !s.empty() && s[0] == '-';
            return (neg ? -1 : 1) * number(neg ? s.substr(1) : s, 0, 9999, where);
        };
        auto col = [&]() {
            std::string s;
            in >> s;
            return colour_of(s, where);
        };
        if (op == "E" || op == "O") {
            // The numbers are read in declarations because those run from left to right; as
            // arguments of one call their order would be unspecified. The colour, read last, is
            // the only read left inside the call.
            int cx = num(), cy = num(), rx = num(), ry = num();
            cv.ellipse(cx, cy, std::max(rx, 1), std::max(ry, 1), col(), op == "O");
        } else if (op == "R" || op == "B") {
            int x0 = num(), y0 = num(), x1 = num(), y1 = num(), c = col();
            if (op == "R") {
                cv.rect(x0, y0, x1, y1, c);
            } else {
                cv.line(x0, y0, x1, y0, 2, c), cv.line(x1, y0, x1, y1, 2, c);
                cv.line(x1, y1, x0, y1, 2, c), cv.line(x0, y1, x0, y0, 2, c);
            }
        } else if (op == "L") {
            int x0 = num(), y0 = num(), x1 = num(), y1 = num(), w = num();
            cv.line(x0, y0, x1, y1, std::max(w, 1), col());
        } else if (op == "P") {
            // The colour comes first here, as the points run on to the end of the command. They
            // are read without num, and so without its handling of a minus sign.
            int c = col();
            std::vector<std::pair<int, int>> pts;
            std::string sx, sy;
            while (in >> sx >> sy) {
                pts.emplace_back(number(sx, 0, 9999, where), number(sy, 0, 9999, where));
            }
            if (pts.size() < 3) {
                fail(where, "a polygon needs three points");
            }
            cv.polygon(pts, c);
        } else if (op == "T") {
            int x = num(), y = num(), c = col();
            std::string rest;
            // Takes the rest of the command, spaces within it included; trim drops the space that
            // follows the colour.
            std::getline(in, rest);
            cv.text(x, y, to_ansi(trim(rest), where), c);
        } else {
            fail(where, "unknown shape \"" + op + "\"");
        }
    }
}

// Low byte first, whatever the host's byte order: 0x1234 is written as 34 12.
void put16(std::string &s, unsigned v)
{
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string &s, uint32_t v)
{
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

// A Windows 3.x bitmap file: BITMAPFILEHEADER, BITMAPINFOHEADER, palette,
// rows bottom first.  `bits` 4 or 8 (indexed, `rle` for RLE8) or 24.
std::string bmp(const Canvas &cv, int bits, bool rle)
{
    // The pixel data is built first, because the headers hold its length and a run-length coded
    // picture has none known beforehand.
    std::string data;
    if (bits == 24) {
        for (int y = kHeight - 1; y >= 0; --y) {
            for (int x = 0; x < kWidth; ++x) {
                int c = cv.px[y * kWidth + x];
                const Colour &p = kPalette[c];
                uint8_t r = p.r, g = p.g, b = p.b;
                // At y = 120 the backdrop is 235, 243, 255. A shape drawn in white is index 0 too
                // and takes the same shade.
                if (c == 0) {  // backdrop: white fading to pale blue downwards
                    r = static_cast<uint8_t>(255 - y * 40 / kHeight);
                    g = static_cast<uint8_t>(255 - y * 25 / kHeight);
                }
                data += static_cast<char>(b), data += static_cast<char>(g),
                    data += static_cast<char>(r);
            }
            // Rows must fill whole groups of 4 bytes. The total can stand for the row, since the
            // rows before it are already padded; 320 pixels make 960 bytes and need nothing.
            while (data.size() % 4) {
                data += '\0';
            }
        }
    } else if (rle) {
        for (int y = kHeight - 1; y >= 0; --y) {
            for (int x = 0; x < kWidth;) {
                // Each pair is a count and an index. The count is one byte, hence the limit of
                // 255: a row of 320 equal pixels becomes runs of 255 and 65. It is never 0, which
                // would start an escape code, and a run stops at the end of its row.
                int run = 1;
                uint8_t v = cv.px[y * kWidth + x];
                while (x + run < kWidth && run < 255 && cv.px[y * kWidth + x + run] == v) {
                    ++run;
                }
                data += static_cast<char>(run), data += static_cast<char>(v);
                x += run;
            }
            data += '\0', data += '\0';  // end of line
        }
        data[data.size() - 1] = '\1';  // the last end of line is the end of the bitmap
    } else {
        for (int y = kHeight - 1; y >= 0; --y) {
            size_t start = data.size();
            for (int x = 0; x < kWidth; x += 8 / bits) {
                uint8_t v = cv.px[y * kWidth + x];
                if (bits == 4) {
                    // Two pixels share a byte, the left one in the high half. Reading x + 1 stays
                    // within the row because kWidth is even.
                    v = static_cast<uint8_t>((v << 4) | cv.px[y * kWidth + x + 1]);
                }
                data += static_cast<char>(v);
            }
            while ((data.size() - start) % 4) {
                data += '\0';
            }
        }
    }
    // The table has an entry for every value a pixel can hold, which puts the pixel data at byte
    // 118 for 4 bits, 1078 for 8 and 54 for 24, where there is no table.
    int colours = bits == 24 ? 0 : (1 << bits);
    uint32_t offset = 14 + 40 + colours * 4;
    std::string f = "BM";
    put32(f, offset + static_cast<uint32_t>(data.size()));
    put32(f, 0);
    put32(f, offset);
    put32(f, 40);
    put32(f, kWidth);
    // A positive height says that the bottom row comes first, as the loops above write them.
    put32(f, kHeight);
    put16(f, 1);
    put16(f, bits);
    put32(f, rle ? 1 : 0);  // BI_RGB or BI_RLE8
    put32(f, static_cast<uint32_t>(data.size()));
    put32(f, 2835), put32(f, 2835);  // 72 dots per inch
    put32(f, colours ? 16 : 0);      // colours used
    put32(f, 0);
    for (int i = 0; i < colours; ++i) {
        // The remainder keeps the lookup inside the palette when an 8-bit table goes past 16;
        // those entries are written as black. They must still be written, as offset counts them.
        const Colour &p = kPalette[i % 16];
        bool used = i < 16;
        f += static_cast<char>(used ? p.b : 0), f += static_cast<char>(used ? p.g : 0);
        f += static_cast<char>(used ? p.r : 0), f += '\0';
    }
    return f + data;
}

void draw_pictures(const fs::path &drawings, const fs::path &out)
{
    for (const auto &[where, line] : quorvel::source::records(drawings)) {
        // One picture for each record; where names the record in any message. A picture is written
        // as soon as it is drawn, so those before a failing line stay in the output folder.
        auto f = split(line, '|');
        if (f.size() != 3) {
            fail(where, "a picture needs FILE FORMAT | LABEL | DRAWING");
        }
        std::istringstream head(f[0]);
        std::string file, format;
        head >> file >> format;
        // rle8 is an 8-bit format too and is told apart only when the file is written. A missing
        // format gives 0 and is refused with the unknown ones.
        int bits = format == "4bit"                       ? 4
                   : format == "8bit" || format == "rle8" ? 8
                   : format == "24bit"                    ? 24
                                                          : 0;
        if (file.empty() || bits == 0) {
            fail(where, "unknown bitmap format \"" + format + "\"");
        }
        Canvas cv;
        draw(cv, f[2], where);
        // Converted before it is measured: in Windows 1252 a character is one byte, while an
        // accented letter in UTF-8 would count twice and shift the label. Five letters start at
        // (320 - 30) / 2 = 145.
        std::string label = to_ansi(f[1], where);
        // The label and then the frame go on after the drawing, so that no shape covers them.
        cv.text((kWidth - static_cast<int>(label.size()) * 6) / 2, 6, label, 1);
        cv.line(1, 1, kWidth - 2, 1, 2, 11), cv.line(kWidth - 2, 1, kWidth - 2, kHeight - 2, 2, 11);
        cv.line(kWidth - 2, kHeight - 2, 1, kHeight - 2, 2, 11),
            cv.line(1, kHeight - 2, 1, 1, 2, 11);
        quorvel::source::write_file(out / file, bmp(cv, bits, format == "rle8"));
    }
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "usage: mktitle DRAWINGS OUTPUT_FOLDER\n";
        // Status 2 is for a wrong command line, 1 for drawings that could not be made.
        return 2;
    }
    try {
        draw_pictures(argv[1], argv[2]);
    } catch (const std::exception &e) {
        std::cerr << "mktitle: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
