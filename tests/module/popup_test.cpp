// The glossary popup that "Glossary" opens from the hit list.
#include "support.h"

using namespace qtest;

namespace {

using win16::probe::info;
using win16::probe::WindowInfo;

class Popup : public ModuleTest {
protected:
    HWND popup() { return sym<HWND>("ghGlsWnd"); }
    HWND text() { return sym<HWND>("ghGlsChldWnd"); }
};

}  // namespace

TEST_F(Popup, FirstPressOpensTheDefinitionReadOnlyWithMargins)
{
    WindowInfo pop, edit;
    RECT plain{};  // the formatting rectangle of a text control left as made
    HWND dialog = 0;
    HWND focus = 0;
    int popups_after_second = -1;
    std::vector<Step> s = {
        {Act::Click, 106},
        {Act::Call, 0,
         [&](HWND dlg) {
             dialog = dlg;
             focus = win16::probe::focus();
             pop = info(popup());
             edit = info(text());
             HWND ref = CreateWindow("Edit", nullptr, edit.style, 0, 0,
                                     edit.window.right - edit.window.left,
                                     edit.window.bottom - edit.window.top, book, 0, 0, nullptr);
             SendMessage(ref, EM_GETRECT, 0, (LPARAM)(LPRECT)&plain);
             DestroyWindow(ref);
         }},
        {Act::Click, 106},
        {Act::Call, 0,
         [&](HWND) {
             popups_after_second = 0;
             for (HWND h : win16::probe::top_level())
                 if (info(h).class_name == "GlossWndClass")
                     popups_after_second++;
             EXPECT_EQ(info(popup()).text, "HEART");
         }},
    };
    // The styles that the popup and its text are made with.
    std::vector<std::pair<std::string, DWORD>> made;
    win16::probe::set_message_spy([&](HWND h, UINT m, WPARAM, LPARAM l) {
        if (m != WM_CREATE)
            return;
        const CREATESTRUCT *cs = reinterpret_cast<const CREATESTRUCT *>(l);
        if (info(h).class_name == "GlossWndClass" ||
            (cs->hwndParent && info(cs->hwndParent).class_name == "GlossWndClass"))
            made.emplace_back(info(h).class_name, (DWORD)cs->style);
    });
    EXPECT_EQ(steps(3, "heart", s, {}), 0);
    win16::probe::set_message_spy(nullptr);

    // Made hidden, then shown on each press.
    ASSERT_GE(made.size(), 2u);
    EXPECT_EQ(made[0], (std::pair<std::string, DWORD>{"GlossWndClass", 0x80C80000}));
    EXPECT_EQ(made[1], (std::pair<std::string, DWORD>{"Edit", 0x50200044}));
    EXPECT_EQ(made.size(), 2u) << "a second press makes nothing";

    EXPECT_EQ(pop.class_name, "GlossWndClass");
    EXPECT_EQ(pop.text, "HEART");
    EXPECT_EQ(pop.style & ~WS_VISIBLE, (DWORD)(WS_POPUP | WS_CAPTION | WS_SYSMENU));
    EXPECT_TRUE(pop.visible);
    EXPECT_EQ(pop.owner, dialog);
    EXPECT_EQ(pop.instance, module);
    EXPECT_EQ(pop.window.left, 100);
    EXPECT_EQ(pop.window.top, 150);
    EXPECT_EQ(pop.window.right - pop.window.left, 350);
    EXPECT_EQ(pop.window.bottom - pop.window.top, 200);

    EXPECT_EQ(edit.class_name, "Edit");
    EXPECT_EQ(edit.id, 401);
    // Made without ES_READONLY; EM_SETREADONLY then sets it.
    EXPECT_EQ(edit.style & ~ES_READONLY,
              (DWORD)(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_AUTOVSCROLL | ES_MULTILINE));
    EXPECT_TRUE(edit.readonly);
    EXPECT_EQ(edit.parent, pop.hwnd);
    // The text control fills the client area; its text keeps 8 pixels off
    // the left, top and right.
    EXPECT_EQ(edit.window.left, pop.client.left);
    EXPECT_EQ(edit.window.top, pop.client.top);
    EXPECT_EQ(edit.window.right, pop.client.right);
    EXPECT_EQ(edit.window.bottom, pop.client.bottom);
    EXPECT_EQ(edit.format_rect.left, plain.left + 8);
    EXPECT_EQ(edit.format_rect.top, plain.top + 8);
    EXPECT_EQ(edit.format_rect.right, plain.right - 8);
    EXPECT_EQ(edit.format_rect.bottom, plain.bottom);
    // The definition's line end shows as an empty last line.
    ASSERT_FALSE(edit.lines.empty());
    EXPECT_EQ(edit.lines.front(), "The muscle that pumps the blood.");
    EXPECT_EQ(edit.lines.back(), "");

    EXPECT_EQ(popups_after_second, 1);
    std::vector<INT> shows;
    for (const auto &[h, cmd] : rec.shown)
        if (h == pop.hwnd)
            shows.push_back(cmd);
    EXPECT_EQ(shows, (std::vector<INT>{SW_SHOW, SW_SHOW}));
    // The focus that the popup gets goes on to its text, whose notifications
    // (its focus, its change) raise no box.
    EXPECT_EQ(focus, edit.hwnd);
    EXPECT_TRUE(rec.boxes.empty());
    // The popup went with the dialog, and its handles with it.
    EXPECT_FALSE(win16::probe::exists(pop.hwnd));
    EXPECT_EQ(popup(), 0);
    EXPECT_EQ(text(), 0);
}

TEST_F(Popup, CaptionIsTheKeywordInCapitalsAccentsAndAmpersandIncluded)
{
    struct Case {
        const char *keyword, *caption;
    };
    const Case cases[] = {{"\xe9"
                           "clat",
                           "\xc9"
                           "CLAT"},
                          {"heart&lungs", "HEART&LUNGS"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        std::string caption;
        steps(3, c.keyword,
              {{Act::Click, 106}, {Act::Call, 0, [&](HWND) { caption = info(popup()).text; }}}, {});
        EXPECT_EQ(caption, c.caption);
    }
}

// Close from the system menu, or a click where there is no text control,
// destroys the popup; the next press builds a new one.
TEST_F(Popup, ClosedPopupClearsItsHandlesAndOpensAfresh)
{
    HWND first = 0, second = 0;
    bool gone = false;
    std::vector<Step> s = {
        {Act::Click, 106},
        {Act::Call, 0,
         [&](HWND) {
             first = popup();
             PostMessage(first, WM_SYSCOMMAND, SC_CLOSE, 0);
         }},
        {Act::Call, 0,
         [&](HWND) { gone = !win16::probe::exists(first) && popup() == 0 && text() == 0; }},
        {Act::Click, 106},
        {Act::Call, 0, [&](HWND) { second = popup(); }},
    };
    steps(3, "heart", s, {});
    EXPECT_NE(first, 0);
    EXPECT_TRUE(gone);
    EXPECT_NE(second, 0);
    EXPECT_EQ(popup(), 0);
}

TEST_F(Popup, FailuresShowTheirBoxes)
{
    struct Case {
        const char *name;
        std::function<void()> fault;
        const char *text;
        bool owner_is_focus;  // else no owner
        bool popup_opens;
        bool has_text;
    };
    const Case cases[] = {
        {"popup", [] { win16::faults::fail_next_window("GlossWndClass"); },
         "Creation of popUp window failed", false, false, false},
        {"text control", [] { win16::faults::fail_next_window("Edit"); },
         "Creation of child window failed", false, true, false},
        {"out of space", [] { win16::faults::set_edit_limit(10); }, "Out of memory", true, true,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HWND popup_then = 0, text_then = 0;
        std::vector<Step> s = {
            {Act::Call, 0,
             [&](HWND) {
                 c.fault();
                 rec.boxes.clear();
             }},
            {Act::Click, 106},
            {Act::Call, 0,
             [&](HWND) {
                 popup_then = popup();
                 text_then = text();
                 win16::faults::heal();
             }},
        };
        EXPECT_EQ(steps(3, "heart", s, {}), 0);
        ASSERT_EQ(rec.boxes.size(), 1u);
        EXPECT_EQ(rec.boxes[0].text, c.text);
        EXPECT_TRUE(rec.boxes[0].null_caption);
        EXPECT_EQ(rec.boxes[0].style, (UINT)(MB_OK | MB_ICONSTOP));
        if (c.owner_is_focus) {
            EXPECT_EQ(rec.boxes[0].owner, rec.boxes[0].focus);
        } else {
            EXPECT_EQ(rec.boxes[0].owner, 0);
        }
        EXPECT_EQ(popup_then != 0, c.popup_opens);
        EXPECT_EQ(text_then != 0, c.has_text);
        rec.clear();
    }
}

// Without a text control the popup is an empty white window that a click
// closes; the next press tries again and gets its text.
TEST_F(Popup, PopupWithoutTextControlClosesOnClick)
{
    HWND first = 0;
    bool closed = false;
    HWND text_again = 0;
    std::vector<Step> s = {
        {Act::Call, 0, [](HWND) { win16::faults::fail_next_window("Edit"); }},
        {Act::Click, 106},
        {Act::Call, 0,
         [&](HWND) {
             first = popup();
             RECT c = info(first).client;
             fe.click((c.left + c.right) / 2, (c.top + c.bottom) / 2);
         }},
        {Act::Call, 0, [&](HWND) { closed = !win16::probe::exists(first) && popup() == 0; }},
        {Act::Click, 106},
        {Act::Call, 0, [&](HWND) { text_again = text(); }},
    };
    steps(3, "heart", s, {});
    EXPECT_NE(first, 0);
    EXPECT_TRUE(closed);
    EXPECT_NE(text_again, 0);
}
