// The ANSI character set against Unicode and UTF-8.
#include <win16/cp1252.h>

#include <gtest/gtest.h>

#include <string>

namespace cp = win16::cp1252;

namespace {

// Checks the conversions between ANSI bytes, Unicode code points and UTF-8 in both directions. All
// 256 byte values, zero included, must come back unchanged; then one table pins single characters
// and another lists UTF-8 that has to be refused, with the place of the fault.
TEST(Cp1252, EveryByteSurvivesUtf8)
{
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    std::string utf8 = cp::to_utf8(all);
    std::optional<std::string> back = cp::from_utf8(utf8);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, all);
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(cp::from_unicode(cp::to_unicode(static_cast<unsigned char>(b))), b) << b;
    }
}

struct Known {
    unsigned char byte;
    char32_t cp;
    const char *utf8;
};

// 0x81 and 0x8D have no character assigned and map to the code point of the same number, which is
// what lets the round trip cover every byte.
const Known kKnown[] = {
    {'A', U'A', "A"},
    {0x80, U'\u20AC', "\xE2\x82\xAC"},
    {0x81, 0x81, "\xC2\x81"},
    {0x82, U'\u201A', "\xE2\x80\x9A"},
    {0x83, U'\u0192', "\xC6\x92"},
    {0x8D, 0x8D, "\xC2\x8D"},
    {0x9C, U'\u0153', "\xC5\x93"},
    {0x9F, U'\u0178', "\xC5\xB8"},
    {0xA0, 0xA0, "\xC2\xA0"},
    {0xE9, U'\u00E9', "\xC3\xA9"},
    {0xFF, 0xFF, "\xC3\xBF"},
};

TEST(Cp1252, KnownCharacters)
{
    for (const Known &k : kKnown) {
        SCOPED_TRACE(testing::Message() << std::hex << int(k.byte));
        EXPECT_EQ(cp::to_unicode(k.byte), k.cp);
        EXPECT_EQ(cp::to_utf8(std::string(1, char(k.byte))), k.utf8);
        EXPECT_EQ(cp::from_utf8(k.utf8), std::string(1, char(k.byte)));
    }
}

struct Bad {
    const char *what;
    const char *utf8;
    size_t offset;
};

// The offset is where the faulty sequence starts, not the byte that breaks it: E2 82 'x' goes
// wrong at its third byte yet reports 0.
const Bad kBad[] = {
    {"outside the set", "ab\xC4\x80", 2},  // U+0100
    {"truncated", "abc\xC3", 3},
    {"stray continuation", "\x80", 0},
    {"overlong", "x\xC0\x80", 1},
    {"surrogate", "\xED\xA0\x80", 0},
    {"past U+10FFFF", "\xF4\x90\x80\x80", 0},
    {"bad continuation", "\xE2\x82x", 0},
};

TEST(Cp1252, MalformedOrForeignUtf8IsRefused)
{
    for (const Bad &b : kBad) {
        // No case expects 999, so an offset left unwritten fails the check.
        size_t at = 999;
        EXPECT_FALSE(cp::from_utf8(b.utf8, &at)) << b.what;
        EXPECT_EQ(at, b.offset) << b.what;
    }
    EXPECT_EQ(cp::from_unicode(U'\u0100'), -1);
}

}  // namespace
