// The message box's icon in the window's pixels: the system icon of its
// style, drawn where the layout puts it, its transparent corners showing
// the box beneath.
#include "fixture.h"

#include <win16/probe.h>

#include <algorithm>
#include <cstdint>

namespace {

using sdltest::count;

constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000, kRed = 0xFF0000, kYellow = 0xFFFF00,
                   kBlue = 0x0000FF;

class BoxIcon : public testing::Test {
protected:
    void SetUp() override
    {
        sdltest::open_offscreen(fe, 1);
        if (IsSkipped() || HasFatalFailure())
            return;
        win16::set_front_end(&fe);
    }
    void TearDown() override
    {
        win16::set_front_end(nullptr);
        fe.close();
    }
    sdltest::Window fe;
};

TEST_F(BoxIcon, EachStyleShowsItsIconBesideTheText)
{
    struct Case {
        const char *what;
        UINT style;
        uint32_t body;  // the colour most of the icon has
        int body_at_least;
        uint32_t ink;  // the colour of its mark
        int ink_at_least;
    } table[] = {
        {"stop: a red sign, white inside its edge and its letters", MB_ICONSTOP, kRed, 400, kWhite,
         60},
        {"question: a white disc, a blue mark", MB_ICONQUESTION, kWhite, 400, kBlue, 30},
        {"exclamation: a yellow sign, a black mark", MB_ICONEXCLAMATION, kYellow, 200, kBlack, 60},
        {"information: a white disc, a blue letter", MB_ICONINFORMATION, kWhite, 400, kBlue, 20},
    };
    for (const Case &c : table) {
        SCOPED_TRACE(c.what);
        bool seen = false;
        fe.idle = [&] {
            HWND box = win16::probe::modal();
            if (!box || seen)
                return false;
            seen = true;
            // Two average characters of the system font from the left, 8
            // pixels from the top: one line of text is lower than the icon.
            const RECT client = sdltest::client_rect(box);
            const RECT icon{INT(client.left + 16), INT(client.top + 8), INT(client.left + 48),
                            INT(client.top + 40)};
            EXPECT_GE(count(fe, icon, c.body), c.body_at_least);
            EXPECT_GE(count(fe, icon, c.ink), c.ink_at_least);
            EXPECT_EQ(fe.pixel(icon.left, icon.top), kWhite) << "a corner shows the box";
            EXPECT_EQ(fe.pixel(icon.right - 1, icon.bottom - 1), kWhite);
            // What is drawn between the box's edge and the text (64 pixels
            // in) lies in the icon's square and about fills it.
            RECT drawn{10000, 10000, -1, -1};
            for (int y = client.top; y < client.top + 48; ++y)
                for (int x = client.left; x < client.left + 64; ++x)
                    if (fe.pixel(x, y) != kWhite) {
                        drawn.left = std::min<INT>(drawn.left, x);
                        drawn.top = std::min<INT>(drawn.top, y);
                        drawn.right = std::max<INT>(drawn.right, x + 1);
                        drawn.bottom = std::max<INT>(drawn.bottom, y + 1);
                    }
            EXPECT_GE(drawn.left, icon.left);
            EXPECT_GE(drawn.top, icon.top);
            EXPECT_LE(drawn.right, icon.right);
            EXPECT_LE(drawn.bottom, icon.bottom);
            EXPECT_GE(drawn.right - drawn.left, 28);
            EXPECT_GE(drawn.bottom - drawn.top, 28);
            sdltest::push_key(SDLK_RETURN);
            return true;
        };
        EXPECT_EQ(MessageBox(0, "Cannot open linkFile", "Quorvel version .6", MB_OK | c.style),
                  IDOK);
        EXPECT_TRUE(seen);
        fe.idle = nullptr;
        win16::set_front_end(&fe);  // input again after the box's end
    }
}

}  // namespace
