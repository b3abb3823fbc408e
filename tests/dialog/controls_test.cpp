// The list box and the edit control on their own, children of a plain window.
#include "fixture.h"

#include <windowsx.h>
#include <win16/faults.h>
#include <win16/probe.h>

#include <cstring>
#include <string>
#include <tuple>

using namespace dlgtest;
namespace probe = win16::probe;

namespace {

// Id given to the control under test; the radio button test numbers its siblings from 8 to 11, so
// they do not clash with it.
constexpr INT kId = 7;

// Fixture for one control at a time as a child of owner. A test makes the control, drives it by
// messages or by input queued on fe and run by pump(), then checks the replies, the probe's view
// of the window and the codes gathered in notes.
class ControlTest : public DialogTest {
protected:
    // The spy reads owner and control when a message arrives, not when it is installed, so a
    // control made later in the test is followed without installing it again.
    void SetUp() override
    {
        DialogTest::SetUp();
        probe::set_message_spy([this](HWND h, UINT m, WPARAM wParam, LPARAM lParam) {
            if (h == owner && m == WM_COMMAND) {
                // The Win16 packing of WM_COMMAND: window handle in the low word of lParam,
                // notification code in the high word. As control is assigned after CreateWindow
                // returns, a notification sent during creation would fail here.
                EXPECT_EQ(HWND(LOWORD(lParam)), control);
                (void)wParam;
                notes.push_back(GET_WM_COMMAND_CMD(wParam, lParam));
            }
        });
    }
    // Makes a control and records it as the one whose notifications the spy accepts. They all sit
    // at (10, 10), so tests that make several destroy the one before. The caller passes just the
    // class's own styles, since child and visible are added here.
    HWND make(const char *cls, DWORD style, INT cx, INT cy)
    {
        control = CreateWindow(cls, nullptr, WS_CHILD | WS_VISIBLE | style, 10, 10, cx, cy, owner,
                               HMENU(kId), test_instance(), nullptr);
        return control;
    }
    // Holds at most 255 characters and the terminating null; longer text comes back cut, so
    // lengths beyond that must be checked with GetWindowTextLength.
    std::string text_of(HWND h)
    {
        char buf[256];
        GetWindowText(h, buf, sizeof(buf));
        return buf;
    }
    // Returns the lines as the control has wrapped them, without line breaks or the spaces dropped
    // at a wrap. A line that is longer than 255 characters would be cut.
    std::vector<std::string> edit_lines(HWND edit)
    {
        std::vector<std::string> lines;
        const int n = int(SendMessage(edit, EM_GETLINECOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            char buf[256];
            // EM_GETLINE reads the room available from the first word of the buffer itself, so it
            // must be written again before each call. It goes in by memcpy because a char array
            // need not be aligned for a WORD.
            const WORD room = sizeof(buf) - 1;
            std::memcpy(buf, &room, sizeof(room));
            const int len = int(SendMessage(edit, EM_GETLINE, WPARAM(i), LPARAM(buf)));
            // EM_GETLINE adds no terminating null, so the string is built from the returned
            // length.
            lines.emplace_back(buf, size_t(len));
        }
        return lines;
    }

    // The window from the latest call of make(); zero until then.
    HWND control = 0;
    std::vector<WORD> notes;  // the notification codes the parent got
};

// The tests rely on these positions. "beta" and "Bravo" (1 and 2) share a letter in different
// cases, which exercises the character search; the other first letters are unique. With five of
// the eight showing, the largest top index is 8 - 5 = 3.
const char *const kEntries[] = {"alpha", "beta", "Bravo",   "charlie",
                                "delta", "echo", "foxtrot", "golf"};

// Five entries of the system font (16 pixels) show at once.
HWND fill(HWND list)
{
    // Appends without emptying the list first, so filling a list that still holds five entries
    // gives thirteen.
    for (const char *e : kEntries)
        SendMessage(list, LB_ADDSTRING, 0, LPARAM(e));
    return list;
}

}  // namespace

TEST_F(ControlTest, ListBoxErrorsAndCopies)
{
    HWND list = make("ListBox", LBS_NOTIFY, 100, 80);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
    // A writable array, so that it can be changed after the entry is added: the list must have
    // taken a copy and not kept the pointer.
    char entry[] = "first";
    EXPECT_EQ(SendMessage(list, LB_ADDSTRING, 0, LPARAM(entry)), 0);
    entry[0] = 'X';
    char got[16] = {};
    // The reply is the length without the terminating null, 5 for "first".
    EXPECT_EQ(SendMessage(list, LB_GETTEXT, 0, LPARAM(got)), 5);
    EXPECT_STREQ(got, "first");
    EXPECT_EQ(SendMessage(list, LB_ADDSTRING, 0, LPARAM("second")), 1);
    // With two entries, index 2 is the first one past the end.
    EXPECT_EQ(SendMessage(list, LB_GETTEXTLEN, 2, 0), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_GETTEXT, WPARAM(-1), LPARAM(got)), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 5, 0), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 9, 0), LB_ERR);
    // The refused LB_SETCURSEL must not leave a selection behind.
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
    // Selects an entry so that the check after LB_RESETCONTENT shows the selection going away with
    // the entries.
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 1, 0), 1);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
    // A program's own change of the selection is not the user's: no notification.
    EXPECT_TRUE(notes.empty());
}

TEST_F(ControlTest, ListBoxKeepsOrderUnlessSorted)
{
    HWND plain = fill(make("ListBox", 0, 100, 80));
    EXPECT_EQ(probe::info(plain).list,
              std::vector<std::string>(std::begin(kEntries), std::end(kEntries)));
    DestroyWindow(plain);
    HWND sorted = make("ListBox", LBS_SORT, 100, 80);
    for (const char *e : {"delta", "Bravo", "alpha", "charlie"})
        SendMessage(sorted, LB_ADDSTRING, 0, LPARAM(e));
    // Sorting ignores case: by byte values "Bravo" would come before "alpha", as capitals precede
    // small letters.
    EXPECT_EQ(probe::info(sorted).list,
              (std::vector<std::string>{"alpha", "Bravo", "charlie", "delta"}));
}

TEST_F(ControlTest, ListBoxKeysMoveTheSelectionIntoView)
{
    HWND list = fill(make("ListBox", LBS_NOTIFY | WS_VSCROLL, 100, 80));
    // One message and the state expected after it. The steps run on one list, so each starts from
    // the selection and top index the step before left; inserting or moving one changes what
    // follows.
    struct Step {
        UINT msg;
        WPARAM key;
        int selection;
        int top;
        bool notified;
    };
    // A page is the visible entries less one: Page Down goes from 0 to 4, then to 7 because 8 is
    // past the end, and Page Up from 7 to 3. Showing entry 7 as the last of five rows needs top 3.
    // From 3, 'b' searches from 4, wraps to 1 and scrolls up to it.
    const Step steps[] = {
        {WM_KEYDOWN, VK_DOWN, 0, 0, true},
        {WM_KEYDOWN, VK_DOWN, 1, 0, true},
        {WM_KEYDOWN, VK_UP, 0, 0, true},
        {WM_KEYDOWN, VK_UP, 0, 0, false},
        {WM_KEYDOWN, VK_END, 7, 3, true},
        {WM_KEYDOWN, VK_HOME, 0, 0, true},
        {WM_KEYDOWN, VK_NEXT, 4, 0, true},
        {WM_KEYDOWN, VK_NEXT, 7, 3, true},
        {WM_KEYDOWN, VK_PRIOR, 3, 3, true},
        // A character key: the next entry that begins with it, any case, wrapping.
        {WM_CHAR, 'b', 1, 1, true},
        {WM_CHAR, 'B', 2, 1, true},
        {WM_CHAR, 'b', 1, 1, true},
        {WM_CHAR, 'z', 1, 1, false},
        {WM_CHAR, 'g', 7, 3, true},
        {WM_CHAR, 'a', 0, 0, true},
    };
    for (const Step &s : steps) {
        notes.clear();
        SendMessage(list, s.msg, s.key, 0);
        EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), s.selection) << s.key;
        EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), s.top) << s.key;
        // The whole vector is compared, so a second LBN_SELCHANGE fails as surely as a missing
        // one. A key that leaves the selection where it was, such as Up on entry 0, must send
        // none.
        EXPECT_EQ(notes, s.notified ? std::vector<WORD>{LBN_SELCHANGE} : std::vector<WORD>{})
            << s.key;
    }
}

// With nothing selected, a movement key selects the caret entry (the first
// of a new list, or the one that was selected last) and a letter searches
// from the entry after it.
TEST_F(ControlTest, ListBoxWithoutSelectionStartsAtTheCaret)
{
    struct Case {
        int caret;  // selected, then the selection taken away; -1: a new list
        UINT msg;
        WPARAM key;
        int selection;
    };
    // The search begins after the caret and ends on it: from 5, 'e' passes 6, 7 and 0 to 4 before
    // it finds "echo" at 5 again. From 1, 'b' gives 2; from 2, 'B' wraps to 1. End on a new list
    // selects entry 0, not 7, because the first movement key just selects the caret entry.
    const Case cases[] = {
        {-1, WM_KEYDOWN, VK_END, 0},  {-1, WM_KEYDOWN, VK_HOME, 0}, {-1, WM_KEYDOWN, VK_NEXT, 0},
        {-1, WM_KEYDOWN, VK_UP, 0},   {-1, WM_CHAR, 'b', 1},        {-1, WM_CHAR, 'a', 0},
        {-1, WM_CHAR, 'z', LB_ERR},   {5, WM_KEYDOWN, VK_END, 5},   {5, WM_KEYDOWN, VK_PRIOR, 5},
        {5, WM_CHAR, 'f', 6},         {5, WM_CHAR, 'e', 5},         {5, WM_CHAR, 'b', 1},
        {1, WM_CHAR, 'b', 2},         {2, WM_CHAR, 'B', 1},         {-1, WM_KEYDOWN, VK_SPACE, 0},
        {5, WM_KEYDOWN, VK_SPACE, 5},
    };
    // Each case gets a new list, as the caret left by the one before would change the result.
    for (const Case &c : cases) {
        HWND list = fill(make("ListBox", LBS_NOTIFY | WS_VSCROLL, 100, 80));
        if (c.caret >= 0) {
            SendMessage(list, LB_SETCURSEL, WPARAM(c.caret), 0);
            // Index -1 takes the selection away but leaves the caret on the entry, which is the
            // state these cases start from.
            SendMessage(list, LB_SETCURSEL, WPARAM(-1), 0);
        }
        // Hides entries 0 to 2, so a case that selects one of them must also scroll up. The caret
        // stays where it was.
        SendMessage(list, LB_SETTOPINDEX, 3, 0);
        notes.clear();
        SendMessage(list, c.msg, c.key, 0);
        EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), c.selection) << c.caret << " " << c.key;
        EXPECT_EQ(notes,
                  c.selection == LB_ERR ? std::vector<WORD>{} : std::vector<WORD>{LBN_SELCHANGE})
            << c.caret << " " << c.key;
        // The entry chosen is scrolled into view.
        if (c.selection != LB_ERR) {
            EXPECT_LE(SendMessage(list, LB_GETTOPINDEX, 0, 0), c.selection);
        }
        DestroyWindow(list);
    }
    // Once an entry is selected the keys move from it.
    HWND list = fill(make("ListBox", WS_VSCROLL, 100, 80));
    // The first End selects caret entry 0; the second, now with a selection to move from, reaches
    // 7.
    SendMessage(list, WM_KEYDOWN, VK_END, 0);
    SendMessage(list, WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 7);
    // ... and Space keeps the selection where it is.
    SendMessage(list, WM_KEYDOWN, VK_HOME, 0);
    notes.clear();
    SendMessage(list, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(notes, std::vector<WORD>{});
}

TEST_F(ControlTest, ListBoxClickSelectsAndDoubleClickNotifies)
{
    HWND list = fill(make("ListBox", LBS_NOTIFY | WS_VSCROLL, 100, 80));
    const POINT third = list_entry(list, 2);
    // The front end just queues the clicks; the list sees them in pump(), after both points have
    // been worked out.
    fe.click(third.x, third.y);
    const POINT fourth = list_entry(list, 3);
    fe.double_click(fourth.x, fourth.y);
    pump();
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 3);
    // The first click brings the focus and then selects entry 2. The double-click's first press
    // selects entry 3 and its second sends LBN_DBLCLK. LBN_SETFOCUS comes once because the list
    // already has the focus by then.
    EXPECT_EQ(notes, (std::vector<WORD>{LBN_SETFOCUS, LBN_SELCHANGE, LBN_SELCHANGE, LBN_DBLCLK}));
    EXPECT_EQ(probe::focus(), list);

    // Below the last entry a double-click chooses nothing, not even the
    // entry that is selected.
    while (SendMessage(list, LB_GETCOUNT, 0, 0) > 4)
        SendMessage(list, LB_DELETESTRING, 4, 0);
    notes.clear();
    POINT below = list_entry(list, 3);
    // One row lower. The four entries left take 64 of the 80 pixels, so this point is still inside
    // the list but on its blank fifth row.
    below.y += 16;
    fe.double_click(below.x, below.y);
    fresh_input();
    pump();
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(notes, std::vector<WORD>{});
}

TEST_F(ControlTest, ListBoxScrolls)
{
    HWND list = fill(make("ListBox", WS_VSCROLL, 100, 80));
    struct Step {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
        int top;
    };
    // The steps build on each other and the top index stays within 0 to 3. The thumb position
    // travels in the low word of lParam. The wheel moves one entry per 120: 240 scrolls up two,
    // from 3 to 1, and -120 down one, to 2. Selecting entry 6 scrolls just far enough to make it
    // the last of five rows, 2 to 6.
    const Step steps[] = {
        {WM_VSCROLL, SB_LINEDOWN, 0, 1},
        {WM_VSCROLL, SB_PAGEDOWN, 0, 3},
        {WM_VSCROLL, SB_LINEDOWN, 0, 3},
        {WM_VSCROLL, SB_TOP, 0, 0},
        {WM_VSCROLL, SB_THUMBPOSITION, 2, 2},
        {WM_VSCROLL, SB_BOTTOM, 0, 3},
        {WM_MOUSEWHEEL, WPARAM(INT(240)), 0, 1},
        {WM_MOUSEWHEEL, WPARAM(INT(-120)), 0, 2},
        {LB_SETTOPINDEX, 0, 0, 0},
        {LB_SETCURSEL, 6, 0, 2},
    };
    for (const Step &s : steps) {
        SendMessage(list, s.msg, s.wParam, s.lParam);
        EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), s.top) << s.msg << " " << s.wParam;
        // The bar counts in entries, not pixels, so its position must equal the top index after
        // each step.
        EXPECT_EQ(GetScrollPos(list, SB_VERT), s.top) << s.msg << " " << s.wParam;
    }
    INT lo = -1, hi = -1;
    GetScrollRange(list, SB_VERT, &lo, &hi);
    EXPECT_EQ(lo, 0);
    // The range ends at the largest top index, 8 entries less the 5 visible, and not at the last
    // entry.
    EXPECT_EQ(hi, 3);
    // Entries above the top lie above the client area.
    RECT r{};
    SendMessage(list, LB_GETITEMRECT, 0, LPARAM(&r));
    // The last step left entry 2 on top, so entry 0 starts two rows of 16 pixels above the client
    // area.
    EXPECT_EQ(r.top, -32);
    EXPECT_EQ(r.bottom, -16);
    EXPECT_EQ(SendMessage(list, LB_GETITEMRECT, 8, LPARAM(&r)), LB_ERR);

    // Emptied and filled again (as a radio button of the hit list does), the
    // list shows its first entries again.
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 0);
    EXPECT_EQ(GetScrollPos(list, SB_VERT), 0);
    fill(list);
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 0);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
}

// A list shrinks to whole entries of its font when it is made and when it
// is resized, unless LBS_NOINTEGRALHEIGHT or not even one entry fits.
TEST_F(ControlTest, ListBoxShrinksToWholeEntries)
{
    // The window heights asked for at creation and by MoveWindow, each with the height the list
    // settles on.
    struct Case {
        const char *what;
        DWORD style;
        INT asked, height;  // window heights; the border takes 2 pixels
        INT resized, height_after;
    };
    // With a border, 80 leaves 78 inside, which holds four entries: 4 * 16 + 2 = 66. Resized to
    // 100, 98 inside holds six: 6 * 16 + 2 = 98. In the last case 17 leaves 15 inside, still one
    // pixel short of an entry, so the height is kept as asked.
    const Case cases[] = {
        {"bordered", WS_BORDER | WS_VSCROLL, 80, 66, 100, 98},
        {"whole already", 0, 80, 80, 90, 80},
        {"exact size asked", WS_BORDER | LBS_NOINTEGRALHEIGHT, 80, 80, 100, 100},
        {"less than one entry", WS_BORDER, 10, 10, 17, 17},
    };
    for (const Case &c : cases) {
        HWND list = make("ListBox", c.style, 100, c.asked);
        EXPECT_EQ(probe::info(list).window.bottom - probe::info(list).window.top, c.height)
            << c.what;
        MoveWindow(list, 10, 10, 100, c.resized, TRUE);
        EXPECT_EQ(probe::info(list).window.bottom - probe::info(list).window.top, c.height_after)
            << c.what;
        DestroyWindow(list);
    }
}

// The vertical bar shows while some entries are hidden (always with
// LBS_DISABLENOSCROLL); the horizontal one never, as the entries are never
// wider than the list.
TEST_F(ControlTest, ListBoxShowsItsBarWhenSomeEntriesAreHidden)
{
    // The style bits tell which bars are showing now, not which were asked for: the list clears
    // and sets them as entries come and go.
    auto bars = [](HWND h) { return GetWindowLong(h, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL); };
    HWND list = make("ListBox", WS_VSCROLL | WS_HSCROLL, 100, 80);
    EXPECT_EQ(bars(list), 0);
    RECT client;
    GetClientRect(list, &client);
    // A hidden bar takes no room, so the client area has the full width.
    EXPECT_EQ(client.right, 100);
    for (int i = 0; i < 5; ++i)
        SendMessage(list, LB_ADDSTRING, 0, LPARAM(kEntries[i]));
    EXPECT_EQ(bars(list), 0);
    // The sixth entry is the first that does not fit in the five rows.
    SendMessage(list, LB_ADDSTRING, 0, LPARAM(kEntries[5]));
    EXPECT_EQ(bars(list), WS_VSCROLL);
    GetClientRect(list, &client);
    // The bar takes its width out of the client area when it appears, not out of the window's
    // surroundings.
    EXPECT_EQ(client.right, 100 - GetSystemMetrics(SM_CXVSCROLL));
    SendMessage(list, LB_DELETESTRING, 0, 0);
    EXPECT_EQ(bars(list), 0);
    fill(list);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(bars(list), 0);
    DestroyWindow(list);

    list = make("ListBox", WS_VSCROLL | LBS_DISABLENOSCROLL, 100, 80);
    EXPECT_EQ(bars(list), WS_VSCROLL);
    fill(list);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(bars(list), WS_VSCROLL);
}

// In the hit list (made in the system font, then given Helv 8), eleven
// entries show, and Page Down moves by them.
TEST_F(ControlTest, HitListShowsAndPagesByWholeEntries)
{
    // Filled in by the callback below, which works on the modal dialog's list, and checked after
    // run() has returned. They are captured by reference and so must outlive that call.
    LRESULT top = -1, after_page = -1;
    RECT client{};
    g_handler = [](HWND dlg, UINT msg, WPARAM, LPARAM) -> std::optional<BOOL> {
        // Thirty entries leave room below for two whole pages, so neither Page Down is cut short
        // by the end of the list.
        if (msg == WM_INITDIALOG)
            for (int i = 0; i < 30; ++i)
                SendDlgItemMessage(dlg, kList, LB_ADDSTRING, 0, LPARAM(kEntries[i % 8]));
        return std::nullopt;
    };
    then([&] {
        HWND list = GetDlgItem(probe::modal(), kList);
        GetClientRect(list, &client);
        SendMessage(list, LB_SETCURSEL, 0, 0);
        SendMessage(list, WM_KEYDOWN, VK_NEXT, 0);
        after_page = SendMessage(list, LB_GETCURSEL, 0, 0);
        SendMessage(list, WM_KEYDOWN, VK_NEXT, 0);
        top = SendMessage(list, LB_GETTOPINDEX, 0, 0);
    });
    run(kHitList);
    // Eleven rows of 13 pixels, the entry height in the dialog's font rather than the 16 of the
    // system font.
    EXPECT_EQ(client.bottom, 11 * 13);
    // Eleven visible entries make a page of ten. The second Page Down selects entry 20, which is
    // the last of eleven rows when the top is 10.
    EXPECT_EQ(after_page, 10);
    EXPECT_EQ(top, 10);
}

TEST_F(ControlTest, EditWrapsAtTheFormattingRectangle)
{
    struct Case {
        // Width in characters. The control is made four pixels wider than that, too little for one
        // more character.
        int columns;
        const char *text;
        std::vector<std::string> lines;
    };
    // Spaces at a wrap are dropped, even a run of four, and do not count against the width, so
    // "1234567890 x" keeps its first ten together. A word longer than a line starts on a fresh
    // line and is then cut at the width. Empty text still has one line, and a final line break
    // opens an empty last one.
    const Case cases[] = {
        {10, "", {""}},
        {9, "one two three", {"one two", "three"}},
        {10, "1234567890 x", {"1234567890", "x"}},
        {5, "abcdefghijkl", {"abcde", "fghij", "kl"}},
        {6, "ab abcdefghij", {"ab", "abcdef", "ghij"}},
        {3, "aa    bb", {"aa", "bb"}},
        {10, "a\r\nb", {"a", "b"}},
        {10, "a\nb", {"a", "b"}},
        {10, "a\r\n\r\nb", {"a", "", "b"}},
        {10, "end\r\n", {"end", ""}},
    };
    for (const Case &c : cases) {
        // The system font: 8 pixels a character.
        HWND edit = make("Edit", ES_MULTILINE, INT(c.columns * 8 + 4), 100);
        SetWindowText(edit, c.text);
        EXPECT_EQ(edit_lines(edit), c.lines) << c.columns << " '" << c.text << "'";
        DestroyWindow(edit);
    }
}

// The glossary popup's text control: read-only by message, 8-pixel margins
// set through the formatting rectangle.
TEST_F(ControlTest, PopupTextControlSetUp)
{
    // make() adds the child and visible bits itself, so they are taken out of the full style value
    // here.
    HWND edit = make("Edit", 0x50200044 & ~DWORD(WS_CHILD | WS_VISIBLE), 160, 96);
    RECT client{}, format{};
    GetClientRect(edit, &client);
    SendMessage(edit, EM_GETRECT, 0, LPARAM(&format));
    // Until EM_SETRECT is sent, the formatting rectangle is the whole client area.
    EXPECT_EQ(format.left, client.left);
    EXPECT_EQ(format.top, client.top);
    EXPECT_EQ(format.right, client.right);
    EXPECT_EQ(format.bottom, client.bottom);

    EXPECT_FALSE(probe::info(edit).readonly);
    SendMessage(edit, EM_SETREADONLY, 1, 0);
    EXPECT_TRUE(GetWindowLong(edit, GWL_STYLE) & ES_READONLY);
    EXPECT_TRUE(probe::info(edit).readonly);

    const int columns = (client.right - client.left) / 8;
    // One column short of the width, so a word fits on a line but two never do: two lines, and a
    // third, empty one after the final line break.
    const std::string word(size_t(columns) - 1, 'w');
    const std::string text = word + " " + word + "\r\n";
    SendMessage(edit, WM_SETTEXT, 0, LPARAM(text.c_str()));
    EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 3);
    // Eight pixels off each side is two columns less, which makes each word one character too
    // long. Both then take two lines, and with the empty last line that gives 5.
    format.left += 8, format.top += 8, format.right -= 8;
    SendMessage(edit, EM_SETRECT, 0, LPARAM(&format));
    RECT got{};
    SendMessage(edit, EM_GETRECT, 0, LPARAM(&got));
    EXPECT_EQ(got.left, 8);
    EXPECT_EQ(got.right, client.right - 8);
    // Two columns fewer: each word now breaks.
    EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 5);
    // Wrapping changes the layout and not the text: no breaks are added to what the control
    // returns.
    EXPECT_EQ(text_of(edit), text);
}

TEST_F(ControlTest, ReadOnlyEditRefusesTyping)
{
    HWND edit = make("Edit", ES_MULTILINE, 160, 96);
    SetWindowText(edit, "abc");
    // In Win16 both ends of the selection travel in lParam. Equal ends select nothing and put the
    // caret at offset 3, after "abc".
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(3, 3));
    SendMessage(edit, WM_CHAR, 'd', 0);
    // Enter stores the two bytes of a line break, and the single Backspace below must remove both;
    // taking just one would leave half a break in the text.
    SendMessage(edit, WM_CHAR, '\r', 0);
    EXPECT_EQ(text_of(edit), "abcd\r\n");
    SendMessage(edit, WM_CHAR, VK_BACK, 0);
    EXPECT_EQ(text_of(edit), "abcd");
    SendMessage(edit, EM_SETREADONLY, 1, 0);
    SendMessage(edit, WM_CHAR, 'e', 0);
    SendMessage(edit, WM_CHAR, VK_BACK, 0);
    SendMessage(edit, WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(text_of(edit), "abcd");
    // Moving about still works.
    SendMessage(edit, WM_KEYDOWN, VK_HOME, 0);
    // EM_GETSEL returns the start in the low word and the end in the high word; both are 0 with
    // the caret at the start of the line.
    EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MAKELONG(0, 0));
}

TEST_F(ControlTest, EditTooLongForItsLimitKeepsWhatFitsAndSaysSo)
{
    struct Case {
        long limit;
        const char *text;
        const char *kept;
        bool errspace;
    };
    // Text of exactly the limit fits and sends nothing; EN_ERRSPACE starts with the first byte
    // over it. A limit of 0 keeps nothing.
    const Case cases[] = {
        {10, "0123456789", "0123456789", false},
        {10, "0123456789ABC", "0123456789", true},
        {0, "x", "", true},
    };
    for (const Case &c : cases) {
        win16::faults::set_edit_limit(c.limit);
        HWND edit = make("Edit", ES_MULTILINE, 160, 96);
        notes.clear();
        SendMessage(edit, WM_SETTEXT, 0, LPARAM(c.text));
        EXPECT_EQ(text_of(edit), c.kept) << c.text;
        EXPECT_EQ(notes, c.errspace ? std::vector<WORD>{EN_ERRSPACE} : std::vector<WORD>{})
            << c.text;
        DestroyWindow(edit);
    }
    // Without the fault the limit is 30000 bytes.
    win16::faults::set_edit_limit(-1);
    HWND edit = make("Edit", ES_MULTILINE, 160, 96);
    notes.clear();
    // One byte over the limit, to find its exact place.
    const std::string big(30001, 'x');
    SendMessage(edit, WM_SETTEXT, 0, LPARAM(big.c_str()));
    // Asks for the length because text_of() would cut the text at 255 characters.
    EXPECT_EQ(GetWindowTextLength(edit), 30000);
    EXPECT_EQ(notes, std::vector<WORD>{EN_ERRSPACE});
}

TEST_F(ControlTest, EditScrollsByKeysBarAndWheel)
{
    // Six lines of 16 pixels show; twenty lines of text.
    HWND edit = make("Edit", ES_MULTILINE | WS_VSCROLL | ES_READONLY, 160, 96);
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    // Removes the last line break, which would otherwise open an empty twenty-first line and move
    // the furthest scroll position from 14 to 15.
    text.resize(text.size() - 2);
    SetWindowText(edit, text.c_str());
    struct Step {
        UINT msg;
        WPARAM wParam;
        int first;
    };
    const Step steps[] = {
        {WM_KEYDOWN, VK_DOWN, 0},
        {WM_KEYDOWN, VK_NEXT, 6},
        {WM_KEYDOWN, VK_END, 6},
        {WM_VSCROLL, SB_BOTTOM, 14},
        {WM_VSCROLL, SB_LINEDOWN, 14},
        {WM_VSCROLL, SB_PAGEUP, 8},
        {WM_MOUSEWHEEL, WPARAM(INT(120)), 7},
        {WM_VSCROLL, SB_TOP, 0},
    };
    for (const Step &s : steps) {
        SendMessage(edit, s.msg, s.wParam, 0);
        EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), s.first)
            << s.msg << " " << s.wParam;
        EXPECT_EQ(GetScrollPos(edit, SB_VERT), s.first) << s.msg << " " << s.wParam;
    }
    EXPECT_EQ(probe::info(edit).lines.size(), 20u);
}

TEST_F(ControlTest, EditClickPlacesTheCaret)
{
    HWND edit = make("Edit", ES_MULTILINE, 160, 96);
    SetWindowText(edit, "abcdef\r\nxyz");
    // One pixel into the column and four into the row, clear of the cell edges.
    POINT p{INT(3 * 8 + 1), INT(16 + 4)};  // column 3 of the second line
    ClientToScreen(edit, &p);
    fe.click(p.x, p.y);
    pump();
    EXPECT_EQ(probe::focus(), edit);
    // Offsets count the line break as two: 6 for "abcdef", 2 for the break and 3 for the column
    // make 11.
    EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MAKELONG(11, 11));
}

namespace {

// The texts drawn inside a window's client area, in its client coordinates.
std::vector<std::tuple<int, int, std::string>> drawn_in(HWND hwnd, const RecordingFrontEnd &fe)
{
    // The client rectangle is in the same coordinates as the recorded texts, which allows the
    // comparison and the subtraction below. A text belongs to the window if its starting point
    // lies inside, even when it runs past the right edge.
    const RECT c = probe::info(hwnd).client;
    std::vector<std::tuple<int, int, std::string>> out;
    for (const RecordingFrontEnd::Text &t : fe.texts)
        if (!t.text.empty() && t.x >= c.left && t.x < c.right && t.y >= c.top && t.y < c.bottom)
            out.emplace_back(t.x - c.left, t.y - c.top, t.text);
    return out;
}

using Drawn = std::vector<std::tuple<int, int, std::string>>;

}  // namespace

// The glossary popup's look: the definition inside 8-pixel margins, wrapped
// before the scroll bar.
TEST_F(ControlTest, EditDrawsItsLinesInsideTheFormattingRectangle)
{
    HWND edit = make("Edit", ES_MULTILINE | WS_VSCROLL, 160, 96);
    RECT format{};
    SendMessage(edit, EM_GETRECT, 0, LPARAM(&format));
    // Moving the top down as well puts the first line at y = 8 and the second, 16 pixels lower, at
    // 24.
    format.left += 8, format.top += 8, format.right -= 8;
    SendMessage(edit, EM_SETRECT, 0, LPARAM(&format));
    // The final line break opens an empty third line; drawn_in() leaves out empty texts, so it
    // does not appear in the result.
    SetWindowText(edit, "The heart pumps blood.\r\n");
    pump();
    // 160 pixels less the bar and the margins leave 16 columns.
    EXPECT_EQ(drawn_in(edit, fe), (Drawn{{8, 8, "The heart pumps"}, {8, 24, "blood."}}));
}

TEST_F(ControlTest, ListBoxDrawsTheEntriesFromItsTop)
{
    HWND list = fill(make("ListBox", WS_VSCROLL, 100, 80));
    SendMessage(list, LB_SETTOPINDEX, 3, 0);
    pump();
    // Entries 3 to 7, one per 16-pixel row counted from the top entry, with the text two pixels in
    // from the left edge.
    EXPECT_EQ(drawn_in(list, fe), (Drawn{{2, 0, "charlie"},
                                         {2, 16, "delta"},
                                         {2, 32, "echo"},
                                         {2, 48, "foxtrot"},
                                         {2, 64, "golf"}}));
}

TEST_F(ControlTest, StaticTextWrapsAndClips)
{
    struct Case {
        INT width, height;
        const char *text;
        Drawn drawn;
    };
    // At 80 pixels a line holds ten characters, so "Topic: heart" is too long and "heart and"
    // fits; "lungs" would start at y = 32, just below the control. In the second case "Topic:"
    // needs 48 pixels and has 44.
    const Case cases[] = {
        // What does not fit the height is not drawn.
        {80, 32, "Topic: heart and lungs", {{0, 0, "Topic:"}, {0, 16, "heart and"}}},
        // A label a little wider than its control stays whole, cut at the
        // right edge, rather than losing its last letters to a line below.
        {44, 16, "Topic:", {{0, 0, "Topic:"}}},
    };
    for (const Case &c : cases) {
        HWND label = make("Static", SS_LEFT, c.width, c.height);
        SetWindowText(label, c.text);
        // The front end keeps its texts from one case to the next, so the earlier label's must go
        // before this one is painted.
        fe.texts.clear();
        fresh_input();
        pump();
        // Each paint draws the same lines; how often it paints does not matter.
        Drawn drawn = drawn_in(label, fe);
        // Keeps the lines of the first paint, or fewer if fewer were drawn. The remainder check
        // below then makes sure that the total is a whole number of paints.
        drawn.resize(std::min(drawn.size(), c.drawn.size()));
        EXPECT_EQ(drawn, c.drawn) << c.text;
        EXPECT_EQ(drawn_in(label, fe).size() % c.drawn.size(), 0u) << c.text;
        DestroyWindow(label);
    }
}

TEST_F(ControlTest, EditDragSelects)
{
    HWND edit = make("Edit", ES_MULTILINE | ES_READONLY, 160, 96);
    SetWindowText(edit, "abcdef\r\nxyz");
    // Turns a character cell into a screen point a little inside it, as the queued input takes
    // screen coordinates.
    auto at = [&](int column, int line) {
        POINT p{INT(column * 8 + 1), INT(line * 16 + 4)};
        ClientToScreen(edit, &p);
        return p;
    };
    using win16::InputEvent;
    // The drag runs down a line, so the selection must include the line break between the two
    // points.
    const POINT from = at(1, 0), to = at(2, 1);
    fe.push(InputEvent{InputEvent::MouseDown, 0, 0, false, false, false, from.x, from.y});
    fe.push(InputEvent{InputEvent::MouseMove, 0, 0, false, false, false, to.x, to.y});
    fe.push(InputEvent{InputEvent::MouseUp, 0, 0, false, false, false, to.x, to.y});
    pump();
    // From column 1 of the first line to column 2 of the second (offset 8 + 2).
    EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MAKELONG(1, 10));
    // The button's release must give back the mouse capture, or later clicks elsewhere would still
    // go to this control.
    EXPECT_EQ(GetCapture(), 0);
}

TEST_F(ControlTest, AutoRadioButtonTouchesOnlyTheRadioButtonsOfItsGroup)
{
    // A group whose other members are a list box and a multi-line edit: their
    // styles' low bits are those of radio buttons, and the message that checks
    // a button is the one that adds a list entry or sets an edit selection.
    HWND radio = make("Button", WS_GROUP | BS_AUTORADIOBUTTON, 60, 16);
    // Does not change control, so the spy still expects the radio button: a notification from one
    // of these siblings fails the test.
    auto sibling = [&](const char *cls, DWORD style, INT id) {
        return CreateWindow(cls, nullptr, WS_CHILD | WS_VISIBLE | style, 10, 40, 100, 48, owner,
                            HMENU(id), test_instance(), nullptr);
    };
    // LBS_NOREDRAW and ES_MULTILINE have the same value as BS_RADIOBUTTON. Looking at the low
    // style bits alone would take both windows for radio buttons; the window class has to be
    // looked at too.
    HWND list = sibling("ListBox", LBS_NOREDRAW, 8);
    HWND edit = sibling("Edit", ES_MULTILINE, 9);
    HWND other = sibling("Button", BS_AUTORADIOBUTTON, 10);
    // WS_GROUP starts a new group here, so the first one ends with the button before it and this
    // button must keep its check.
    HWND next_group = sibling("Button", WS_GROUP | BS_AUTORADIOBUTTON, 11);
    SendMessage(list, LB_ADDSTRING, 0, LPARAM("only"));
    SetWindowText(edit, "hello");
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(1, 4));
    // Checked beforehand, so that the click has something to clear in its own group and something
    // to leave alone in the next.
    SendMessage(other, BM_SETCHECK, BST_CHECKED, 0);
    SendMessage(next_group, BM_SETCHECK, BST_CHECKED, 0);

    SendMessage(radio, WM_LBUTTONDOWN, 0, MAKELPARAM(2, 2));
    SendMessage(radio, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));

    EXPECT_EQ(SendMessage(radio, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessage(other, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessage(next_group, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(probe::info(list).list, std::vector<std::string>{"only"});
    EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MAKELONG(1, 4));
    EXPECT_EQ(notes, std::vector<WORD>{BN_CLICKED});
}

TEST_F(ControlTest, EditTextCutAtItsLimitIsNotReportedAsSet)
{
    win16::faults::set_edit_limit(4);
    HWND edit = make("Edit", ES_MULTILINE, 160, 96);
    EXPECT_TRUE(SendMessage(edit, WM_SETTEXT, 0, LPARAM("abcd")));
    // A false reply does not mean that nothing was stored: the first four bytes are kept, as the
    // next check shows.
    EXPECT_FALSE(SendMessage(edit, WM_SETTEXT, 0, LPARAM("abcdef")));
    EXPECT_EQ(text_of(edit), "abcd");

    // A parent may destroy the control when it is told it ran out of space.
    probe::set_message_spy([&](HWND h, UINT m, WPARAM, LPARAM lParam) {
        // The window goes away inside its own WM_SETTEXT. After sending the notification the
        // control must not use its state again, yet it still has to return false.
        if (h == owner && m == WM_COMMAND && HIWORD(lParam) == EN_ERRSPACE)
            DestroyWindow(HWND(LOWORD(lParam)));
    });
    EXPECT_FALSE(SendMessage(edit, WM_SETTEXT, 0, LPARAM("abcdefgh")));
    EXPECT_FALSE(IsWindow(edit));
}

TEST_F(ControlTest, ListBoxCharacterSearchFollowsTheCaseOfAccentedLetters)
{
    HWND list = make("ListBox", LBS_NOTIFY, 100, 80);
    // The bytes are Windows-1252: C9 and E9 are the capital and small e with acute, 8A and 9A the
    // capital and small s with caron. The last entry is written as two literals because the "a" of
    // "al" is a hex digit and would be read as part of the escape.
    for (const char *e : {"alpha", "\xC9lan", "echo", "\xE9t\xE9",
                          "\x8A"
                          "al"})
        SendMessage(list, LB_ADDSTRING, 0, LPARAM(e));
    struct Step {
        WPARAM ch;
        int selection;
    };
    // Case is ignored but accents are not. From 1, C9 passes "echo" and finds 3; E9 then wraps
    // round to 1. From 4, a plain 'E' passes entry 1 and stops at "echo".
    const Step steps[] = {{0xE9, 1}, {0xC9, 3}, {0xE9, 1}, {0x9A, 4}, {'E', 2}};
    for (const Step &s : steps) {
        SendMessage(list, WM_CHAR, s.ch, 0);
        EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), s.selection) << s.ch;
    }
    // The whole prefix is compared without regard to case, so entry 1, which has the same first
    // letter, is passed over at its second. Index -1 searches from the first entry.
    EXPECT_EQ(SendMessage(list, LB_FINDSTRING, WPARAM(-1), LPARAM("\xC9T")), 3);
    EXPECT_EQ(SendMessage(list, LB_SELECTSTRING, WPARAM(-1), LPARAM("\xE9LA")), 1);
}

TEST_F(ControlTest, ClickedControlMayBeDestroyedWhenItsParentHearsOfTheFocus)
{
    struct Case {
        const char *cls;
        DWORD style;
        WORD focus_note;
    };
    // Pairs each class with its own code for gaining the focus, which the spy below waits for.
    const Case cases[] = {{"ListBox", LBS_NOTIFY, LBN_SETFOCUS},
                          {"Edit", ES_MULTILINE, EN_SETFOCUS}};
    for (const Case &c : cases) {
        HWND hwnd = make(c.cls, c.style, 100, 80);
        // Meant for the list box. The edit control takes the same message number as a change of
        // its selection, and its text is set after that.
        SendMessage(hwnd, LB_ADDSTRING, 0, LPARAM("entry"));
        SetWindowText(hwnd, "text");
        probe::set_message_spy([&](HWND h, UINT m, WPARAM, LPARAM lParam) {
            if (h == owner && m == WM_COMMAND && HIWORD(lParam) == c.focus_note)
                DestroyWindow(HWND(LOWORD(lParam)));
        });
        // The press makes the control take the focus, the parent hears of it and destroys the
        // control, and only then does control return to the handler of the press. That handler
        // must notice that its window is gone.
        SendMessage(hwnd, WM_LBUTTONDOWN, 0, MAKELPARAM(4, 4));
        EXPECT_FALSE(IsWindow(hwnd)) << c.cls;
        // Capturing the mouse after the focus change without looking again would leave the capture
        // on a destroyed window.
        EXPECT_EQ(GetCapture(), 0) << c.cls;
        // The spy refers to this round's case, so it is removed before the loop moves on and the
        // next control is made.
        probe::set_message_spy(nullptr);
    }
}
