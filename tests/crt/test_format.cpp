// wsprintf as Windows 3.1 formats: 16-bit %d/%u/%x, 32-bit %l, and the
// 1024-byte output limit.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdarg>
#include <functional>
#include <string>

namespace {

// Runs wsprintf over a table of formats and checks both the text and the returned length, then the
// output limit and the va_list entry point. Each case carries its own call in a lambda, because a
// variadic argument list with its types cannot be stored as table data.
struct FormatCase {
    const char *what;
    std::function<INT(char *)> call;
    const char *expected;
};

// Typed constants, so that each argument is passed with the Windows type its case is about.
const INT kMinus5 = -5;
const WORD kAllOnes = 0xFFFF;
const LONG kMinus70000 = -70000;
const DWORD kBig = 4000000000u;

// Without l a number is cut to 16 bits: 70000 - 65536 = 4464, -5 as unsigned is 65536 - 5 = 65531,
// and 0xFFFF as signed is -1. Zero padding goes between sign and digits, and a minus flag cancels
// it. For %6.2s the precision first cuts "heart" to "he", then the width adds four blanks. An
// unknown type loses only its percent sign.
const FormatCase kFormats[] = {
    {"plain", [](char *b) { return wsprintf(b, "no fields"); }, "no fields"},
    {"%d", [](char *b) { return wsprintf(b, "%d", 42); }, "42"},
    {"%d negative", [](char *b) { return wsprintf(b, "%d", kMinus5); }, "-5"},
    {"%i", [](char *b) { return wsprintf(b, "%i", 7); }, "7"},
    {"%d of a WORD", [](char *b) { return wsprintf(b, "%d", kAllOnes); }, "-1"},
    {"%d keeps 16 bits", [](char *b) { return wsprintf(b, "%d", 70000); }, "4464"},
    {"%u of an INT", [](char *b) { return wsprintf(b, "%u", kMinus5); }, "65531"},
    {"%x", [](char *b) { return wsprintf(b, "%x", 0xBEEF); }, "beef"},
    {"%X", [](char *b) { return wsprintf(b, "%X", 0xBEEF); }, "BEEF"},
    {"%x of -1", [](char *b) { return wsprintf(b, "%x", -1); }, "ffff"},
    {"%#x", [](char *b) { return wsprintf(b, "%#x", 255); }, "0xff"},
    {"%ld", [](char *b) { return wsprintf(b, "%ld", kMinus70000); }, "-70000"},
    {"%li", [](char *b) { return wsprintf(b, "%li", kMinus70000); }, "-70000"},
    {"%lu", [](char *b) { return wsprintf(b, "%lu", kBig); }, "4000000000"},
    {"%lx", [](char *b) { return wsprintf(b, "%lx", DWORD(0xDEADBEEF)); }, "deadbeef"},
    {"%5d", [](char *b) { return wsprintf(b, "[%5d]", 42); }, "[   42]"},
    {"%-5d", [](char *b) { return wsprintf(b, "[%-5d]", 42); }, "[42   ]"},
    {"%05d", [](char *b) { return wsprintf(b, "[%05d]", kMinus5); }, "[-0005]"},
    {"%-05d", [](char *b) { return wsprintf(b, "[%-05d]", 42); }, "[42   ]"},
    {"%07ld", [](char *b) { return wsprintf(b, "%07ld", LONG(1234)); }, "0001234"},
    {"%2d too narrow", [](char *b) { return wsprintf(b, "%2d", 12345); }, "12345"},
    {"%s", [](char *b) { return wsprintf(b, "%s!", "heart"); }, "heart!"},
    {"%8s", [](char *b) { return wsprintf(b, "[%8s]", "heart"); }, "[   heart]"},
    {"%-8s", [](char *b) { return wsprintf(b, "[%-8s]", "heart"); }, "[heart   ]"},
    {"%.3s", [](char *b) { return wsprintf(b, "[%.3s]", "heart"); }, "[hea]"},
    {"%6.2s", [](char *b) { return wsprintf(b, "[%6.2s]", "heart"); }, "[    he]"},
    {"%s null", [](char *b) { return wsprintf(b, "%s", (const char *)NULL); }, "(null)"},
    {"%c", [](char *b) { return wsprintf(b, "%c%c", 'o', 'k'); }, "ok"},
    {"%-3c", [](char *b) { return wsprintf(b, "[%-3c]", 'x'); }, "[x  ]"},
    {"%%", [](char *b) { return wsprintf(b, "100%%"); }, "100%"},
    {"unknown type", [](char *b) { return wsprintf(b, "%y"); }, "y"},
    {"lone % at end", [](char *b) { return wsprintf(b, "50%"); }, "50"},
    {"bitmap path",
     [](char *b) { return wsprintf(b, "%s\\dp\\%s\\%s.bmp", "E:", "0012", "0012345"); },
     "E:\\dp\\0012\\0012345.bmp"},
    {"mixed", [](char *b) { return wsprintf(b, "%s (%d)", "Heart", 3); }, "Heart (3)"},
};

TEST(Wsprintf, Formats)
{
    for (const FormatCase &c : kFormats) {
        char buf[64];
        INT n = c.call(buf);
        EXPECT_STREQ(buf, c.expected) << c.what;
        // The result counts the characters without the terminator.
        EXPECT_EQ(n, INT(std::string(c.expected).size())) << c.what;
    }
}

// Windows stores at most 1024 bytes, its terminator included, whatever the
// arguments; a byte past that would be someone else's memory.
TEST(Wsprintf, OutputStopsAt1024Bytes)
{
    std::string big(3000, 'a');
    // The '#' filling makes a write at index 1024, the first byte past the limit, visible.
    std::string buf(2048, '#');
    INT n = wsprintf(buf.data(), "%s%s", big.c_str(), "tail");
    EXPECT_EQ(n, 1023);
    EXPECT_EQ(buf.find('\0'), 1023u);
    EXPECT_EQ(buf[1024], '#');
    EXPECT_EQ(buf.substr(0, 1023), std::string(1023, 'a'));

    // The width has more digits than a 64-bit integer can hold. It must still act as a very large
    // width that fills the output to the limit, not wrap to a small or negative one.
    n = wsprintf(buf.data(), "%99999999999999999999d|", 1);
    EXPECT_EQ(n, 1023);
    EXPECT_EQ(buf[1024], '#');
}

// Turns a variadic call into the va_list that wvsprintf takes.
INT through_va_list(char *out, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    INT n = wvsprintf(out, format, args);
    va_end(args);
    return n;
}

TEST(Wsprintf, VaListFormOfTheSameFormatter)
{
    char buf[64];
    // The 16-bit field stands before the 32-bit one, so the list has to advance correctly past %d
    // for %lx to read its value. 0x10000 does not fit in 16 bits and would print as 0 if it were
    // cut.
    EXPECT_EQ(through_va_list(buf, "%s=%d/%lx", "id", kMinus5, DWORD(0x10000)), 11);
    EXPECT_STREQ(buf, "id=-5/10000");
}

}  // namespace
