// The readers of "mapfile" and "imgtit.map".
#include "fixture.h"

#include "quorvel.h"

#include <win16/faults.h>

#include <string>
#include <utility>
#include <vector>

namespace readers_test {
namespace {

using Article = std::pair<INT, std::string>;

class MapFile : public TitleFolder {
protected:
    // Fills a fresh zero-filled table of ids.size() records from "mapfile".
    std::vector<Article> articles(std::vector<INT> ids, INT *result)
    {
        // The extra byte is a guard behind the last record, zero like the rest, and keeps the size
        // above zero for an empty id list. Because the table starts as zeros, a record that the
        // reader leaves alone comes back as page id 0 and an empty title.
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, ids.size() * sizeof(TSTRUCT) + 1);
        EXPECT_NE(h, 0);
        *result = _RetrieveTxtMapLine(h, ids.data(), INT(ids.size()));
        std::vector<Article> out;
        auto *p = static_cast<TSTRUCT *>(GlobalLock(h));
        for (size_t i = 0; i < ids.size(); ++i)
            out.emplace_back(p[i].pageId, p[i].title);
        // The guard byte must still be zero; this reads it through the locked pointer, so it has
        // to come before the unlock.
        EXPECT_EQ(reinterpret_cast<char *>(p)[ids.size() * sizeof(TSTRUCT)], 0)
            << "written past the table";
        GlobalUnlock(h);
        GlobalFree(h);
        return out;
    }
    // The same steps for the image map, whose records give only a title to compare. The vector is
    // copied out before the memory is freed.
    std::vector<std::string> illustrations(std::vector<INT> ids, INT *result)
    {
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, ids.size() * sizeof(ISTRUCT) + 1);
        EXPECT_NE(h, 0);
        *result = _RetrieveImgMapLine(h, ids.data(), INT(ids.size()));
        std::vector<std::string> out;
        auto *p = static_cast<ISTRUCT *>(GlobalLock(h));
        for (size_t i = 0; i < ids.size(); ++i)
            out.emplace_back(p[i].title);
        EXPECT_EQ(reinterpret_cast<char *>(p)[ids.size() * sizeof(ISTRUCT)], 0)
            << "written past the table";
        GlobalUnlock(h);
        GlobalFree(h);
        return out;
    }
    size_t bad_page_id_boxes()
    {
        // The count is taken first because the check clears the journal. Texts are checked here
        // and the number is left to the caller, so each row starts with no boxes.
        size_t n = journal_.boxes.size();
        expect_module_boxes(std::vector<std::string>(n, "Invalid PageID"));
        return n;
    }
};

// In this file an id is the zero-based number of a line: id 2 is the third line, with page id 102.
// The first field, here a0 to a4, does not take part in the choice.
const std::string kFive =
    "a0,100,Zero\r\na1,101,One\r\na2,102,Two\r\na3,103,Three\r\na4,104,Four\r\n";

// Result 1 means that each id had its line, even if that line had no usable page id; an id outside
// the file gives 0, while the other records are still filled. A box is raised once for a line
// without a page id field, not once for each id that asks for it: ids 0, 1, 2, 0 over two such
// lines give two boxes.
TEST_F(MapFile, Articles)
{
    // The line buffer takes 199 chars here: "a0,100," with 191 T's and the NUL fill it, and 196
    // a's with ",12" split the page id 12345 after its second digit. Titles are held to 149 chars.
    // In ",345,Heart" the leading comma is skipped, so 345 is the first field and Heart is read as
    // the page id, which gives 0 and no title. Unlike in the link files, 0x1a ends the file.
    struct Case {
        const char *name;
        std::string file;
        std::vector<INT> ids;
        INT result;
        std::vector<Article> records;
        size_t boxes;
    } cases[] = {
        {"ascending", kFive, {0, 2}, 1, {{100, "Zero"}, {102, "Two"}}, 0},
        {"descending", kFive, {4, 2, 0}, 1, {{104, "Four"}, {102, "Two"}, {100, "Zero"}}, 0},
        {"repeated ids, mixed",
         kFive,
         {3, 1, 3, 1},
         1,
         {{103, "Three"}, {101, "One"}, {103, "Three"}, {101, "One"}},
         0},
        {"a title keeps its commas",
         "12,345,Heart, left side\r\n",
         {0},
         1,
         {{345, "Heart, left side"}},
         0},
        {"no title", "12,345\r\n12,345,\r\n", {0, 1}, 1, {{345, ""}, {345, ""}}, 0},
        {"a comma and the line end", "12,\r\n", {0}, 1, {{0, ""}}, 0},
        {"no page id field, once per line",
         "12\r\n\r\na2,7,T\r\n",
         {0, 1, 2, 0},
         1,
         {{0, ""}, {0, ""}, {7, "T"}, {0, ""}},
         2},
        {"commas only, and a last line that ends in a comma",
         ",,,\r\n12,",
         {0, 1},
         1,
         {{0, ""}, {0, ""}},
         2},
        {"an empty first field", ",345,Heart\r\n", {0}, 1, {{0, ""}}, 0},
        {"blanks after the commas", "12, 345, Heart\r\n", {0}, 1, {{345, " Heart"}}, 0},
        {"an id past the end leaves its record and goes on",
         kFive,
         {1, 5, 2},
         0,
         {{101, "One"}, {0, ""}, {102, "Two"}},
         0},
        {"a negative id", kFive, {-1, 3}, 0, {{0, ""}, {103, "Three"}}, 0},
        {"the rest of a long line is no line of its own",
         "a0,100," + std::string(300, 'T') + "\r\na1,101,One\r\n",
         {1, 0},
         1,
         {{101, "One"}, {100, std::string(149, 'T')}},
         0},
        {"a NUL byte where a long line fills the buffer does not end the line",
         "a0,100," + std::string(191, 'T') + std::string(1, '\0') + "x\r\na1,101,One\r\n",
         {1},
         1,
         {{101, "One"}},
         0},
        {"a long first field hid the page id",
         std::string(300, 'a') + ",100,Title\r\na1,101,One\r\n",
         {0, 1},
         1,
         {{100, "Title"}, {101, "One"}},
         0},
        {"a long page id field hid the page id",
         "a0," + std::string(250, ' ') + "345,Title\r\n",
         {0},
         1,
         {{345, "Title"}},
         0},
        {"a page id split by the buffer's end lost its digits",
         std::string(196, 'a') + ",12345,T\r\n",
         {0},
         1,
         {{12345, "T"}},
         0},
        {"a long first field cut the title short",
         std::string(150, 'a') + ",100," + std::string(200, 'T') + "\r\n",
         {0},
         1,
         {{100, std::string(149, 'T')}},
         0},
        {"a long first field with no comma still has no page id",
         std::string(300, 'a') + "\r\n",
         {0},
         1,
         {{0, ""}},
         1},
        {"last line without a line end", "a0,100,Zero\r\na1,101,One", {1}, 1, {{101, "One"}}, 0},
        {"LF line ends, a lone CR kept",
         "a0,100,Ze\rro\na1,101,One\n",
         {0, 1},
         1,
         {{100, "Ze\rro"}, {101, "One"}},
         0},
        {"0x1a ends the file",
         "a0,100,Zero\r\n\x1a"
         "a1,101,One\r\n",
         {1, 0},
         0,
         {{0, ""}, {100, "Zero"}},
         0},
        {"0x82 and 0x83 stay in the title",
         "a0,1,\x82Heart\r\na1,2,\x83Lung\r\n",
         {0, 1},
         1,
         {{1, "\x82Heart"}, {2, "\x83Lung"}},
         0},
        {"a page id that is negative or too large",
         "a,-5,T\r\nb,65538,U\r\n",
         {0, 1},
         1,
         {{-5, "T"}, {2, "U"}},
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        write("mapfile", c.file);
        // -1 is neither of the two results, so a value left from before the call would be noticed.
        INT result = -1;
        EXPECT_EQ(articles(c.ids, &result), c.records);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(bad_page_id_boxes(), c.boxes);
    }
}

TEST_F(MapFile, ArticlesInAnyOrderNeedOnePass)
{
    // A rewind would fail and leave records empty.
    write("mapfile", kFive);
    // Id 4 comes first and id 0 after it, so a reader that looked up the ids one by one would have
    // to go back in the file. The records still have to come out in the order of the ids.
    win16::faults::fail_next_rewind();
    INT result = -1;
    EXPECT_EQ(articles({4, 0, 3, 0, 1}, &result),
              (std::vector<Article>{
                  {104, "Four"}, {100, "Zero"}, {103, "Three"}, {100, "Zero"}, {101, "One"}}));
    EXPECT_EQ(result, 1);
    // Reopening the file would be another way back to its start, so a single open is required too.
    EXPECT_EQ(journal_.opens, std::vector<std::string>{kTextMap});
}

TEST_F(MapFile, AReadFailureKeepsTheLinesReadBeforeIt)
{
    write("mapfile", kFive);
    win16::faults::fail_read(kTextMap, 3);
    INT result = -1;
    EXPECT_EQ(articles({4, 1, 2, 0}, &result),
              (std::vector<Article>{{0, ""}, {101, "One"}, {102, "Two"}, {100, "Zero"}}));
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(journal_.boxes.empty());
}

TEST_F(MapFile, MissingMapFiles)
{
    INT result = -1;
    // With no file the records stay zero and the result is 0. Each map has its own text in the
    // box, and the first check clears the journal for the second.
    EXPECT_EQ(articles({0, 1}, &result), (std::vector<Article>{{0, ""}, {0, ""}}));
    EXPECT_EQ(result, 0);
    expect_module_boxes({"Cannot open text mapfile"});

    EXPECT_EQ(illustrations({5}, &result), std::vector<std::string>{""});
    EXPECT_EQ(result, 0);
    expect_module_boxes({"Cannot open image mapfile"});
}

// Here the id is the first field of the line and not its position. The steps of 5 leave gaps, so a
// row can ask for an id such as 12 that falls between two lines.
const std::string kSeven =
    "5,Five\r\n10,Ten\r\n15,Fifteen\r\n20,Twenty\r\n25,Twenty-five\r\n30,Thirty\r\n35,Thirty-"
    "five\r\n";

TEST_F(MapFile, Illustrations)
{
    // Titles are held to 74 chars, and the line buffer again takes 199. 198 blanks and a '1' fill
    // it, so the id 12 is split between pieces. In the row with the held line, 20 is asked first
    // and the long line with 30 has to survive, title included, until its own id comes up.
    struct Case {
        const char *name;
        std::string file;
        std::vector<INT> ids;
        INT result;
        std::vector<std::string> titles;
    } cases[] = {
        {"all found", kSeven, {10, 20, 30}, 1, {"Ten", "Twenty", "Thirty"}},
        {"a missing id leaves its record and the pass goes on",
         kSeven,
         {10, 12, 30},
         0,
         {"Ten", "", "Thirty"}},
        {"the file ends first", "10,Ten\r\n30,Thirty\r\n", {30, 40}, 1, {"Thirty", ""}},
        {"an id that does not ascend is sought after the match",
         kSeven,
         {30, 20, 35},
         0,
         {"Thirty", "", "Thirty-five"}},
        {"a repeated id with one line", kSeven, {20, 20}, 0, {"Twenty", ""}},
        {"a repeated id with two lines", "20,A\r\n20,B\r\n", {20, 20}, 1, {"A", "B"}},
        {"commas and blanks stay in the title", "7, a, b\r\n", {7}, 1, {" a, b"}},
        {"no comma, nothing after the comma", "7\r\n8,\r\n", {7, 8}, 1, {"", ""}},
        {"a blank line reads as id 0", "\r\n7,Seven\r\n", {7}, 1, {"Seven"}},
        {"leading commas are skipped", ",,7,Seven\r\n", {7}, 1, {"Seven"}},
        {"blanks and tabs before an id, no other white space",
         " \t7,Seven\r\n\v8,Eight\r\n",
         {7, 8},
         1,
         {"Seven", ""}},
        {"last line without a line end", "7,Seven", {7}, 1, {"Seven"}},
        {"LF line ends, a lone CR kept", "7,Se\rven\n8,Eight\n", {7, 8}, 1, {"Se\rven", "Eight"}},
        {"0x1a ends the file",
         "7,Seven\r\n\x1a"
         "8,Eight\r\n",
         {7, 8},
         1,
         {"Seven", ""}},
        {"0x82 stays in the title", "7,\x82Heart\r\n", {7}, 1, {"\x82Heart"}},
        {"a long title is cut to 74",
         "7," + std::string(100, 'T') + "\r\n",
         {7},
         1,
         {std::string(74, 'T')}},
        {"the rest of a long line is no line of its own",
         "5," + std::string(197, 'x') + "30,Fake\r\n30,Real\r\n",
         {5, 30},
         1,
         {std::string(74, 'x'), "Real"}},
        {"a long id field hid the id",
         std::string(250, ' ') + "7,Seven\r\n8,Eight\r\n",
         {7, 8},
         1,
         {"Seven", "Eight"}},
        {"an id split by the buffer's end lost its digits",
         std::string(198, ' ') + "12,Twelve\r\n",
         {12},
         1,
         {"Twelve"}},
        {"a long id field cut the title short",
         "7" + std::string(150, 'x') + "," + std::string(100, 'T') + "\r\n",
         {7},
         1,
         {std::string(74, 'T')}},
        {"a long line held past a missing id keeps its title",
         std::string(250, ' ') + "30," + std::string(100, 'T') + "\r\n",
         {20, 30},
         0,
         {"", std::string(74, 'T')}},
        {"an empty id list", kSeven, {}, 1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        write("imgtit.map", c.file);
        INT result = -1;
        EXPECT_EQ(illustrations(c.ids, &result), c.titles);
        EXPECT_EQ(result, c.result);
    }
    // Missing ids and lines without a title raise no box in this reader, unlike a missing page id
    // field in the text map.
    EXPECT_TRUE(journal_.boxes.empty());
}

TEST_F(MapFile, AReadFailureEndsTheIllustrationPass)
{
    write("imgtit.map", kSeven);
    win16::faults::fail_read(kImageMap, 2);
    INT result = -1;
    EXPECT_EQ(illustrations({10, 20}, &result), (std::vector<std::string>{"Ten", ""}));
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(journal_.boxes.empty());
}

// Ids and page ids are 16-bit signed numbers, whatever the width of the
// compiler's int: 40000 in a file is -25536, in every reader.
TEST_F(MapFile, AnIdOf40000InAFileIsMinus25536)
{
    INT result = -1;
    write("mapfile", "a0,40000,Big\r\n");
    EXPECT_EQ(articles({0}, &result), (std::vector<Article>{{-25536, "Big"}}));
    write("imgtit.map", "40000,Big\r\n");
    // 40000 - 65536 is -25536. The wanted id matches only if the file's number is brought to 16
    // bits before the two are compared.
    EXPECT_EQ(illustrations({-25536}, &result), std::vector<std::string>{"Big"});
    EXPECT_EQ(result, 1);

    write("dtxt.lnk", "k,40000,-7\r\n");
    INT ids[MAXIDS];
    // The array has no initial values, so the test stops here unless both ids were stored.
    ASSERT_EQ(_ReadLnkFile(ids, const_cast<LPSTR>("k"), 0), 2);
    EXPECT_EQ(ids[0], -25536);
    EXPECT_EQ(ids[1], -7);
}

}  // namespace
}  // namespace readers_test
