// Creation, destruction, focus, activation, the default window procedure,
// class registration and the geometry of frames.
#include "fixture.h"

#include <win16/journal.h>

using namespace wintest;

namespace {

TEST_F(Screen, CreateSendsCreateInsideAndMinusOneDestroys)
{
    HWND seen_in_create = 0;
    bool refuse = false;
    g_hook = [&](HWND h, UINT m, WPARAM, LPARAM lp, LRESULT *r) {
        if (m != WM_CREATE)
            return false;
        // For WM_CREATE, lParam points to the creation parameters. The title and the client area
        // must already be in place at this moment, since a window may create its children from
        // here.
        auto *cs = reinterpret_cast<CREATESTRUCT *>(lp);
        EXPECT_STREQ(cs->lpszName, "top");
        char text[16];
        GetWindowText(h, text, sizeof(text));
        EXPECT_STREQ(text, "top");
        // The popup builds its text control over its client area here.
        RECT client;
        GetClientRect(h, &client);
        // 350 less two borders of 1 gives 348, and 200 less the borders and the caption of 20
        // gives 178.
        EXPECT_EQ(client.right, 348);
        EXPECT_EQ(client.bottom, 178);
        seen_in_create = h;
        *r = refuse ? -1 : 0;
        return true;
    };
    record();
    HWND w = top(0x80C80000, 0, {100, 150, 450, 350});
    ASSERT_NE(w, 0);
    EXPECT_EQ(seen_in_create, w);
    auto seq = recorded({WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY});
    EXPECT_EQ(seq, (std::vector<Msg>{{w, WM_NCCREATE, 0}, {w, WM_CREATE, 0}}));

    // The same creation once more, now answered with -1. The window has to be taken down again
    // with WM_DESTROY and WM_NCDESTROY, and the caller gets 0.
    refuse = true;
    record();
    HWND failed = top(0x80C80000, 0, {100, 150, 450, 350});
    EXPECT_EQ(failed, 0);
    seq = recorded({WM_CREATE, WM_DESTROY, WM_NCDESTROY});
    ASSERT_EQ(seq.size(), 3u);
    EXPECT_EQ(seq[1].msg, UINT(WM_DESTROY));
    // The caller never received this handle, so it is taken from the recorded WM_CREATE.
    EXPECT_FALSE(IsWindow(seq[0].hwnd));
}

TEST_F(Screen, DestroyTakesOwnedWindowsFirstThenChildren)
{
    HWND owner = top();
    HWND kid = child(owner, 5);
    HWND popup = top(WS_POPUP | WS_CAPTION | WS_SYSMENU, owner, {100, 150, 450, 350});
    HWND popup_kid = child(popup, 401);
    EXPECT_EQ(GetWindow(popup, GW_OWNER), owner);
    EXPECT_EQ(GetParent(kid), owner);
    EXPECT_EQ(GetWindowWord(kid, GWW_ID), 5);

    record();
    EXPECT_TRUE(DestroyWindow(owner));
    auto seq = recorded({WM_DESTROY, WM_NCDESTROY});
    // The owned popup goes completely, with its child, before the owner hears anything. Within
    // each tree WM_DESTROY travels from parent to child and WM_NCDESTROY comes back from child to
    // parent, so a parent still has its children when it gets WM_DESTROY.
    EXPECT_EQ(seq, (std::vector<Msg>{{popup, WM_DESTROY, 0},
                                     {popup_kid, WM_DESTROY, 0},
                                     {popup_kid, WM_NCDESTROY, 0},
                                     {popup, WM_NCDESTROY, 0},
                                     {owner, WM_DESTROY, 0},
                                     {kid, WM_DESTROY, 0},
                                     {kid, WM_NCDESTROY, 0},
                                     {owner, WM_NCDESTROY, 0}}));
    for (HWND h : {owner, kid, popup, popup_kid})
        EXPECT_FALSE(IsWindow(h));
}

TEST_F(Screen, FocusChangeKillsBeforeSetting)
{
    HWND w = top();
    HWND a = child(w, 1), b = child(w, 2, {0, 30, 50, 50});
    // Done before record(), so that the messages of this first change stay out of the comparison.
    SetFocus(a);
    record();
    EXPECT_EQ(SetFocus(b), a);
    // The third value is wParam, which names the other party: the loser is told who gains the
    // focus, and the winner who lost it.
    EXPECT_EQ(recorded({WM_SETFOCUS, WM_KILLFOCUS}),
              (std::vector<Msg>{{a, WM_KILLFOCUS, b}, {b, WM_SETFOCUS, a}}));
    EXPECT_EQ(GetFocus(), b);
}

// Where the focus goes when the window that holds it, or an ancestor of
// it, stops being able to hold it.
TEST_F(Screen, FocusLeavesDestroyedAndDisabledWindows)
{
    HWND w = top();
    HWND a = child(w, 1);
    SetFocus(a);
    DestroyWindow(a);
    // A destroyed child hands the focus to its parent.
    EXPECT_EQ(GetFocus(), w);

    HWND panel = child(w, 2, {0, 0, 100, 100});
    HWND inner = child(panel, 3);
    SetFocus(inner);
    record();
    // The window that is disabled is not the one with the focus but its parent. The focus then
    // goes nowhere, not up to w, unlike after a destruction.
    EnableWindow(panel, FALSE);
    EXPECT_EQ(GetFocus(), 0);
    // The focus is taken away before the panel hears that it is disabled, and wParam is 0 because
    // no window gains it.
    EXPECT_EQ(recorded({WM_KILLFOCUS, WM_ENABLE}),
              (std::vector<Msg>{{inner, WM_KILLFOCUS, 0}, {panel, WM_ENABLE, FALSE}}));
    EXPECT_FALSE(IsWindowEnabled(panel));
    EXPECT_TRUE(EnableWindow(panel, TRUE));  // it was disabled
}

TEST_F(Screen, ShowActivatesAndTheWindowPassesTheFocusOn)
{
    HWND popup = top(WS_POPUP | WS_CAPTION | WS_SYSMENU);
    HWND edit = child(popup, 401);
    g_hook = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT *r) {
        if (h == popup && m == WM_SETFOCUS) {
            // This call runs inside the popup's own WM_SETFOCUS, so the focus moves on before
            // ShowWindow returns.
            SetFocus(edit);
            *r = 0;
            return true;
        }
        return false;
    };
    record();
    ShowWindow(popup, SW_SHOW);
    auto seq = recorded({WM_ACTIVATE, WM_SETFOCUS});
    // One activation, then WM_SETFOCUS for the popup, then WM_SETFOCUS for the edit from the
    // nested call. The popup's message carries 0 because no window held the focus before.
    ASSERT_EQ(seq.size(), 3u);
    EXPECT_EQ(seq[0], (Msg{popup, WM_ACTIVATE, WA_ACTIVE}));
    EXPECT_EQ(seq[1], (Msg{popup, WM_SETFOCUS, 0}));
    EXPECT_EQ(seq[2].hwnd, edit);
    EXPECT_EQ(GetActiveWindow(), popup);
    EXPECT_EQ(GetFocus(), edit);
    // Visibility depends on the ancestors too, so the child counts as visible only now that the
    // popup is shown.
    EXPECT_TRUE(IsWindowVisible(edit));
}

TEST_F(Screen, DestroyingTheActivePopupActivatesItsOwner)
{
    HWND owner = top();
    HWND popup = top(WS_POPUP | WS_CAPTION | WS_SYSMENU, owner, {100, 150, 450, 350});
    ShowWindow(popup, SW_SHOW);
    // Without this the checks after the destruction would prove nothing, since the owner might
    // have been active all along.
    ASSERT_EQ(GetActiveWindow(), popup);
    DestroyWindow(popup);
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_EQ(GetFocus(), owner);
}

TEST_F(Screen, CloseCommandDestroysThroughWmClose)
{
    HWND w = top(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
    record();
    // The default procedure answers SC_CLOSE by sending WM_CLOSE, and its answer to WM_CLOSE is to
    // destroy the window. A window that handles WM_CLOSE itself can therefore refuse to go.
    SendMessage(w, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(IsWindow(w));
    auto seq = recorded({WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY});
    EXPECT_EQ(seq, (std::vector<Msg>{
                       {w, WM_SYSCOMMAND, SC_CLOSE}, {w, WM_CLOSE, 0}, {w, WM_DESTROY, 0}}));
}

TEST_F(Screen, WindowTextIsCopiedAndCut)
{
    HWND w = top();
    char text[] = "HEART";
    SetWindowText(w, text);
    // Changes the caller's buffer after the call. The window must still say "HEART", which shows
    // that it keeps its own copy.
    text[0] = 'X';
    char out[4];
    // The size counts the terminating zero, so 4 bytes take 3 characters, and the result is the
    // number copied. GetWindowTextLength still reports all 5.
    EXPECT_EQ(GetWindowText(w, out, sizeof(out)), 3);
    EXPECT_STREQ(out, "HEA");
    EXPECT_EQ(GetWindowTextLength(w), 5);
    EXPECT_EQ(win16::probe::info(w).text, "HEART");
}

TEST_F(Screen, ClassesAreFoundWithoutRegardToCaseLocalBeforeGlobal)
{
    // The class is registered as "TestWnd", so a lookup in lower case has to find it.
    EXPECT_NE(CreateWindow("testwnd", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr), 0);
    WNDCLASS wc{};
    wc.lpfnWndProc = TestProc;
    wc.hInstance = 0x77;
    wc.lpszClassName = "LocalOnly";
    ASSERT_NE(RegisterClass(&wc), 0);
    EXPECT_EQ(RegisterClass(&wc), 0);  // twice for the same instance
    // A class without CS_GLOBALCLASS is seen by its own instance alone; 0x78 gets no window from a
    // class of 0x77.
    EXPECT_EQ(CreateWindow("LocalOnly", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0x78, nullptr), 0);
    HWND w = CreateWindow("LOCALONLY", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0x77, nullptr);
    ASSERT_NE(w, 0);
    // The window was created in capitals, but it reports the spelling used at registration.
    EXPECT_EQ(win16::probe::info(w).class_name, "LocalOnly");
    EXPECT_FALSE(UnregisterClass("LocalOnly", 0x77));  // a window of it exists
    DestroyWindow(w);
    EXPECT_TRUE(UnregisterClass("LocalOnly", 0x77));
}

TEST_F(Screen, FaultsFailOneRegistrationAndOneCreation)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = TestProc;
    wc.hInstance = 0x55;
    wc.lpszClassName = "Faulty";
    win16::faults::fail_next_register();
    EXPECT_EQ(RegisterClass(&wc), 0);
    // The same structure succeeds at once. The fault is spent after one call, and the failed call
    // left no class behind, or this one would be refused as a duplicate.
    EXPECT_NE(RegisterClass(&wc), 0);

    record();
    // The fault is tied to a class name. The creation fails before the window procedure is called,
    // so not even WM_NCCREATE is recorded, and the next creation works.
    win16::faults::fail_next_window("TestWnd");
    EXPECT_EQ(top(), 0);
    EXPECT_TRUE(recorded({WM_NCCREATE, WM_CREATE}).empty());
    EXPECT_NE(top(), 0);
}

// The predefined classes are registered when the first class is looked up
// or registered; a registration fault set before that is the program's.
TEST(Faults, ARegistrationFaultIsUsedByTheProgramsClassNotByTheLayers)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "FirstOfTheProgram";
    // This first registration also brings in the predefined classes, so they are already there
    // when the fault is set.
    ASSERT_NE(RegisterClass(&wc), 0);

    win16::faults::fail_next_register();
    // Creating a window registers nothing here, so the fault is still waiting when the second
    // class comes.
    HWND first = CreateWindow("FirstOfTheProgram", "w", WS_POPUP, 0, 0, 40, 20, 0, 0, 0, nullptr);
    EXPECT_NE(first, 0);
    wc.lpszClassName = "SecondOfTheProgram";
    EXPECT_EQ(RegisterClass(&wc), 0);
    EXPECT_NE(RegisterClass(&wc), 0);
    // A predefined class is still usable, so the fault did not hit its registration.
    HWND button = CreateWindow("Button", "b", WS_POPUP, 0, 0, 40, 20, 0, 0, 0, nullptr);
    EXPECT_NE(button, 0);
    DestroyWindow(button);
    DestroyWindow(first);
}

// The client area that each kind of frame leaves, for the windows of this
// system: the glossary popup, a modal dialog, and controls.
TEST(Geometry, ClientRectOfEachFrame)
{
    // These tests do not use the Screen fixture, so they register the window classes themselves.
    register_test_classes();
    // Each row gives the outer size and the client area that must remain. For the modal dialog the
    // frame takes 4 on each side and the caption 20: 366 - 8 = 358, 234 - 8 - 20 = 206, and the
    // client top lies at 4 + 20 = 24.
    struct Case {
        const char *what;
        DWORD style;
        INT cx, cy;
        INT client_cx, client_cy;
        INT client_left, client_top;  // offset from the window's corner
    } cases[] = {
        {"popup with caption", 0x80C80000, 350, 200, 348, 178, 1, 21},
        {"modal dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 366, 234, 358, 206, 4,
         24},
        {"dialog frame only", WS_POPUP | WS_DLGFRAME, 100, 100, 92, 92, 4, 4},
        {"thick frame", WS_POPUP | WS_THICKFRAME, 100, 100, 92, 92, 4, 4},
        {"bare popup", WS_POPUP, 100, 100, 100, 100, 0, 0},
        {"bordered popup", WS_POPUP | WS_BORDER, 100, 100, 98, 98, 1, 1},
        {"overlapped gets a caption", WS_OVERLAPPED, 100, 100, 98, 78, 1, 21},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        HWND w = CreateWindow("TestWnd", "", c.style, 100, 150, c.cx, c.cy, 0, 0, 0, nullptr);
        ASSERT_NE(w, 0);
        RECT r;
        GetClientRect(w, &r);
        EXPECT_EQ(r.right, c.client_cx);
        EXPECT_EQ(r.bottom, c.client_cy);
        // The client's (0, 0) in screen coordinates shows how far the frame pushes it in from the
        // window's corner at (100, 150).
        POINT p{0, 0};
        ClientToScreen(w, &p);
        EXPECT_EQ(p.x, 100 + c.client_left);
        EXPECT_EQ(p.y, 150 + c.client_top);
        RECT adjusted{0, 0, c.client_cx, c.client_cy};
        // The way back: the client size must grow to the outer size again, 348 by 178 to 350 by
        // 200. The style is read from the window because an overlapped window gains a caption at
        // creation that c.style does not mention.
        AdjustWindowRect(&adjusted, GetWindowLong(w, GWL_STYLE), FALSE);
        EXPECT_EQ(adjusted.right - adjusted.left, c.cx);
        EXPECT_EQ(adjusted.bottom - adjusted.top, c.cy);
        DestroyWindow(w);
    }
}

TEST(Geometry, ChildFramesAndScrollBars)
{
    register_test_classes();
    HWND parent = CreateWindow("TestWnd", "", 0x80C80000, 100, 150, 350, 200, 0, 0, 0, nullptr);
    // A border takes 1 on each side and a scroll bar 16. The hit list loses both in each
    // direction, which leaves 342 by 139 of its 360 by 157.
    struct Case {
        const char *what;
        DWORD style;
        INT client_cx, client_cy;
    } cases[] = {
        {"glossary text control", 0x50200044, 348 - 16, 178},
        {"hit list", 0x50B10001, 360 - 2 - 16, 157 - 2 - 16},
        {"bordered child", WS_CHILD | WS_BORDER, 358, 155},
        // Only top-level windows have a modal frame; the bit means other
        // things to controls.
        {"child with bit 0x80", WS_CHILD | 0x80, 360, 157},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The text control fills the parent's client area of 348 by 178; the other rows share one
        // size of 360 by 157.
        const bool whole = c.style == 0x50200044;
        HWND w = CreateWindow("TestWnd", "", c.style, 0, 0, whole ? 348 : 360, whole ? 178 : 157,
                              parent, HMENU(1), 0, nullptr);
        RECT r;
        GetClientRect(w, &r);
        EXPECT_EQ(r.right, c.client_cx);
        EXPECT_EQ(r.bottom, c.client_cy);
        DestroyWindow(w);
    }
    DestroyWindow(parent);
}

TEST_F(Screen, ScrollBarStaysUntilHidden)
{
    HWND w = top();
    // The bar takes 16 of the 100 pixels, which leaves the 84 checked below.
    HWND list = child(w, 1, {0, 0, 100, 100}, WS_CHILD | WS_VISIBLE | WS_VSCROLL);
    LPARAM sized = 0;
    // Listens without answering: it returns false, so WM_SIZE still goes its normal way.
    g_hook = [&](HWND h, UINT m, WPARAM, LPARAM lp, LRESULT *) {
        if (h == list && m == WM_SIZE)
            sized = lp;
        return false;
    };
    RECT r;
    GetClientRect(list, &r);
    EXPECT_EQ(r.right, 84);
    SetScrollRange(list, SB_VERT, 0, 0, TRUE);  // nothing to scroll: the bar stays
    GetClientRect(list, &r);
    EXPECT_EQ(r.right, 84);
    // The client area has not changed, so no WM_SIZE may have come.
    EXPECT_EQ(sized, 0);
    ShowScrollBar(list, SB_VERT, FALSE);
    GetClientRect(list, &r);
    EXPECT_EQ(r.right, 100);
    EXPECT_EQ(LOWORD(sized), 100);  // the window hears of its new client area
    ShowScrollBar(list, SB_VERT, TRUE);
    SetScrollRange(list, SB_VERT, 0, 10, TRUE);
    // The result is the position before the call. The 15 lies outside the range of 0 to 10 and is
    // held at 10, as the next line reads back.
    EXPECT_EQ(SetScrollPos(list, SB_VERT, 15, TRUE), 0);
    EXPECT_EQ(GetScrollPos(list, SB_VERT), 10);
    INT lo, hi;
    GetScrollRange(list, SB_VERT, &lo, &hi);
    EXPECT_EQ(hi, 10);
}

// One caret, owned by one window: only that window shows or hides it, a
// caret made for another window takes it away, and a window that goes, or
// whose parent goes, takes its caret with it.  Each step is checked where the
// user sees it: the caret that the front end shows.
TEST_F(Screen, CaretBelongsToOneWindow)
{
    // Keeps the latest caret call, so the checks compare what is on screen and not what the caret
    // functions report.
    struct CaretSeen : win16::HeadlessFrontEnd {
        bool shown = false;
        POINT at{};
        void caret(bool visible, int x, int y, int) override
        {
            shown = visible;
            at = POINT{INT(x), INT(y)};
        }
    } seen;
    win16::set_front_end(&seen);
    HWND w = top(), other = top(WS_POPUP | WS_VISIBLE, 0, {300, 10, 400, 60});
    HWND a = child(w, 1), b = child(w, 2, {0, 30, 50, 50}), c = child(other, 1);
    // The steps build on each other, so their order matters. In "shown twice, hidden once" the
    // first showing is the one from the second step: shows do not add up, and a single hide is
    // enough.
    struct Step {
        const char *what;
        std::function<void()> act;
        HWND shown_in;  // the window whose client origin shows the caret; 0: hidden
    } steps[] = {
        {"made hidden", [&] { CreateCaret(a, 0, 1, 16); }, 0},
        {"shown by its window", [&] { ShowCaret(a); }, a},
        {"another window cannot hide it", [&] { HideCaret(b); }, a},
        {"no window cannot hide it", [&] { HideCaret(0); }, a},
        {"shown twice, hidden once: hidden", [&] { ShowCaret(a), HideCaret(a); }, 0},
        {"shown again", [&] { ShowCaret(a); }, a},
        {"made for another window: gone from the first", [&] { CreateCaret(b, 0, 1, 16); }, 0},
        {"the first window cannot show it", [&] { ShowCaret(a); }, 0},
        {"its new window shows it", [&] { ShowCaret(b); }, b},
        {"the first window cannot hide it", [&] { HideCaret(a); }, b},
        {"its window goes: the caret goes", [&] { DestroyWindow(b); }, 0},
        {"nobody brings it back", [&] { ShowCaret(b), ShowCaret(a), SetCaretPos(0, 0); }, 0},
        {"made for a child of another window", [&] { CreateCaret(c, 0, 1, 16), ShowCaret(c); }, c},
        {"that window goes: the caret goes", [&] { DestroyWindow(other); }, 0},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(seen.shown, step.shown_in != 0);
        if (step.shown_in) {
            // The caret is at (0, 0) of its window in each step that shows it, so its screen
            // position is the client origin. That also tells the windows apart: b lies 30 pixels
            // down in its parent.
            POINT origin{0, 0};
            ClientToScreen(step.shown_in, &origin);
            EXPECT_EQ(seen.at.x, origin.x);
            EXPECT_EQ(seen.at.y, origin.y);
        }
    }
    // seen is a local variable, so the fixture's own front end has to be back before it goes out
    // of scope.
    win16::set_front_end(&fe_);
}

TEST_F(Screen, JournalSeesEveryShowAndTheCreatedAndDestroyed)
{
    struct Log : win16::Journal {
        std::vector<std::string> events;
        void window_created(HWND) override { events.push_back("created"); }
        // The observer sees the window as the show left it.
        void window_shown(HWND h, INT cmd) override
        {
            // The suffix is added only if the window is already visible and active when the
            // journal is called, so the expected text also proves that the call comes after the
            // show has taken effect. The 5 is SW_SHOW.
            events.push_back("shown " + std::to_string(cmd) +
                             (IsWindowVisible(h) && GetActiveWindow() == h ? " active" : ""));
        }
        void window_destroyed(HWND) override { events.push_back("destroyed"); }
    } log;
    win16::set_journal(&log);
    HWND w = top(WS_POPUP | WS_CAPTION);
    ShowWindow(w, SW_SHOW);
    // Nothing changes with this second show, but the journal must report it as well.
    ShowWindow(w, SW_SHOW);
    DestroyWindow(w);
    // A window that refuses its creation never came into being.
    g_hook = [](HWND, UINT m, WPARAM, LPARAM, LRESULT *r) {
        *r = -1;
        // The -1 is written for any message, but it counts as the answer to WM_CREATE alone, since
        // the others are passed on.
        return m == WM_CREATE;
    };
    EXPECT_EQ(top(), 0);
    // The journal is a local variable and must be detached before it goes. The refused window has
    // added neither "created" nor "destroyed" to the events.
    win16::set_journal(nullptr);
    EXPECT_EQ(log.events, (std::vector<std::string>{"created", "shown 5 active", "shown 5 active",
                                                    "destroyed"}));
}

}  // namespace

namespace {

// The glossary popup's text control with the system's "Edit": its scroll bar
// stays however short the text, so its formatting rectangle keeps the width
// that the popup gave it.
TEST_F(Screen, GlossaryTextControlKeepsItsScrollBar)
{
    HWND popup = top(0x80C80000, 0, {100, 150, 450, 350});
    RECT pr;
    GetClientRect(popup, &pr);
    // The control gets the popup's whole client area, 348 by 178, and its scroll bar takes 16 of
    // the width.
    HWND edit = CreateWindow("Edit", nullptr, 0x50200044, 0, 0, pr.right, pr.bottom, popup,
                             HMENU(401), 0, nullptr);
    ASSERT_NE(edit, 0);
    SendMessage(edit, WM_SETTEXT, 0, LPARAM("A short definition.\r\n"));
    RECT er;
    GetClientRect(edit, &er);
    EXPECT_EQ(er.right, 348 - 16);
    EXPECT_EQ(er.bottom, 178);
    // Starts out as zeros, so a control that ignored EM_GETRECT would fail the check.
    RECT format{};
    SendMessage(edit, EM_GETRECT, 0, LPARAM(&format));
    EXPECT_EQ(format.right, 348 - 16);
}

}  // namespace

namespace {

// The second press of "Glossary" shows the open popup once more: the dialog
// stays active and keeps its focus.
TEST_F(Screen, ShowingAVisibleWindowAgainChangesNothing)
{
    HWND dialog = top(WS_POPUP | WS_CAPTION | WS_VISIBLE);
    HWND button = child(dialog, 106);
    HWND popup = top(0x80C80000, dialog, {100, 150, 450, 350});
    ShowWindow(popup, SW_SHOW);
    ASSERT_EQ(GetActiveWindow(), popup);
    // Giving the focus to a child also activates the top-level window it belongs to, here the
    // dialog, while the popup stays visible.
    SetFocus(button);
    ASSERT_EQ(GetActiveWindow(), dialog);
    record();
    // ShowWindow tells whether the window was visible before the call, so the second show answers
    // TRUE.
    EXPECT_TRUE(ShowWindow(popup, SW_SHOW));
    EXPECT_TRUE(recorded({WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS, WM_SHOWWINDOW}).empty());
    EXPECT_EQ(GetActiveWindow(), dialog);
    EXPECT_EQ(GetFocus(), button);
    // Owned windows stay above their owner all the same.
    EXPECT_EQ(win16::probe::top_level().back(), popup);
}

}  // namespace
