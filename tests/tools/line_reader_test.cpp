// The index files' stream reader cuts the lines as the whole-file cutters
// do, whatever falls on the edges of its buffer, and refuses what no title
// holds.
#include "title_index.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;
using quorvel::index::Line;

fs::path write_file(const std::string &name, const std::string &bytes)
{
    fs::path p =
        fs::temp_directory_path() / ("line_reader_test_" + std::to_string(getpid()) + name);
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
}

void expect_same_lines(const std::string &bytes, bool text)
{
    fs::path p = write_file("same", bytes);
    quorvel::index::LineReader reader(p, text);
    std::vector<Line> want =
        text ? quorvel::index::text_lines(bytes) : quorvel::index::binary_lines(bytes);
    size_t i = 0;
    for (Line line; reader.next(line); ++i) {
        ASSERT_LT(i, want.size());
        EXPECT_EQ(line.number, want[i].number);
        ASSERT_EQ(line.text, want[i].text) << "line " << i + 1;
        EXPECT_EQ(line.end, want[i].end) << "line " << i + 1;
    }
    EXPECT_TRUE(reader.ok()) << reader.failed();
    EXPECT_EQ(i, want.size());
    if (text) {
        size_t z = bytes.find('\x1A');
        EXPECT_EQ(reader.ctrl_z(), z != std::string::npos);
        if (z != std::string::npos) {
            EXPECT_EQ(reader.only_line_ends_after(),
                      bytes.find_first_not_of("\r\n\x1A", z) == std::string::npos);
        }
    }
    fs::remove(p);
}

// Lines of every length around the buffer's 64 KB, with CR LF, lone LF,
// lone CR, 0x1A and NUL bytes, in both modes.
TEST(LineReader, CutsAsTheWholeFileDoesAcrossItsBuffer)
{
    std::mt19937 random(7);
    const size_t lengths[] = {0, 1, 2, 100, 65535, 65536, 65537, 131071, 200000};
    for (size_t round = 0; round < 12; ++round) {
        std::string bytes;
        for (int n = 0; n < 6; ++n) {
            size_t length = lengths[random() % std::size(lengths)];
            for (size_t i = 0; i < length; ++i)
                bytes += char('a' + random() % 26);
            const std::string ends[] = {"\r\n", "\n", "\r", "", std::string(1, '\0'), "\x1A"};
            // 0x1A only now and then, as it ends a text.
            bytes += ends[random() % (n == 5 ? 6 : 5)];
        }
        if (round % 3 == 0)
            bytes += round % 2 ? "\x1A\r\n\x1A" : "\x1Atail\r\n";
        SCOPED_TRACE(round);
        expect_same_lines(bytes, false);
        expect_same_lines(bytes, true);
    }
}

TEST(LineReader, ALineLongerThanAnyTitlesStopsTheReading)
{
    fs::path p =
        write_file("long", "short\r\n" + std::string(quorvel::index::kMaxLineBytes + 1, 'x'));
    quorvel::index::LineReader reader(p, false);
    Line line;
    ASSERT_TRUE(reader.next(line));
    EXPECT_EQ(line.text, "short");
    EXPECT_FALSE(reader.next(line));
    EXPECT_EQ(reader.failed(),
              "cannot be read on: line 2 is longer than 16 MB, which no title's "
              "line is");
    EXPECT_FALSE(reader.refused());
    fs::remove(p);
}

}  // namespace
