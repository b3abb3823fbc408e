// Case mapping, comparison and copies of the ANSI string functions, and the
// runtime's 16-bit atoi.
#include <windows.h>

#include "streams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks case mapping, comparison, copying and number reading on ANSI strings, mostly by running
// tables of bytes or texts through the functions. The case tests go through two small helpers that
// wrap one byte in a terminated string, map it in place and return the result. They first check
// chosen pairs and caseless bytes, then sweep the whole set to make sure nothing else changes.
char lower_of(unsigned char b)
{
    char s[2] = {static_cast<char>(b), 0};
    AnsiLower(s);
    return s[0];
}

char upper_of(unsigned char b)
{
    char s[2] = {static_cast<char>(b), 0};
    AnsiUpper(s);
    return s[0];
}

struct CasePair {
    unsigned char upper, lower;
};

// The ends of each run and every pair outside the runs.
const CasePair kPairs[] = {
    {'A', 'a'},   {'Z', 'z'},   {0xC0, 0xE0}, {0xC9, 0xE9}, {0xD6, 0xF6}, {0xD8, 0xF8},
    {0xDE, 0xFE}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF},
};

// Bytes next to the letters, and the letters without a capital.
const unsigned char kCaseless[] = {'@',  '[',  '`',  '{',  '0',  '9',  ',',  ' ',  0x80,
                                   0x83, 0xAA, 0xB5, 0xBA, 0xBF, 0xD7, 0xDF, 0xF7, 0x7F};

TEST(AnsiCase, PairsMapBothWays)
{
    for (const CasePair &p : kPairs) {
        SCOPED_TRACE(testing::Message() << std::hex << int(p.upper));
        EXPECT_EQ(lower_of(p.upper), char(p.lower));
        EXPECT_EQ(upper_of(p.lower), char(p.upper));
        EXPECT_EQ(lower_of(p.lower), char(p.lower));
        EXPECT_EQ(upper_of(p.upper), char(p.upper));
        EXPECT_TRUE(IsCharUpper(char(p.upper)));
        EXPECT_TRUE(IsCharLower(char(p.lower)));
        EXPECT_TRUE(IsCharAlpha(char(p.upper)) && IsCharAlpha(char(p.lower)));
    }
}

TEST(AnsiCase, CaselessBytesStay)
{
    for (unsigned char b : kCaseless) {
        SCOPED_TRACE(testing::Message() << std::hex << int(b));
        EXPECT_EQ(lower_of(b), char(b));
        EXPECT_EQ(upper_of(b), char(b));
        EXPECT_FALSE(IsCharUpper(char(b)));
    }
    // 0xDF is a small letter without a capital, so it counts as lower case although AnsiUpper
    // leaves it alone.
    EXPECT_TRUE(IsCharLower(char(0xDF)));
    EXPECT_TRUE(IsCharAlpha(char(0xB5)));
    EXPECT_FALSE(IsCharAlpha('7'));
    // 0xD7 lies in the middle of the capitals from 0xC0 to 0xDE but is no letter.
    EXPECT_FALSE(IsCharAlpha(char(0xD7)));
}

// Over all 255 bytes: exactly the 60 capitals change, each into a small
// letter that maps back, and the two mappings agree with IsCharUpper/Lower.
TEST(AnsiCase, WholeCharacterSet)
{
    int lowered = 0, raised = 0;
    // Byte 0 is left out because it would be the terminator of the helpers' string.
    for (int b = 1; b < 256; ++b) {
        SCOPED_TRACE(testing::Message() << std::hex << b);
        unsigned char l = static_cast<unsigned char>(lower_of(static_cast<unsigned char>(b)));
        unsigned char u = static_cast<unsigned char>(upper_of(static_cast<unsigned char>(b)));
        if (l != b) {
            ++lowered;
            EXPECT_TRUE(IsCharUpper(char(b)));
            // Mapping back must give the starting byte, so no two capitals may share a small
            // letter.
            EXPECT_EQ(static_cast<unsigned char>(upper_of(l)), b);
        }
        if (u != b) {
            ++raised;
            EXPECT_TRUE(IsCharLower(char(b)));
            EXPECT_EQ(static_cast<unsigned char>(lower_of(u)), b);
        }
        EXPECT_FALSE(IsCharUpper(char(b)) && IsCharLower(char(b)));
    }
    // 26 letters A to Z, 30 from 0xC0 to 0xDE without 0xD7, and the four at 0x8A, 0x8C, 0x8E and
    // 0x9F make 60.
    EXPECT_EQ(lowered, 60);
    EXPECT_EQ(raised, 60);
}

TEST(AnsiCase, InPlaceUpToTheTerminator)
{
    // The "AB" behind the embedded terminator must stay in capitals. sizeof(s) - 1 is 10 bytes, so
    // the comparison below sees past that terminator.
    char s[] = "Heart\xC9X\0AB";
    EXPECT_EQ(AnsiLower(s), s);
    EXPECT_EQ(std::string(s, sizeof(s) - 1), std::string("heart\xE9x\0AB", 10));
    EXPECT_EQ(AnsiUpper(s), s);
    EXPECT_STREQ(s, "HEART\xC9X");
}

struct Compare {
    const char *a, *b;
    int exact;    // sign of lstrcmp
    int no_case;  // sign of lstrcmpi
};

// Capitals have lower byte values than their small letters, 'H' 0x48 against 'h' 0x68, so "Heart"
// sorts first until case is ignored. A string that is the beginning of another sorts before it.
const Compare kCompares[] = {
    {"heart", "heart", 0, 0},
    {"Heart", "heart", -1, 0},
    {"arm", "armpit", -1, -1},
    {"armpit", "arm", 1, 1},
    {"", "", 0, 0},
    {"", "a", -1, -1},
    {"\xE9", "z", 1, 1},  // bytes compare as unsigned values
    {"\xC9t\xC9", "\xE9T\xE9", -1, 0},
    {"b", "A", 1, 1},
};

// Reduces a comparison result to -1, 0 or 1, as only its sign is checked: -7 gives 0 - 1 = -1.
int sign(int v)
{
    return (v > 0) - (v < 0);
}

TEST(AnsiCompare, Table)
{
    for (const Compare &c : kCompares) {
        SCOPED_TRACE(testing::Message() << '"' << c.a << "\" vs \"" << c.b << '"');
        EXPECT_EQ(sign(lstrcmp(c.a, c.b)), c.exact);
        EXPECT_EQ(sign(lstrcmpi(c.a, c.b)), c.no_case);
    }
}

TEST(KernelStrings, CopyAppendMeasure)
{
    // Filled with 'x', so a copy that failed to write its terminator would run on visibly.
    char buf[32] = "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx";
    EXPECT_EQ(lstrcpy(buf, "E:\\INDEX\\"), buf);
    EXPECT_EQ(lstrcat(buf, "ntxt.lnk"), buf);
    EXPECT_STREQ(buf, "E:\\INDEX\\ntxt.lnk");
    // 9 characters of folder and 8 of file name.
    EXPECT_EQ(lstrlen(buf), 17);
    EXPECT_EQ(lstrlen(""), 0);
}

TEST(KernelStrings, NullPointersAreRefused)
{
    char buf[8] = "keep";
    // A null source gives a null result and leaves the target as it was, which the check for
    // "keep" confirms after both calls.
    EXPECT_EQ(lstrcpy(buf, NULL), nullptr);
    EXPECT_EQ(lstrcat(buf, NULL), nullptr);
    EXPECT_EQ(lstrcpy(NULL, "x"), nullptr);
    EXPECT_STREQ(buf, "keep");
    EXPECT_EQ(lstrlen(NULL), 0);
    EXPECT_EQ(AnsiLower(NULL), nullptr);
}

struct AtoiCase {
    const char *text;
    short value;
};

// The value wraps to 16 bits instead of stopping at a limit: 40000 - 65536 = -25536, and
// 123456789012 leaves 6676 after taking off multiples of 65536. The long row of nines is one less
// than a power of ten that 65536 divides, hence -1. One sign at most is read, directly before the
// digits, and reading ends at the first other character.
const AtoiCase kAtoi[] = {
    {"12", 12},
    {"  12", 12},
    {"\t 12", 12},
    {"\n12", 0},  // only blanks and tabs are skipped
    {"\r12", 0},
    {"+7", 7},
    {"-7", -7},
    {"+-7", 0},
    {"- 7", 0},
    {"x7", 0},
    {"7x", 7},
    {"12,345", 12},
    {"", 0},
    {"32767", 32767},
    {"32768", -32768},
    {"-32768", -32768},
    {"40000", -25536},
    {"65535", -1},
    {"65536", 0},
    {"123456789012", 6676},
    {"-123456789012", -6676},
    {"99999999999999999999999999999999999999999999999999", -1},
};

TEST(Atoi, SixteenBitConversion)
{
    for (const AtoiCase &c : kAtoi) {
        EXPECT_EQ(win16::crt::atoi(c.text), c.value) << '"' << c.text << '"';
    }
}

}  // namespace
