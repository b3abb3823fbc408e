// The runtime's streams: text and binary modes, line reads, rewind, the
// journal of opens, and the faults of the open, read and rewind.
#include <win16/dos.h>
#include <win16/faults.h>
#include <win16/journal.h>

#include "disc.h"
#include "streams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace crt = win16::crt;
namespace faults = win16::faults;

namespace {

// One journalled open. The defaulted comparison covers path, mode and outcome, so a whole vector
// of these can be checked with one EXPECT_EQ, order included.
struct Open {
    std::string path, mode;
    bool ok;
    bool operator==(const Open &) const = default;
};

class OpenRecorder : public win16::Journal {
public:
    // The views are copied into strings, so a record stays valid after the call that reported it
    // has returned.
    void file_open(std::string_view dos_path, std::string_view mode, bool ok) override
    {
        opens.push_back({std::string(dos_path), std::string(mode), ok});
    }
    std::vector<Open> opens;
};

// Gives each test a host folder as drive E: and an empty memory drive M:, so that the same bytes
// can be read through both kinds of drive.
class Streams : public testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp makes gtest skip the test body, so no test runs on drives that
        // are not mounted.
        ASSERT_TRUE(win16::dos::mount('E', disc.root()));
        ASSERT_TRUE(win16::dos::mount_memory('M'));
    }
    void TearDown() override
    {
        // Faults, journal and mounts are set through free functions and outlive the fixture. A
        // fault that no call used up, or a journal still set, would otherwise reach the next test.
        faults::heal();
        win16::set_journal(nullptr);
        win16::dos::unmount_all();
    }

    // Every line that fgets gives with size n, until it returns NULL, of a
    // file on the disc E: or the memory drive M:.
    std::vector<std::string> lines(std::string_view bytes, const char *mode, int n,
                                   char drive = 'E')
    {
        if (drive == 'M')
            EXPECT_TRUE(win16::dos::put_file('M', "FILE.TXT", bytes));
        else
            disc.write("FILE.TXT", bytes);
        crt::Stream *fp = crt::fopen((std::string(1, drive) + ":\\FILE.TXT").c_str(), mode);
        // EXPECT and not ASSERT, since ASSERT needs a function that returns void. That is why the
        // loop and the block after it test fp again.
        EXPECT_NE(fp, nullptr);
        std::vector<std::string> got;
        // The buffer has exactly the n bytes that fgets is told of. The fill of '#' would show up
        // in a line if the terminator were not written.
        std::string buf(static_cast<size_t>(n), '#');
        while (fp && crt::fgets(buf.data(), n, fp)) {
            got.emplace_back(buf.c_str());
        }
        if (fp) {
            // NULL from fgets can mean the end or an error; these two checks establish that it was
            // the end.
            EXPECT_TRUE(crt::feof(fp));
            EXPECT_FALSE(crt::ferror(fp));
            crt::fclose(fp);
        }
        return got;
    }

    // Destroyed after TearDown has run, so the drives are unmounted before the folder behind E: is
    // deleted.
    ScratchDisc disc;
};

using Lines = std::vector<std::string>;

// One file read to its end. n is the size given to fgets, terminator included, so no expected
// piece is longer than n - 1 characters.
struct ModeCase {
    const char *what;
    std::string bytes;
    const char *mode;
    int n;
    Lines expected;
};

// 65535 bytes, so the byte that follows is the last of the first 64K block and the one after it
// opens the second: in kBlock + "\r\n" the CR and the LF fall into different blocks. It must stay
// defined ahead of kModes, which is initialised from it.
const std::string kBlock(64 * 1024 - 1, 'x');  // one byte short of the read block

// In text mode CR LF becomes one LF before it is counted against the size: "a\r\n" with n = 2
// gives "a" and then "\n", each filling the one free byte. Only the CR directly before an LF goes,
// so "\r\r\n" keeps its first CR. Literals are split after \x1A because a hex escape would also
// take in following letters such as "ef" or "a" as digits.
const ModeCase kModes[] = {
    {"CR LF as stored", "a\r\nb\r\n", "rb", 1024, {"a\r\n", "b\r\n"}},
    {"CR LF as LF", "a\r\nb\r\n", "rt", 1024, {"a\n", "b\n"}},
    {"r reads as text", "a\r\nb\r\n", "r", 1024, {"a\n", "b\n"}},
    {"lone CR kept", "a\rb\r\r\n", "rt", 1024, {"a\rb\r\n"}},
    {"CR at the end", "a\r", "rt", 1024, {"a\r"}},
    {"LF alone", "a\nb\n", "rt", 1024, {"a\n", "b\n"}},
    {"0x1A ends text",
     "ab\r\ncd\x1A"
     "ef\r\n",
     "rt",
     1024,
     {"ab\n", "cd"}},
    {"0x1A first",
     "\x1A"
     "ab\r\n",
     "rt",
     1024,
     {}},
    {"0x1A after CR", "ab\r\x1A\n", "rt", 1024, {"ab\r"}},
    {"0x1A is a byte in binary",
     "ab\x1A"
     "cd\r\n",
     "rb",
     1024,
     {"ab\x1A"
      "cd\r\n"}},
    {"last line without newline", "a\r\nlast", "rb", 1024, {"a\r\n", "last"}},
    {"empty file", "", "rb", 1024, {}},
    {"long line in pieces", "abcdefg\n", "rb", 4, {"abc", "def", "g\n"}},
    {"n=2", "ab\n", "rb", 2, {"a", "b", "\n"}},
    {"CR LF split by the size", "ab\r\n", "rt", 3, {"ab", "\n"}},
    {"CR LF as one byte of room", "a\r\n", "rt", 2, {"a", "\n"}},
    {"CR LF across read blocks", kBlock + "\r\ny\r\n", "rt", 70000, {kBlock + "\n", "y\n"}},
    {"0x1A at a block start",
     kBlock + "z\x1A"
              "after",
     "rt",
     70000,
     {kBlock + "z"}},
    {"line across read blocks", kBlock + "zz\n", "rb", 70000, {kBlock + "zz\n"}},
};

// Lines as a short text for a failure message: the long ones abridged.
std::string shown(const Lines &ls)
{
    std::string out;
    for (const std::string &l : ls) {
        // A line over 24 bytes is shown by its length and last four bytes, which is enough to see
        // a wrong line end without printing 64K of 'x'.
        out += l.size() > 24 ? "[" + std::to_string(l.size()) + " bytes ending " +
                                   testing::PrintToString(l.substr(l.size() - 4)) + "]"
                             : testing::PrintToString(l);
        out += ' ';
    }
    return out;
}

TEST_F(Streams, ModesAndLineReads)
{
    for (char drive : {'E', 'M'}) {
        for (const ModeCase &c : kModes) {
            Lines got = lines(c.bytes, c.mode, c.n, drive);
            // Compared inside EXPECT_TRUE so that gtest does not print both vectors in full;
            // shown() supplies the abridged text.
            EXPECT_TRUE(got == c.expected) << drive << ": " << c.what << ": got " << shown(got)
                                           << "expected " << shown(c.expected);
        }
    }
}

// A file of many lines of every length, read through the block boundaries,
// comes out whole in both modes.
TEST_F(Streams, LargeFileArrivesWhole)
{
    std::string bytes, as_text;
    // Lengths cycle through 0 to 250 letters, so line ends fall at many different offsets. 300000
    // bytes reach into a fifth 64K block.
    for (int i = 0; bytes.size() < 300000; ++i) {
        std::string line = std::to_string(i) + "," + std::string(static_cast<size_t>(i % 251), 'k');
        bytes += line + "\r\n";
        as_text += line + "\n";
    }
    for (char drive : {'E', 'M'}) {
        // The longest line is 257 bytes (four digits, a comma, 250 letters, CR LF): 1024 takes any
        // line whole, 200 cuts the longer ones and 7 cuts nearly all. As the pieces differ by
        // size, only their concatenation is compared.
        for (int n : {1024, 200, 7}) {
            std::string joined;
            for (const std::string &l : lines(bytes, "rb", n, drive)) {
                joined += l;
            }
            EXPECT_TRUE(joined == bytes) << drive << ": rb, size " << n;
            joined.clear();
            for (const std::string &l : lines(bytes, "rt", n, drive)) {
                joined += l;
            }
            EXPECT_TRUE(joined == as_text) << drive << ": rt, size " << n;
        }
    }
}

TEST_F(Streams, EndOfFileLeavesTheBufferAlone)
{
    disc.write("ONE.TXT", "x\n");
    crt::Stream *fp = crt::fopen("E:\\ONE.TXT", "rb");
    ASSERT_NE(fp, nullptr);
    char buf[8];
    ASSERT_NE(crt::fgets(buf, sizeof(buf), fp), nullptr);
    // Reading the last line does not set the end flag; only the next read, which finds nothing,
    // does.
    EXPECT_FALSE(crt::feof(fp));
    std::memcpy(buf, "kept", 5);
    EXPECT_EQ(crt::fgets(buf, sizeof(buf), fp), nullptr);
    EXPECT_STREQ(buf, "kept");
    EXPECT_TRUE(crt::feof(fp));
    EXPECT_EQ(crt::fgetc(fp), -1);
    // A size of 1 has room for the terminator only.
    EXPECT_EQ(crt::fgets(buf, 1, fp), buf);
    EXPECT_STREQ(buf, "");
    // A size of 0 leaves no room even for the terminator, so the result is NULL.
    EXPECT_EQ(crt::fgets(buf, 0, fp), nullptr);
    EXPECT_EQ(crt::fclose(fp), 0);
}

TEST_F(Streams, FgetcFollowsTheMode)
{
    disc.write("C.TXT",
               "a\r\nb\rc\x1A"
               "d");
    for (auto [mode, expected] :
         {std::pair{"rt", std::string("a\nb\rc")}, std::pair{"rb", std::string("a\r\nb\rc\x1A"
                                                                               "d")}}) {
        crt::Stream *fp = crt::fopen("E:\\C.TXT", mode);
        ASSERT_NE(fp, nullptr);
        std::string got;
        // c is an int so that -1 stays distinct from every byte value.
        for (int c; (c = crt::fgetc(fp)) != -1;) {
            got += static_cast<char>(c);
        }
        EXPECT_EQ(got, expected) << mode;
        crt::fclose(fp);
    }
}

// The next line of `fp` (size 200, as the map readers read), or "(none)".
std::string next_line(crt::Stream *fp)
{
    // "(none)" stands for the end as well as for an error, so callers that care check feof and
    // ferror themselves.
    char buf[200];
    return crt::fgets(buf, sizeof(buf), fp) ? buf : "(none)";
}

TEST_F(Streams, RewindStartsOver)
{
    disc.write("MAP", "zero\r\none\r\ntwo\x1Atail");
    crt::Stream *fp = crt::fopen("E:\\map", "rt");
    ASSERT_NE(fp, nullptr);
    // Text mode stops at the 0x1A at offset 14, before "tail".
    while (next_line(fp) != "(none)") {
    }
    EXPECT_TRUE(crt::feof(fp));
    ASSERT_EQ(crt::fseek(fp, 0, SEEK_SET), 0);
    EXPECT_FALSE(crt::feof(fp));
    EXPECT_EQ(next_line(fp), "zero\n");

    // A place from the start and the end itself can be sought, and told in
    // the file's own bytes (CR LF counts two); nothing relative.
    EXPECT_EQ(crt::ftell(fp), 6);
    // Refused although the offset is 0 and would move nothing.
    EXPECT_EQ(crt::fseek(fp, 0, SEEK_CUR), -1);
    EXPECT_EQ(crt::fseek(fp, -1, SEEK_END), -1);
    EXPECT_EQ(crt::fseek(fp, -1, SEEK_SET), -1);
    EXPECT_EQ(crt::ftell(fp), 6) << "a refused seek keeps the place";
    ASSERT_EQ(crt::fseek(fp, 0, SEEK_END), 0);
    // 6 + 5 + 3 + 1 + 4 bytes: the end is that of the stored file, past the 0x1A where text
    // reading stops.
    EXPECT_EQ(crt::ftell(fp), 19);
    EXPECT_EQ(next_line(fp), "(none)");
    ASSERT_EQ(crt::fseek(fp, 6, SEEK_SET), 0);
    EXPECT_EQ(next_line(fp), "one\n");
    // The seek itself succeeds beyond the 19 bytes; only the read after it reports the end.
    ASSERT_EQ(crt::fseek(fp, 99, SEEK_SET), 0);
    EXPECT_EQ(next_line(fp), "(none)") << "past the end reads as the end";

    crt::rewind(fp);
    EXPECT_EQ(next_line(fp), "zero\n");
    crt::fclose(fp);
}

TEST_F(Streams, RewindFaultFailsOnceAndKeepsThePlace)
{
    disc.write("MAP", "zero\r\none\r\ntwo\r\n");
    crt::Stream *fp = crt::fopen("E:\\MAP", "rt");
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(next_line(fp), "zero\n");
    faults::fail_next_rewind();
    EXPECT_EQ(crt::fseek(fp, 0, SEEK_SET), -1);
    // The failed seek moved nothing, so reading goes on with the second line; the fault is then
    // used up and the next seek works.
    EXPECT_EQ(next_line(fp), "one\n");
    EXPECT_EQ(crt::fseek(fp, 0, SEEK_SET), 0);
    EXPECT_EQ(next_line(fp), "zero\n");
    // It fails any other seek as well.
    faults::fail_next_rewind();
    EXPECT_EQ(crt::fseek(fp, 0, SEEK_END), -1);
    EXPECT_EQ(next_line(fp), "one\n");
    crt::fclose(fp);
}

TEST_F(Streams, ReadFaultAfterNLines)
{
    disc.write("LNK", "a\r\nb\r\nc\r\nd\r\n");
    // Armed by path before the open. With 2, the lines "a" and "b" arrive and the third read
    // fails.
    faults::fail_read("E:\\LNK", 2);
    crt::Stream *fp = crt::fopen("E:\\LNK", "rb");
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(next_line(fp), "a\r\n");
    EXPECT_EQ(next_line(fp), "b\r\n");
    EXPECT_EQ(next_line(fp), "(none)");
    // The failure must appear as an error and not as the end, or a file cut short would pass for a
    // complete one. Unlike the rewind fault, it lasts: the next read fails too.
    EXPECT_TRUE(crt::ferror(fp));
    EXPECT_FALSE(crt::feof(fp));
    EXPECT_EQ(next_line(fp), "(none)");
    crt::fclose(fp);
}

TEST_F(Streams, JournalOfOpensAndTheOpenFault)
{
    disc.write("INDEX/NTXT.LNK", "x\r\n");
    OpenRecorder rec;
    win16::set_journal(&rec);
    faults::fail_open("E:\\INDEX\\NGLS.LNK");
    // The file does exist, so its failed open below can only come from the fault, whereas mapfile
    // is absent and G: is not mounted.
    disc.write("INDEX/NGLS.LNK", "y\r\n");

    crt::Stream *fp = crt::fopen("e:\\index\\NTXT.lnk", "rb");
    EXPECT_NE(fp, nullptr);
    crt::fclose(fp);
    EXPECT_EQ(crt::fopen("E:\\INDEX\\mapfile", "rt"), nullptr);
    EXPECT_EQ(crt::fopen("E:\\INDEX\\NGLS.LNK", "rb"), nullptr);
    EXPECT_EQ(crt::fopen("G:\\INDEX\\NTXT.LNK", "rb"), nullptr);
    EXPECT_EQ(crt::fopen("E:\\INDEX", "rb"), nullptr);  // a folder is not a file

    // Failed opens are recorded too, and paths appear as the caller spelt them, not as the disc
    // has them.
    const std::vector<Open> expected = {
        {"e:\\index\\NTXT.lnk", "rb", true},  {"E:\\INDEX\\mapfile", "rt", false},
        {"E:\\INDEX\\NGLS.LNK", "rb", false}, {"G:\\INDEX\\NTXT.LNK", "rb", false},
        {"E:\\INDEX", "rb", false},
    };
    EXPECT_EQ(rec.opens, expected);
}

// Nothing can be written through the runtime, and a refused mode leaves the
// file as it was.
TEST_F(Streams, WriteModesAreRefused)
{
    std::filesystem::path host = disc.write("KEEP.TXT", "data\r\n");
    OpenRecorder rec;
    win16::set_journal(&rec);
    for (const char *mode : {"w", "wb", "wt", "a", "ab", "r+", "rb+", "r+b", "w+", "x", "", "rw"}) {
        EXPECT_EQ(crt::fopen("E:\\KEEP.TXT", mode), nullptr) << mode;
        // ASSERT, because back() on an empty vector is undefined.
        ASSERT_FALSE(rec.opens.empty());
        EXPECT_EQ(rec.opens.back(), (Open{"E:\\KEEP.TXT", mode, false}));
    }
    // Still the six bytes of "data\r\n", read from the host's side: no refused mode truncated the
    // file.
    EXPECT_EQ(std::filesystem::file_size(host), 6u);
    EXPECT_EQ(crt::fopen(nullptr, "rb"), nullptr);
    EXPECT_EQ(crt::fopen("E:\\KEEP.TXT", nullptr), nullptr);
    EXPECT_EQ(crt::fclose(nullptr), -1);
}

// A memory drive's files are found as a disc's are, read and rewound the
// same, and go with the drive.
TEST_F(Streams, MemoryDriveFindsAndReadsItsFiles)
{
    // Neither the case of the drive letter nor that of the name matters, and the folder INDEX need
    // not be made first. In the table, ".." at the root stays at the root.
    ASSERT_TRUE(win16::dos::put_file('m', "INDEX\\MapFile", "zero\r\none\r\n"));
    struct Case {
        const char *path;
        bool found;
    } table[] = {
        {"M:\\INDEX\\MAPFILE", true},
        {"m:\\index\\mapfile", true},
        {"M:/index/mapfile", true},
        {"M:\\INDEX\\..\\INDEX\\.\\mapfile", true},
        {"M:\\..\\INDEX\\mapfile", true},
        {"M:\\MAPFILE", false},
        {"M:\\INDEX", false},
        {"N:\\INDEX\\MAPFILE", false},
    };
    for (const Case &c : table) {
        crt::Stream *fp = crt::fopen(c.path, "rt");
        EXPECT_EQ(fp != nullptr, c.found) << c.path;
        if (fp) {
            EXPECT_EQ(next_line(fp), "zero\n") << c.path;
            crt::fclose(fp);
        }
    }

    crt::Stream *fp = crt::fopen("M:\\INDEX\\MAPFILE", "rt");
    ASSERT_NE(fp, nullptr);
    // Replaces the file under an open stream. That stream keeps the old contents even across a
    // rewind, and only a new open sees "new".
    ASSERT_TRUE(win16::dos::put_file('M', "index\\mapfile", "new\r\n"));
    EXPECT_EQ(next_line(fp), "zero\n") << "an open stream keeps what it opened";
    EXPECT_EQ(next_line(fp), "one\n");
    crt::rewind(fp);
    EXPECT_EQ(next_line(fp), "zero\n");
    faults::fail_next_rewind();
    EXPECT_EQ(crt::fseek(fp, 0, SEEK_SET), -1);
    EXPECT_EQ(crt::fclose(fp), 0);
    fp = crt::fopen("M:\\INDEX\\MAPFILE", "rt");
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(next_line(fp), "new\n") << "the file was replaced";
    crt::fclose(fp);

    EXPECT_FALSE(win16::dos::put_file('E', "X", "disc")) << "E: is a folder";
    // Mounting over a letter in use replaces the drive. Nothing was written to the disc in this
    // test, so a file found here could only be left over from the memory drive.
    ASSERT_TRUE(win16::dos::mount('M', disc.root()));
    EXPECT_EQ(crt::fopen("M:\\INDEX\\MAPFILE", "rt"), nullptr) << "a folder replaced it";
    EXPECT_FALSE(win16::dos::put_file('M', "X", "x"));
    ASSERT_TRUE(win16::dos::mount_memory('M'));
    EXPECT_EQ(crt::fopen("M:\\INDEX\\MAPFILE", "rt"), nullptr) << "a new memory drive is empty";
    EXPECT_FALSE(win16::dos::mount_memory('1'));
}

}  // namespace
