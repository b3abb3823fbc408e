// The terminal's keys and mouse events as the layer's input events.
#include <win16/tty.h>

#include <curses.h>
#include <gtest/gtest.h>

#include <vector>

using win16::InputEvent;
using win16::TtyFrontEnd;

namespace {

std::vector<InputEvent> drain(TtyFrontEnd &fe)
{
    std::vector<InputEvent> out;
    while (fe.has_pending())
        out.push_back(fe.pop_pending());
    return out;
}

TEST(TtyInput, KeysBecomeDownCharUp)
{
    struct Case {
        int code;
        bool is_key, alt;
        WORD vk;
        char ch;
        bool shift, alt_out;
    } table[] = {
        {'\t', false, false, VK_TAB, '\t', false, false},
        {KEY_BTAB, true, false, VK_TAB, 0, true, false},
        {'\r', false, false, VK_RETURN, '\r', false, false},
        {KEY_ENTER, true, false, VK_RETURN, '\r', false, false},
        {KEY_DOWN, true, false, VK_DOWN, 0, false, false},
        {KEY_UP, true, false, VK_UP, 0, false, false},
        {KEY_HOME, true, false, VK_HOME, 0, false, false},
        {KEY_END, true, false, VK_END, 0, false, false},
        {KEY_PPAGE, true, false, VK_PRIOR, 0, false, false},
        {KEY_NPAGE, true, false, VK_NEXT, 0, false, false},
        {'g', false, false, 'G', 'g', false, false},
        {'G', false, false, 'G', 'G', true, false},
        {'7', false, false, '7', '7', false, false},
        {0xE9, false, false, 0, '\xE9', false, false},    // é, typed as Unicode
        {0x20AC, false, false, 0, '\x80', false, false},  // €
        {KEY_F(52), true, false, VK_F4, 0, false, true},  // Alt+F4 from xterm
        {KEY_F(4), true, true, VK_F4, 0, false, true},    // Escape, F4
        {'x', false, true, 'X', 'x', false, true},        // Alt+x
    };
    for (const Case &c : table) {
        SCOPED_TRACE(testing::Message() << "code " << c.code);
        TtyFrontEnd fe;
        fe.decode_key(c.code, c.is_key, c.alt);
        std::vector<InputEvent> ev = drain(fe);
        ASSERT_EQ(ev.size(), c.ch ? 3u : 2u);
        EXPECT_EQ(ev.front().kind, InputEvent::KeyDown);
        EXPECT_EQ(ev.back().kind, InputEvent::KeyUp);
        for (const InputEvent &e : ev) {
            EXPECT_EQ(e.vk, c.vk);
            EXPECT_EQ(e.shift, c.shift);
            EXPECT_EQ(e.alt, c.alt_out);
        }
        if (c.ch) {
            EXPECT_EQ(ev[1].kind, InputEvent::Char);
            EXPECT_EQ(ev[1].ch, c.ch);
        }
    }
}

// The sequences of modified keys that a terminal's description may not
// name: xterm's "CSI 1 ; modifier final" and "CSI number ; modifier ~", the
// older SS3 form, and plain keys after an Escape that stands for Alt.
TEST(TtyInput, ModifiedKeySequences)
{
    struct Case {
        const char *sequence;
        bool alt_before;  // an Escape came first
        WORD vk;          // 0: not a key
        bool shift = false, ctrl = false, alt = false;
    } table[] = {
        {"\x1b[1;3D", false, VK_LEFT, false, false, true},
        {"\x1b[1;3C", false, VK_RIGHT, false, false, true},
        {"\x1b[1;2A", false, VK_UP, true, false, false},
        {"\x1b[1;5B", false, VK_DOWN, false, true, false},
        {"\x1b[1;4H", false, VK_HOME, true, false, true},
        {"\x1b[1;8F", false, VK_END, true, true, true},
        {"\x1b[1;9D", false, VK_LEFT, false, false, true},  // Meta is Alt
        {"\x1b[5;3~", false, VK_PRIOR, false, false, true},
        {"\x1b[6~", false, VK_NEXT, false, false, false},
        {"\x1b[3;5~", false, VK_DELETE, false, true, false},
        {"\x1b[D", true, VK_LEFT, false, false, true},
        {"\x1bOC", true, VK_RIGHT, false, false, true},
        {"\x1bO3D", false, VK_LEFT, false, false, true},
        {"\x1b[1;3Q", false, 0},
        {"\x1b[2;3D", false, 0},
        {"\x1b[1;0D", false, 0},
        {"\x1b[1;3;5D", false, 0},
        {"\x1b[2;5~", false, VK_INSERT, false, true, false},
        {"\x1b[99~", false, 0},
        {"\x1b[~", false, 0},
        {"\x1b[M", false, 0},
        {"\x1b[1x3D", false, 0},
        {"\x1b[", false, 0},
    };
    for (const Case &c : table) {
        SCOPED_TRACE(c.sequence + 1);
        TtyFrontEnd fe;
        EXPECT_EQ(fe.decode_sequence(c.sequence, c.alt_before), c.vk != 0);
        std::vector<InputEvent> ev = drain(fe);
        if (!c.vk) {
            EXPECT_TRUE(ev.empty());
            continue;
        }
        ASSERT_EQ(ev.size(), 2u);
        EXPECT_EQ(ev[0].kind, InputEvent::KeyDown);
        EXPECT_EQ(ev[1].kind, InputEvent::KeyUp);
        EXPECT_EQ(ev[0].vk, c.vk);
        EXPECT_EQ(ev[0].ch, 0);
        EXPECT_EQ(ev[0].shift, c.shift);
        EXPECT_EQ(ev[0].ctrl, c.ctrl);
        EXPECT_EQ(ev[0].alt, c.alt);
    }
}

// A character that code page 1252 lacks comes as what it is, for the
// program to say so; a control character that no key stands for is dropped.
TEST(TtyInput, CharactersWithoutAnAnsiByteComeAsUnmappable)
{
    TtyFrontEnd fe;
    fe.decode_key(0x4E2D, false, false);  // a CJK character
    fe.decode_key(0x01, false, false);
    ASSERT_TRUE(fe.has_pending());
    InputEvent e = fe.pop_pending();
    EXPECT_EQ(e.kind, InputEvent::Unmappable);
    EXPECT_EQ(e.code, char32_t(0x4E2D));
    EXPECT_FALSE(fe.has_pending());
}

// Escape closes a secondary window (owned: a popup, a picture) as Alt+F4
// does, cancels a dialog, and is itself in a main window.
TEST(TtyInput, EscapeClosesAPopupButCancelsADialog)
{
    struct Case {
        win16::Part frame;
        unsigned state;
        WORD vk;
        bool alt;
    } table[] = {
        {win16::Part::DialogFrame, win16::kActive, VK_ESCAPE, false},
        {win16::Part::DialogFrame, win16::kActive | win16::kOwned, VK_ESCAPE, false},
        {win16::Part::WindowFrame, win16::kActive | win16::kOwned, VK_F4, true},
        {win16::Part::WindowFrame, win16::kActive, VK_ESCAPE, false},
    };
    for (const Case &c : table) {
        TtyFrontEnd fe;
        fe.part(RECT{100, 150, 450, 350}, win16::PartInfo{c.frame, c.state, "HEART"},
                RECT{0, 0, 640, 480});
        fe.decode_key(27, false, false);
        std::vector<InputEvent> ev = drain(fe);
        ASSERT_FALSE(ev.empty());
        EXPECT_EQ(ev[0].vk, c.vk);
        EXPECT_EQ(ev[0].alt, c.alt);
    }
}

// Ctrl+C quits when pressed twice in a row, not once; Ctrl+Q at once.
TEST(TtyInput, CtrlCTwiceQuits)
{
    TtyFrontEnd fe;
    fe.decode_key(3, false, false);
    EXPECT_TRUE(drain(fe).empty()) << "once is a slip of the finger";
    fe.decode_key(3, false, false);
    std::vector<InputEvent> ev = drain(fe);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].kind, InputEvent::Quit);
    fe.decode_key(3, false, false);
    EXPECT_TRUE(drain(fe).empty()) << "a third press starts again";
    fe.decode_key(17, false, false);
    ev = drain(fe);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].kind, InputEvent::Quit);
}

// A click lands on a pixel of what the cell shows, even where the control
// covers only part of the cell's pixels.
TEST(TtyInput, ClickLandsInsideTheControlUnderTheCell)
{
    TtyFrontEnd fe;
    RECT ok{232, 210, 292, 229};  // the OK button: its top row's cell starts above it
    fe.fill(ok, RGB(192, 192, 192), ok);
    fe.decode_mouse(50, 16, BUTTON1_PRESSED);
    fe.decode_mouse(50, 16, BUTTON1_RELEASED);
    std::vector<InputEvent> ev = drain(fe);
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].kind, InputEvent::MouseDown);
    EXPECT_EQ(ev[1].kind, InputEvent::MouseUp);
    for (const InputEvent &e : ev) {
        EXPECT_GE(e.x, ok.left);
        EXPECT_LT(e.x, ok.right);
        EXPECT_GE(e.y, ok.top);
        EXPECT_LT(e.y, ok.bottom);
    }
}

// Presses and releases that reach ncurses in one read come as one click,
// double or triple click: each is its presses and releases.
TEST(TtyInput, ClicksThatCameInOneReadAreTheirPressesAndReleases)
{
    const struct {
        unsigned long bstate;
        int button, clicks;
    } table[] = {
        {BUTTON1_CLICKED, 0, 1}, {BUTTON1_DOUBLE_CLICKED, 0, 2}, {BUTTON1_TRIPLE_CLICKED, 0, 3},
        {BUTTON3_CLICKED, 1, 1}, {BUTTON3_DOUBLE_CLICKED, 1, 2},
    };
    for (const auto &c : table) {
        SCOPED_TRACE(c.bstate);
        TtyFrontEnd fe;
        fe.decode_mouse(10, 10, c.bstate);
        std::vector<InputEvent> ev = drain(fe);
        ASSERT_EQ(ev.size(), size_t(2 * c.clicks));
        for (size_t i = 0; i < ev.size(); ++i) {
            EXPECT_EQ(ev[i].kind, i % 2 ? InputEvent::MouseUp : InputEvent::MouseDown) << i;
            EXPECT_EQ(ev[i].button, c.button);
        }
    }
}

TEST(TtyInput, WheelAndStrayRelease)
{
    TtyFrontEnd fe;
    fe.decode_mouse(10, 10, BUTTON4_PRESSED);
    fe.decode_mouse(10, 10, BUTTON5_PRESSED);
    fe.decode_mouse(10, 10, BUTTON1_RELEASED);  // its press never came
    std::vector<InputEvent> ev = drain(fe);
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].kind, InputEvent::Wheel);
    EXPECT_LT(ev[0].wheel, 0);
    EXPECT_GT(ev[1].wheel, 0);
}

TEST(TtyInput, NoTerminalGivesQuitWhenWaiting)
{
    TtyFrontEnd fe;
    EXPECT_EQ(fe.next_event(false).kind, InputEvent::None);
    EXPECT_EQ(fe.next_event(true).kind, InputEvent::Quit);
}

}  // namespace
