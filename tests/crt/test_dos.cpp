// The drive table: DOS paths to host files, without regard to case and
// never outside the drive's folder.
#include <win16/dos.h>

#include "disc.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
namespace dos = win16::dos;

namespace {

// Maps drive letters to folders of a scratch disc and checks which host path a DOS path resolves
// to, or that it resolves to none. Each test starts from the same tree, with E: on "disc" and C:
// on "cdrive". The mappings outlive a test body, so TearDown drops them, and it does so before the
// scratch folder is deleted along with the fixture.
class DriveTable : public testing::Test {
protected:
    void SetUp() override
    {
        // The drive's folder lies inside the scratch folder, so that there is
        // something outside it to try to reach.
        scratch.write("outside.txt", "secret");
        scratch.write("disc/INDEX/NTXT.LNK", "x");
        scratch.write("disc/Sub Dir/Mixed.Txt", "x");
        scratch.write("disc/C\xC5\x92UR.TXT", "x");  // CŒUR.TXT, as a modern copy names it
        scratch.write("cdrive/AUTOEXEC.BAT", "x");
        // Link targets are relative to the folder that holds the link: ESCAPE and UP lead out of
        // the drive and must not resolve, while INNER stays inside and must.
        fs::create_symlink("../outside.txt", disc() / "ESCAPE");
        fs::create_symlink("INDEX/NTXT.LNK", disc() / "INNER");
        fs::create_directory_symlink("..", disc() / "UP");
        ASSERT_TRUE(dos::mount('E', disc()));
        ASSERT_TRUE(dos::mount('c', scratch.root() / "cdrive"));
    }
    void TearDown() override { dos::unmount_all(); }

    fs::path disc() const { return scratch.root() / "disc"; }

    ScratchDisc scratch;
};

struct PathCase {
    const char *dos_path;
    const char *found;  // below the scratch folder; nullptr: nothing
};

// A ".." at the root stays at the root, so E:\..\..\INDEX is E:\INDEX, and E:\..\outside.txt looks
// for a file that the disc does not have. A path without a drive letter is taken on C:, and one
// without a leading backslash starts at the drive's root. Byte 0x9C is the small form of the
// letter stored in UTF-8 as C5 92.
const PathCase kPaths[] = {
    {"E:\\INDEX\\NTXT.LNK", "disc/INDEX/NTXT.LNK"},
    {"E:\\index\\ntxt.lnk", "disc/INDEX/NTXT.LNK"},
    {"e:/Index/Ntxt.Lnk", "disc/INDEX/NTXT.LNK"},
    {"E:INDEX\\NTXT.LNK", "disc/INDEX/NTXT.LNK"},
    {"E:\\.\\INDEX\\\\.\\NTXT.LNK", "disc/INDEX/NTXT.LNK"},
    {"E:\\INDEX\\..\\INDEX\\NTXT.LNK", "disc/INDEX/NTXT.LNK"},
    {"E:\\..\\..\\INDEX\\NTXT.LNK", "disc/INDEX/NTXT.LNK"},
    {"E:\\sub dir\\MIXED.TXT", "disc/Sub Dir/Mixed.Txt"},
    {"E:\\c\x9cur.txt", "disc/C\xC5\x92UR.TXT"},
    {"E:\\INNER", "disc/INNER"},
    {"E:\\", "disc"},
    {"E:\\..\\outside.txt", nullptr},
    {"E:\\ESCAPE", nullptr},
    {"E:\\UP\\outside.txt", nullptr},
    {"E:\\INDEX\\missing.lnk", nullptr},
    {"E:\\NOPE\\NTXT.LNK", nullptr},
    {"E:\\INDEX\\NTXT.LNK\\more", nullptr},
    {"F:\\INDEX\\NTXT.LNK", nullptr},
    {"1:\\INDEX\\NTXT.LNK", nullptr},
    {"\\AUTOEXEC.BAT", "cdrive/AUTOEXEC.BAT"},
    {"autoexec.bat", "cdrive/AUTOEXEC.BAT"},
    {"C:autoexec.bat", "cdrive/AUTOEXEC.BAT"},
    {"\\INDEX\\NTXT.LNK", nullptr},
};

TEST_F(DriveTable, Resolve)
{
    for (const PathCase &c : kPaths) {
        std::optional<fs::path> got = dos::resolve(c.dos_path);
        if (!c.found) {
            EXPECT_FALSE(got) << c.dos_path << " gave " << got.value_or("");
        } else {
            ASSERT_TRUE(got) << c.dos_path;
            // Both sides are made canonical, so for INNER either the link or its target is
            // accepted as the answer.
            EXPECT_EQ(fs::canonical(*got), fs::canonical(scratch.root() / c.found)) << c.dos_path;
        }
    }
}

TEST_F(DriveTable, NewNameInAnExistingFolder)
{
    // With false the last name may be missing, but its folder may not. The folder comes back in
    // its host spelling, INDEX, and the new name as it was given.
    EXPECT_EQ(dos::resolve("E:\\index\\new.txt", false), disc() / "INDEX" / "new.txt");
    EXPECT_FALSE(dos::resolve("E:\\index\\new.txt"));
    EXPECT_FALSE(dos::resolve("E:\\nope\\new.txt", false));
    EXPECT_FALSE(dos::resolve("E:\\..\\..\\new.txt\\x", false));
}

TEST_F(DriveTable, ExactSpellingWinsOverACaseTwin)
{
    // This needs a host file system that tells case apart; elsewhere this write would land on
    // NTXT.LNK instead of making a second file.
    scratch.write("disc/INDEX/ntxt.lnk", "y");
    EXPECT_EQ(dos::resolve("E:\\INDEX\\ntxt.lnk"), disc() / "INDEX" / "ntxt.lnk");
    EXPECT_EQ(dos::resolve("E:\\INDEX\\NTXT.LNK"), disc() / "INDEX" / "NTXT.LNK");
}

TEST_F(DriveTable, MountAndUnmount)
{
    EXPECT_FALSE(dos::mount('1', disc()));
    // '[' is the character right after 'Z', the first one past the valid range.
    EXPECT_FALSE(dos::mount('[', disc()));
    EXPECT_EQ(dos::mounted_folder('e'), disc());
    ASSERT_TRUE(dos::mount('e', scratch.root() / "cdrive"));  // replaces the first mapping
    EXPECT_TRUE(dos::resolve("E:\\AUTOEXEC.BAT"));
    EXPECT_FALSE(dos::resolve("E:\\INDEX\\NTXT.LNK"));
    dos::unmount('E');
    EXPECT_FALSE(dos::mounted_folder('E'));
    EXPECT_FALSE(dos::resolve("E:\\AUTOEXEC.BAT"));
}

}  // namespace
