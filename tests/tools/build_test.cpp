// quorvel build: the sample's source gives, byte for byte, the index files
// that the sample title has always had, and a source with every awkward case
// gives a title that quorvel check finds clean and whose bytes are the ones
// the readers compare.
#include "build.h"
#include "check.h"
#include "fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class Build : public ::testing::Test {
protected:
    fs::path dir_ = fs::temp_directory_path() / ("quorvel_build_" + std::to_string(getpid()));
    void SetUp() override { fs::create_directories(dir_ / "src"); }
    void TearDown() override { fs::remove_all(dir_); }

    // No finding, or notes alone where `notes` allows them.
    void expect_clean(const fs::path &disc, bool notes = false)
    {
        quorvel::CheckReport report = quorvel::check_title(disc, "E:\\INDEX\\");
        for (const auto &f : report.findings) {
            if (!notes || f.level != quorvel::Finding::Note)
                ADD_FAILURE() << f.file << ":" << f.line << ": " << f.text;
        }
    }
};

TEST_F(Build, SampleSourceGivesTheSampleIndexByteForByte)
{
    std::ostringstream err;
    ASSERT_EQ(quorvel::build_title(SAMPLE_SOURCE, dir_ / "disc", SAMPLE_PICTURES, err, err), 0)
        << err.str();
    size_t files = 0;
    for (const auto &entry : fs::directory_iterator(SAMPLE_INDEX)) {
        if (entry.path().filename() == ".gitattributes")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        EXPECT_EQ(slurp(dir_ / "disc" / "INDEX" / entry.path().filename()), slurp(entry.path()));
        ++files;
    }
    EXPECT_EQ(files, 17u);
    expect_clean(dir_ / "disc");
}

// Accents, "&", the marks, a keyword of 500 articles, titles and a
// definition at their records' capacity.
TEST_F(Build, AwkwardSourceRoundTrip)
{
    std::string articles =
        "n 1 | {82}Éclair & Co | Éclair; heart & lungs; ÆSIR | Text.\n"
        "n 2 | {83}" +
        std::string(148, 't') + " | zz; key | Text.\n";
    for (int i = 3; i <= 500; ++i)
        articles += "n " + std::to_string(i) + " | Article | key | Text.\n";
    std::ofstream(dir_ / "src" / "articles.txt") << articles;
    std::ofstream(dir_ / "src" / "illustrations.txt")
        << "n 7 | " << std::string(74, 'i') << " | Éclair | a.bmp\n"
        << "n 3 | {82}Zürich & more | Éclair; key | a.bmp\n";
    std::ofstream(dir_ / "src" / "glossary.txt") << "n | Éclair | Ça va, & so on.\n"
                                                 << "n | key | " << std::string(1023, 'd') << "\n";
    std::ofstream(dir_ / "src" / "a.bmp", std::ios::binary) << tiny_bitmap();
    std::ostringstream err;
    ASSERT_EQ(quorvel::build_title(dir_ / "src", dir_ / "disc", dir_ / "src", err, err), 0)
        << err.str();

    const fs::path index = dir_ / "disc" / "INDEX";
    std::string key_ids;
    for (int i = 1; i < 500; ++i)
        key_ids += "," + std::to_string(i);
    // Keys lowered by the code page (Æ to æ, É to é) and sorted as unsigned
    // bytes: the accented ones after every ASCII key.
    EXPECT_EQ(slurp(index / "ntxt.lnk"), "heart & lungs,0\r\nkey" + key_ids +
                                             "\r\nzz,1\r\n\xE6sir,0\r\n\xE9"
                                             "clair,0\r\n");
    EXPECT_EQ(slurp(index / "nimg.lnk"),
              "key,3\r\n\xE9"
              "clair,3,7\r\n");
    EXPECT_EQ(slurp(index / "imgtit.map"),
              "3,\x82Z\xFCrich & more\r\n7," + std::string(74, 'i') + "\r\n");
    EXPECT_NE(slurp(index / "mapfile")
                  .find("n000,1,\x82\xC9"
                        "clair & Co\r\nn001,2,\x83" +
                        std::string(148, 't') + "\r\nn002,3,Article\r\n"),
              std::string::npos);
    EXPECT_EQ(slurp(index / "ngls.lnk"), "key," + std::string(1023, 'd') +
                                             "\r\n\xE9"
                                             "clair,\xC7"
                                             "a va, & so on.\r\n");
    EXPECT_EQ(slurp(dir_ / "disc" / "dp" / "0000" / "0000007.bmp"), tiny_bitmap());
    // The line of 500 ids and that of the longest definition are longer than
    // the readers' buffers, which they read on: worth a note, no more.
    expect_clean(dir_ / "disc", true);
}

}  // namespace

namespace {

// What a title maker reads: a byte-order mark that an editor put before a
// first-line comment is no fault, a record that no keyword reaches is
// warned of at its line (and still written), and a build says what it
// wrote.
TEST_F(Build, TellsWhatItWroteAndWhatNoOneReaches)
{
    std::ofstream(dir_ / "src" / "articles.txt", std::ios::binary)
        << "\xEF\xBB\xBF# the articles\n"
        << "nd 1 | Heart | heart; Pulse | Text.\n"
        << "n 2 | Hidden | | Text.\n";
    std::ofstream(dir_ / "src" / "illustrations.txt", std::ios::binary)
        << "\xEF\xBB\xBFn 3 | Picture | | a.bmp\n";
    std::ofstream(dir_ / "src" / "glossary.txt") << "n | heart | A pump.\n";
    std::ofstream(dir_ / "src" / "a.bmp", std::ios::binary) << tiny_bitmap();
    std::ostringstream err, out;
    ASSERT_EQ(quorvel::build_title(dir_ / "src", dir_ / "disc", dir_ / "src", err, out), 0)
        << err.str();
    const std::string src = (dir_ / "src").string();
    EXPECT_EQ(err.str(), src +
                             "/articles.txt:3: warning: no keyword leads to article 1 (page 2), "
                             "which no lookup can show\n" +
                             src +
                             "/illustrations.txt:1: warning: no keyword leads to "
                             "illustration 3, which no lookup can show\n");
    // Two keys in each of two body systems.
    EXPECT_EQ(out.str(),
              "quorvel: " + (dir_ / "disc").string() +
                  " written: 4 keys, 2 articles, 1 illustration, 1 definition, 1 bitmap\n");
    EXPECT_EQ(slurp(dir_ / "disc" / "INDEX" / "mapfile"), "n000,1,Heart\r\nn001,2,Hidden\r\n");
    EXPECT_EQ(slurp(dir_ / "disc" / "INDEX" / "dtxt.lnk"), "heart,0\r\npulse,0\r\n");
}

}  // namespace
