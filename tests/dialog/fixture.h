// What the tests of the dialog manager and the controls share: a module
// image of their own (dialog templates and an icon), an owner window, the
// headless front end with a list of steps run while a modal loop waits, and
// a dialog procedure that records the commands it gets.
#pragma once

#include <windows.h>
#include <win16/headless.h>
#include <win16/image.h>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dlgtest {

enum : INT {
    kHitList = 100,       // the look of the hit list: Helv 8, list, buttons, statics, radios
    kRadios = 200,        // two groups of auto radio buttons, no font
    kBadControl = 300,    // a control of a class that does not exist
    kApplyDefault = 400,  // a list, then OK, Apply (the default button) and Cancel
    kApply = 401,
    kList = 104,
    kGlossary = 106,
    kTopic = 107,
    kCount = 102,
    kIcon = 108,
    kArticles = 109,
    kIllustrations = 110,
};

HINSTANCE test_instance();

struct Command {
    INT id;
    WORD code;
    bool operator==(const Command &) const = default;
};

// The test dialog procedure: records every WM_COMMAND, lets `handler` act
// first (its result, when it returns a value, is the procedure's), and
// otherwise ends the dialog on IDOK and IDCANCEL with their ids.
BOOL CALLBACK TestDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

// The headless front end, keeping the texts that the windows draw.
class RecordingFrontEnd : public win16::HeadlessFrontEnd {
public:
    struct Text {
        int x, y;  // screen pixels
        std::string text;
    };
    void text(int x, int y, std::string_view ansi, SIZE, COLORREF, COLORREF, bool,
              const RECT &) override
    {
        texts.push_back(Text{x, y, std::string(ansi)});
    }
    std::vector<Text> texts;
};

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs `step` the next time the modal loop waits for input.  A step that
    // queues no input gets a harmless mouse move queued after it, so the
    // next step runs; when the steps run out, input ends.
    void then(std::function<void()> step) { steps_.push_back(std::move(step)); }
    // Steps left over once a modal loop has ended (they are dropped).
    size_t leftover()
    {
        const size_t n = steps_.size();
        steps_.clear();
        return n;
    }

    // Input starts afresh: each modal loop ends when its own input ends.
    void fresh_input() { win16::set_front_end(&fe); }

    INT run(INT template_id)
    {
        fresh_input();
        return DialogBox(test_instance(), MAKEINTRESOURCE(template_id), owner, TestDlgProc);
    }

    // The commands of the buttons (the list box tells of its focus too).
    static std::vector<Command> button_commands();

    // Screen point at the middle of a window, or of list entry `index`.
    static POINT middle(HWND hwnd);
    static POINT list_entry(HWND list, int index);
    void click(HWND hwnd);

    RecordingFrontEnd fe;
    HWND owner = 0;
    std::deque<std::function<void()>> steps_;
};

// What the test dialog procedure saw, and what it should do.
extern std::vector<Command> g_commands;
extern std::function<std::optional<BOOL>(HWND, UINT, WPARAM, LPARAM)> g_handler;

// Pumps messages until input ends (for controls outside a dialog).
void pump();

}  // namespace dlgtest
