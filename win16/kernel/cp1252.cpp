// The Windows ANSI character set: its Unicode table and its case rules.
#include <win16/cp1252.h>

#include <array>

namespace win16::cp1252 {

namespace {

// 0x80-0x9F are the only bytes that differ from Latin-1.  The five bytes
// that the character set leaves undefined keep their own value, so that
// every byte survives a round trip through UTF-8.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98
};

// The bits combine: a cased letter carries kLetter with kUpper or kLower, while a letter without
// case carries kLetter alone.
enum : unsigned char { kUpper = 1, kLower = 2, kLetter = 4 };

struct CaseTables {
    std::array<unsigned char, 256> lower{};
    std::array<unsigned char, 256> upper{};
    std::array<unsigned char, 256> kind{};
};

// Each byte starts out mapped to itself with kind 0, so digits, punctuation and unpaired letters
// pass through both case conversions unchanged.
constexpr CaseTables make_case_tables()
{
    CaseTables t;
    for (int b = 0; b < 256; ++b) {
        t.lower[b] = t.upper[b] = static_cast<unsigned char>(b);
    }
    // Sets both directions of a pair at once, which keeps lower and upper inverse to each other
    // for paired letters.
    auto pair = [&t](int up, int low) {
        t.lower[up] = static_cast<unsigned char>(low);
        t.upper[low] = static_cast<unsigned char>(up);
        t.kind[up] = kUpper | kLetter;
        t.kind[low] = kLower | kLetter;
    };
    for (int b = 'A'; b <= 'Z'; ++b) {
        pair(b, b + 0x20);
    }
    // 0xD7 is the multiplication sign and 0xF7 the division sign; pairing them would make to_lower
    // turn one into the other.
    for (int b = 0xC0; b <= 0xDE; ++b) {
        if (b != 0xD7) {
            pair(b, b + 0x20);
        }
    }
    pair(0x8A, 0x9A);
    pair(0x8C, 0x9C);
    pair(0x8E, 0x9E);
    // The lower-case partner lies 0x60 higher here, not 0x10 as in the three pairs above or 0x20
    // as in the loops.
    pair(0x9F, 0xFF);
    // These three are lower case with no capital in the code page, so to_upper returns them as
    // they are.
    t.kind[0xDF] = kLower | kLetter;
    t.kind[0xB5] = kLower | kLetter;
    t.kind[0x83] = kLower | kLetter;
    t.kind[0xAA] = kLetter;
    t.kind[0xBA] = kLetter;
    return t;
}

constexpr CaseTables kCase = make_case_tables();

// Three bytes are enough, as to_unicode yields nothing above 0xFFFF. 0x20AC becomes E2 82 AC.
void append_utf8(std::string &out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// One UTF-8 sequence at `s[i]`; advances `i`.  Rejects stray continuation
// bytes, truncated and overlong sequences, surrogates and values past
// U+10FFFF.
std::optional<char32_t> decode_utf8(std::string_view s, size_t &i)
{
    auto byte = [&s](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra;
    char32_t cp;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, cp = b0 & 0x07, min = 0x10000;
    } else {
        return std::nullopt;
    }
    // The lead byte counts among those left, so a sequence with two continuation bytes needs at
    // least three here.
    if (s.size() - i <= static_cast<size_t>(extra)) {
        return std::nullopt;
    }
    for (int k = 1; k <= extra; ++k) {
        unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) {
            return std::nullopt;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // `min` catches overlong forms: C0 80 decodes to 0, below the 0x80 that two bytes must reach.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return std::nullopt;
    }
    i += extra + 1;
    return cp;
}

}  // namespace

char32_t to_unicode(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0) {
        return kHigh[byte - 0x80];
    }
    return byte;
}

// Returns -1 for a character outside the set. U+0080 is one, since byte 0x80 stands for U+20AC,
// whereas U+0081 is found in the table.
int from_unicode(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        return static_cast<int>(cp);
    }
    for (size_t k = 0; k < kHigh.size(); ++k) {
        if (kHigh[k] == cp) {
            return static_cast<int>(0x80 + k);
        }
    }
    return -1;
}

std::string to_utf8(std::string_view ansi)
{
    std::string out;
    out.reserve(ansi.size() + ansi.size() / 4);
    for (char c : ansi) {
        append_utf8(out, to_unicode(static_cast<unsigned char>(c)));
    }
    return out;
}

// Malformed input and a valid character that the set lacks fail alike: no partial text is
// returned, and `bad`, if given, receives the byte offset where the offending sequence starts. On
// success `bad` is left untouched.
std::optional<std::string> from_utf8(std::string_view utf8, size_t *bad)
{
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        size_t at = i;
        std::optional<char32_t> cp = decode_utf8(utf8, i);
        int b = cp ? from_unicode(*cp) : -1;
        if (b < 0) {
            if (bad) {
                *bad = at;
            }
            return std::nullopt;
        }
        out += static_cast<char>(b);
    }
    return out;
}

unsigned char to_lower(unsigned char byte)
{
    return kCase.lower[byte];
}

unsigned char to_upper(unsigned char byte)
{
    return kCase.upper[byte];
}

bool is_upper(unsigned char byte)
{
    return (kCase.kind[byte] & kUpper) != 0;
}

bool is_lower(unsigned char byte)
{
    return (kCase.kind[byte] & kLower) != 0;
}

bool is_alpha(unsigned char byte)
{
    return (kCase.kind[byte] & kLetter) != 0;
}

}  // namespace win16::cp1252
