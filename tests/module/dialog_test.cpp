// The hit list dialog, driven as the user drives it: what it shows after
// each step, what it returns, and the bitmap paths it gives the viewer.
#include "support.h"

using namespace qtest;

namespace {

const DialogState kHeartArticles{"heart", "2", {"Heart", "Heart valves"}, -1, kChecked, kOn,
                                 true,    104};
const DialogState kHeartIllustrations{
    "heart", "2", {"Small heart", "Heart section"}, -1, kOn, kChecked, true, 104};

DialogState with(DialogState s, int selection, int focus)
{
    s.selection = selection;
    s.focus = focus;
    return s;
}

HCURSOR arrow()
{
    return LoadCursor(0, IDC_ARROW);
}
HCURSOR wait()
{
    return LoadCursor(0, IDC_WAIT);
}

using win16::probe::WindowInfo;

class HitList : public ModuleTest {};

}  // namespace

TEST_F(HitList, SetUpShowsTheKindsThatHaveHits)
{
    struct Case {
        const char *keyword;
        DialogState state;
    };
    const Case cases[] = {
        {"heart", kHeartArticles},
        {"lungs", {"lungs", "1", {"Lung lobes"}, -1, kOff, kChecked, false, 104}},
        // A glossary definition alone: nothing listed, no count, no kind.
        {"spleen", {"spleen", "", {}, -1, kOff, kOff, true, 104}},
        {"liver", {"liver", "1", {"Liver"}, -1, kChecked, kOff, false, 104}},
        // One leading 0x82 or 0x83 is left out, and only one.
        {"marks",
         {"marks",
          "4",
          {"Heart valves", "\x83Marked twice", "", "Liver"},
          -1,
          kChecked,
          kOff,
          false,
          104}},
        {"both", {"both", "1", {"Heart"}, -1, kChecked, kOn, true, 104}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keyword);
        EXPECT_EQ(steps(3, c.keyword, {{Act::None}}, {c.state}), 0);
    }
}

TEST_F(HitList, TopicWritesAndForTheFirstAmpersand)
{
    const std::string x24(24, 'x'), x23(23, 'x'), y24(24, 'y');
    struct Case {
        std::string keyword, topic;
    };
    const Case cases[] = {
        {"HEART&LUNGS", "HEARTandLUNGS"},
        {"HEART & LUNGS", "HEART and LUNGS"},
        {"A&B&C", "AandB&C"},
        {"&", "and"},
        {"Heart", "Heart"},
        // A topic longer than the keyword buffer is shown whole.
        {x24 + "&" + y24, x24 + "and" + y24},
        {x23 + "&" + y24, x23 + "and" + y24},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keyword);
        std::string topic = "(not shown)";
        run(3, c.keyword.c_str(), [&](HWND dlg) { topic = state(dlg).topic; });
        EXPECT_EQ(topic, c.topic);
    }
}

TEST_F(HitList, RadioButtonsRebuildTheListAndClearTheSelection)
{
    std::vector<Step> s = {{Act::None},       {Act::Click, 110}, {Act::Select, 1},
                           {Act::Click, 109}, {Act::Select, 0},  {Act::Click, 109},
                           {Act::Select, 1},  {Act::Click, IDOK}};
    std::vector<DialogState> e = {kHeartArticles,
                                  with(kHeartIllustrations, -1, 110),
                                  with(kHeartIllustrations, 1, 104),
                                  with(kHeartArticles, -1, 109),
                                  with(kHeartArticles, 0, 104),
                                  with(kHeartArticles, -1, 109),
                                  with(kHeartArticles, 1, 104)};
    EXPECT_EQ(steps(3, "heart", s, e), 303);
    EXPECT_TRUE(viewer.empty());
}

// A button acts on whatever notification its command brings (a radio
// button double-clicked sends BN_DOUBLECLICKED); the list acts on a
// double-click alone.
TEST_F(HitList, ButtonCommandsActWhateverTheirNotification)
{
    const WORD kDoubleClicked = 5;  // BN_DOUBLECLICKED
    auto command = [](int id, WORD code) {
        return Step{Act::Call, 0, [id, code](HWND dlg) {
                        PostMessage(dlg, WM_COMMAND, (WPARAM)id,
                                    MAKELPARAM(GetDlgItem(dlg, id), code));
                    }};
    };
    std::vector<Step> s = {{Act::Select, 1},
                           command(110, kDoubleClicked),
                           {Act::Select, 1},
                           command(104, LBN_SELCHANGE),
                           command(109, kDoubleClicked),
                           {Act::Select, 0},
                           command(IDOK, kDoubleClicked)};
    std::vector<DialogState> e = {
        with(kHeartArticles, 1, 104),      with(kHeartIllustrations, -1, 104),
        with(kHeartIllustrations, 1, 104), with(kHeartIllustrations, 1, 104),
        with(kHeartArticles, -1, 104),     with(kHeartArticles, 0, 104)};
    EXPECT_EQ(steps(3, "heart", s, e), 101);
    EXPECT_TRUE(viewer.empty());
}

// The dialog is made from the module's template 100 and owned by the
// book's window, which it keeps disabled while it runs.
TEST_F(HitList, DialogBelongsToTheModuleAndTheBook)
{
    WindowInfo dlg_info;
    bool book_enabled = true;
    run(3, "heart", [&](HWND dlg) {
        dlg_info = win16::probe::info(dlg);
        book_enabled = IsWindowEnabled(book);
    });
    EXPECT_EQ(dlg_info.owner, book);
    EXPECT_EQ(dlg_info.instance, module);
    EXPECT_FALSE(book_enabled);
}

TEST_F(HitList, HowTheDialogEnds)
{
    struct Case {
        const char *name;
        const char *keyword;
        std::vector<Step> steps;
        INT result;
        size_t viewer_calls;
    };
    const Case cases[] = {
        {"OK on an article", "heart", {{Act::Select, 1}, {Act::Click, IDOK}}, 303, 0},
        {"Enter on an article", "heart", {{Act::Select, 0}, {Act::Key, VK_RETURN}}, 101, 0},
        {"double-click on an article", "heart", {{Act::DoubleClick, 1}}, 303, 0},
        {"Enter before any selection", "heart", {{Act::Key, VK_RETURN}}, 0, 0},
        {"OK before any selection", "heart", {{Act::Click, IDOK}}, 0, 0},
        {"CANCEL after a selection", "heart", {{Act::Select, 1}, {Act::Click, IDCANCEL}}, 0, 0},
        {"Escape", "heart", {{Act::Select, 1}, {Act::Key, VK_ESCAPE}}, 0, 0},
        {"page id 0", "zero", {{Act::Select, 0}, {Act::Click, IDOK}}, 0, 0},
        {"negative page id", "zero", {{Act::DoubleClick, 1}}, -7, 0},
        {"glossary only, OK", "spleen", {{Act::Click, IDOK}}, 0, 0},
        {"glossary only, CANCEL", "spleen", {{Act::Click, IDCANCEL}}, 0, 0},
        {"an illustration, then an article",
         "heart",
         {{Act::Click, 110},
          {Act::DoubleClick, 0},
          {Act::Click, 109},
          {Act::Select, 1},
          {Act::Key, VK_RETURN}},
         303,
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        viewer.clear();
        EXPECT_EQ(steps(3, c.keyword, c.steps, {}), c.result);
        EXPECT_EQ(viewer.size(), c.viewer_calls);
        EXPECT_EQ(win16::probe::modal(), 0);
    }
}

// Choosing an article read its page id through the lock of the article
// table without looking at it.  A lock that fails now leaves the dialog
// open as it was, with no box, and the next choice ends it.
TEST_F(HitList, AnArticleChosenWhileItsTableCouldNotBeLockedWasReadThroughNull)
{
    const Step failLock{Act::Call, 0, [](HWND) { win16::faults::fail_next_lock(); }};
    struct Case {
        const char *name;
        Step choose;
        int focus;  // after the choice
    };
    const Case cases[] = {
        {"OK", {Act::Click, IDOK}, IDOK},
        {"Enter", {Act::Key, VK_RETURN}, 104},
        {"double-click", {Act::DoubleClick, 1}, 104},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        rec.clear();
        EXPECT_EQ(steps(3, "heart", {{Act::Select, 1}, failLock, c.choose, c.choose},
                        {with(kHeartArticles, 1, 104), with(kHeartArticles, 1, 104),
                         with(kHeartArticles, 1, c.focus)}),
                  303);
        EXPECT_TRUE(rec.boxes.empty());
        HGLOBAL hText = sym<HGLOBAL>("hText");
        ASSERT_NE(GlobalLock(hText), nullptr);
        EXPECT_FALSE(GlobalUnlock(hText)) << "the table is left locked";
    }
}

// Choosing an illustration hands its path to the viewer, owned by the
// book's window, under the wait cursor, and keeps the dialog as it was.
TEST_F(HitList, IllustrationKeepsTheDialogOpen)
{
    const DialogState lungs{"lungs", "1", {"Lung lobes"}, -1, kOff, kChecked, false, 104};
    HCURSOR after = 0;
    std::vector<Step> s = {{Act::DoubleClick, 0},
                           {Act::Click, IDOK},
                           {Act::Call, 0, [&](HWND) { after = win16::probe::cursor(); }},
                           {Act::Key, VK_ESCAPE}};
    std::vector<DialogState> e = {with(lungs, 0, 104), with(lungs, 0, 104 /* OK keeps it */)};
    e[1].focus = IDOK;
    EXPECT_EQ(steps(3, "lungs", s, e), 0);
    ASSERT_EQ(viewer.size(), 2u);
    for (const ViewerCall &v : viewer) {
        EXPECT_EQ(v.path, "E:\\TITLE\\dp\\0000\\0000010.bmp");
        EXPECT_EQ(v.owner, book);
        EXPECT_EQ(v.cursor, wait());
    }
    EXPECT_EQ(after, arrow());
}

TEST_F(HitList, BitmapPathOfEachId)
{
    const char *paths[] = {"0000\\0000000", "0000\\0000999", "0001\\0001000", "0009\\0009999",
                           "0010\\0010000", "0032\\0032767", "0000\\00000-5"};
    std::vector<Step> s;
    for (int k = 0; k < 7; ++k) {
        s.push_back({Act::Select, k});
        s.push_back({Act::Key, VK_RETURN});
    }
    EXPECT_EQ(steps(3, "pics", s, {}), 0);
    ASSERT_EQ(viewer.size(), 7u);
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(viewer[k].path, std::string("E:\\TITLE\\dp\\") + paths[k] + ".bmp");
}

// The root is the index folder's path cut at its second backslash from the
// end; the first character is never examined.
TEST_F(HitList, BitmapPathOfEachIndexFolder)
{
    struct Case {
        const char *dir;  // where the index lies on the drive
        char drive;
        const char *prefix;
        const char *path;  // for the id 1234
    };
    const Case cases[] = {
        {"TITLE/INDEX", 'E', "E:\\TITLE\\INDEX\\", "E:\\TITLE\\dp\\0001\\0001234.bmp"},
        {"INDEX", 'D', "D:\\INDEX\\", "D:\\dp\\0001\\0001234.bmp"},
        {"", 'D', "D:\\", "D:\\mapfile\\dp\\0001\\0001234.bmp"},
        {"ONE/TWO/THREE", 'E', "E:\\ONE\\TWO\\THREE\\", "E:\\ONE\\TWO\\dp\\0001\\0001234.bmp"},
        {"INDEX", 'C', "\\INDEX\\", "\\INDEX\\mapfile\\dp\\0001\\0001234.bmp"},
        // Forward slashes play no part: without a backslash nothing is cut.
        {"TITLE/INDEX", 'E', "E:/TITLE/INDEX/", "E:/TITLE/INDEX/mapfile\\dp\\0001\\0001234.bmp"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.prefix);
        Title t(c.dir, c.drive);
        viewer.clear();
        steps(3, "heart", {{Act::Click, 110}, {Act::DoubleClick, 1}}, {}, c.prefix);
        ASSERT_EQ(viewer.size(), 1u);
        EXPECT_EQ(viewer[0].path, c.path);
    }
}
