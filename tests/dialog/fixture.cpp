/*
 * Supplies the resources, dialog procedure and scripted input that the dialog tests share. Static
 * tables form a module image, which is attached once and then serves each test. A test queues
 * steps, and the front end's idle callback runs them one at a time while a dialog's message loop
 * is waiting, so each step sees what the one before it led to. The dialog procedure records
 * commands in a global list and lets a replaceable handler answer before its defaults; set-up
 * clears both globals so that no test sees another's.
 */
#include "fixture.h"

#include <windowsx.h>
#include <win16/faults.h>
#include <win16/journal.h>
#include <win16/loader.h>
#include <win16/probe.h>

namespace dlgtest {
namespace {

// The hit list's template as the title's resources hold it; the class names
// are written in lower case on purpose.
const win16::DialogItem kHitItems[] = {
    {"", kList, "listbox", 0x50B10001, 2, 28, 240, 97},
    {"CANCEL", IDCANCEL, "button", 0x50010000, 199, 129, 40, 12},
    {"OK", IDOK, "button", 0x50010001, 155, 129, 40, 12},
    {"TestIcon", kIcon, "static", 0x50000003, 215, 3, 16, 20},
    {"Topic:", -1, "static", 0x50020000, 11, 10, 23, 10},
    {"", kTopic, "static", 0x50020000, 37, 10, 115, 10},
    {"Hits:", -1, "static", 0x50020000, 158, 11, 16, 10},
    {"", kCount, "static", 0x50020000, 176, 11, 20, 8},
    {"Glossary", kGlossary, "button", 0x50010000, 4, 129, 39, 12},
    {"Articles", kArticles, "button", 0x50000009, 52, 130, 39, 10},
    {"Illustrations", kIllustrations, "button", 0x50000009, 95, 130, 49, 10},
};

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// WS_GROUP on 301, 303 and OK splits the radio buttons into 301-302 and 303-304; without the one
// on OK, the second group would run on into the push button.
const win16::DialogItem kRadioItems[] = {
    {"A1", 301, "Button", kChild | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 4, 4, 60, 10},
    {"A2", 302, "Button", kChild | BS_AUTORADIOBUTTON, 4, 16, 60, 10},
    {"B1", 303, "BUTTON", kChild | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 4, 28, 60, 10},
    {"B2", 304, "Button", kChild | BS_AUTORADIOBUTTON, 4, 40, 60, 10},
    {"OK", IDOK, "Button", kChild | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, 4, 52, 40, 12},
};

// The valid button comes first, so a dialog built in template order already has a child to clean
// up when the unknown class fails.
const win16::DialogItem kBadItems[] = {
    {"OK", IDOK, "Button", kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 4, 4, 40, 12},
    {"", 5, "NoSuchClass", kChild, 4, 20, 40, 12},
};

// The default push button is not OK.
const win16::DialogItem kApplyItems[] = {
    {"", kList, "ListBox", kChild | WS_BORDER | WS_TABSTOP | LBS_NOTIFY, 4, 4, 120, 40},
    {"OK", IDOK, "Button", kChild | WS_TABSTOP | BS_PUSHBUTTON, 4, 50, 36, 12},
    {"Apply", kApply, "Button", kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 44, 50, 36, 12},
    {"Cancel", IDCANCEL, "Button", kChild | WS_TABSTOP | BS_PUSHBUTTON, 84, 50, 36, 12},
};

// A template is known by its number when its name is null, otherwise by its name. Those without a
// font are measured in the system font's 8 x 16 cell: 100 x 70 units give 100 * 8 / 4 = 200 by 70
// * 16 / 8 = 140 pixels.
const win16::DialogTemplate kTemplates[] = {
    {nullptr, kHitList, 0x90C800C0, 6, 18, 244, 144, "Hit list", "Helv", 8, nullptr, nullptr,
     kHitItems, WORD(std::size(kHitItems))},
    {nullptr, kRadios, WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_MODALFRAME, 10, 10, 100, 70,
     "Radios", nullptr, 0, nullptr, nullptr, kRadioItems, WORD(std::size(kRadioItems))},
    {"BADCONTROL", 0, WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 100, 40, "Bad", nullptr, 0,
     nullptr, nullptr, kBadItems, WORD(std::size(kBadItems))},
    {nullptr, kApplyDefault, WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_MODALFRAME, 10, 10, 128, 68,
     "Apply", nullptr, 0, nullptr, nullptr, kApplyItems, WORD(std::size(kApplyItems))},
};

uint32_t g_icon_pixels[32 * 32];
const win16::IconImage kIcons[] = {{"TestIcon", 0, 32, 32, 4, g_icon_pixels}};

const win16::ModuleImage kImage = {
    "DLGTEST",      "dialog tests",
    "WINDOWS 3.10", true,
    true,           1024,
    nullptr,        nullptr,
    nullptr,        0,
    nullptr,        0,
    kTemplates,     WORD(std::size(kTemplates)),
    kIcons,         WORD(std::size(kIcons)),
};

LRESULT CALLBACK OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

std::vector<Command> g_commands;
// An empty result passes the message on to the defaults of TestDlgProc; a held FALSE is an answer
// and stops there.
std::function<std::optional<BOOL>(HWND, UINT, WPARAM, LPARAM)> g_handler;

HINSTANCE test_instance()
{
    // The static's initializer runs on the first call only, so the image is attached and the
    // owner's class registered once, however many tests ask.
    static HINSTANCE inst = [] {
        HINSTANCE h = win16::attach_image(kImage);
        WNDCLASS wc{};
        wc.lpfnWndProc = OwnerProc;
        wc.hInstance = h;
        wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = "TestOwner";
        RegisterClass(&wc);
        return h;
    }();
    return inst;
}

BOOL CALLBACK TestDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Recorded before the handler runs, so that commands it swallows still show up in g_commands.
    if (msg == WM_COMMAND)
        g_commands.push_back(Command{INT(wParam), GET_WM_COMMAND_CMD(wParam, lParam)});
    if (g_handler)
        if (std::optional<BOOL> r = g_handler(hDlg, msg, wParam, lParam))
            return *r;
    switch (msg) {
    case WM_INITDIALOG:
        // TRUE leaves it to the dialog manager to focus the control passed in wParam.
        return TRUE;
    case WM_COMMAND:
        if (wParam == IDOK || wParam == IDCANCEL) {
            EndDialog(hDlg, INT(wParam));
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

void DialogTest::SetUp()
{
    win16::set_front_end(&fe);
    // A fault left armed could make the creation of the owner below fail.
    win16::faults::heal();
    g_commands.clear();
    g_handler = nullptr;
    owner = CreateWindow("TestOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, 0,
                         0, test_instance(), nullptr);
    ASSERT_NE(owner, 0);
    fe.on_idle([this](win16::HeadlessFrontEnd &f) {
        if (steps_.empty())
            return;
        // The step leaves the queue before it runs, so a message loop started inside it goes on
        // with the next step instead of repeating this one.
        auto step = std::move(steps_.front());
        steps_.pop_front();
        step();
        // A step that queued no input would let the input end with steps still waiting. A mouse
        // move to the last pixel of the 640 x 480 area keeps the loop going; after the final step
        // none is sent, so the input can run out.
        if (f.empty() && !steps_.empty())
            f.push(win16::InputEvent{win16::InputEvent::MouseMove, 0, 0, false, false, false, 639,
                                     479});
    });
}

void DialogTest::TearDown()
{
    // The spy and the journal may refer to locals of the finished test body, so they go before
    // DestroyWindow causes more messages.
    win16::probe::set_message_spy(nullptr);
    win16::set_journal(nullptr);
    if (IsWindow(owner))
        DestroyWindow(owner);
    g_handler = nullptr;
    win16::probe::set_message_spy(nullptr);
    win16::set_journal(nullptr);
    win16::faults::heal();
    // The idle callback holds a pointer to this fixture, so the front end is detached before the
    // fixture is gone.
    win16::set_front_end(nullptr);
}

POINT DialogTest::middle(HWND hwnd)
{
    const RECT r = win16::probe::info(hwnd).window;
    return POINT{INT((r.left + r.right) / 2), INT((r.top + r.bottom) / 2)};
}

POINT DialogTest::list_entry(HWND list, int index)
{
    RECT r{};
    SendMessage(list, LB_GETITEMRECT, WPARAM(index), LPARAM(&r));
    POINT p{INT((r.left + r.right) / 2), INT((r.top + r.bottom) / 2)};
    // LB_GETITEMRECT answers in the list's client coordinates, while clicks take screen
    // coordinates.
    ClientToScreen(list, &p);
    return p;
}

void DialogTest::click(HWND hwnd)
{
    // The click is aimed at a place, not at a window handle, so hwnd must be uncovered at its
    // middle.
    const POINT p = middle(hwnd);
    fe.click(p.x, p.y);
}

void pump()
{
    MSG msg;
    // Ends when GetMessage returns 0 for WM_QUIT, so something dispatched here has to post it.
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

std::vector<Command> DialogTest::button_commands()
{
    std::vector<Command> out;
    // Drops the list's notifications, such as LBN_SELCHANGE, by id alone; the rest keep their
    // order, so tests can compare whole sequences.
    for (const Command &c : g_commands)
        if (c.id != kList)
            out.push_back(c);
    return out;
}

}  // namespace dlgtest
