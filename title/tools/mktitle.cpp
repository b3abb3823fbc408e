// mktitle: writes the sample title's disc from its UTF-8 sources.
//
//   mktitle SOURCE_FOLDER DISC_FOLDER
//
// Reads articles.txt, illustrations.txt and glossary.txt and writes, in the
// disc's own formats (Windows ANSI bytes, CR LF line ends, keys in lower
// case, lines sorted by key as unsigned bytes):
//   INDEX/<x>txt.lnk, <x>img.lnk, <x>gls.lnk  for x = d m n r u
//   INDEX/mapfile, INDEX/imgtit.map
//   DP/<4 digits>/<7 digits>.bmp               one drawn bitmap per illustration
//   BOOK/pages.txt                             the book's own pages
// Anything the module's readers could not take (a line too long, a comma in
// a key, a title over its record, a character without a Windows ANSI byte)
// stops it with the source line named, so that a broken disc is never made.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kSystems = "dmnru";

struct SourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const std::string &where, const std::string &what)
{
    throw SourceError(where + ": " + what);
}

// ---- text -------------------------------------------------------------

// Code points of the bytes 0x80 to 0x9F of code page 1252 (0 where the
// code page leaves a byte undefined).
const char32_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

int ansi_byte(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        return static_cast<int>(cp);
    }
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] != 0 && kHigh[i] == cp) {
            return 0x80 + i;
        }
    }
    return -1;
}

std::string to_ansi(const std::string &utf8, const std::string &where)
{
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        auto b = static_cast<unsigned char>(utf8[i]);
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > utf8.size()) {
            fail(where, "malformed UTF-8");
        }
        char32_t cp = len == 1 ? b : b & (0x7F >> len);
        for (int k = 1; k < len; ++k) {
            auto c = static_cast<unsigned char>(utf8[i + k]);
            if ((c & 0xC0) != 0x80) {
                fail(where, "malformed UTF-8");
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        int byte = ansi_byte(cp);
        if (byte < 0 || byte < 0x20) {
            char hex[16];
            std::snprintf(hex, sizeof(hex), "U+%04X", static_cast<unsigned>(cp));
            fail(where, std::string("character ") + hex + " has no place on the disc");
        }
        out += static_cast<char>(byte);
        i += len;
    }
    return out;
}

// Lower case as the Windows ANSI character set has it.
unsigned char ansi_lower(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
        return c + 0x20;
    }
    switch (c) {
    case 0x8A:
        return 0x9A;
    case 0x8C:
        return 0x9C;
    case 0x8E:
        return 0x9E;
    case 0x9F:
        return 0xFF;
    default:
        return c;
    }
}

std::string trim(const std::string &s)
{
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) {
        return "";
    }
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

std::vector<std::string> split(const std::string &s, char sep)
{
    std::vector<std::string> parts;
    std::string cur;
    std::istringstream in(s);
    while (std::getline(in, cur, sep)) {
        parts.push_back(trim(cur));
    }
    if (!s.empty() && s.back() == sep) {
        parts.push_back("");
    }
    return parts;
}

// A source file's records: its lines that are neither blank nor comments,
// each with its place for messages.
std::vector<std::pair<std::string, std::string>> records(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw SourceError(file.string() + ": cannot be read");
    }
    std::vector<std::pair<std::string, std::string>> out;
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        std::string t = trim(line);
        if (!t.empty() && t[0] != '#') {
            out.emplace_back(file.filename().string() + ":" + std::to_string(n), t);
        }
    }
    return out;
}

// A title as the map files hold it: "{82}" or "{83}" at its start becomes
// that byte.
std::string title_text(const std::string &utf8, const std::string &where)
{
    std::string mark;
    std::string rest = utf8;
    if (rest.rfind("{82}", 0) == 0 || rest.rfind("{83}", 0) == 0) {
        mark = std::string(1, static_cast<char>(rest[2] == '2' ? 0x82 : 0x83));
        rest = rest.substr(4);
    }
    if (rest.empty()) {
        fail(where, "empty title");
    }
    return mark + to_ansi(rest, where);
}

std::string heading_of(const std::string &title)
{
    auto c = static_cast<unsigned char>(title[0]);
    return c == 0x82 || c == 0x83 ? title.substr(1) : title;
}

std::string key_text(const std::string &utf8, const std::string &where)
{
    std::string key = to_ansi(utf8, where);
    if (key.empty()) {
        fail(where, "empty keyword");
    }
    if (key.find(',') != std::string::npos) {
        fail(where, "keyword \"" + utf8 + "\" holds a comma");
    }
    for (char &c : key) {
        c = static_cast<char>(ansi_lower(static_cast<unsigned char>(c)));
    }
    return key;
}

std::string systems_of(const std::string &letters, const std::string &where)
{
    if (letters.empty()) {
        fail(where, "no body system");
    }
    for (char c : letters) {
        if (kSystems.find(c) == std::string::npos) {
            fail(where, std::string("unknown body system '") + c + "'");
        }
    }
    return letters;
}

int number_of(const std::string &s, int lo, int hi, const std::string &where)
{
    if (s.empty() || s.size() > 6 ||
        !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        fail(where, "\"" + s + "\" is not a number");
    }
    int v = std::stoi(s);
    if (v < lo || v > hi) {
        fail(where, s + " is out of range");
    }
    return v;
}

// ---- the disc's text files ---------------------------------------------

// Keys and their ids, in the order that the readers rely on: by key, bytes
// compared as unsigned values (std::string compares as memcmp does).
using LinkTable = std::map<std::string, std::vector<int>>;

void write_file(const fs::path &path, const std::string &bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
        throw SourceError(path.string() + ": cannot be written");
    }
}

std::string link_file(const LinkTable &table, bool ascending_ids, const std::string &name)
{
    std::string out;
    for (const auto &[key, ids0] : table) {
        std::vector<int> ids = ids0;
        if (ascending_ids) {
            std::sort(ids.begin(), ids.end());
            ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        }
        if (ids.size() > 500) {
            fail(name, "keyword \"" + key + "\" has more than 500 ids");
        }
        std::string line = key;
        for (int id : ids) {
            line += "," + std::to_string(id);
        }
        line += "\r\n";
        if (line.size() > 1023) {
            fail(name, "the line of \"" + key + "\" is longer than 1023 bytes");
        }
        out += line;
    }
    return out;
}

// ---- pictures ------------------------------------------------------------

constexpr int kWidth = 320, kHeight = 240;

struct Colour {
    const char *name;
    uint8_t r, g, b;
};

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
    std::vector<uint8_t> px = std::vector<uint8_t>(kWidth * kHeight, 0);

    void dot(int x, int y, int c)
    {
        if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) {
            px[y * kWidth + x] = static_cast<uint8_t>(c);
        }
    }
    void rect(int x0, int y0, int x1, int y1, int c)
    {
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y) {
            for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) {
                dot(x, y, c);
            }
        }
    }
    void ellipse(int cx, int cy, int rx, int ry, int c, bool ring)
    {
        for (int y = -ry; y <= ry; ++y) {
            for (int x = -rx; x <= rx; ++x) {
                double d = double(x) * x / (double(rx) * rx) + double(y) * y / (double(ry) * ry);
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
        int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= steps; ++i) {
            int x = steps ? x0 + (x1 - x0) * i / steps : x0;
            int y = steps ? y0 + (y1 - y0) * i / steps : y0;
            rect(x - (w - 1) / 2, y - (w - 1) / 2, x + w / 2, y + w / 2, c);
        }
    }
    // Even-odd fill, sampled at pixel centres.
    void polygon(const std::vector<std::pair<int, int>> &pts, int c)
    {
        for (int y = 0; y < kHeight; ++y) {
            double sy = y + 0.5;
            std::vector<double> xs;
            for (size_t i = 0; i < pts.size(); ++i) {
                auto [ax, ay] = pts[i];
                auto [bx, by] = pts[(i + 1) % pts.size()];
                if ((ay <= sy) != (by <= sy)) {
                    xs.push_back(ax + (sy - ay) * (bx - ax) / double(by - ay));
                }
            }
            std::sort(xs.begin(), xs.end());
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
        static const char kFold[] =
            "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsAAAAAAACEEEEIIIIDNOOOOO/OUUUUYTY";
        for (unsigned char ch : ansi) {
            char up = ch >= 0xC0 ? kFold[ch - 0xC0] : static_cast<char>(std::toupper(ch));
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
            x += 6;
        }
    }
};

int colour_of(const std::string &name, const std::string &where)
{
    for (int i = 0; i < 16; ++i) {
        if (name == kPalette[i].name) {
            return i;
        }
    }
    fail(where, "unknown colour \"" + name + "\"");
}

void draw(Canvas &cv, const std::string &shapes, const std::string &where)
{
    for (const std::string &cmd : split(shapes, ';')) {
        std::istringstream in(cmd);
        std::string op;
        in >> op;
        auto num = [&]() {
            std::string s;
            in >> s;
            bool neg = !s.empty() && s[0] == '-';
            return (neg ? -1 : 1) * number_of(neg ? s.substr(1) : s, 0, 9999, where);
        };
        auto col = [&]() {
            std::string s;
            in >> s;
            return colour_of(s, where);
        };
        if (op == "E" || op == "O") {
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
            int c = col();
            std::vector<std::pair<int, int>> pts;
            std::string sx, sy;
            while (in >> sx >> sy) {
                pts.emplace_back(number_of(sx, 0, 9999, where), number_of(sy, 0, 9999, where));
            }
            if (pts.size() < 3) {
                fail(where, "a polygon needs three points");
            }
            cv.polygon(pts, c);
        } else if (op == "T") {
            int x = num(), y = num(), c = col();
            std::string rest;
            std::getline(in, rest);
            cv.text(x, y, to_ansi(trim(rest), where), c);
        } else {
            fail(where, "unknown shape \"" + op + "\"");
        }
    }
}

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
    std::string data;
    if (bits == 24) {
        for (int y = kHeight - 1; y >= 0; --y) {
            for (int x = 0; x < kWidth; ++x) {
                int c = cv.px[y * kWidth + x];
                const Colour &p = kPalette[c];
                uint8_t r = p.r, g = p.g, b = p.b;
                if (c == 0) {  // backdrop: white fading to pale blue downwards
                    r = static_cast<uint8_t>(255 - y * 40 / kHeight);
                    g = static_cast<uint8_t>(255 - y * 25 / kHeight);
                }
                data += static_cast<char>(b), data += static_cast<char>(g),
                    data += static_cast<char>(r);
            }
            while (data.size() % 4) {
                data += '\0';
            }
        }
    } else if (rle) {
        for (int y = kHeight - 1; y >= 0; --y) {
            for (int x = 0; x < kWidth;) {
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
                    v = static_cast<uint8_t>((v << 4) | cv.px[y * kWidth + x + 1]);
                }
                data += static_cast<char>(v);
            }
            while ((data.size() - start) % 4) {
                data += '\0';
            }
        }
    }
    int colours = bits == 24 ? 0 : (1 << bits);
    uint32_t offset = 14 + 40 + colours * 4;
    std::string f = "BM";
    put32(f, offset + static_cast<uint32_t>(data.size()));
    put32(f, 0);
    put32(f, offset);
    put32(f, 40);
    put32(f, kWidth);
    put32(f, kHeight);
    put16(f, 1);
    put16(f, bits);
    put32(f, rle ? 1 : 0);  // BI_RGB or BI_RLE8
    put32(f, static_cast<uint32_t>(data.size()));
    put32(f, 2835), put32(f, 2835);  // 72 dots per inch
    put32(f, colours ? 16 : 0);      // colours used
    put32(f, 0);
    for (int i = 0; i < colours; ++i) {
        const Colour &p = kPalette[i % 16];
        bool used = i < 16;
        f += static_cast<char>(used ? p.b : 0), f += static_cast<char>(used ? p.g : 0);
        f += static_cast<char>(used ? p.r : 0), f += '\0';
    }
    return f + data;
}

std::string seven_digits(int id)
{
    char buf[16];
    std::snprintf(buf, sizeof(buf), "%07d", id);
    return buf;
}

// ---- the title -------------------------------------------------------------

struct Title {
    std::map<char, LinkTable> txt, img;
    std::map<char, std::map<std::string, std::string>> gls;  // key -> definition
    std::string mapfile, pages;
    std::map<int, std::string> images;  // id -> imgtit.map title
};

void read_articles(const fs::path &src, Title &t)
{
    std::set<int> pages_seen;
    std::map<int, std::string> pages;
    int id = 0;
    for (const auto &[where, line] : records(src / "articles.txt")) {
        auto f = split(line, '|');
        if (f.size() != 4) {
            fail(where, "an article needs SYSTEMS PAGE | TITLE | KEYWORDS | TEXT");
        }
        std::istringstream head(f[0]);
        std::string letters, page_s;
        head >> letters >> page_s;
        std::string systems = systems_of(letters, where);
        int page = number_of(page_s, 1, 32767, where);
        if (!pages_seen.insert(page).second) {
            fail(where, "page " + page_s + " is used twice");
        }
        std::string title = title_text(f[1], where);
        if (title.size() > 149) {
            fail(where, "the title is longer than 149 characters");
        }
        char code[16];
        std::snprintf(code, sizeof(code), "%c%03d", systems[0], id);
        std::string mapline = std::string(code) + "," + std::to_string(page) + "," + title;
        if (mapline.size() > 198) {
            fail(where, "the mapfile line is longer than 198 characters");
        }
        t.mapfile += mapline + "\r\n";
        for (const std::string &kw : split(f[2], ';')) {
            std::string key = key_text(kw, where);
            for (char s : systems) {
                t.txt[s][key].push_back(id);
            }
        }
        std::string text = to_ansi(f[3], where);
        if (text.empty()) {
            fail(where, "the page has no text");
        }
        pages[page] = std::to_string(page) + "," + heading_of(title) + "\r\n" + text + "\r\n\r\n";
        ++id;
    }
    for (const auto &[page, block] : pages) {
        t.pages += block;
    }
}

void read_illustrations(const fs::path &src, const fs::path &disc, Title &t)
{
    for (const auto &[where, line] : records(src / "illustrations.txt")) {
        auto f = split(line, '|');
        if (f.size() != 4) {
            fail(where, "an illustration needs SYSTEMS ID FORMAT | TITLE | KEYWORDS | DRAWING");
        }
        std::istringstream head(f[0]);
        std::string letters, id_s, format;
        head >> letters >> id_s >> format;
        std::string systems = systems_of(letters, where);
        int id = number_of(id_s, 0, 32767, where);
        std::string title = title_text(f[1], where);
        if (title.size() > 74) {
            fail(where, "the title is longer than 74 characters");
        }
        if (!t.images.emplace(id, title).second) {
            fail(where, "illustration " + id_s + " is there twice");
        }
        for (const std::string &kw : split(f[2], ';')) {
            std::string key = key_text(kw, where);
            for (char s : systems) {
                t.img[s][key].push_back(id);
            }
        }
        int bits = format == "4bit"                       ? 4
                   : format == "8bit" || format == "rle8" ? 8
                   : format == "24bit"                    ? 24
                                                          : 0;
        if (bits == 0) {
            fail(where, "unknown bitmap format \"" + format + "\"");
        }
        Canvas cv;
        draw(cv, f[3], where);
        std::string label = heading_of(title);
        cv.text((kWidth - static_cast<int>(label.size()) * 6) / 2, 6, label, 1);
        cv.line(1, 1, kWidth - 2, 1, 2, 11), cv.line(kWidth - 2, 1, kWidth - 2, kHeight - 2, 2, 11);
        cv.line(kWidth - 2, kHeight - 2, 1, kHeight - 2, 2, 11),
            cv.line(1, kHeight - 2, 1, 1, 2, 11);
        std::string name = seven_digits(id);
        write_file(disc / "DP" / name.substr(0, 4) / (name + ".bmp"),
                   bmp(cv, bits, format == "rle8"));
    }
}

void read_glossary(const fs::path &src, Title &t)
{
    for (const auto &[where, line] : records(src / "glossary.txt")) {
        auto f = split(line, '|');
        if (f.size() != 3) {
            fail(where, "a definition needs SYSTEMS | TERM | DEFINITION");
        }
        std::string systems = systems_of(f[0], where);
        std::string key = key_text(f[1], where);
        std::string definition = to_ansi(f[2], where);
        if (definition.empty()) {
            fail(where, "empty definition");
        }
        for (char s : systems) {
            if (!t.gls[s].emplace(key, definition).second) {
                fail(where, "term \"" + f[1] + "\" is defined twice");
            }
        }
    }
}

void write_title(const fs::path &src, const fs::path &disc)
{
    for (const char *sub : {"INDEX", "DP", "BOOK"}) {
        fs::remove_all(disc / sub);
    }
    Title t;
    read_articles(src, t);
    read_illustrations(src, disc, t);
    read_glossary(src, t);
    const fs::path index = disc / "INDEX";
    for (char s : kSystems) {
        std::string x(1, s);
        write_file(index / (x + "txt.lnk"), link_file(t.txt[s], false, x + "txt.lnk"));
        write_file(index / (x + "img.lnk"), link_file(t.img[s], true, x + "img.lnk"));
        std::string gls;
        for (const auto &[key, definition] : t.gls[s]) {
            std::string line = key + "," + definition + "\r\n";
            if (line.size() > 1023) {
                fail(x + "gls.lnk", "the line of \"" + key + "\" is longer than 1023 bytes");
            }
            gls += line;
        }
        write_file(index / (x + "gls.lnk"), gls);
    }
    write_file(index / "mapfile", t.mapfile);
    std::string imgtit;
    for (const auto &[id, title] : t.images) {
        imgtit += std::to_string(id) + "," + title + "\r\n";
    }
    write_file(index / "imgtit.map", imgtit);
    write_file(disc / "BOOK" / "pages.txt", t.pages);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "usage: mktitle SOURCE_FOLDER DISC_FOLDER\n";
        return 2;
    }
    try {
        write_title(argv[1], argv[2]);
    } catch (const std::exception &e) {
        std::cerr << "mktitle: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
