// What a terminal says when asked whether it shows pixels: its answers as
// they come, late, or never.
#include "graphics.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

using win16::tty::Graphics;

TEST(TerminalPixels, AnswersTellWhatTheTerminalShows)
{
    // Every row is parsed on its own from a fixed string, with no terminal or waiting involved.
    struct Case {
        const char *name;
        std::string answer;
        // True once the attributes reply, ended by `c`, has come whole; a size reply alone leaves
        // it false.
        bool complete;
        Graphics graphics;
        // The size reply gives height before width: `4;312;480t` means 480 wide and 312 high.
        // Without one both stay 0, and colours stay 256 unless a reply such as `?1;0;16S` gives a
        // number.
        int width, height, colours;
        std::string other;
    } cases[] = {
        {"xterm -ti vt340: sixel, its size and 16 colours",
         "\x1b[4;312;480t\x1b[?1;0;16S\x1b[?63;1;2;4;6;9;15;22c", true, Graphics::Sixel, 480, 312,
         16, ""},
        {"a plain xterm: no 4 among its attributes", "\x1b[4;312;480t\x1b[?64;1;2;6;9;15;18;21;22c",
         true, Graphics::None, 480, 312, 256, ""},
        {"the attributes' class alone is no sixel (a VT220 answers 62;...)", "\x1b[?4c", true,
         Graphics::None, 0, 0, 256, ""},
        {"kitty: the query's image answered OK", "\x1b_Gi=31;OK\x1b\\\x1b[4;600;800t\x1b[?62;c",
         true, Graphics::Kitty, 800, 600, 256, ""},
        {"a refusal of the query's image is no kitty", "\x1b_Gi=31;EINVAL:bad\x1b\\\x1b[?62;4c",
         true, Graphics::Sixel, 0, 0, 256, ""},
        {"keys typed before the answer are kept", "ab\x1b[A\x1b[?62;4c", true, Graphics::Sixel, 0,
         0, 256, "ab\x1b[A"},
        {"nothing yet", "", false, Graphics::None, 0, 0, 256, ""},
        {"the attributes not whole yet", "\x1b[4;312;480t\x1b[?63;1;2;4", false, Graphics::None,
         480, 312, 256, ""},
        {"tmux without sixel answers for the terminal", "\x1b[?1;2c", true, Graphics::None, 0, 0,
         256, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        win16::tty::GraphicsAnswer a = win16::tty::read_graphics_answer(c.answer);
        EXPECT_EQ(a.complete, c.complete);
        EXPECT_EQ(a.graphics, c.graphics);
        EXPECT_EQ(a.width, c.width);
        EXPECT_EQ(a.height, c.height);
        EXPECT_EQ(a.colours, c.colours);
        // Leftover keys are compared only for a whole answer; the rows with a partial one leave
        // them unchecked.
        if (c.complete) {
            EXPECT_EQ(a.other, c.other);
        }
    }
}

// A terminal that answers after a while, or never: `ask_graphics` waits for
// the answer within its time and gives up after it.
TEST(TerminalPixels, AnAnswerLateOrNever)
{
    struct Case {
        const char *name;
        int answer_after_ms;  // -1: never
        bool complete;
    } cases[] = {
        {"at once", 0, true},
        {"within the wait", 100, true},
        {"never", -1, false},
        {"after the wait", 900, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The pipe plays the terminal's input. Its write end stays open during the wait, so a
        // silent terminal looks silent and not like end of file.
        int in[2];
        ASSERT_EQ(pipe(in), 0);
        const int out = open("/dev/null", O_WRONLY | O_CLOEXEC);
        ASSERT_GE(out, 0);
        // The answer is written from a second thread because `ask_graphics` blocks this one.
        std::thread terminal([&] {
            if (c.answer_after_ms >= 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(c.answer_after_ms));
                const std::string answer = "\x1b[?63;4c";
                EXPECT_EQ(write(in[1], answer.data(), answer.size()), ssize_t(answer.size()));
            }
        });
        // With a wait of 400 ms, the answer at 100 ms is in time and the one at 900 ms is not.
        const win16::tty::GraphicsAnswer a = win16::tty::ask_graphics(in[0], out, 400);
        // Join before closing: in the 900 ms case the thread writes after `ask_graphics` has
        // returned, and needs both pipe ends still open.
        terminal.join();
        EXPECT_EQ(a.complete, c.complete);
        EXPECT_EQ(a.graphics, c.complete ? Graphics::Sixel : Graphics::None);
        close(in[0]);
        close(in[1]);
        close(out);
    }
}

TEST(TerminalPixels, PicturesAreScaledDownOnlyToFit)
{
    // One colour throughout, so scaling by averaging or by picking pixels gives the same result.
    const std::vector<uint32_t> four(4 * 2, 0xFF102030u);
    struct Case {
        // A limit of 2 x 100 halves the width, and the height follows: 4 x 2 becomes 2 x 1. A
        // limit of 100 x 100 enlarges nothing.
        int max_w, max_h, w, h;
    } cases[] = {{100, 100, 4, 2}, {2, 100, 2, 1}, {100, 1, 2, 1}, {4, 2, 4, 2}};
    for (const Case &c : cases) {
        int w = 0, h = 0;
        std::vector<uint32_t> out =
            win16::tty::fit_pixels(four.data(), 4, 2, c.max_w, c.max_h, 0xFFFFFFFFu, w, h);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        // Stops the test here on a wrong size, before `out[0]` is read.
        ASSERT_EQ(out.size(), size_t(w) * size_t(h));
        EXPECT_EQ(out[0], 0xFF102030u);
    }
}

TEST(TerminalPixels, KittyPicturesGoInChunksOfBase64)
{
    // 64 x 64 pixels of 4 bytes are 16384 bytes, or 21848 base64 characters, well over the
    // protocol's 4096 per chunk.
    const std::vector<uint32_t> pixels(64 * 64, 0xFFFF0000u);
    const std::string seq = win16::tty::picture_sequence(Graphics::Kitty, pixels, 64, 64, 256);
    ASSERT_FALSE(seq.empty());
    // Searching backwards from position 0 matches only at the very start; `m=1` announces more
    // chunks.
    EXPECT_EQ(seq.rfind("\x1b_Ga=T,f=32,s=64,v=64,C=1,q=2,m=1;", 0), 0u);
    // The last chunk carries `m=0`, which ends the picture.
    EXPECT_NE(seq.find("\x1b_Gm=0;"), std::string::npos);
    EXPECT_EQ(win16::tty::base64("Man"), "TWFu");
    // Two bytes fill three characters, so one `=` pads the group to four.
    EXPECT_EQ(win16::tty::base64("Ma"), "TWE=");
    // A sixel image is a DCS string.
    const std::string six = win16::tty::picture_sequence(Graphics::Sixel, pixels, 64, 64, 16);
    ASSERT_FALSE(six.empty());
    // A DCS opens either with ESC P or with the single byte 0x90.
    EXPECT_TRUE(six.rfind("\x1bP", 0) == 0 || six.rfind("\x90", 0) == 0) << six.substr(0, 8);
}

}  // namespace
