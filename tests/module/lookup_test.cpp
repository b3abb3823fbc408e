// DISPLAYDIALOG as the book calls it: which files a call reads, what it
// remembers, the beep, and each of its message boxes.
#include "support.h"

#include <algorithm>

using namespace qtest;

namespace {

std::string P(const char *name)
{
    return std::string(kPrefix) + name;
}

// The files of a complete lookup of body system 3 in the order they are read.
std::vector<std::string> full(const std::string &prefix = kPrefix)
{
    return {prefix + "ntxt.lnk", prefix + "mapfile", prefix + "nimg.lnk", prefix + "imgtit.map",
            prefix + "ngls.lnk"};
}

struct Call {
    WORD body;
    const char *keyword;
    const char *prefix;
    std::vector<std::string> opens;  // the files this call reads
    int dialogs;                     // hit lists shown
    int beeps;                       // question beeps
};

class Lookup : public ModuleTest {
protected:
    void walk(const std::vector<Call> &calls)
    {
        for (size_t i = 0; i < calls.size(); ++i) {
            const Call &c = calls[i];
            SCOPED_TRACE("call " + std::to_string(i) + ": " + c.keyword);
            rec.clear();
            EXPECT_EQ(call(c.body, c.keyword, c.prefix), 0);
            EXPECT_EQ(rec.opens, c.opens);
            EXPECT_EQ(rec.dialogs, c.dialogs);
            EXPECT_EQ(rec.beeps, std::vector<UINT>(c.beeps, MB_ICONQUESTION));
            EXPECT_TRUE(rec.boxes.empty());
        }
    }
};

}  // namespace

// The results are reused only for the same keyword, body system and folder.
TEST_F(Lookup, CacheIsKeyedOnKeywordBodySystemAndFolder)
{
    title.mount('F');
    const std::string f = "F:\\TITLE\\INDEX\\";
    std::vector<std::string> body2 = {P("mtxt.lnk"), P("mapfile"), P("mimg.lnk"), P("imgtit.map"),
                                      P("mgls.lnk")};
    std::vector<std::string> body2f = body2;
    for (auto &p : body2f)
        p.replace(0, 1, "F");
    walk({
        {3, "heart", kPrefix, full(), 1, 0},
        {3, "heart", kPrefix, {}, 1, 0},
        {2, "heart", kPrefix, body2, 1, 0},
        {2, "heart", kPrefix, {}, 1, 0},
        {2, "heart", f.c_str(), body2f, 1, 0},
        // The cache compares the keyword as passed; the readers lower it.
        {2, "HEART", f.c_str(), body2f, 1, 0},
        {3, "heart", kPrefix, full(), 1, 0},
    });
}

TEST_F(Lookup, NoHitsBeepsOnceAndShowsNoDialogAlsoWhenAskedAgain)
{
    walk({
        {3, "nothing", kPrefix, {P("ntxt.lnk"), P("nimg.lnk"), P("ngls.lnk")}, 0, 1},
        {3, "nothing", kPrefix, {}, 0, 1},
    });
}

TEST_F(Lookup, GlossaryOnlyKeywordOpensTheDialog)
{
    walk({{3, "spleen", kPrefix, {P("ntxt.lnk"), P("nimg.lnk"), P("ngls.lnk")}, 1, 0}});
    EXPECT_EQ(sym<INT>("nGlossary"), 1);
    EXPECT_EQ(sym<INT>("nUniqIds"), 0);
    EXPECT_EQ(sym<INT>("nImageIds"), 0);
}

TEST_F(Lookup, IllustrationsOnlyKeepTheIdleArticleTable)
{
    walk({{3, "heart", kPrefix, full(), 1, 0},
          {3,
           "lungs",
           kPrefix,
           {P("ntxt.lnk"), P("nimg.lnk"), P("imgtit.map"), P("ngls.lnk")},
           1,
           0}});
    EXPECT_EQ(sym<INT>("nUniqIds"), 0);
    EXPECT_NE(sym<HGLOBAL>("hText"), 0);
    EXPECT_EQ(sym<INT>("nImageIds"), 1);
}

// A table is exactly its records long (152 bytes an article, 75 an
// illustration); a kind without hits keeps the last one, idle.
TEST_F(Lookup, EachTableHoldsExactlyItsRecords)
{
    struct Case {
        const char *keyword;
        DWORD text_bytes, image_bytes;
    };
    const Case cases[] = {
        {"heart", 2 * 152, 2 * 75},
        {"marks", 4 * 152, 2 * 75},
        {"pics", 4 * 152, 7 * 75},
        {"liver", 1 * 152, 7 * 75},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keyword);
        EXPECT_EQ(call(3, c.keyword), 0);
        EXPECT_EQ(GlobalSize(sym<HGLOBAL>("hText")), c.text_bytes);
        EXPECT_EQ(GlobalSize(sym<HGLOBAL>("hImage")), c.image_bytes);
    }
}

// A bad body system reads nothing and forgets nothing: the last results
// and their paths stay, and the next call with a good one looks it up.
TEST_F(Lookup, BadBodySystemBoxBeepAndNothingRead)
{
    for (WORD body : {0, 6}) {
        SCOPED_TRACE(body);
        rec.clear();
        EXPECT_EQ(call(3, "heart"), 0);
        std::string map_before = &sym<char>("tMapFile");
        rec.clear();
        EXPECT_EQ(call(body, "liver"), 0);
        ASSERT_EQ(rec.boxes.size(), 1u);
        expect_box(rec.boxes[0], "Unrecognized bodySytem passed from Toolbook", true,
                   MB_OK | MB_ICONSTOP, book);
        EXPECT_EQ(rec.beeps, std::vector<UINT>{MB_ICONQUESTION});
        EXPECT_TRUE(rec.opens.empty());
        EXPECT_EQ(rec.dialogs, 0);
        EXPECT_EQ(std::string(&sym<char>("kWord")), "heart");
        EXPECT_EQ(std::string(&sym<char>("tMapFile")), map_before);

        rec.clear();
        EXPECT_EQ(call(3, "heart"), 0);  // still cached
        EXPECT_TRUE(rec.opens.empty());
        EXPECT_EQ(rec.dialogs, 1);
        rec.clear();
        EXPECT_EQ(call(3, "liver"), 0);  // looked up now
        EXPECT_EQ(rec.opens.front(), P("ntxt.lnk"));
        EXPECT_EQ(rec.dialogs, 1);
        EXPECT_TRUE(rec.boxes.empty());
        // Forget "liver" for the next round.
        EXPECT_EQ(call(3, "nothing"), 0);
    }
}

TEST_F(Lookup, KeywordLongerThan49CharactersReadsNoFile)
{
    // A 16-bit length would take 65,539 characters for 3.
    std::string k49(49, 'a'), k50(50, 'a'), k65539(65539, 'a');
    walk({{3, k50.c_str(), kPrefix, {}, 0, 1},
          {3, k65539.c_str(), kPrefix, {}, 0, 1},
          {3, k49.c_str(), kPrefix, {P("ntxt.lnk"), P("nimg.lnk"), P("ngls.lnk")}, 0, 1}});
}

// A folder whose paths do not fit is never cut into the name of another
// file: the path is left empty and its reader says it cannot open it.
TEST_F(Lookup, FolderTooLongForAPathIsNeverCut)
{
    struct Case {
        size_t length;                    // of the folder prefix
        std::vector<const char *> boxes;  // the readers' boxes
        std::vector<std::string> fit;     // the names whose paths still fit
        int dialogs;
    };
    // A path that does not fit names no file that can be opened, so the
    // lookup is made again on each call, as any lookup with a file that
    // could not be opened.
    const Case cases[] = {
        // "imgtit.map" is the longest name: only its path fails to fit.
        {40, {"Cannot open image mapfile"}, {"ntxt.lnk", "nimg.lnk", "", "ngls.lnk"}, 1},
        // No link file path fits: three boxes, then the beep.
        {45,
         {"Cannot open linkFile", "Cannot open linkFile", "Cannot open linkFile"},
         {"", "", ""},
         0},
        {80,
         {"Cannot open linkFile", "Cannot open linkFile", "Cannot open linkFile"},
         {"", "", ""},
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.length);
        std::string dir(c.length - 4, 'D');  // "G:\" + dir + "\"
        Title long_title(dir, 'G');
        std::string prefix = "G:\\" + dir + "\\";
        ASSERT_EQ(prefix.size(), c.length);
        rec.clear();
        EXPECT_EQ(call(3, "lungs", prefix.c_str()), 0);
        std::vector<std::string> want;
        for (const std::string &name : c.fit)
            want.push_back(name.empty() ? "" : prefix + name);
        EXPECT_EQ(rec.opens, want);
        ASSERT_EQ(rec.boxes.size(), c.boxes.size());
        for (size_t i = 0; i < c.boxes.size(); ++i)
            expect_box(rec.boxes[i], c.boxes[i], false, MB_OK | MB_ICONSTOP, 0);
        EXPECT_EQ(rec.dialogs, c.dialogs);
        EXPECT_EQ(rec.beeps.size(), c.dialogs ? 0u : 1u);

        rec.clear();
        EXPECT_EQ(call(3, "lungs", prefix.c_str()), 0);
        EXPECT_EQ(rec.opens, want) << "looked up again";
        EXPECT_EQ(rec.boxes.size(), c.boxes.size());
    }
}

// A folder is measured in full: in 16 bits, 65,542 characters would be 6,
// and every path would overflow its buffer.
TEST_F(Lookup, FolderLongerThan64KIsMeasuredInFull)
{
    std::string prefix = "G:\\" + std::string(65538, 'D') + "\\";
    rec.clear();
    EXPECT_EQ(call(3, "lungs", prefix.c_str()), 0);
    EXPECT_EQ(rec.opens, (std::vector<std::string>{"", "", ""}));
    ASSERT_EQ(rec.boxes.size(), 3u);
    for (const auto &box : rec.boxes)
        expect_box(box, "Cannot open linkFile", false, MB_OK | MB_ICONSTOP, 0);
    EXPECT_EQ(rec.beeps.size(), 1u);
}

// A memory failure ends the lookup at once; the same keyword asked again
// is looked up afresh, never answered from the incomplete tables.
TEST_F(Lookup, MemoryFailuresShowTheirBoxAndTheKeywordIsLookedUpAgain)
{
    struct Case {
        const char *before;  // a lookup that leaves a table to release, or nullptr
        void (*fault)();
        const char *keyword;
        const char *text;
        std::vector<std::string> opens;  // up to the failure
        std::vector<std::string> again;  // the repeated call
    };
    const Case cases[] = {
        {nullptr,
         win16::faults::fail_next_alloc,
         "heart",
         "Memory Allocation Error -- 1",
         {P("ntxt.lnk")},
         full()},
        {nullptr,
         win16::faults::fail_next_alloc,
         "lungs",
         "Memory Allocation Error -- 2",
         {P("ntxt.lnk"), P("nimg.lnk")},
         {P("ntxt.lnk"), P("nimg.lnk"), P("imgtit.map"), P("ngls.lnk")}},
        {"heart",
         win16::faults::fail_next_free,
         "liver",
         "Free Memory Error",
         {P("ntxt.lnk")},
         {P("ntxt.lnk"), P("mapfile"), P("nimg.lnk"), P("ngls.lnk")}},
        {"lungs",
         win16::faults::fail_next_free,
         "pics",
         "Free Memory Error",
         {P("ntxt.lnk"), P("nimg.lnk")},
         {P("ntxt.lnk"), P("nimg.lnk"), P("imgtit.map"), P("ngls.lnk")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text + std::string(" for ") + c.keyword);
        if (c.before) {
            EXPECT_EQ(call(3, c.before), 0);
        }
        rec.clear();
        c.fault();
        EXPECT_EQ(call(3, c.keyword), 0);
        win16::faults::heal();
        ASSERT_EQ(rec.boxes.size(), 1u);
        expect_box(rec.boxes[0], c.text, true, MB_OK | MB_ICONSTOP, book);
        EXPECT_EQ(rec.beeps, std::vector<UINT>{MB_ICONQUESTION});
        EXPECT_EQ(rec.opens, c.opens);
        EXPECT_EQ(rec.dialogs, 0);

        rec.clear();
        EXPECT_EQ(call(3, c.keyword), 0);
        EXPECT_EQ(rec.opens, c.again);
        EXPECT_TRUE(rec.boxes.empty());
        EXPECT_EQ(rec.dialogs, 1);
        EXPECT_EQ(call(3, "nothing"), 0);
    }
}

// A file that could not be opened or read may be there at the next call
// (the title's disc was out of its drive): the same keyword is looked up
// again, every file read anew, and the hits come back.
TEST_F(Lookup, FileThatCouldNotBeReadIsReadAgain)
{
    for (const std::string &path : full()) {
        for (bool open : {true, false}) {
            SCOPED_TRACE(path + (open ? ": open" : ": read"));
            if (open)
                win16::faults::fail_open(path);
            else
                win16::faults::fail_read(path, 0);
            rec.clear();
            call(3, "heart");
            win16::faults::heal();
            EXPECT_NE(std::find(rec.opens.begin(), rec.opens.end(), path), rec.opens.end());

            rec.clear();
            EXPECT_EQ(call(3, "heart"), 0);
            EXPECT_EQ(rec.opens, full()) << "looked up again";
            EXPECT_TRUE(rec.boxes.empty());
            EXPECT_EQ(rec.dialogs, 1);

            rec.clear();
            EXPECT_EQ(call(3, "heart"), 0);
            EXPECT_TRUE(rec.opens.empty()) << "a whole lookup is reused";
            EXPECT_EQ(call(3, "nothing"), 0);
        }
    }
}

TEST_F(Lookup, DialogThatCannotBeCreatedGivesMinusOne)
{
    win16::faults::fail_next_window("#32770");
    EXPECT_EQ(call(3, "heart"), -1);
    EXPECT_TRUE(rec.boxes.empty());
    EXPECT_TRUE(rec.beeps.empty());
}
