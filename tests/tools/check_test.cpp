// quorvel check: a small title with one fault in it gives exactly the
// findings named here; where a finding says that a hit is lost, the same
// lookup through `quorvel run` shows it there on the clean title and not on
// the faulty one, so that check and the module cannot drift apart.
#include "check.h"
#include "fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The clean title, body system 3 only: its files by path from the root.
std::map<std::string, std::string> clean_title()
{
    std::map<std::string, std::string> files;
    // The link files of the other four letters stay empty, yet they have to exist, since a link
    // file that is not there is a finding of its own, as the glossary_missing case shows for
    // ngls.lnk. The three files of the letter n are filled in below.
    for (std::string x : {"d", "m", "n", "r", "u"})
        for (std::string kind : {"txt", "img", "gls"})
            files["INDEX/" + x + kind + ".lnk"] = "";
    // Article ids are positions in mapfile counted from 0, so "heart,0,1" leads to its first two
    // lines, Heart and Lungs. The keys stand in ascending byte order because the search stops at
    // the first one out of order.
    files["INDEX/ntxt.lnk"] = "heart,0,1\r\nliver,2\r\nlung,1\r\n";
    // Illustration ids, unlike article ids, are the numbers that begin the lines of imgtit.map.
    // They must rise along a line and in that file alike, because its reader only goes forward.
    files["INDEX/nimg.lnk"] = "heart,10,20\r\nlung,30\r\n";
    files["INDEX/ngls.lnk"] = "heart,A pump.\r\nlung,It breathes.\r\n";
    files["INDEX/mapfile"] = "n000,3001,Heart\r\nn001,3002,Lungs\r\nn002,3003,Liver\r\n";
    files["INDEX/imgtit.map"] = "10,Heart front\r\n20,Heart back\r\n30,Lungs\r\n";
    // The bitmap's name is its id padded with zeros to seven digits, so 10 gives 0000010.bmp. The
    // fixed five zeros are right for two-digit ids alone; a new id of another length needs its own
    // padding.
    for (std::string id : {"10", "20", "30"})
        files["dp/0000/00000" + id + ".bmp"] = tiny_bitmap();
    return files;
}

// Puts exactly the given files on disk. Whatever stood in root goes first, so a file that a case
// takes away is really absent, and the script and transcript of an earlier session do not stay
// behind.
void write_title(const fs::path &root, const std::map<std::string, std::string> &files)
{
    fs::remove_all(root);
    for (const auto &[path, bytes] : files) {
        fs::create_directories((root / path).parent_path());
        // The unnamed stream closes at the end of the statement, so the bytes are on disk before
        // anything reads the title. Binary mode keeps line ends as given, which the lone_lf and
        // lone_cr cases depend on.
        std::ofstream(root / path, std::ios::binary) << bytes;
    }
}

// The transcript of one lookup in body system 3 on a title.
std::string session(const fs::path &root, const std::string &lookup)
{
    // The script and the transcript are written into the title's own root. The tests that check a
    // title from here therefore call check_title before session, so that these two files are not
    // there yet when it looks.
    std::ofstream(root / "s.qvs") << "mount E: .\n" << lookup << "\n";
    // The dummy video driver lets SDL run without a display. The paths stand in single quotes for
    // the shell, so root must not hold a single quote itself.
    std::string command = "SDL_VIDEODRIVER=dummy '" QUORVEL_BIN "' run '" +
                          (root / "s.qvs").string() + "' --transcript '" +
                          (root / "t.jsonl").string() + "'";
    // This has to be EXPECT and not ASSERT, because a fatal assertion returns without a value and
    // so does not compile in a function that returns a string. After a failed run the caller still
    // gets whatever the transcript holds.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return slurp(root / "t.jsonl");
}

// Builds the lines that sit right at a limit or just past it. In definition_cut, for example,
// "heart," has 6 bytes, the repeated p 1030 and CR LF 2, which gives the 1038 bytes named in the
// finding. A count of 0 gives an empty string.
std::string repeated(const std::string &s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// One finding as check_title should report it. The text is compared whole, so any change to the
// wording of a message in the checker must be made in the table too.
struct Expected {
    const char *file;
    // Counted from 1; 0 marks a finding about the file as a whole, such as a missing file or a
    // path that is too long.
    size_t line;
    quorvel::Finding::Level level;
    std::string text;
};

// A lookup, what its transcript shows on the clean title only, and what it
// shows on the faulty one instead, when that is worth saying.
struct Loss {
    // Goes into the script as it stands, after the mount line, so it may hold several lines: "\n
    // illustrations" adds a step to the call above it.
    std::string lookup;
    std::string shown;
    // Left out, this is an empty string, which a search finds in any transcript, so the last
    // expectation in OneFaultEach then asks nothing more.
    std::string instead = {};
};

// One row of the table: a change to the clean title and what must follow from it. The findings are
// compared by position, so they must be listed in the order in which the checker reports them, as
// in article_without_page_id, where those of ntxt.lnk come before that of mapfile.
struct Case {
    const char *name;
    // Each entry gives a file's whole new contents, not an edit. A path that the clean title lacks
    // adds a file: missing_id_loses_only_itself adds the bitmap of id 15, so that its missing
    // title is the one fault left.
    std::map<std::string, std::optional<std::string>> change;  // nullopt: the file goes
    std::vector<Expected> findings;
    std::optional<Loss> loss;
    // Goes to check_title alone; a lookup spells out its own prefix in its call line. In
    // path_too_long_for_the_prefix the prefix has 40 characters, so imgtit.map with its 10 reaches
    // 50 and is too long, while ntxt.lnk with 8 makes 48 and still fits.
    std::string prefix = "E:\\INDEX\\";
    // What a lookup shows on the changed title, when the module still finds
    // what check lets pass.
    std::optional<Loss> shows = {};
};

using L = quorvel::Finding;
// These strings are defined ahead of kCases in the same file, so they are constructed before the
// table copies them at start-up. Moved to another source file, they would lose that guarantee.
const std::string kHeart = "call 3 heart E:\\INDEX\\";
const std::string kBothArticles = "\"list\":[\"Heart\",\"Lungs\"]";
// The titles of ids 10 and 20, in the order of the ids on the heart line. With imgtit.map turned
// to 20, 10, 30, the reader looking for 10 meets 20 and stops, then finds 20, so the list becomes
// an empty entry and "Heart back".
const std::string kBothPictures = "\"list\":[\"Heart front\",\"Heart back\"]";
const std::string kGlossary = "\"glossary\":{\"enabled\":true}";

// Most limits are tried one step past the last value that fits: a title of 150 characters for a
// record of 149, one of 75 for 74, a key of 50 for 49. In more_ids_than_a_lookup_keeps, 500 zeros
// fill the lookup and the ids 1 and 2 fall off the end; since id 0 is Heart, "Lungs" is then
// nowhere in the transcript, which is why that case searches for this one word.
const Case kCases[] = {
    {"key_out_of_order",
     {{"INDEX/ntxt.lnk", "heart,0,1\r\nlung,1\r\nliver,2\r\n"}},
     {{"INDEX/ntxt.lnk", 2, L::Error,
       "key \"lung\" is out of byte order: the search stops at it and never finds 1 later key: "
       "\"liver\" (line 3)"}},
     Loss{"call 3 liver E:\\INDEX\\", "\"list\":[\"Liver\"]"}},
    {"longer_key_first_is_only_out_of_order",
     {{"INDEX/ntxt.lnk", "heart,0,1\r\nliverwort,0\r\nliver,2\r\nlung,1\r\n"}},
     {{"INDEX/ntxt.lnk", 3, L::Note,
       "key \"liver\" is out of byte order after \"liverwort\" (line 2), but the search still "
       "finds it"}},
     std::nullopt},
    {"key_with_capital",
     {{"INDEX/ntxt.lnk", "Heart,0,1\r\nliver,2\r\nlung,1\r\n"}},
     {{"INDEX/ntxt.lnk", 1, L::Error,
       "key \"Heart\" holds capitals: the keyword is lowered before it is compared, so it never "
       "equals this key"}},
     Loss{kHeart, kBothArticles}},
    {"key_with_trailing_blank",
     {{"INDEX/ntxt.lnk", "heart ,0,1\r\nliver,2\r\nlung,1\r\n"}},
     {{"INDEX/ntxt.lnk", 1, L::Error,
       "key \"heart \" ends with a blank: the lowered keyword never equals it"}},
     Loss{kHeart, kBothArticles}},
    {"key_with_leading_blank",
     {{"INDEX/ntxt.lnk", " heart,0,1\r\nliver,2\r\nlung,1\r\n"}},
     {{"INDEX/ntxt.lnk", 1, L::Error,
       "key \" heart\" begins with a blank: the lowered keyword never equals it"}},
     Loss{kHeart, kBothArticles}},
    {"key_with_leading_tab",
     {{"INDEX/ntxt.lnk", "\theart,0,1\r\nliver,2\r\nlung,1\r\n"}},
     {{"INDEX/ntxt.lnk", 1, L::Error,
       "key \"\\x09heart\" begins with a blank: the lowered keyword never equals it"}},
     Loss{kHeart, kBothArticles}},
    // A key of exactly the longest keyword that the module keeps: nothing to
    // say, and the module finds it.
    {"key_as_long_as_a_keyword",
     {{"INDEX/ntxt.lnk", "heart,0,1\r\nliver,2\r\nlung,1\r\n" + repeated("z", 49) + ",2\r\n"}},
     {},
     std::nullopt,
     "E:\\INDEX\\",
     Loss{"call 3 " + repeated("z", 49) + " E:\\INDEX\\", "\"list\":[\"Liver\"]"}},
    {"key_longer_than_a_keyword",
     {{"INDEX/ntxt.lnk", "heart,0,1\r\nliver,2\r\nlung,1\r\n" + repeated("z", 50) + ",0\r\n"}},
     {{"INDEX/ntxt.lnk", 4, L::Error,
       "key \"" + repeated("z", 50) +
           "\" is longer than the 49 characters of a keyword: it is never found"}},
     std::nullopt},
    {"key_twice",
     {{"INDEX/ntxt.lnk", "heart,0\r\nheart,1\r\nliver,2\r\nlung,1\r\n"}},
     {{"INDEX/ntxt.lnk", 2, L::Error,
       "key \"heart\" stands on line 1 already: the module reads only that line, and this one "
       "is lost"}},
     Loss{kHeart, kBothArticles}},
    {"more_ids_than_a_lookup_keeps",
     {{"INDEX/ntxt.lnk", "heart" + repeated(",0", 500) + ",1,2\r\nliver,2\r\nlung,1\r\n"}},
     {{"INDEX/ntxt.lnk", 1, L::Error,
       "key \"heart\" has 502 ids, more than the 500 that a lookup keeps: the module drops 1, 2"}},
     Loss{kHeart, "Lungs"}},
    {"id_not_a_number",
     {{"INDEX/ntxt.lnk", "heart,0,x1\r\nliver,2\r\nlung,1\r\n"}},
     {{"INDEX/ntxt.lnk", 1, L::Error, "id \"x1\" is not a number: the module reads it as 0"}},
     Loss{kHeart, kBothArticles}},
    {"id_beyond_16_bits",
     {{"INDEX/ntxt.lnk", "heart,0,65536\r\nliver,2\r\nlung,1\r\n"}},
     {{"INDEX/ntxt.lnk", 1, L::Error, "id 65536 does not fit 16 bits: the module reads it as 0"}},
     Loss{kHeart, kBothArticles}},
    {"article_id_past_mapfile",
     {{"INDEX/ntxt.lnk", "heart,0,3\r\nliver,2\r\nlung,1\r\n"}},
     {{"INDEX/ntxt.lnk", 1, L::Error,
       "article id 3 selects no line of INDEX/mapfile, which has 3 lines: its entry is empty"}},
     Loss{kHeart, kBothArticles}},
    {"article_without_page_id",
     {{"INDEX/mapfile", "n000,3001,Heart\r\nn001\r\nn002,3003,Liver\r\n"}},
     {{"INDEX/ntxt.lnk", 1, L::Error,
       "article id 1 selects line 2 of INDEX/mapfile, which has no page id: the module says "
       "\"Invalid PageID\" and its entry is empty"},
      {"INDEX/ntxt.lnk", 3, L::Error,
       "article id 1 selects line 2 of INDEX/mapfile, which has no page id: the module says "
       "\"Invalid PageID\" and its entry is empty"},
      {"INDEX/mapfile", 2, L::Error,
       "article 1 has no page id: the module says \"Invalid PageID\" and its entry is empty"}},
     Loss{kHeart, kBothArticles}},
    {"article_title_cut",
     {{"INDEX/mapfile",
       "n000,3001,Heart\r\nn001,3002," + repeated("L", 150) + "\r\nn002,3003,Liver\r\n"}},
     {{"INDEX/mapfile", 2, L::Warning,
       "the title has 150 characters; its record holds 149, and the list shows it cut to \"" +
           repeated("L", 149) + "\""}},
     std::nullopt},
    {"mark_inside_a_title",
     {{"INDEX/mapfile", "n000,3001,\x82Heart\r\nn001,3002,Lu\x83ngs\r\nn002,3003,Liver\r\n"}},
     {{"INDEX/mapfile", 2, L::Note,
       "the byte 0x83 is a mark only as the title's first byte: here the list shows it as a "
       "character"}},
     std::nullopt},
    {"illustration_not_in_imgtit",
     {{"INDEX/imgtit.map", "10,Heart front\r\n30,Lungs\r\n"}},
     {{"INDEX/nimg.lnk", 1, L::Error,
       "illustration id 20 is not in INDEX/imgtit.map: its entry has no title"}},
     Loss{kHeart + "\n illustrations", kBothPictures}},
    {"illustrations_out_of_order_on_a_line",
     {{"INDEX/nimg.lnk", "heart,20,10\r\nlung,30\r\n"}},
     {{"INDEX/nimg.lnk", 1, L::Error,
       "illustration id 10 is out of the order of INDEX/imgtit.map: the reader only goes "
       "forward, and its entry has no title"}},
     Loss{kHeart + "\n illustrations", kBothPictures, "\"list\":[\"Heart back\",\"\"]"}},
    {"missing_id_loses_only_itself",
     {{"INDEX/nimg.lnk", "heart,10,15,20\r\nlung,30\r\n"}, {"dp/0000/0000015.bmp", tiny_bitmap()}},
     {{"INDEX/nimg.lnk", 1, L::Error,
       "illustration id 15 is not in INDEX/imgtit.map: its entry has no title"}},
     Loss{kHeart + "\n illustrations", "\"list\":[\"Heart front\",\"Heart back\"]",
          "\"list\":[\"Heart front\",\"\",\"Heart back\"]"}},
    {"imgtit_out_of_order",
     {{"INDEX/imgtit.map", "20,Heart back\r\n10,Heart front\r\n30,Lungs\r\n"}},
     {{"INDEX/nimg.lnk", 1, L::Error,
       "illustration id 10 is out of the order of INDEX/imgtit.map: the reader only goes "
       "forward, and its entry has no title"},
      {"INDEX/imgtit.map", 2, L::Error,
       "id 10 is out of ascending order after 20 (line 1): the reader, which only goes forward, "
       "stops before it"}},
     Loss{kHeart + "\n illustrations", kBothPictures, "\"list\":[\"\",\"Heart back\"]"}},
    // Shorter than a string holds in itself: its lines are still read
    // from where the bytes stay.
    {"imgtit_of_a_few_bytes",
     {{"INDEX/imgtit.map", "10,a\x83\r\n20,b\r\n"}},
     {{"INDEX/nimg.lnk", 2, L::Error,
       "illustration id 30 is not in INDEX/imgtit.map: its entry has no title"},
      {"INDEX/imgtit.map", 1, L::Note,
       "the byte 0x83 is a mark only as the title's first byte: here the list shows it as a "
       "character"}},
     std::nullopt},
    {"illustration_title_cut",
     {{"INDEX/imgtit.map", "10,Heart front\r\n20," + repeated("b", 75) + "\r\n30,Lungs\r\n"}},
     {{"INDEX/imgtit.map", 2, L::Warning,
       "the title has 75 characters; its record holds 74, and the list shows it cut to \"" +
           repeated("b", 74) + "\""}},
     std::nullopt},
    {"bitmap_missing",
     {{"dp/0000/0000030.bmp", std::nullopt}},
     {{"INDEX/nimg.lnk", 2, L::Error,
       "the bitmap dp/0000/0000030.bmp of illustration 30 is missing: the viewer shows nothing"}},
     Loss{"call 3 lung E:\\INDEX\\\n illustrations\n select 0\n ok", "\"bitmap\":true"}},
    {"bitmap_that_does_not_decode",
     {{"dp/0000/0000030.bmp", tiny_bitmap().substr(0, 30)}},
     {{"INDEX/nimg.lnk", 2, L::Error,
       "the bitmap dp/0000/0000030.bmp of illustration 30 does not decode (30 bytes, 1 x 1, 24 "
       "bits a pixel): the viewer shows nothing"}},
     Loss{"call 3 lung E:\\INDEX\\\n illustrations\n select 0\n ok", "\"bitmap\":true"}},
    {"glossary_key_with_capital",
     {{"INDEX/ngls.lnk", "Heart,A pump.\r\nlung,It breathes.\r\n"}},
     {{"INDEX/ngls.lnk", 1, L::Error,
       "key \"Heart\" holds capitals: the keyword is lowered before it is compared, so it never "
       "equals this key"}},
     Loss{kHeart, kGlossary}},
    {"glossary_term_without_comma",
     {{"INDEX/ngls.lnk", "heart a pump.\r\nlung,It breathes.\r\n"}},
     {{"INDEX/ngls.lnk", 1, L::Error,
       "term \"heart a pump.\" has no comma and no definition: it is never found"}},
     Loss{kHeart, kGlossary}},
    {"definition_cut",
     {{"INDEX/ngls.lnk", "heart," + repeated("p", 1030) + "\r\nlung,It breathes.\r\n"}},
     {{"INDEX/ngls.lnk", 1, L::Note,
       "the line has 1038 bytes, more than the 1023 that the reader's buffer holds: the module "
       "reads it on in pieces"},
      {"INDEX/ngls.lnk", 1, L::Warning,
       "the definition has 1030 characters; the glossary holds 1023, and the popup shows it "
       "cut"}},
     std::nullopt},
    {"glossary_missing",
     {{"INDEX/ngls.lnk", std::nullopt}},
     {{"INDEX/ngls.lnk", 0, L::Error, "missing: the module says \"Cannot open linkFile\""}},
     Loss{kHeart, kGlossary}},
    {"lone_lf",
     {{"INDEX/ntxt.lnk", "heart,0,1\nliver,2\r\nlung,1\r\n"}},
     {{"INDEX/ntxt.lnk", 1, L::Note,
       "the line ends in a lone LF, which the module takes as a line end; the format's is CR "
       "LF"}},
     std::nullopt},
    {"lone_cr",
     {{"INDEX/ntxt.lnk", "heart,0,1\rliver,2\r\nlung,1\r\n"}},
     {{"INDEX/ntxt.lnk", 1, L::Error,
       "a lone CR is no line end to the module: what follows it is read as the rest of this "
       "line"},
      {"INDEX/ntxt.lnk", 1, L::Error,
       "id \"1\\x0Dliver\" is not a number: the module reads it as 1"}},
     Loss{"call 3 liver E:\\INDEX\\", "\"list\":[\"Liver\"]"}},
    {"no_last_line_end",
     {{"INDEX/ntxt.lnk", "heart,0,1\r\nliver,2\r\nlung,1"}},
     {{"INDEX/ntxt.lnk", 3, L::Note, "the last line has no line end"}},
     std::nullopt},
    {"ctrl_z_in_a_text_file",
     {{"INDEX/mapfile", "n000,3001,Heart\r\nn001,3002,Lungs\r\n\x1An002,3003,Liver\r\n"}},
     {{"INDEX/ntxt.lnk", 2, L::Error,
       "article id 2 selects no line of INDEX/mapfile, which has 2 lines: its entry is empty"},
      {"INDEX/mapfile", 3, L::Error,
       "a byte 0x1A ends the file for the module: nothing after it is ever read"}},
     Loss{"call 3 liver E:\\INDEX\\", "\"list\":[\"Liver\"]"}},
    {"byte_outside_the_code_page",
     {{"INDEX/ngls.lnk", "heart,A pump\x81.\r\nlung,It breathes.\r\n"}},
     {{"INDEX/ngls.lnk", 1, L::Note, "the byte 0x81 is not a character of Windows 1252"}},
     std::nullopt},
    {"file_name_in_another_case",
     {{"INDEX/ntxt.lnk", std::nullopt}, {"INDEX/NTXT.LNK", "heart,0,1\r\nliver,2\r\nlung,1\r\n"}},
     {{"INDEX/NTXT.LNK", 0, L::Note,
       "the module asks for INDEX/ntxt.lnk: names on the disc are found without regard to "
       "case"}},
     std::nullopt},
    {"path_too_long_for_the_prefix",
     {},
     {{"INDEX/imgtit.map", 0, L::Error,
       "its path E:\\QUORVEL\\ANATOMY\\TITLES\\HUMAN12\\INDEX\\imgtit.map has 50 characters, more "
       "than "
       "the 49 that the module's path holds: the module cannot open it"}},
     std::nullopt,
     "E:\\QUORVEL\\ANATOMY\\TITLES\\HUMAN12\\INDEX\\"},
};

// There is no SetUp because write_title makes the folder itself. TearDown runs after a failed
// ASSERT too, so a test that stops early leaves nothing behind.
class Check : public ::testing::Test {
protected:
    // The process id keeps test processes that run at the same time out of each other's folder.
    fs::path dir_ = fs::temp_directory_path() / ("quorvel_check_" + std::to_string(getpid()));
    void TearDown() override { fs::remove_all(dir_); }
};

// The ground for OneFaultEach: as long as the unchanged title gives no finding, whatever is found
// there comes from the case's change.
TEST_F(Check, CleanTitleHasNoFindings)
{
    write_title(dir_, clean_title());
    quorvel::CheckReport report = quorvel::check_title(dir_, "E:\\INDEX\\");
    for (const auto &f : report.findings)
        ADD_FAILURE() << f.file << ":" << f.line << ": " << f.text;
    EXPECT_EQ(report.status(), 0);
}

// For each case the changed title is written, checked and, where a lookup is given, run through
// the module; the clean title then takes its place for the same lookup. The steps share one
// folder, so their order matters.
TEST_F(Check, OneFaultEach)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that changes do not pile up from one to the next.
        std::map<std::string, std::string> files = clean_title();
        for (const auto &[path, bytes] : c.change) {
            if (bytes)
                files[path] = *bytes;
            else
                files.erase(path);
        }
        write_title(dir_, files);
        quorvel::CheckReport report = quorvel::check_title(dir_, c.prefix);
        std::vector<Expected> got;
        for (const auto &f : report.findings)
            got.push_back({nullptr, f.line, f.level, f.text});
        // Fatal, because the loop below indexes both lists by the same number. It also ends the
        // test, so the cases after this one are not run. The report in the message is only put
        // together when the counts differ.
        ASSERT_EQ(report.findings.size(), c.findings.size()) << [&] {
            std::ostringstream s;
            quorvel::print_report(report, s);
            return s.str();
        }();
        // Starting at Note gives a case without findings the status 0, the same as one with notes
        // alone. Taking the maximum needs the levels to rise from Note through Warning to Error;
        // definition_cut, with a note and a warning, ends at 1.
        quorvel::Finding::Level worst = quorvel::Finding::Note;
        for (size_t i = 0; i < c.findings.size(); ++i) {
            EXPECT_EQ(report.findings[i].file, c.findings[i].file);
            EXPECT_EQ(report.findings[i].line, c.findings[i].line);
            EXPECT_EQ(report.findings[i].level, c.findings[i].level);
            EXPECT_EQ(report.findings[i].text, c.findings[i].text);
            worst = std::max(worst, c.findings[i].level);
        }
        EXPECT_EQ(report.status(), worst == L::Error ? 2 : worst == L::Warning ? 1 : 0);
        // Must run while the changed title is still on disk, so before the block below, which
        // replaces it.
        if (c.shows) {
            std::string changed = session(dir_, c.shows->lookup);
            EXPECT_NE(changed.find(c.shows->shown), std::string::npos) << changed;
        }
        if (c.loss) {
            // The faulty title is looked up first because it is the one in place; only then is the
            // clean one written over it.
            std::string faulty = session(dir_, c.loss->lookup);
            write_title(dir_, clean_title());
            std::string clean = session(dir_, c.loss->lookup);
            // Without this half, a lookup or search text that never matches anything would pass as
            // a lost hit.
            EXPECT_NE(clean.find(c.loss->shown), std::string::npos) << clean;
            EXPECT_EQ(faulty.find(c.loss->shown), std::string::npos) << faulty;
            EXPECT_NE(faulty.find(c.loss->instead), std::string::npos) << faulty;
        }
    }
}

// With the index files at the root of the disc, the module looks for the
// bitmaps under "E:\mapfile\dp\": it cuts the path of "mapfile" at its
// second backslash from the end, and there is only one.
TEST_F(Check, IndexAtTheDriveRootLosesTheBitmaps)
{
    std::map<std::string, std::string> files;
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // prefix. Cutting 6 characters turns INDEX/ntxt.lnk into ntxt.lnk, while the dp paths keep
    // their place.
    for (const auto &[path, bytes] : clean_title())
        files[path.rfind("INDEX/", 0) == 0 ? path.substr(6) : path] = bytes;
    write_title(dir_, files);
    // With the usual prefix the path is E:\INDEX\mapfile; cut at its second backslash from the end
    // it leaves the drive's root, and dp is found there. Here the bitmaps are still in dp, but the
    // path has no folder to cut away.
    quorvel::CheckReport report = quorvel::check_title(dir_, "E:\\");
    ASSERT_EQ(report.findings.size(), 1u);
    EXPECT_EQ(report.findings[0].file, "imgtit.map");
    EXPECT_EQ(report.findings[0].level, L::Error);
    EXPECT_EQ(report.findings[0].text,
              "with the prefix E:\\ the module looks for the bitmaps under E:\\mapfile\\dp\\, not "
              "under E:\\dp\\: the viewer shows none of them");
    // The key lung has the single illustration 30, so entry 0 of the list asks for 0000030.bmp.
    std::string transcript = session(dir_, "call 3 lung E:\\\n illustrations\n select 0\n ok");
    // Backslashes are doubled once by the JSON and again by the C++ literal, so four here stand
    // for one in the path.
    EXPECT_NE(transcript.find(
                  "\"path\":\"E:\\\\mapfile\\\\dp\\\\0000\\\\0000030.bmp\",\"owner\":\"book\","
                  "\"bitmap\":false"),
              std::string::npos)
        << transcript;
}

// The sample title, as the build writes it, is clean.
TEST(CheckSample, Clean)
{
    // Reads a title that is already there and writes nothing, so it needs no folder of its own and
    // is a plain TEST.
    quorvel::CheckReport report = quorvel::check_title(QUORVEL_TITLE_DIR, "E:\\INDEX\\");
    for (const auto &f : report.findings)
        ADD_FAILURE() << f.file << ":" << f.line << ": " << f.text;
}

// The command: its exit status and the JSON document.
TEST_F(Check, CommandStatusAndJson)
{
    std::map<std::string, std::string> files = clean_title();
    // The capital makes this one error. The liver and lung keys are gone as well, which must not
    // add to the error count expected below.
    files["INDEX/ntxt.lnk"] = "Heart,0\r\n";
    write_title(dir_, files);
    // The shell creates out.json before the command starts, so the file already lies in the
    // title's root while the title is being checked.
    std::string command = "'" QUORVEL_BIN "' check --json '" + dir_.string() + "' > '" +
                          (dir_ / "out.json").string() + "'";
    // system() returns a wait status, not the exit code itself. The code can be taken out of it
    // only after a normal exit, hence the fatal assertion in between.
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    std::string json = slurp(dir_ / "out.json");
    // The blank after the colon is part of the match, so a change to the spacing of the JSON
    // breaks this test even when the data are the same.
    EXPECT_NE(json.find("\"file\": \"INDEX/ntxt.lnk\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"errors\": 1"), std::string::npos) << json;
    // Run without a folder, the command must still end with status 0. That needs no decoding,
    // since system() gives 0 for a normal exit with 0.
    std::string sample = "'" QUORVEL_BIN "' check > /dev/null";
    EXPECT_EQ(std::system(sample.c_str()), 0);
}

}  // namespace
