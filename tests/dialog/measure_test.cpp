// Texts measured by the front end that draws them: a front end whose "i"
// is narrower than the fixed cell gets its edit lines, caret, clicks and
// centred labels placed by its own widths.
#include <windows.h>
#include <win16/headless.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// With `narrow`, "i" takes 2 pixels and every other character its cell;
// without, every character its cell.  It keeps where texts and the caret go.
class Measuring : public win16::HeadlessFrontEnd {
public:
    bool narrow = false;
    int caret_x = -1;
    int text_width(std::string_view ansi, SIZE cell) override
    {
        if (!narrow)
            return HeadlessFrontEnd::text_width(ansi, cell);
        int w = 0;
        for (char c : ansi)
            w += c == 'i' ? 2 : cell.cx;
        return w;
    }
    void caret(bool, int x, int, int) override { caret_x = x; }
    void text(int x, int, std::string_view ansi, SIZE, COLORREF, COLORREF, bool,
              const RECT &) override
    {
        xs.push_back({std::string(ansi), x});
    }
    std::vector<std::pair<std::string, int>> xs;  // each text drawn and its x
};

// The system font's cell is 8 pixels wide: "i" in it 8, narrow 2.
struct Case {
    const char *what;
    bool narrow;  // "i" narrow, else the fixed cells
    int lines;    // of "iiiiiiiiii iiiiiiiiii" in a 100-pixel edit control
    int caret;    // the caret's move from offset 0 to offset 5 of "iiiiiiii"
    int clicked;  // the offset a click 7 pixels right of offset 0 lands on
    int centre;   // where "iiii" starts, centred in a 100-pixel static
};

TEST(MeasuredText, ControlsUseTheFrontEndsWidths)
{
    const Case table[] = {
        {"fixed cells", false, 2, 40, 1, 34},
        {"narrow i", true, 1, 10, 4, 46},
    };
    for (const Case &c : table) {
        SCOPED_TRACE(c.what);
        Measuring fe;
        fe.narrow = c.narrow;
        win16::set_front_end(&fe);
        HWND owner =
            CreateWindow("Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, 0, 0, 0, nullptr);
        ASSERT_NE(owner, 0);

        HWND multi =
            CreateWindow("Edit", "iiiiiiiiii iiiiiiiiii", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0,
                         0, 100, 100, owner, 0, 0, nullptr);
        EXPECT_EQ(SendMessage(multi, EM_GETLINECOUNT, 0, 0), c.lines);

        HWND single = CreateWindow("Edit", "iiiiiiii", WS_CHILD | WS_VISIBLE, 0, 120, 200, 20,
                                   owner, 0, 0, nullptr);
        SetFocus(single);
        SendMessage(single, EM_SETSEL, 0, MAKELPARAM(0, 0));
        const int at0 = fe.caret_x;
        SendMessage(single, EM_SETSEL, 0, MAKELPARAM(5, 5));
        EXPECT_EQ(fe.caret_x - at0, c.caret);
        // The caret's x is on the screen; the click is in the control's client area.
        POINT client{0, 0};
        ClientToScreen(single, &client);
        const int x = at0 - client.x + 7;
        SendMessage(single, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 5));
        SendMessage(single, WM_LBUTTONUP, 0, MAKELPARAM(x, 5));
        EXPECT_EQ(LOWORD(SendMessage(single, EM_GETSEL, 0, 0)), c.clicked);

        HWND centred = CreateWindow("Static", "iiii", WS_CHILD | WS_VISIBLE | SS_CENTER, 0, 200,
                                    100, 20, owner, 0, 0, nullptr);
        fe.xs.clear();
        InvalidateRect(centred, nullptr, TRUE);
        UpdateWindow(centred);
        ASSERT_FALSE(fe.xs.empty());
        EXPECT_EQ(fe.xs.back().first, "iiii");
        EXPECT_EQ(fe.xs.back().second, c.centre);
        DestroyWindow(owner);
        win16::set_front_end(nullptr);
    }
}

}  // namespace
