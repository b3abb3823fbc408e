// MessageBox: its caption, buttons, owner, answer and what the journal hears.
#include "fixture.h"

#include <win16/journal.h>
#include <win16/probe.h>

#include <optional>
#include <string>

using namespace dlgtest;
namespace probe = win16::probe;

namespace {

struct BoxRecord {
    std::string text;
    std::optional<std::string> caption;
    UINT style;
    HWND owner;
};

struct BoxJournal : win16::Journal {
    std::vector<BoxRecord> boxes;
    void message_box(std::string_view text, const char *caption, UINT style, HWND owner) override
    {
        boxes.push_back(BoxRecord{std::string(text),
                                  caption ? std::optional<std::string>(caption) : std::nullopt,
                                  style, owner});
    }
};

std::vector<INT> button_ids(HWND box)
{
    std::vector<INT> ids;
    for (HWND c : probe::children(box))
        if (probe::info(c).class_name == "Button")
            ids.push_back(GetDlgCtrlID(c));
    return ids;
}

class MessageBoxTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        win16::set_journal(&journal);
    }
    // The dialog's "Glossary" raises a box owned by what `box_owner` gives for
    // the dialog; the first step presses it and keeps the dialog in `dlg`.
    void glossary_raises_box(std::function<HWND(HWND)> box_owner, HWND &dlg, INT &answer)
    {
        g_handler = [&answer, box_owner](HWND hDlg, UINT msg, WPARAM wParam,
                                         LPARAM) -> std::optional<BOOL> {
            if (msg == WM_COMMAND && wParam == kGlossary) {
                answer = MessageBox(box_owner(hDlg), "Out of memory", nullptr, MB_OK | MB_ICONSTOP);
                return TRUE;
            }
            return std::nullopt;
        };
        then([this, &dlg] {
            dlg = probe::modal();
            SetFocus(GetDlgItem(dlg, kGlossary));
            fe.key(VK_SPACE);
        });
    }
    BoxJournal journal;
};

}  // namespace

TEST_F(MessageBoxTest, EndOfInputAnswersAsCancelWould)
{
    struct Case {
        UINT style;
        const char *caption;
        const char *shown_caption;
        std::vector<INT> buttons;
        INT answer;
    };
    const Case cases[] = {
        {MB_OK | MB_ICONSTOP, nullptr, "Error", {IDOK}, IDOK},
        {MB_OKCANCEL | MB_ICONQUESTION,
         "Quorvel version .6",
         "Quorvel version .6",
         {IDOK, IDCANCEL},
         IDCANCEL},
        {MB_YESNOCANCEL, "Ask", "Ask", {IDYES, IDNO, IDCANCEL}, IDCANCEL},
        {MB_YESNO | MB_ICONEXCLAMATION, "Ask", "Ask", {IDYES, IDNO}, IDNO},
        {MB_RETRYCANCEL | MB_ICONINFORMATION, "", "", {IDRETRY, IDCANCEL}, IDCANCEL},
    };
    for (const Case &c : cases) {
        probe::WindowInfo box;
        std::vector<INT> buttons;
        bool owner_enabled = true;
        then([&] {
            box = probe::info(probe::modal());
            buttons = button_ids(probe::modal());
            owner_enabled = IsWindowEnabled(owner);
        });
        fresh_input();
        EXPECT_EQ(MessageBox(owner, "Cannot open linkFile", c.caption, c.style), c.answer)
            << c.style;
        EXPECT_TRUE(box.is_message_box) << c.style;
        EXPECT_EQ(box.text, c.shown_caption) << c.style;
        EXPECT_EQ(box.owner, owner) << c.style;
        EXPECT_EQ(buttons, c.buttons) << c.style;
        EXPECT_FALSE(owner_enabled) << c.style;
        EXPECT_TRUE(IsWindowEnabled(owner)) << c.style;
        EXPECT_EQ(probe::top_level(), std::vector<HWND>{owner}) << c.style;
    }
    ASSERT_EQ(journal.boxes.size(), std::size(cases));
    EXPECT_EQ(journal.boxes[0].caption, std::nullopt);
    EXPECT_EQ(journal.boxes[0].text, "Cannot open linkFile");
    EXPECT_EQ(journal.boxes[0].style, UINT(MB_OK | MB_ICONSTOP));
    EXPECT_EQ(journal.boxes[0].owner, owner);
    EXPECT_EQ(journal.boxes[1].caption, std::optional<std::string>("Quorvel version .6"));
}

TEST_F(MessageBoxTest, TheUsersButtonIsTheAnswer)
{
    struct Case {
        const char *what;
        UINT style;
        std::function<void(HWND)> act;
        INT answer;
    };
    const Case cases[] = {
        {"click OK", MB_OK, [&](HWND box) { click(GetDlgItem(box, IDOK)); }, IDOK},
        {"click Yes", MB_YESNO, [&](HWND box) { click(GetDlgItem(box, IDYES)); }, IDYES},
        {"Enter on the first button", MB_YESNO, [&](HWND) { fe.key(VK_RETURN); }, IDYES},
        {"Enter on the second default button", MB_YESNO | 0x0100, [&](HWND) { fe.key(VK_RETURN); },
         IDNO},
        {"Escape with a Cancel button", MB_OKCANCEL, [&](HWND) { fe.key(VK_ESCAPE); }, IDCANCEL},
        {"Escape on an OK box", MB_OK, [&](HWND) { fe.key(VK_ESCAPE); }, IDOK},
        // The buttons' mnemonics, typed alone or with Alt, in either case.
        {"Y on a Yes/No box", MB_YESNO, [&](HWND) { fe.type('y'); }, IDYES},
        {"N on a Yes/No/Cancel box", MB_YESNOCANCEL, [&](HWND) { fe.type('N'); }, IDNO},
        {"R", MB_ABORTRETRYIGNORE, [&](HWND) { fe.type('r'); }, IDRETRY},
        {"I", MB_ABORTRETRYIGNORE, [&](HWND) { fe.type('i'); }, IDIGNORE},
        {"Alt+A", MB_ABORTRETRYIGNORE, [&](HWND) { fe.key('A', false, true); }, IDABORT},
        {"R on a Retry/Cancel box", MB_RETRYCANCEL | 0x0100, [&](HWND) { fe.type('r'); }, IDRETRY},
        // Keys that a box takes no notice of, then one that answers.
        {"Escape without Cancel", MB_YESNO, [&](HWND) { fe.key(VK_ESCAPE), fe.type('n'); }, IDNO},
        {"Escape on Abort/Retry/Ignore", MB_ABORTRETRYIGNORE,
         [&](HWND) { fe.key(VK_ESCAPE), fe.type('i'); }, IDIGNORE},
        {"a letter that no button has", MB_OKCANCEL, [&](HWND) { fe.type('y'), fe.key(VK_RETURN); },
         IDOK},
    };
    for (const Case &c : cases) {
        then([&] { c.act(probe::modal()); });
        then([] {});
        fresh_input();
        EXPECT_EQ(MessageBox(owner, "text", "caption", c.style), c.answer) << c.what;
        EXPECT_EQ(leftover(), 1u) << c.what << ": the box stayed open";
    }
}

// The buttons hold their labels with the mnemonic marked, as a box shows
// them (the "&" itself is not drawn).
TEST_F(MessageBoxTest, ButtonsHoldTheirLabelsWithTheirMnemonics)
{
    struct Case {
        UINT style;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {MB_OK, {"OK"}},
        {MB_OKCANCEL, {"OK", "Cancel"}},
        {MB_ABORTRETRYIGNORE, {"&Abort", "&Retry", "&Ignore"}},
        {MB_YESNOCANCEL, {"&Yes", "&No", "Cancel"}},
        {MB_YESNO, {"&Yes", "&No"}},
        {MB_RETRYCANCEL, {"&Retry", "Cancel"}},
    };
    for (const Case &c : cases) {
        std::vector<std::string> labels;
        then([&] {
            for (INT id : button_ids(probe::modal())) {
                char text[32];
                GetWindowText(GetDlgItem(probe::modal(), id), text, sizeof(text));
                labels.push_back(text);
            }
        });
        fresh_input();
        MessageBox(owner, "text", "caption", c.style);
        EXPECT_EQ(labels, c.labels) << c.style;
    }
}

TEST_F(MessageBoxTest, BoxWithoutOwnerDisablesNothing)
{
    bool owner_enabled = false;
    HWND box_owner = 1;
    then([&] {
        owner_enabled = IsWindowEnabled(owner);
        box_owner = probe::info(probe::modal()).owner;
    });
    EXPECT_EQ(MessageBox(0, "Creation of popUp window failed", nullptr, MB_OK | MB_ICONSTOP), IDOK);
    EXPECT_TRUE(owner_enabled);
    EXPECT_EQ(box_owner, 0);
    ASSERT_EQ(journal.boxes.size(), 1u);
    EXPECT_EQ(journal.boxes[0].owner, 0);
}

// A box raised from inside a dialog is modal to the dialog; when it is
// answered the dialog runs on with the focus where it was.
TEST_F(MessageBoxTest, BoxInsideADialogNestsItsModalLoop)
{
    HWND dlg = 0, box = 0, box_owner = 0;
    INT focus_after = 0;
    bool dialog_enabled = true;
    INT answer = 0;
    glossary_raises_box([](HWND hDlg) { return hDlg; }, dlg, answer);
    then([&] {
        box = probe::modal();
        box_owner = probe::info(box).owner;
        dialog_enabled = IsWindowEnabled(dlg);
        fe.key(VK_RETURN);
    });
    then([&] { focus_after = GetDlgCtrlID(probe::focus()); });
    EXPECT_EQ(run(kHitList), IDCANCEL);
    EXPECT_NE(box, dlg);
    EXPECT_EQ(box_owner, dlg);
    EXPECT_FALSE(dialog_enabled);
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(focus_after, kGlossary);
}

// The probe names the innermost modal loop whose window still lives: a box
// destroyed under its own loop gives the dialog back before its loop ends.
TEST_F(MessageBoxTest, ModalIsTheInnermostLiveLoop)
{
    HWND dlg = 0, box = 0, after_box = 1;
    INT answer = 0;
    glossary_raises_box([](HWND hDlg) { return hDlg; }, dlg, answer);
    then([&] {
        box = probe::modal();
        DestroyWindow(box);
        after_box = probe::modal();
    });
    EXPECT_EQ(run(kHitList), IDCANCEL);
    EXPECT_NE(box, 0);
    EXPECT_NE(box, dlg);
    EXPECT_EQ(after_box, dlg);
    EXPECT_EQ(probe::modal(), 0);
}

// However long the text, the box and its buttons stay on the screen.
TEST_F(MessageBoxTest, LongTextBoxStaysOnTheScreen)
{
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "a line of the text that goes on and on\r\n";
    RECT box{}, ok{};
    then([&] {
        box = probe::info(probe::modal()).window;
        ok = probe::info(GetDlgItem(probe::modal(), IDOK)).window;
    });
    fresh_input();
    EXPECT_EQ(MessageBox(owner, text.c_str(), nullptr, MB_OK), IDOK);
    EXPECT_GE(box.left, 0);
    EXPECT_GE(box.top, 0);
    EXPECT_LE(box.right, 640);
    EXPECT_LE(box.bottom, 480);
    EXPECT_GT(ok.top, box.top);
    EXPECT_LE(ok.bottom, box.bottom);
}

// A box raised from a dialog but owned by the dialog's own owner, which the
// dialog keeps disabled: once answered, the owner stays disabled and the
// dialog, not the owner, has the keyboard again.
TEST_F(MessageBoxTest, BoxOwnedByADisabledOwnerLeavesItDisabledAndInactive)
{
    HWND dlg = 0, active_after = 0;
    INT focus_after = 0;
    bool owner_enabled_after = true;
    INT answer = 0;
    glossary_raises_box([this](HWND) { return owner; }, dlg, answer);
    then([&] { fe.key(VK_RETURN); });
    then([&] {
        active_after = probe::active();
        focus_after = GetDlgCtrlID(probe::focus());
        owner_enabled_after = IsWindowEnabled(owner);
    });
    EXPECT_EQ(run(kHitList), IDCANCEL);
    EXPECT_EQ(active_after, dlg);
    EXPECT_EQ(focus_after, kGlossary);
    EXPECT_FALSE(owner_enabled_after);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

namespace {

// The box laid out from its font, the system font of 8 x 16 here: margins of
// two average characters at the sides and between the icon and the text, 8
// pixels above, below and before the buttons; the text and the icon centred
// on each other; buttons twice the widest label (at least 64) wide, 32 high,
// a third of their width apart and centred; the box in the middle of the screen.
TEST_F(MessageBoxTest, LayoutFollowsTheTextAndTheButtons)
{
    struct Case {
        const char *what;
        const char *text;
        UINT style;
        SIZE client;
        POINT text_at;  // client coordinates
        POINT icon_at;  // {-1, -1}: no icon
        std::vector<RECT> buttons;
    } table[] = {
        {"one line and the stop icon",
         "Cannot open linkFile",
         MB_OK | MB_ICONSTOP,
         {240, 88},
         {64, 16},
         {16, 8},
         {{88, 48, 152, 80}}},
        {"three wide buttons make the box wide",
         "A",
         MB_YESNOCANCEL | MB_ICONQUESTION,
         {432, 88},
         {64, 16},
         {16, 8},
         {{40, 48, 136, 80}, {168, 48, 264, 80}, {296, 48, 392, 80}}},
        {"no icon: the text at the margin",
         "Hello",
         MB_OK,
         {122, 72},
         {16, 8},
         {-1, -1},
         {{29, 32, 93, 64}}},
        {"text taller than the icon",
         "One\nTwo\nThree",
         MB_OK | MB_ICONEXCLAMATION,
         {122, 104},
         {64, 8},
         {16, 16},
         {{29, 64, 93, 96}}},
    };
    for (const Case &c : table) {
        SCOPED_TRACE(c.what);
        RECT window{}, client{}, text{}, icon{-1, -1, -1, -1};
        std::vector<RECT> buttons;
        then([&] {
            HWND box = probe::modal();
            window = probe::info(box).window;
            client = probe::info(box).client;
            text = probe::info(GetDlgItem(box, 0xFFFF)).window;
            for (HWND b : probe::children(box)) {
                if (probe::info(b).class_name == "Button")
                    buttons.push_back(probe::info(b).window);
                if ((GetWindowLong(b, GWL_STYLE) & 0xF) == SS_ICON)
                    icon = probe::info(b).window;
            }
        });
        fresh_input();
        MessageBox(owner, c.text, "Quorvel version .6", c.style);
        EXPECT_EQ(client.right - client.left, c.client.cx);
        EXPECT_EQ(client.bottom - client.top, c.client.cy);
        EXPECT_NEAR((window.left + window.right) / 2, 320, 1) << "in the middle of the screen";
        EXPECT_NEAR((window.top + window.bottom) / 2, 240, 1);
        EXPECT_EQ(text.left - client.left, c.text_at.x);
        EXPECT_EQ(text.top - client.top, c.text_at.y);
        if (c.icon_at.x < 0) {
            EXPECT_EQ(icon.left, -1) << "no icon control";
        } else {
            EXPECT_EQ(icon.left - client.left, c.icon_at.x);
            EXPECT_EQ(icon.top - client.top, c.icon_at.y);
            EXPECT_EQ(icon.right - icon.left, 32);
        }
        ASSERT_EQ(buttons.size(), c.buttons.size());
        for (size_t i = 0; i < buttons.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(buttons[i].left - client.left, c.buttons[i].left);
            EXPECT_EQ(buttons[i].top - client.top, c.buttons[i].top);
            EXPECT_EQ(buttons[i].right - client.left, c.buttons[i].right);
            EXPECT_EQ(buttons[i].bottom - client.top, c.buttons[i].bottom);
        }
    }
}

}  // namespace
