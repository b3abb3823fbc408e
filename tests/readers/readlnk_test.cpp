// The link-file reader and the message-box routines.
#include "fixture.h"

#include "quorvel.h"

#include <win16/faults.h>

#include <string>
#include <vector>

namespace readers_test {
namespace {

// Fills the id array before a read, so that a slot the reader wrote stands out; no test here
// expects -7 as an id.
constexpr INT kUntouched = -7;

class LinkFile : public TitleFolder {
protected:
    // Reads `keyword` from the article link file holding `file`; returns the
    // ids stored, and checks that nothing was written past them.
    std::vector<INT> read(const std::string &file, const char *keyword, INT type = 0)
    {
        // Replaces the file of that type, so a test can call `read` again and again with new
        // contents.
        write(type == 1 ? "dimg.lnk" : "dtxt.lnk", file);
        // One slot more than the reader may fill: for a full result n is MAXIDS, and ids[n] is
        // then this spare slot.
        INT ids[MAXIDS + 1];
        for (INT &id : ids)
            id = kUntouched;
        INT n = _ReadLnkFile(ids, const_cast<LPSTR>(keyword), type);
        EXPECT_GE(n, 0);
        EXPECT_LE(n, MAXIDS);
        EXPECT_EQ(ids[n], kUntouched) << "written past the ids";
        EXPECT_EQ(ids[MAXIDS], kUntouched);
        return std::vector<INT>(ids, ids + n);
    }
};

std::string repeat(const std::string &s, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += s;
    return out;
}

// The search runs down the file until a greater key, but passes a key that merely begins with the
// keyword. For "arm" it passes "armpit" and "arms", stops at "artery" ('t' is above 'm') and never
// reaches "arm,9". Bytes compare unsigned: 0xE9 is 233, above 'b' (98), so that line ends the
// search for "ab"; as a signed char it would be -23, and the search would go on and find 2.
TEST_F(LinkFile, Matching)
{
    struct Case {
        const char *name;
        std::string file;
        std::string keyword;
        std::vector<INT> ids;
    } cases[] = {
        {"keyword is lower-cased", "heart,1,2\r\n", "HeArT", {1, 2}},
        {"a key in capitals is never found", "Heart,1\r\n", "heart", {}},
        {"arm between ar and armpit", "ar,1\r\narm,2,3\r\narmpit,4\r\n", "arm", {2, 3}},
        {"longer keys are passed, a greater key stops",
         "armpit,1\r\narms,2\r\nartery,3\r\narm,9\r\n",
         "arm",
         {}},
        {"a keyword before the first key stops there", "b,1\r\na,2\r\n", "a", {}},
        {"keyword after every key", "a,1\r\nb,2\r\n", "zz", {}},
        {"empty fields are no ids, repeats stay", "heart,12,,340,12\r\n", "heart", {12, 340, 12}},
        {"key alone", "heart\r\n", "heart", {}},
        {"key and commas only", "heart,,,\r\n", "heart", {}},
        {"only the first of two lines of a key", "heart,1\r\nheart,2\r\n", "heart", {1}},
        {"leading commas are skipped", ",,heart,4\r\n", "heart", {4}},
        {"empty and comma lines neither match nor stop", "\r\n,,,\r\nheart,5\r\n", "heart", {5}},
        {"a blank after the key is part of it", "heart ,5\r\n", "heart", {}},
        {"the keyword is lowered by the ANSI rules", "\xe9paule,3\r\n", "\xc9PAULE", {3}},
        {"key of several words", "heart attack,7\r\n", "Heart Attack", {7}},
        {"keyword with a comma", "heart,5\r\n", "heart,5", {}},
        {"empty keyword", "a,1\r\nheart,5\r\n", "", {}},
        {"bytes after the key compare unsigned", "a\xe9,1\r\nab,2\r\n", "ab", {}},
        {"0x1a is an ordinary byte", "a\x1a,1\r\nheart,5\r\n", "heart", {5}},
        {"last line without a line end loses nothing", "zygote,12,345", "zygote", {12, 345}},
        {"LF line ends", "ar,1\narm,2,3\n", "arm", {2, 3}},
        {"the rest of a long line is no line of its own",
         overlong_line("heart,5\r\n") + "heart,7\r\n",
         "heart",
         {7}},
        {"the rest of a long line does not stop the search",
         overlong_line("zzz,5\r\n") + "heart,7\r\n",
         "heart",
         {7}},
        {"a NUL byte where a long line fills the buffer does not end the line",
         "aaa," + std::string(1018, 'x') + std::string(1, '\0') + "heart,5\r\nheart,7\r\n",
         "heart",
         {7}},
        {"a keyword of 49 characters", std::string(49, 'k') + ",3\r\n", std::string(49, 'k'), {3}},
    };
    // In the long-line cases 4 + 1019 = 1023 bytes and the closing NUL fill the buffer, so
    // "heart,5" starts the next piece. It still belongs to the "aaa" line, hence the 7 from the
    // line after. Where the 1023rd byte is itself a NUL, the text measures 1022, so its length
    // alone does not show that the buffer was full.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(c.file, c.keyword.c_str()), c.ids);
    }
    // A keyword that is not found is no error: no case above may raise a box.
    EXPECT_TRUE(journal_.boxes.empty());
}

// A field that does not convert still counts as an id, 0, unlike an empty field, which gives none:
// eleven fields make eleven ids. Conversion stops at the first non-digit (7x gives 7), and 65537
// wraps to 1.
TEST_F(LinkFile, IdConversion)
{
    std::vector<INT> ids =
        read("k,x7,7x, 5,\t6,-3,+4,65537,0000000000042,99999999999,\v8,\r9\r\n", "k");
    // 99999999999 keeps its low 16 bits: 0x174876E7FF -> 0xE7FF.  Only blanks
    // and tabs are skipped before the digits.
    EXPECT_EQ(ids, (std::vector<INT>{0, 7, 5, 6, -3, 4, 1, 42, INT(0xE7FF), 0, 0}));
}

// The line has 505 ids but only 1013 bytes, so it fits the buffer, and it is the id limit alone
// that cuts it. The closing 2 would show if a late id replaced an earlier one.
TEST_F(LinkFile, ALineOfMoreThan500IdsKeepsTheFirst500)
{
    std::vector<INT> ids = read("k," + repeat("1,", 504) + "2\r\n", "k");
    EXPECT_EQ(ids, std::vector<INT>(MAXIDS, 1));
}

// A matching line may take several buffers of 1023 bytes, and its ids must come out as if read in
// one piece. With "1234," repeated, "k," and 204 ids take 1022 bytes, so the 205th is split into
// "1" and "234". The 600 five-digit ids need four pieces, of which the first 500 ids are kept.
TEST_F(LinkFile, ALongMatchingLineIsReadToItsEnd)
{
    std::string fiveDigits;
    for (int i = 0; i < 600; ++i)
        fiveDigits += std::to_string(10000 + i) + ",";
    std::vector<INT> first500;
    for (int i = 0; i < MAXIDS; ++i)
        first500.push_back(INT(10000 + i));
    // "k," and 1018 blanks put the line's CR in the last place of the
    // buffer; 1019 blanks put the buffer's end two digits into 12345.
    const std::string pad(1018, ' ');
    struct Case {
        const char *name;
        std::string file;
        std::vector<INT> ids;
    } cases[] = {
        {"ids past the buffer were lost", "k," + fiveDigits + "\r\n", first500},
        {"ids spanning pieces were lost", "k," + repeat("1234,", 250) + "\r\n",
         std::vector<INT>(250, 1234)},
        {"a token split by the buffer's end lost its digits",
         "k, " + pad + "12345,6\r\n",
         {12345, 6}},
        {"a CR LF split by the buffer's end gave an id 0", "k," + pad + "5,\r\n", {5}},
        {"a lone CR split by the buffer's end was taken for a line end",
         "k," + pad + "5,\r7\r\n",
         {5, 0}},
        {"the line after a long one", "a," + repeat("1,", 600) + "\r\nk,8\r\n", {8}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(c.file, "k"), c.ids);
    }
}

// A split token must give the same id as an unsplit one, so sign, digits and skipped blanks have
// to carry over from piece to piece. "- 5" stays 0 even when its blank opens the second piece: a
// blank after the sign ends the number and is not skipped as a leading one.
TEST_F(LinkFile, ATokenSplitByTheBuffersEndConvertsAsAWhole)
{
    struct Case {
        const char *token;
        INT id;
    } cases[] = {{"x7", 0},  {"7x", 7},    {"-3", -3},
                 {"+4", 4},  {"65537", 1}, {"99999999999", INT(0xE7FF)},
                 {"\t6", 6}, {"- 5", 0}};
    for (const Case &c : cases) {
        const std::string token = c.token;
        // Starts at 1 and stays below the size, so both pieces get at least one byte of the token.
        for (size_t split = 1; split < token.size(); ++split) {
            SCOPED_TRACE(token + " split after " + std::to_string(split));
            // The buffer holds 1023 bytes: "k," and blanks, which the token
            // may begin with, and the token's first `split` bytes.
            std::string line = "k," + std::string(1021 - split, ' ') + token + ",9\r\n";
            // The 9 behind the token shows that reading goes on correctly after the join.
            EXPECT_EQ(read(line, "k"), (std::vector<INT>{c.id, 9}));
        }
    }
}

// The key was taken from the line's first piece alone: behind 1019 or more
// leading commas it was cut short or missing, and the line was passed over.
TEST_F(LinkFile, AKeyBehindALongRunOfLeadingCommasWasNotFound)
{
    // Behind 1019 commas the first piece ends in "hear" and the next starts with "t"; behind 1022
    // it ends in "h". 1023 commas fill one piece and 2046 fill two, which leaves the key whole in
    // the second or third. The order rules hold there too: "zzz" stops the search, "abc" and
    // "hearts" do not.
    const std::string commas1019(1019, ','), commas1023(1023, ',');
    struct Case {
        const char *name;
        std::string file;
        std::vector<INT> ids;
    } cases[] = {
        {"the buffer's end splits the key", commas1019 + "heart,5\r\n", {5}},
        {"the buffer's end before the key's last byte",
         std::string(1022, ',') + "heart,5\r\n",
         {5}},
        {"the key in the line's second piece", commas1023 + "heart,5\r\n", {5}},
        {"the key in the line's third piece", std::string(2046, ',') + "heart,5,6\r\n", {5, 6}},
        {"a greater key there stops the search", commas1023 + "zzz,1\r\nheart,5\r\n", {}},
        {"a lower key there does not", commas1023 + "abc,1\r\nheart,5\r\n", {5}},
        {"a longer key there does not", commas1019 + "hearts,1\r\nheart,5\r\n", {5}},
        {"commas only, with the CR LF split, do not",
         std::string(1022, ',') + "\r\nheart,5\r\n",
         {5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(c.file, "heart"), c.ids);
    }
    EXPECT_TRUE(journal_.boxes.empty());
}

// Both files have a "heart" line with different ids, and the journal shows that the text link file
// was not even opened.
TEST_F(LinkFile, TypeChoosesTheFile)
{
    write("dtxt.lnk", "heart,1\r\n");
    EXPECT_EQ(read("heart,2,3\r\n", "heart", 1), (std::vector<INT>{2, 3}));
    EXPECT_EQ(journal_.opens, std::vector<std::string>{kImageLink});
}

TEST_F(LinkFile, Failures)
{
    // Calls the reader directly, since `read` would first create the file whose absence is tested.
    INT ids[MAXIDS];

    EXPECT_EQ(_ReadLnkFile(ids, const_cast<LPSTR>("heart"), 2), 0);
    EXPECT_TRUE(journal_.opens.empty());
    expect_module_boxes({"Unrecognized parameter for linkFile type"});

    // Must come before the first `write`: the folder is still empty, so the open fails.
    EXPECT_EQ(_ReadLnkFile(ids, const_cast<LPSTR>("heart"), 0), 0);
    expect_module_boxes({"Cannot open linkFile"});

    write("dtxt.lnk", "");
    EXPECT_EQ(_ReadLnkFile(ids, const_cast<LPSTR>("heart"), 0), 0);
    expect_module_boxes({});

    // A read error ends the file silently.
    write("dtxt.lnk", "a,1\r\nheart,5\r\n");
    // The file does hold "heart", so the 0 comes from the failed read and not from a missing key.
    win16::faults::fail_read(kTextLink, 1);
    EXPECT_EQ(_ReadLnkFile(ids, const_cast<LPSTR>("heart"), 0), 0);
    expect_module_boxes({});
}

// 49 characters, in `Matching`, still find their line; from 50 on the result is empty even though
// the file has that very key.
TEST_F(LinkFile, AKeywordTooLongForTheReaderMatchesNothing)
{
    std::string key(50, 'k');
    EXPECT_EQ(read(key + ",1\r\n", key.c_str()), std::vector<INT>{});
    EXPECT_EQ(read(key + std::string(200, 'k') + ",1\r\n", (key + std::string(200, 'k')).c_str()),
              std::vector<INT>{});
    // A length that a 16-bit count would take for 5.
    std::string huge(65536 + 5, 'k');
    // 65541 characters cut to 16 bits would be 5, and "kkkkk" could then match.
    EXPECT_EQ(read("kkkkk,1\r\n", huge.c_str()), std::vector<INT>{});
    EXPECT_EQ(read("kkkkk,1\r\n", huge.c_str(), 1), std::vector<INT>{});
    // The length is checked before the file is opened, for both types.
    EXPECT_TRUE(journal_.opens.empty());
}

TEST_F(TitleFolder, MessageBoxRoutines)
{
    _ErrExit(0, "Stop text");
    expect_module_boxes({"Stop text"});

    _ErrExit(HWND(5), "Owned text");
    // Checked by hand because `expect_module_boxes` demands a box without an owner.
    ASSERT_EQ(journal_.boxes.size(), 1u);
    EXPECT_EQ(journal_.boxes[0].owner, HWND(5));
    journal_.boxes.clear();

    // The warning box as the layer shows it, not the arguments it was
    // asked for: the module's caption, the text, the exclamation icon and
    // one OK button.
    journal_.shown_boxes.clear();
    // The journal reads the box's child windows as it is shown, so this checks what the user would
    // see.
    _Warning("Warning text");
    ASSERT_EQ(journal_.shown_boxes.size(), 1u);
    const ShownBox &box = journal_.shown_boxes[0];
    EXPECT_EQ(box.caption, "Quorvel version .6");
    EXPECT_EQ(box.texts, std::vector<std::string>{"Warning text"});
    // LoadIcon gives the shared system icon, so equal handles mean the same icon.
    EXPECT_EQ(box.icon, LoadIcon(0, IDI_EXCLAMATION));
    EXPECT_EQ(box.buttons, (std::vector<std::pair<INT, std::string>>{{IDOK, "OK"}}));
}

}  // namespace
}  // namespace readers_test
