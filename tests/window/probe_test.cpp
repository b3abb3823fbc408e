// The probe: the tree, the facts of controls read without the message spy,
// the z-order and the modal marks.
#include "fixture.h"

using namespace wintest;

namespace {

// A list box stand-in: a local class of its own instance, so that it never
// meets the system's "ListBox".
LRESULT CALLBACK FakeList(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    static const char *entries[] = {"Heart", "Lungs"};
    switch (msg) {
    case LB_GETCOUNT:
        return 2;
    case LB_GETTEXTLEN:
        // WPARAM is unsigned, so this one comparison rejects every index but 0 and 1 before the
        // table is read.
        return wp < 2 ? LRESULT(strlen(entries[wp])) : LB_ERR;
    case LB_GETTEXT:
        if (wp >= 2)
            return LB_ERR;
        // The buffer comes from the sender and must hold the terminating zero too: 6 bytes for
        // "Heart", although LB_GETTEXTLEN answers 5.
        strcpy(reinterpret_cast<char *>(lp), entries[wp]);
        return LRESULT(strlen(entries[wp]));
    case LB_GETCURSEL:
        return 1;
    case LB_GETTOPINDEX:
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wp, lp);
    }
}

constexpr HINSTANCE kFakeInstance = 0x99;

TEST_F(Screen, ProbeReadsControlsWithoutTheSpy)
{
    // The class outlives the test body. If the test is repeated in one process, a second
    // registration for the same instance would fail, so it is done once.
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc{};
        wc.lpfnWndProc = FakeList;
        wc.hInstance = kFakeInstance;
        wc.lpszClassName = "ListBox";
        ASSERT_NE(RegisterClass(&wc), 0);
        registered = true;
    }
    HWND dlg = top(WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, {100, 100, 300, 300});
    HWND list = CreateWindow("listbox", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 5, 6, 50, 40, dlg,
                             HMENU(104), kFakeInstance, nullptr);
    ASSERT_NE(list, 0);
    record();
    win16::probe::WindowInfo info = win16::probe::info(list);
    // The list's contents are read all the same, as the next checks show, but none of these
    // messages may turn up in the record.
    EXPECT_TRUE(recorded({LB_GETCOUNT, LB_GETTEXT, LB_GETCURSEL, WM_GETTEXT}).empty());
    EXPECT_EQ(info.class_name, "ListBox");
    EXPECT_EQ(info.list, (std::vector<std::string>{"Heart", "Lungs"}));
    EXPECT_EQ(info.selection, 1);
    EXPECT_EQ(info.id, 104);
    EXPECT_EQ(info.parent, dlg);
    // The dialog's client origin is (101, 121), after a border of 1 and a caption of 20. The
    // list's own border adds 1 more to its client area.
    EXPECT_EQ(info.window.left, 101 + 5);
    EXPECT_EQ(info.window.top, 121 + 6);
    EXPECT_EQ(info.client.left, 101 + 5 + 1);
    EXPECT_TRUE(info.visible);
    EXPECT_TRUE(info.enabled);
    EXPECT_EQ(win16::probe::children(dlg), (std::vector<HWND>{list}));
    EXPECT_FALSE(win16::probe::exists(0x0FFF));
}

TEST_F(Screen, ActivationRaisesTheWindowWithItsOwnedPopupsAbove)
{
    HWND a = top(WS_POPUP | WS_VISIBLE);
    HWND popup = top(WS_POPUP | WS_VISIBLE, a);
    HWND b = top(WS_POPUP | WS_VISIBLE);
    // The probe lists windows from bottom to top, here in order of creation. GetWindow below runs
    // the other way: GW_HWNDFIRST is the topmost window and GW_HWNDNEXT the one beneath it.
    EXPECT_EQ(win16::probe::top_level(), (std::vector<HWND>{a, popup, b}));
    SetActiveWindow(a);
    EXPECT_EQ(win16::probe::top_level(), (std::vector<HWND>{b, a, popup}));
    EXPECT_EQ(win16::probe::active(), a);
    EXPECT_EQ(GetWindow(popup, GW_HWNDFIRST), popup);
    EXPECT_EQ(GetWindow(popup, GW_HWNDNEXT), a);
}

}  // namespace
