// The dialog manager: building a dialog from its template, the order of its
// set-up, its keyboard interface, auto radio groups, its result and the
// dialogs that cannot be made.
#include "fixture.h"

#include <win16/faults.h>
#include <win16/journal.h>
#include <win16/probe.h>

#include <algorithm>
#include <string>

using namespace dlgtest;
namespace probe = win16::probe;

namespace {

// Writes the dialog events into the same list as the message spy and the dialog procedure, so that
// one sequence shows the order among all three.
struct EventLog : win16::Journal {
    // Not owned, and without a value until the test sets it, which must happen before the journal
    // is installed.
    std::vector<std::string> *log;
    void dialog_shown(HWND, LPCSTR template_name) override
    {
        // Works for templates named by number, where the pointer itself holds the number. For a
        // template named by a string it would print part of an address.
        log->push_back("shown " + std::to_string(LOWORD(uintptr_t(template_name))));
    }
    void dialog_ended(HWND, INT result) override
    {
        log->push_back("ended " + std::to_string(result));
    }
};

}  // namespace

// A dialog procedure that ran before its controls existed, or controls that
// got their font only after WM_INITDIALOG, would set up a half-built dialog.
TEST_F(DialogTest, InitDialogComesAfterEveryControlHasItsFont)
{
    std::vector<std::string> log;
    probe::set_message_spy([&](HWND h, UINT m, WPARAM, LPARAM) {
        // Keeps only the messages of a dialog's children. The owner and the dialog window itself
        // also receive WM_CREATE, and they would spoil the log.
        HWND parent = GetParent(h);
        if (!parent || !probe::info(parent).is_dialog)
            return;
        if (m == WM_CREATE)
            log.push_back("create " + std::to_string(GetDlgCtrlID(h)));
        else if (m == WM_SETFONT)
            log.push_back("font " + std::to_string(GetDlgCtrlID(h)));
    });
    EventLog journal;
    journal.log = &log;
    win16::set_journal(&journal);
    INT first_tab_stop = 0;
    g_handler = [&](HWND, UINT msg, WPARAM wParam, LPARAM) -> std::optional<BOOL> {
        if (msg == WM_INITDIALOG) {
            log.push_back("init");
            // For WM_INITDIALOG wParam names the control that is to receive the focus, here the
            // first tab stop.
            first_tab_stop = GetDlgCtrlID(HWND(wParam));
        }
        return std::nullopt;
    };
    // Copied out while the dialog is up, because it no longer exists when run() returns. The
    // handle in dlg is kept to show exactly that.
    HWND dlg = 0, modal = 0;
    INT focus = 0;
    bool owner_enabled = true;
    then([&] {
        modal = probe::modal();
        dlg = modal;
        focus = GetDlgCtrlID(probe::focus());
        owner_enabled = IsWindowEnabled(owner);
    });
    EXPECT_EQ(run(kHitList), IDCANCEL);

    const auto init = std::find(log.begin(), log.end(), "init");
    ASSERT_NE(init, log.end());
    const INT ids[] = {kList,  IDCANCEL,  IDOK,      kIcon,         kTopic,
                       kCount, kGlossary, kArticles, kIllustrations};
    for (INT id : ids) {
        for (const char *what : {"create ", "font "}) {
            const auto at = std::find(log.begin(), log.end(), what + std::to_string(id));
            // Also catches a control that was never created or never got its font: the search then
            // gives the end of the log, which is not before "init".
            EXPECT_LT(at, init) << what << id;
        }
    }
    // Comparing all the rest of the log shows that no control is created or given a font later,
    // and that the dialog is reported as shown only after its set-up. The 2 is IDCANCEL.
    EXPECT_EQ(std::vector<std::string>(init, log.end()),
              (std::vector<std::string>{"init", "shown 100", "ended 2"}));
    EXPECT_EQ(first_tab_stop, kList);
    EXPECT_NE(modal, 0);
    EXPECT_EQ(focus, kList);
    EXPECT_FALSE(owner_enabled);
    // The owner was disabled while the dialog ran and has to be usable again afterwards.
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_FALSE(IsWindow(dlg));
    EXPECT_EQ(probe::modal(), 0);
}

TEST_F(DialogTest, TemplateUnitsBecomePixelsOfItsFont)
{
    probe::WindowInfo dlg, list, ok, owner_info = probe::info(owner);
    // The numbers are chosen so that some results fall on a half and others to either side of one,
    // which tells rounding from cutting off.
    RECT mapped[2] = {{1, 1, 3, 3}, {5, 7, 13, 21}};
    then([&] {
        dlg = probe::info(probe::modal());
        list = probe::info(GetDlgItem(probe::modal(), kList));
        ok = probe::info(GetDlgItem(probe::modal(), IDOK));
        // Mapped inside the step because the units depend on the font of a dialog that still
        // exists.
        for (RECT &r : mapped)
            MapDialogRect(probe::modal(), &r);
    });
    run(kHitList);
    // Helv 8: x * 6 / 4, y * 13 / 8, each rounded to the nearest pixel; the
    // position is that of the client area, from the owner's client area.
    EXPECT_EQ(dlg.client.left, owner_info.client.left + 9);
    EXPECT_EQ(dlg.client.top, owner_info.client.top + 29);
    EXPECT_EQ(dlg.client.right - dlg.client.left, 366);
    EXPECT_EQ(dlg.client.bottom - dlg.client.top, 234);
    EXPECT_EQ(list.window.left, dlg.client.left + 3);
    EXPECT_EQ(list.window.top, dlg.client.top + 46);
    EXPECT_EQ(list.window.right - list.window.left, 360);
    EXPECT_EQ(list.class_name, "ListBox");
    EXPECT_EQ(ok.window.left, dlg.client.left + 233);
    EXPECT_EQ(ok.window.top, dlg.client.top + 210);
    EXPECT_EQ(ok.window.right - ok.window.left, 60);
    EXPECT_EQ(ok.window.bottom - ok.window.top, 20);
    // Horizontally 1, 3, 5 and 13 units give 1.5, 4.5, 7.5 and 19.5, and the halves go up to 2, 5,
    // 8 and 20. Vertically 1, 3, 7 and 21 give 1.625, 4.875, 11.375 and 34.125, so 2, 5, 11 and
    // 34.
    const RECT expected[2] = {{2, 2, 5, 5}, {8, 11, 20, 34}};
    for (size_t i = 0; i < std::size(mapped); ++i) {
        EXPECT_EQ(mapped[i].left, expected[i].left) << i;
        EXPECT_EQ(mapped[i].top, expected[i].top) << i;
        EXPECT_EQ(mapped[i].right, expected[i].right) << i;
        EXPECT_EQ(mapped[i].bottom, expected[i].bottom) << i;
    }

    // Without a font the system font's 8 x 16 cell gives the units.
    then([&] { dlg = probe::info(probe::modal()); });
    // Here one unit is 8 / 4 pixels across and 16 / 8 down, two pixels in both directions.
    run(kRadios);
    EXPECT_EQ(dlg.client.right - dlg.client.left, 200);
    EXPECT_EQ(dlg.client.bottom - dlg.client.top, 140);
    EXPECT_EQ(dlg.client.left, owner_info.client.left + 20);
    EXPECT_EQ(dlg.client.top, owner_info.client.top + 20);
}

TEST_F(DialogTest, TabAndShiftTabWalkTheTabStopsInOrder)
{
    // One row is a Tab, with or without Shift, and the control that must have the focus after it.
    // Each row goes on from the one before; the list has the focus at the start, and the fourth
    // Tab wraps back to it.
    struct Step {
        bool shift;
        INT focus;
    };
    // The statics and the radio buttons have no tab stop.
    const Step steps[] = {{false, IDCANCEL}, {false, IDOK}, {false, kGlossary}, {false, kList},
                          {true, kGlossary}, {true, IDOK},  {true, IDCANCEL}};
    std::vector<INT> seen;
    for (const Step &s : steps) {
        // The key is pressed in one step and the focus read in the next, because the dialog's loop
        // has to handle the key in between. Each step copies s, as it runs inside run(), after
        // this loop has ended.
        then([&, s] { fe.key(VK_TAB, s.shift); });
        then([&] { seen.push_back(GetDlgCtrlID(probe::focus())); });
    }
    run(kHitList);
    std::vector<INT> expected;
    for (const Step &s : steps)
        expected.push_back(s.focus);
    EXPECT_EQ(seen, expected);
}

// Checking a radio button makes it the tab stop of its group, and
// unchecking takes the stop away, so that Tab reaches a group of radio
// buttons at the checked one even when the template gives them no stop.
TEST_F(DialogTest, TabReachesTheCheckedRadioButton)
{
    // Reads the style of the live control, so it may be called only in a step, while the dialog is
    // up.
    auto stop = [](INT id) {
        return (GetWindowLong(GetDlgItem(probe::modal(), id), GWL_STYLE) & WS_TABSTOP) != 0;
    };
    struct Step {
        WORD vk;
        bool shift;
        INT focus;
        bool articles_stop, illustrations_stop;
    };
    // Illustrations is checked and Glossary disabled.  Left from
    // Illustrations checks Articles, which takes the group's stop.
    const Step steps[] = {
        {VK_TAB, false, IDCANCEL, false, true},       {VK_TAB, false, IDOK, false, true},
        {VK_TAB, false, kIllustrations, false, true}, {VK_LEFT, false, kArticles, true, false},
        {VK_TAB, false, kList, true, false},          {VK_TAB, true, kArticles, true, false}};
    std::vector<std::vector<INT>> seen;
    for (const Step &s : steps) {
        // Each row of seen holds the focus and the stops of both radio buttons after one key. A
        // stop that moved too early or stayed behind shows as well as a wrong focus.
        then([&, s] { fe.key(s.vk, s.shift); });
        then([&] {
            seen.push_back({GetDlgCtrlID(probe::focus()), stop(kArticles), stop(kIllustrations)});
        });
    }
    g_handler = [](HWND dlg, UINT msg, WPARAM, LPARAM) -> std::optional<BOOL> {
        if (msg == WM_INITDIALOG) {
            // Checking the button here is what gives it the tab stop. With the push button
            // disabled, Tab goes from OK straight to the radio group.
            CheckRadioButton(dlg, kArticles, kIllustrations, kIllustrations);
            EnableWindow(GetDlgItem(dlg, kGlossary), FALSE);
        }
        return std::nullopt;
    };
    run(kHitList);
    std::vector<std::vector<INT>> expected;
    for (const Step &s : steps)
        expected.push_back({s.focus, s.articles_stop, s.illustrations_stop});
    EXPECT_EQ(seen, expected);

    // A radio button that is not automatic takes the stop in the same way;
    // other buttons keep the style they were made with.
    struct Case {
        DWORD kind;
        UINT check;
        bool stop;
    };
    // The first two kinds of row show the stop given and taken away. A check box gains none from
    // being checked, and a push button keeps the one it was made with.
    const Case cases[] = {{BS_RADIOBUTTON, BST_CHECKED, true},
                          {BS_RADIOBUTTON, BST_UNCHECKED, false},
                          {BS_AUTOCHECKBOX, BST_CHECKED, false},
                          {BS_PUSHBUTTON | WS_TABSTOP, BST_CHECKED, true}};
    for (const Case &c : cases) {
        HWND b = CreateWindow("Button", "b", WS_CHILD | WS_VISIBLE | c.kind, 0, 0, 40, 16, owner,
                              HMENU(1), test_instance(), nullptr);
        // Each button is checked first, so that in the unchecked case there is a stop to take
        // away.
        SendMessage(b, BM_SETCHECK, BST_CHECKED, 0);
        SendMessage(b, BM_SETCHECK, c.check, 0);
        EXPECT_EQ((GetWindowLong(b, GWL_STYLE) & WS_TABSTOP) != 0, c.stop) << c.kind;
        DestroyWindow(b);
    }
}

// The arrow keys walk a group round: from its last control on to the
// dialog's first and on to the control before the next WS_GROUP one (the
// hit list's group runs from the hit count over Glossary, the radio
// buttons, the list and the buttons to the icon), statics included; an
// auto radio button reached is clicked only when it is not checked yet.
TEST_F(DialogTest, ArrowsGoRoundTheGroup)
{
    struct Step {
        INT from;  // given the focus first; 0: where the last step left it
        WORD vk;
        INT focus;
    };
    const Step steps[] = {
        {kIllustrations, VK_DOWN, kList},
        {IDCANCEL, VK_DOWN, IDOK},
        {0, VK_RIGHT, kIcon},
        {0, VK_DOWN, kCount},
        {0, VK_UP, kIcon},
        {kGlossary, VK_UP, kCount},
        {kGlossary, VK_DOWN, kArticles},
        {0, VK_LEFT, kGlossary},
        {0, VK_DOWN, kArticles},
    };
    std::vector<INT> seen;
    for (const Step &s : steps) {
        if (s.from) {
            then([&, s] { SetFocus(GetDlgItem(probe::modal(), s.from)); });
        }
        then([&, s] { fe.key(s.vk); });
        then([&] { seen.push_back(GetDlgCtrlID(probe::focus())); });
    }
    g_commands.clear();
    g_handler = [](HWND dlg, UINT msg, WPARAM, LPARAM) -> std::optional<BOOL> {
        if (msg == WM_INITDIALOG)
            CheckRadioButton(dlg, kArticles, kIllustrations, kArticles);
        return std::nullopt;
    };
    run(kHitList);
    std::vector<INT> expected;
    for (const Step &s : steps)
        expected.push_back(s.focus);
    EXPECT_EQ(seen, expected);
    // Articles was checked from the start: reaching it twice clicked nothing.
    for (const Command &c : button_commands())
        EXPECT_NE(c.id, kArticles);
}

TEST_F(DialogTest, KeysOfTheDialogSendTheirCommands)
{
    // One row puts the focus on a control, presses a key and names the one command that key must
    // send.
    struct Case {
        const char *what;
        INT focus;  // the control given the focus first
        WORD vk;
        Command expected;
    };
    const Case cases[] = {
        {"Enter on the list presses the default button", kList, VK_RETURN, {IDOK, BN_CLICKED}},
        {"Enter on a push button presses it", IDCANCEL, VK_RETURN, {IDCANCEL, BN_CLICKED}},
        {"Enter on another push button presses it", kGlossary, VK_RETURN, {kGlossary, BN_CLICKED}},
        {"Escape cancels", kList, VK_ESCAPE, {IDCANCEL, BN_CLICKED}},
        {"Space clicks the focused button", kGlossary, VK_SPACE, {kGlossary, BN_CLICKED}},
    };
    for (const Case &c : cases) {
        g_commands.clear();
        // Commands are taken without ending, so that each shows alone.
        g_handler = [](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<BOOL> {
            // Answering TRUE says that the command was dealt with, so no key ends the dialog here.
            if (msg == WM_COMMAND)
                return TRUE;
            return std::nullopt;
        };
        // The focus is set in a step of its own, so that the key already finds it on the control
        // under test.
        then([&] { SetFocus(GetDlgItem(probe::modal(), c.focus)); });
        then([&] { fe.key(c.vk); });
        // The procedure never ends the dialog, so the end of input does.
        EXPECT_EQ(run(kHitList), IDCANCEL) << c.what;
        const std::vector<Command> commands = button_commands();
        // Stops the test before the list is indexed. Two commands are expected: that of the key
        // and the IDCANCEL sent at the end of input. Escape therefore shows IDCANCEL twice.
        ASSERT_EQ(commands.size(), 2u) << c.what;
        EXPECT_EQ(commands[0], c.expected) << c.what;
        EXPECT_EQ(commands[1], (Command{IDCANCEL, BN_CLICKED})) << c.what;
    }
}

TEST_F(DialogTest, EnterDoesNothingWhenTheDefaultButtonIsDisabled)
{
    g_handler = [](HWND dlg, UINT msg, WPARAM, LPARAM) -> std::optional<BOOL> {
        if (msg == WM_INITDIALOG)
            EnableWindow(GetDlgItem(dlg, IDOK), FALSE);
        return std::nullopt;
    };
    // The list has the focus, so Enter would go to the default button, which the handler has
    // disabled.
    then([&] { fe.key(VK_RETURN); });
    EXPECT_EQ(run(kHitList), IDCANCEL);
    // The one command left is the IDCANCEL of the end of input, so Enter neither pressed OK nor
    // fell through to some other button.
    EXPECT_EQ(button_commands(), (std::vector<Command>{{IDCANCEL, BN_CLICKED}}));
}

TEST_F(DialogTest, AutoRadioButtonsUncheckOnlyTheirOwnGroup)
{
    // One row is the button to click and all the buttons that must be checked afterwards, in both
    // groups. The clicks add up within one dialog.
    struct Step {
        INT click;
        std::vector<INT> checked;
    };
    // Buttons 301 and 302 form one group, 303 and 304 the other. Clicking 301 clears 302 but
    // leaves 303, and clicking 304 then clears 303 but leaves 301.
    const Step steps[] = {{302, {302}}, {303, {302, 303}}, {301, {301, 303}}, {304, {301, 304}}};
    std::vector<std::vector<INT>> seen;
    for (const Step &s : steps) {
        // The click and the look at its result are separate steps, since the click is handled only
        // when the loop goes on.
        then([&, s] { click(GetDlgItem(probe::modal(), s.click)); });
        then([&] {
            std::vector<INT> checked;
            for (INT id = 301; id <= 304; ++id)
                if (IsDlgButtonChecked(probe::modal(), id) == BST_CHECKED)
                    checked.push_back(id);
            seen.push_back(checked);
        });
    }
    run(kRadios);
    // Guards the indexing below: if the dialog ended early, some steps would not have run.
    ASSERT_EQ(seen.size(), std::size(steps));
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], steps[i].checked) << "after clicking " << steps[i].click;
    EXPECT_EQ(g_commands.front(), (Command{302, BN_CLICKED}));
}

TEST_F(DialogTest, CheckRadioButtonChecksOneOfTheRange)
{
    std::vector<UINT> states;
    g_handler = [&](HWND dlg, UINT msg, WPARAM, LPARAM) -> std::optional<BOOL> {
        if (msg != WM_INITDIALOG)
            return std::nullopt;
        // Checked from outside the range, to show what the calls below must not touch.
        CheckDlgButton(dlg, 301, BST_CHECKED);
        CheckRadioButton(dlg, 302, 304, 303);
        for (INT id = 301; id <= 304; ++id)
            states.push_back(IsDlgButtonChecked(dlg, id));
        // Moving the check within the range has to clear 303 as well as set 304, so both are read
        // again. They are the last two states, 0 and 1.
        CheckRadioButton(dlg, 302, 304, 304);
        states.push_back(IsDlgButtonChecked(dlg, 303));
        states.push_back(IsDlgButtonChecked(dlg, 304));
        return TRUE;
    };
    run(kRadios);
    // 301 lies outside the range and keeps its check.
    EXPECT_EQ(states, (std::vector<UINT>{1, 0, 1, 0, 0, 1}));
}

TEST_F(DialogTest, EndDialogGivesTheResultAfterTheCurrentMessage)
{
    bool alive_after_end = false;
    g_handler = [&](HWND dlg, UINT msg, WPARAM wParam, LPARAM) -> std::optional<BOOL> {
        if (msg == WM_COMMAND && wParam == kGlossary) {
            // EndDialog only records the result and marks the dialog as finished. The window has
            // to live until this message has been handled, so code after the call may still use
            // it.
            EndDialog(dlg, 4242);
            alive_after_end = IsWindow(dlg);
            return TRUE;
        }
        return std::nullopt;
    };
    then([&] { click(GetDlgItem(probe::modal(), kGlossary)); });
    // A step that must not run. If the loop took another turn after the end of the dialog it would
    // be used up, and leftover() would be 0.
    then([] {});
    EXPECT_EQ(run(kHitList), 4242);
    EXPECT_EQ(leftover(), 1u) << "the loop went on after EndDialog";
    EXPECT_TRUE(alive_after_end);
    // The dialog's window is gone and the activation has returned to its owner.
    EXPECT_EQ(probe::top_level(), std::vector<HWND>{owner});
    EXPECT_EQ(probe::active(), owner);
}

TEST_F(DialogTest, CloseOnTheSystemMenuCancels)
{
    g_handler = [](HWND dlg, UINT msg, WPARAM wParam, LPARAM) -> std::optional<BOOL> {
        if (msg == WM_COMMAND && wParam == IDCANCEL) {
            // A result other than IDCANCEL proves that this handler ended the dialog, and not the
            // end of input.
            EndDialog(dlg, 77);
            return TRUE;
        }
        return std::nullopt;
    };
    // Closing from the system menu reaches the procedure as an IDCANCEL command, just as the
    // Cancel button does, so a dialog needs one handler for both.
    then([&] { PostMessage(probe::modal(), WM_SYSCOMMAND, SC_CLOSE, 0); });
    EXPECT_EQ(run(kHitList), 77);
    EXPECT_EQ(button_commands(), (std::vector<Command>{{IDCANCEL, BN_CLICKED}}));
}

TEST_F(DialogTest, DialogsThatCannotBeMadeGiveMinusOne)
{
    // One row names the template to ask for and, where a window is to fail, the class whose
    // creation fails.
    struct Case {
        const char *what;
        LPCSTR name;
        const char *failing_class;
    };
    // The cases fail at different depths. Without a template nothing is created. When a control
    // fails, the dialog window already exists and has to be destroyed again.
    const Case cases[] = {
        {"no template of that number", MAKEINTRESOURCE(999), nullptr},
        {"no template of that name", "NOSUCH", nullptr},
        {"the dialog window fails", MAKEINTRESOURCE(kHitList), "#32770"},
        {"a control fails", MAKEINTRESOURCE(kHitList), "ListBox"},
        {"a control of an unknown class", "badcontrol", nullptr},
    };
    for (const Case &c : cases) {
        if (c.failing_class)
            win16::faults::fail_next_window(c.failing_class);
        bool init = false;
        g_handler = [&](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<BOOL> {
            // Stays false in each case: the dialog procedure must not be asked to set up a dialog
            // that will not appear.
            init |= msg == WM_INITDIALOG;
            return std::nullopt;
        };
        EXPECT_EQ(DialogBox(test_instance(), c.name, owner, TestDlgProc), -1) << c.what;
        EXPECT_FALSE(init) << c.what;
        // A failed dialog must leave no trace: an owner left disabled could not be used again, and
        // a half-built dialog would show as a second top-level window.
        EXPECT_TRUE(IsWindowEnabled(owner)) << c.what;
        EXPECT_EQ(probe::top_level(), std::vector<HWND>{owner}) << c.what;
        win16::faults::heal();
    }
}

TEST_F(DialogTest, DialogItemIntegers)
{
    struct Case {
        const char *text;
        BOOL is_signed;
        UINT value;
        BOOL translated;
    };
    // The values are 16 bits wide. Unsigned text may reach 65535 and signed text runs from -32768,
    // which is 0x8000, to 32767. Spaces around the number are accepted; a letter after it, an
    // empty text or a value out of range gives 0 and FALSE.
    const Case cases[] = {
        {"42", FALSE, 42, TRUE},   {"  42 ", FALSE, 42, TRUE},     {"-5", TRUE, UINT(-5), TRUE},
        {"-5", FALSE, 0, FALSE},   {"65535", FALSE, 65535, TRUE},  {"65536", FALSE, 0, FALSE},
        {"32768", TRUE, 0, FALSE}, {"-32768", TRUE, 0x8000, TRUE}, {"12x", FALSE, 0, FALSE},
        {"", FALSE, 0, FALSE},
    };
    std::vector<std::string> shown;
    g_handler = [&](HWND dlg, UINT msg, WPARAM, LPARAM) -> std::optional<BOOL> {
        if (msg != WM_INITDIALOG)
            return std::nullopt;
        char text[16];
        // The same bits are written both ways: 65535 without a sign is "65535", and with a sign it
        // is "-1".
        for (auto [value, is_signed] : {std::pair{UINT(65535), FALSE}, std::pair{UINT(65535), TRUE},
                                        std::pair{UINT(0), FALSE}}) {
            SetDlgItemInt(dlg, kCount, value, is_signed);
            GetDlgItemText(dlg, kCount, text, sizeof(text));
            shown.push_back(text);
        }
        for (const Case &c : cases) {
            SetDlgItemText(dlg, kTopic, c.text);
            // Neither TRUE nor FALSE, so that a call which leaves the flag alone fails the check.
            BOOL translated = 2;
            EXPECT_EQ(GetDlgItemInt(dlg, kTopic, &translated, c.is_signed), c.value) << c.text;
            EXPECT_EQ(translated, c.translated) << c.text;
        }
        return TRUE;
    };
    run(kHitList);
    EXPECT_EQ(shown, (std::vector<std::string>{"65535", "-1", "0"}));
}

// The static icon takes the size of its icon, as on Windows, whatever the
// template gives (16 x 20 units here).
TEST_F(DialogTest, StaticIconShowsTheNamedIconAtItsSize)
{
    probe::WindowInfo icon;
    HICON shown = 0;
    then([&] {
        HWND h = GetDlgItem(probe::modal(), kIcon);
        icon = probe::info(h);
        shown = HICON(SendMessage(h, STM_GETICON, 0, 0));
    });
    run(kHitList);
    // The control must hold the very icon that loading the name gives. The next check rules out
    // that both are merely zero.
    EXPECT_EQ(shown, LoadIcon(test_instance(), "TestIcon"));
    EXPECT_NE(shown, 0);
    // The template's size would come to 24 by 33 pixels in this dialog's font, so 32 by 32 can
    // only come from the icon.
    EXPECT_EQ(icon.window.right - icon.window.left, 32);
    EXPECT_EQ(icon.window.bottom - icon.window.top, 32);
}

TEST_F(DialogTest, DefaultLookFollowsTheFocusedPushButton)
{
    // One row is the control that a Tab reaches and the button that must look like the default
    // then. On the list, which is no push button, the look goes back to OK.
    struct Step {
        INT focus;
        INT looks_default;
    };
    const Step steps[] = {
        {IDCANCEL, IDCANCEL}, {IDOK, IDOK}, {kGlossary, kGlossary}, {kList, IDOK}};
    std::vector<std::vector<INT>> seen;
    for (size_t i = 0; i < std::size(steps); ++i) {
        then([&] { fe.key(VK_TAB); });
        then([&] {
            // Each row starts with the focus and goes on with all the buttons that look default. A
            // second button that kept the look makes the row too long and fails.
            std::vector<INT> looks{GetDlgCtrlID(probe::focus())};
            const INT buttons[] = {IDCANCEL, IDOK, kGlossary};
            for (INT id : buttons)
                if ((GetWindowLong(GetDlgItem(probe::modal(), id), GWL_STYLE) & 0x0F) ==
                    BS_DEFPUSHBUTTON)
                    looks.push_back(id);
            seen.push_back(looks);
        });
    }
    // Focus given by a call, with no message in between, moves the look too.
    bool cancel_looks_default = false;
    // Reads the style straight after SetFocus, before the loop can handle another message, so the
    // look must change within the call itself.
    then([&] {
        SetFocus(GetDlgItem(probe::modal(), IDCANCEL));
        cancel_looks_default = (GetWindowLong(GetDlgItem(probe::modal(), IDCANCEL), GWL_STYLE) &
                                0x0F) == BS_DEFPUSHBUTTON;
        SetFocus(GetDlgItem(probe::modal(), kList));
    });
    // With the look back on OK, Enter on the list presses OK.
    then([&] { fe.key(VK_RETURN); });
    // IDOK rather than IDCANCEL shows that Enter pressed the button, as the end of input would
    // have given IDCANCEL.
    EXPECT_EQ(run(kHitList), IDOK);
    EXPECT_TRUE(cancel_looks_default);
    std::vector<std::vector<INT>> expected;
    for (const Step &s : steps)
        expected.push_back({s.focus, s.looks_default});
    EXPECT_EQ(seen, expected);
}

// A dialog whose default push button is not OK: Enter on the list presses
// that button, and it looks like the default whenever no other push button
// has the focus.
TEST_F(DialogTest, TheTemplatesDefaultButtonNeedNotBeOk)
{
    g_handler = [](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<BOOL> {
        if (msg == WM_COMMAND)
            return TRUE;  // each command is seen, none ends the dialog
        return std::nullopt;
    };
    std::vector<std::vector<INT>> seen;  // the focus, then each button that looks default
    auto look = [&] {
        std::vector<INT> looks{GetDlgCtrlID(probe::focus())};
        for (INT id : {INT(IDOK), INT(kApply), INT(IDCANCEL)})
            if ((GetWindowLong(GetDlgItem(probe::modal(), id), GWL_STYLE) & 0x0F) ==
                BS_DEFPUSHBUTTON)
                looks.push_back(id);
        seen.push_back(looks);
    };
    then(look);
    then([&] { fe.key(VK_RETURN); });
    for (int i = 0; i < 4; ++i) {
        then([&] { fe.key(VK_TAB); });
        then(look);
    }
    EXPECT_EQ(run(kApplyDefault), IDCANCEL);
    EXPECT_EQ(button_commands(),
              (std::vector<Command>{{kApply, BN_CLICKED}, {IDCANCEL, BN_CLICKED}}));
    const std::vector<std::vector<INT>> expected = {
        {kList, kApply}, {IDOK, IDOK}, {kApply, kApply}, {IDCANCEL, IDCANCEL}, {kList, kApply}};
    EXPECT_EQ(seen, expected);
}

// Arrow keys move within the list box when it has the focus, and through a
// group of radio buttons otherwise, checking the one they reach.
TEST_F(DialogTest, ArrowKeysStayInTheListOrTheGroup)
{
    std::vector<LRESULT> selections;
    // Nothing is selected yet, so the first Down selects entry 0 and the second moves to 1. Each
    // step reads the result of the key before it and then presses the next one.
    then([&] { fe.key(VK_DOWN); });
    then([&] {
        selections.push_back(SendDlgItemMessage(probe::modal(), kList, LB_GETCURSEL, 0, 0));
        fe.key(VK_DOWN);
    });
    then([&] {
        selections.push_back(SendDlgItemMessage(probe::modal(), kList, LB_GETCURSEL, 0, 0));
    });
    g_handler = [](HWND dlg, UINT msg, WPARAM, LPARAM) -> std::optional<BOOL> {
        if (msg == WM_INITDIALOG)
            for (const char *e : {"first", "second"})
                SendDlgItemMessage(dlg, kList, LB_ADDSTRING, 0, LPARAM(e));
        return std::nullopt;
    };
    run(kHitList);
    EXPECT_EQ(selections, (std::vector<LRESULT>{0, 1}));
    // The parent hears of each of the two moves. The check after it shows that the arrows reached
    // no button, as the only button command is that of the end of input.
    EXPECT_EQ(std::count(g_commands.begin(), g_commands.end(), Command{kList, WORD(LBN_SELCHANGE)}),
              2);
    EXPECT_EQ(button_commands(), (std::vector<Command>{{IDCANCEL, BN_CLICKED}}));

    struct Step {
        WORD vk;
        INT focus;
    };
    // Group A is 301 and 302; the WS_GROUP of 303 ends it.
    const Step steps[] = {{VK_DOWN, 302}, {VK_DOWN, 301}, {VK_UP, 302}, {VK_RIGHT, 301}};
    std::vector<std::pair<INT, UINT>> seen;
    // Puts the focus into the group first, since the arrows walk only the group of the control
    // that has it.
    then([&] { SetFocus(GetDlgItem(probe::modal(), 301)); });
    for (const Step &s : steps) {
        then([&, s] { fe.key(s.vk); });
        then([&] {
            // Keeps the focused button together with its check, so that moving the focus without
            // checking the button fails.
            const INT id = GetDlgCtrlID(probe::focus());
            seen.emplace_back(id, IsDlgButtonChecked(probe::modal(), id));
        });
    }
    // The commands and the handler of the first dialog are dropped, so that front() below is the
    // first command of this one. It comes from the first arrow key.
    g_commands.clear();
    g_handler = nullptr;
    run(kRadios);
    std::vector<std::pair<INT, UINT>> expected;
    for (const Step &s : steps)
        expected.emplace_back(s.focus, BST_CHECKED);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(g_commands.front(), (Command{302, BN_CLICKED}));
}

// An owned popup takes the activation and the focus; when it goes, the
// dialog is active again and the focus is back on the control that had it,
// so the keyboard works in the dialog again.
TEST_F(DialogTest, FocusComesBackWhenAnOwnedPopupCloses)
{
    HWND popup = 0;
    g_handler = [&](HWND dlg, UINT msg, WPARAM wParam, LPARAM) -> std::optional<BOOL> {
        if (msg == WM_COMMAND && wParam == kGlossary) {
            // The dialog is the popup's owner, which is why closing the popup makes the dialog
            // active again.
            popup = CreateWindow("Static", "popup", WS_POPUP | WS_CAPTION | WS_SYSMENU, 100, 150,
                                 350, 200, dlg, 0, 0, nullptr);
            ShowWindow(popup, SW_SHOW);
            // Leaves no window with the focus while the popup is up, so that the focus found
            // afterwards must have been put back when it closed.
            SetFocus(0);
            return TRUE;
        }
        return std::nullopt;
    };
    INT focus_with_popup = -1, focus_after = -1;
    then([&] { click(GetDlgItem(probe::modal(), kGlossary)); });
    then([&] {
        focus_with_popup = probe::focus();
        // The focus is read right after the popup is destroyed, in the same step, so it has to
        // come back within this call and not through a later message.
        DestroyWindow(popup);
        focus_after = GetDlgCtrlID(probe::focus());
        fe.key(VK_ESCAPE);
    });
    // Tells the two ways to IDCANCEL apart. If Escape ends the dialog, this step is left over; if
    // the key were lost, the step would run and the end of input would give the same result.
    then([] {});
    EXPECT_EQ(run(kHitList), IDCANCEL);
    EXPECT_EQ(focus_with_popup, 0);
    EXPECT_EQ(focus_after, kGlossary);
    EXPECT_EQ(leftover(), 1u) << "Escape did not reach the dialog";
}
