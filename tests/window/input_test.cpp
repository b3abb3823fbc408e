// Input: keys and characters, mouse presses, double-clicks, the wheel,
// non-client clicks, and the headless front end's queue.
#include "fixture.h"

using namespace wintest;
using win16::InputEvent;

namespace {

// Leaves the button at its default, which the tests here rely on being the left one; a test that
// needs another button sets it on the returned event.
InputEvent mouse(InputEvent::Kind k, int x, int y, DWORD time)
{
    InputEvent e{k};
    e.x = x, e.y = y, e.time = time;
    return e;
}

TEST_F(Screen, DoubleClickNeedsTimeDistanceWindowAndClassStyle)
{
    // The rows sit on both sides of each limit: 500 ms and 4 pixels still pair, 501 ms and 5
    // pixels do not. The distance and class rows use 100 ms, well inside the time limit, so that
    // only the property they name can decide the result.
    struct Case {
        const char *what;
        const char *cls;
        DWORD interval;
        int dx;
        bool dbl;
    } cases[] = {
        {"499 ms", "TestDbl", 499, 0, true},
        {"500 ms", "TestDbl", 500, 0, true},
        {"501 ms", "TestDbl", 501, 0, false},
        {"4 px away", "TestDbl", 100, 4, true},
        {"5 px away", "TestDbl", 100, 5, false},
        {"class without CS_DBLCLKS", "TestWnd", 100, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        HWND w = top(WS_POPUP | WS_VISIBLE, 0, {0, 0, 200, 200}, c.cls);
        const DWORD t = 50000;
        fe_.push(mouse(InputEvent::MouseDown, 50, 50, t));
        fe_.push(mouse(InputEvent::MouseUp, 50, 50, t + 10));
        fe_.push(mouse(InputEvent::MouseDown, 50 + c.dx, 50, t + c.interval));
        fe_.push(mouse(InputEvent::MouseUp, 50 + c.dx, 50, t + c.interval + 10));
        // A third press right after a double-click starts afresh.
        fe_.push(mouse(InputEvent::MouseDown, 50 + c.dx, 50, t + c.interval + 20));
        record();
        pump();
        auto seq = recorded({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK});
        ASSERT_EQ(seq.size(), 3u);
        EXPECT_EQ(seq[0].msg, UINT(WM_LBUTTONDOWN));
        // Two traces: at 499 ms the three presses read down, double-click, down. At 501 ms the
        // second is a plain down, and the third, 20 ms later at the same place, is the
        // double-click. With the class that lacks CS_DBLCLKS all three are plain downs.
        EXPECT_EQ(seq[1].msg, UINT(c.dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN));
        // Unless the second press ended a double-click, it pairs with the third.
        const bool third_pairs = !c.dbl && std::string(c.cls) == "TestDbl";
        EXPECT_EQ(seq[2].msg, UINT(third_pairs ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN));
        DestroyWindow(w);
    }
}

TEST_F(Screen, HeadlessDoubleClickMakesOneDoubleClick)
{
    HWND w = top(WS_POPUP | WS_VISIBLE, 0, {0, 0, 200, 200}, "TestDbl");
    fe_.click(20, 20);  // a click well before does not pair with the next
    fe_.double_click(20, 20);
    // The clicks only wait in the queue until pump() runs the loop, so recording can start after
    // they are queued, and the messages of creating the window stay out of the log.
    record();
    pump();
    auto seq = recorded({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONUP});
    std::vector<UINT> kinds;
    for (auto &m : seq)
        kinds.push_back(m.msg);
    // The single click gives the first down and up. Had it paired with the next press, a
    // double-click would stand third in this list instead of a plain down.
    EXPECT_EQ(kinds, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP,
                                        WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
    EXPECT_EQ(seq[0].hwnd, w);
}

TEST_F(Screen, ClicksGoToTheTopmostChildInClientCoordinates)
{
    HWND w = top(WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, {100, 150, 450, 350});
    HWND c = child(w, 7, {10, 10, 60, 30});
    LPARAM where = 0;
    // The hook holds references to locals of the test body. TearDown clears g_hook before it
    // destroys the windows that are left, so their last messages do not reach those dead locals.
    // It returns false, so the default handling still runs.
    g_hook = [&](HWND h, UINT m, WPARAM, LPARAM lp, LRESULT *) {
        if (h == c && m == WM_LBUTTONDOWN)
            where = lp;
        return false;
    };
    // The client area starts 1 pixel right and 21 pixels below the window's corner, at (101, 171).
    // The click at (116, 183) is therefore (15, 12) in the parent, and (5, 2) in the child that
    // lies at (10, 10).
    fe_.click(100 + 1 + 15, 150 + 21 + 12);
    pump();
    EXPECT_EQ(LOWORD(where), 5);
    EXPECT_EQ(HIWORD(where), 2);
}

TEST_F(Screen, DisabledWindowsGetNoMouseInput)
{
    HWND owner = top(WS_POPUP | WS_VISIBLE, 0, {0, 0, 300, 300});
    HWND c = child(owner, 1, {0, 0, 100, 100});
    HWND off = child(owner, 2, {100, 0, 200, 100});
    EnableWindow(off, FALSE);
    fe_.click(150, 50);  // the disabled child
    EnableWindow(owner, FALSE);
    fe_.click(50, 50);  // a child of a disabled top-level window
    record();
    pump();
    EXPECT_TRUE(recorded({WM_LBUTTONDOWN, WM_LBUTTONUP}).empty());
    // The counter-check: the same point reaches the child once its parent is enabled, so the empty
    // result above came from the disabling and not from a click that missed. The second record()
    // drops the earlier log.
    EnableWindow(owner, TRUE);
    fe_.click(50, 50);
    record();
    pump();
    EXPECT_EQ(recorded({WM_LBUTTONDOWN}), (std::vector<Msg>{{c, WM_LBUTTONDOWN, MK_LBUTTON}}));
}

TEST_F(Screen, ClickOnTheSystemMenuBoxCloses)
{
    HWND w = top(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, {100, 150, 450, 350});
    // The point is (106, 156), 5 pixels inside the 1 pixel frame at the top left corner.
    fe_.click(100 + 1 + 5, 150 + 1 + 5);
    record();
    pump();
    EXPECT_FALSE(IsWindow(w));
    auto seq = recorded({WM_SYSCOMMAND, WM_CLOSE});
    // No hook is set, so the default handling alone leads from the system command to WM_CLOSE and
    // on to the destroyed window. The handle w serves here only as a value to compare.
    EXPECT_EQ(seq, (std::vector<Msg>{{w, WM_SYSCOMMAND, SC_CLOSE}, {w, WM_CLOSE, 0}}));
}

TEST_F(Screen, AltF4ClosesTheActiveWindowFromItsFocusedChild)
{
    HWND w = top(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
    HWND c = child(w, 1);
    // The child has neither caption nor system menu, so the key that arrives at it must act on the
    // window above it.
    SetFocus(c);
    fe_.key(VK_F4, false, true);
    pump();
    EXPECT_FALSE(IsWindow(w));
}

TEST_F(Screen, KeysMakeOneCharacterEach)
{
    HWND w = top();
    HWND c = child(w, 1);
    SetFocus(c);
    std::string typed;
    g_hook = [&](HWND h, UINT m, WPARAM wp, LPARAM, LRESULT *) {
        if (h == c && m == WM_CHAR)
            typed += char(wp);
        return false;
    };
    fe_.type('h');
    fe_.type('E');
    fe_.type('\xE9');  // no key types it: the character comes alone
    fe_.key(VK_RETURN);
    fe_.key(VK_ESCAPE);
    fe_.key(VK_TAB);
    fe_.key(VK_BACK);
    fe_.key('A', true);
    fe_.key('1');
    fe_.key(VK_DOWN);  // no character
    pump();
    // Ten inputs make nine characters, since the down arrow adds none; Return gives \r, not \n. A
    // hex escape takes in every hex digit that follows it, so do not put a digit or a letter from
    // A to F directly after \xE9 or \x1b.
    EXPECT_EQ(typed, std::string("hE\xE9\r\x1b\t\bA1"));
}

TEST_F(Screen, ShiftStateFollowsTheMessage)
{
    HWND w = top();
    SetFocus(w);
    std::vector<bool> shifted;
    g_hook = [&](HWND, UINT m, WPARAM, LPARAM, LRESULT *) {
        // Both keys are queued before the first is handled, so GetKeyState must answer for the
        // message now being handled, not for the newest input. A negative result means that the
        // key is down.
        if (m == WM_KEYDOWN)
            shifted.push_back(GetKeyState(VK_SHIFT) < 0);
        return false;
    };
    fe_.key(VK_TAB, true);
    fe_.key(VK_TAB, false);
    pump();
    EXPECT_EQ(shifted, (std::vector<bool>{true, false}));
}

TEST_F(Screen, ScrollBarClicks)
{
    HWND w = top(WS_POPUP | WS_VISIBLE, 0, {0, 0, 300, 300});
    HWND list = child(w, 1, {0, 0, 116, 116}, WS_CHILD | WS_VISIBLE | WS_VSCROLL);
    SetScrollRange(list, SB_VERT, 0, 50, FALSE);
    SetScrollPos(list, SB_VERT, 0, FALSE);
    std::vector<WPARAM> codes;
    g_hook = [&](HWND h, UINT m, WPARAM wp, LPARAM, LRESULT *) {
        // SB_ENDSCROLL only marks the end of a scroll action, so it is left out to keep one code
        // for each click.
        if (h == list && m == WM_VSCROLL && wp != SB_ENDSCROLL)
            codes.push_back(wp);
        return false;
    };
    fe_.click(108, 5);    // the up arrow
    fe_.click(108, 110);  // the down arrow
    // The position was set to 0 and the test does not move it in answer to the earlier codes, so
    // the thumb is still at the top and y = 80 lies between it and the down arrow.
    fe_.click(108, 80);   // the track below the thumb
    pump();
    EXPECT_EQ(codes, (std::vector<WPARAM>{SB_LINEUP, SB_LINEDOWN, SB_PAGEDOWN}));
}

TEST_F(Screen, WheelGoesToTheWindowUnderTheMouse)
{
    HWND w = top(WS_POPUP | WS_VISIBLE, 0, {0, 0, 300, 300});
    HWND c = child(w, 1, {0, 0, 100, 100});
    WPARAM delta = 0;
    g_hook = [&](HWND h, UINT m, WPARAM wp, LPARAM, LRESULT *) {
        if (h == c && m == WM_MOUSEWHEEL)
            delta = wp;
        return false;
    };
    InputEvent e{InputEvent::Wheel};
    e.x = 50, e.y = 50, e.wheel = 2;  // two lines down
    fe_.push(e);
    pump();
    // The event counts lines downwards as positive, while the message counts them as negative in
    // steps of 120: 2 lines give 2 * -120 = -240.
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(delta), -240);
}

TEST_F(Screen, IdleHandlerFeedsTheLoopAndQuitEndsItForGood)
{
    HWND w = top();
    SetFocus(w);
    int idles = 0;
    // The handler runs when the input has run out. The first call adds a key, so the loop goes on;
    // the second adds nothing, and the loop ends. Hence one key and two idle calls.
    fe_.on_idle([&](win16::HeadlessFrontEnd &fe) {
        if (++idles == 1)
            fe.key(VK_SPACE);
    });
    int keys = 0;
    g_hook = [&](HWND, UINT m, WPARAM, LPARAM, LRESULT *) {
        keys += m == WM_KEYDOWN;
        return false;
    };
    MSG m;
    // The loop is written out because pump() sets the front end again afterwards, which makes it
    // ready for more input and would undo the ended state that the checks below need.
    while (GetMessage(&m, 0, 0, 0))
        DispatchMessage(&m);
    EXPECT_EQ(keys, 1);
    EXPECT_EQ(idles, 2);
    EXPECT_FALSE(GetMessage(&m, 0, 0, 0));
    // Every later loop ends at once, also after a posted message is taken.
    PostMessage(w, WM_USER, 0, 0);
    EXPECT_TRUE(GetMessage(&m, 0, 0, 0));
    EXPECT_EQ(m.message, UINT(WM_USER));
    EXPECT_FALSE(GetMessage(&m, 0, 0, 0));
    // Still 2: once the end has been reached, GetMessage no longer asks the idle handler for
    // input.
    EXPECT_EQ(idles, 2);
}

TEST(Headless, StampsEventsStepApartAndKeepsGivenTimes)
{
    win16::HeadlessFrontEnd fe;
    fe.set_time_step(250);
    fe.key(VK_SPACE);
    InputEvent e{InputEvent::MouseDown};
    e.time = 9000;
    fe.push(e);
    fe.type('x');
    std::vector<DWORD> times;
    std::vector<int> kinds;
    for (InputEvent got = fe.next_event(false); got.kind != InputEvent::None;
         got = fe.next_event(false)) {
        times.push_back(got.time);
        kinds.push_back(got.kind);
    }
    // Stamps start at 1000 and grow by the step of 250. The given 9000 is kept and becomes the new
    // base, so the next stamp is 9250. Typing x takes three stamps, one each for key down,
    // character and key up.
    EXPECT_EQ(times, (std::vector<DWORD>{1000, 1250, 9000, 9250, 9500, 9750}));
    EXPECT_EQ(kinds,
              (std::vector<int>{InputEvent::KeyDown, InputEvent::KeyUp, InputEvent::MouseDown,
                                InputEvent::KeyDown, InputEvent::Char, InputEvent::KeyUp}));
    // With the queue empty, a call that may not wait returns None, as the loop above uses, while
    // one that may wait returns Quit instead of blocking.
    EXPECT_EQ(fe.next_event(true).kind, InputEvent::Quit);
}

}  // namespace

namespace {

TEST_F(Screen, CaptureTakesTheMouseWhereverItIs)
{
    HWND w = top(WS_POPUP | WS_VISIBLE, 0, {0, 0, 300, 300});
    HWND button = child(w, 1, {10, 10, 60, 30});
    // Made without WS_VISIBLE, it covers (150, 150) but must not take the click there.
    HWND hidden = child(w, 2, {100, 100, 200, 200}, WS_CHILD);
    std::vector<Msg> got;
    LPARAM up_at = 0;
    g_hook = [&](HWND h, UINT m, WPARAM wp, LPARAM lp, LRESULT *) {
        if (m == WM_LBUTTONDOWN && h == button)
            SetCapture(h);
        if (m == WM_LBUTTONUP && h == button) {
            up_at = lp;
            ReleaseCapture();
        }
        // The range runs from the mouse move through the left button's messages to the right
        // button's release, so a stray message of these kinds to either window would also show up
        // in the list.
        if (m >= WM_MOUSEMOVE && m <= WM_RBUTTONUP)
            got.push_back(Msg{h, m, wp});
        return false;
    };
    fe_.push(mouse(InputEvent::MouseDown, 20, 20, 0));
    fe_.push(mouse(InputEvent::MouseMove, 150, 150, 0));
    fe_.push(mouse(InputEvent::MouseUp, 150, 150, 0));
    fe_.click(150, 150);  // no capture now: the hidden child is not there, the parent is
    InputEvent right = mouse(InputEvent::MouseDown, 20, 20, 0);
    right.button = 1;
    fe_.push(right);
    pump();
    EXPECT_EQ(got, (std::vector<Msg>{{button, WM_LBUTTONDOWN, MK_LBUTTON},
                                     {button, WM_MOUSEMOVE, MK_LBUTTON},
                                     {button, WM_LBUTTONUP, 0},
                                     {w, WM_LBUTTONDOWN, MK_LBUTTON},
                                     {w, WM_LBUTTONUP, 0},
                                     {button, WM_RBUTTONDOWN, 0}}));
    // The release at x = 150 is still given in the button's client coordinates, though it lies
    // outside: 150 - 10 = 140.
    EXPECT_EQ(LOWORD(up_at), 140);
    EXPECT_EQ(GetCapture(), 0);
    (void)hidden;
}

}  // namespace

namespace {

// A character that code page 1252 lacks reaches the focus window as what it
// is, in the message that the layer posts for it.
TEST_F(Screen, UnmappableCharacterGoesToTheFocus)
{
    HWND w = top();
    HWND c = child(w, 1);
    SetFocus(c);
    InputEvent e{InputEvent::Unmappable};
    e.code = 0x4E2D;
    fe_.push(e);
    std::vector<LPARAM> got;
    MSG m;
    // pump() would dispatch the message without showing it, so the loop is written out to read the
    // code from lParam, then sets the front end again as pump() does.
    while (GetMessage(&m, 0, 0, 0)) {
        if (m.message == win16::kUnmappableCharMessage && m.hwnd == c)
            got.push_back(m.lParam);
        DispatchMessage(&m);
    }
    win16::set_front_end(&fe_);
    EXPECT_EQ(got, std::vector<LPARAM>{0x4E2D});
    DestroyWindow(w);
}

// The clipboard hands a text to the front end when the window that set it
// closes the clipboard, and only then.
TEST_F(Screen, ClipboardHandsItsTextToTheFrontEnd)
{
    struct Spy : win16::FrontEnd {
        std::vector<std::string> texts;
        // The view is copied into a string, so the checks below do not depend on how long the
        // caller's text lives.
        void clipboard(std::string_view ansi) override { texts.emplace_back(ansi); }
    } spy;
    win16::set_front_end(&spy);
    // Makes a movable global block with room for the closing zero, and unlocks it before it is
    // handed over.
    auto block = [](const char *text) {
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, DWORD(std::strlen(text) + 1));
        std::strcpy(static_cast<char *>(GlobalLock(h)), text);
        GlobalUnlock(h);
        return h;
    };
    HWND w = top();
    EXPECT_EQ(SetClipboardData(CF_TEXT, block("not open")), HANDLE(0));
    ASSERT_TRUE(OpenClipboard(w));
    EXPECT_FALSE(OpenClipboard(w));  // once at a time
    EXPECT_TRUE(EmptyClipboard());
    HGLOBAL first = block("caf\xE9\r\nau lait");
    // After this succeeds the block belongs to the clipboard: the test must not free it, and later
    // gets the same handle back from GetClipboardData.
    EXPECT_EQ(SetClipboardData(CF_TEXT, first), first);
    EXPECT_TRUE(spy.texts.empty());  // not before it is closed
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(spy.texts, std::vector<std::string>{"caf\xE9\r\nau lait"});
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    // Opened and closed again without a new text: nothing more is handed on.
    ASSERT_TRUE(OpenClipboard(w));
    EXPECT_EQ(GetClipboardData(CF_TEXT), first);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(spy.texts.size(), 1u);
    EXPECT_FALSE(CloseClipboard());
    // The spy is a local, while TearDown still destroys windows and works with the front end, so
    // the fixture's own must be back in place before the body ends.
    win16::set_front_end(&fe_);
    DestroyWindow(w);
}

}  // namespace
