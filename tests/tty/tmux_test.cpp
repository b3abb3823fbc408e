// The program as a person uses it: `quorvel KEYWORD` in an 80 x 25 tmux
// window, driven by keys, its screen read back with capture-pane.
#include "readme_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

std::string run(const std::string &command)
{
    std::string out;
    if (FILE *p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof(buf), p)) > 0)
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

bool have_tmux()
{
    return std::system("command -v tmux >/dev/null 2>&1") == 0;
}

// One tmux server of its own, so that no other session is touched.
class Tmux {
public:
    // A socket of its own for each: a server that is ending may still hold the last one.
    Tmux() : socket_("quorvel-tty-" + std::to_string(::getpid()) + "-" + std::to_string(++count_))
    {
    }
    ~Tmux() { std::system((tmux() + " kill-server >/dev/null 2>&1").c_str()); }

    void start_sized(const std::string &command, int cols, int rows)
    {
        std::string shell = "LANG=C.UTF-8 " + command + "; echo STATUS=$?; sleep 120";
        std::system((tmux() + " new-session -d -x " + std::to_string(cols) + " -y " +
                     std::to_string(rows) + " '" + shell + "'")
                        .c_str());
    }
    void start(const std::string &command) { start_sized(command, 80, 25); }
    void keys(const std::string &keys) { std::system((tmux() + " send-keys " + keys).c_str()); }
    // A left click (press and release) on the first character of `text` on
    // the screen, sent as the terminal sends mouse events (`sgr`: in xterm's
    // SGR form, ESC [ < b ; x ; y M, which terminals whose key_mouse is
    // "ESC [ <" report in); false when the screen does not show it.  With
    // `in_one_write`, that many clicks go to the terminal in one write.
    bool click(const std::string &text, bool sgr = false, int in_one_write = 0)
    {
        std::string s = screen();
        size_t at = s.find(text);
        if (at == std::string::npos)
            return false;
        int row = 0, col = 0;
        for (size_t i = 0; i < at; ++i) {
            unsigned char b = static_cast<unsigned char>(s[i]);
            if (b == '\n')
                ++row, col = 0;
            else if ((b & 0xC0) != 0x80)
                ++col;
        }
        char hex[64];
        if (in_one_write > 0) {
            std::string all = sgr ? " send-keys -l '" : " send-keys -H";
            for (int i = 0; i < in_one_write; ++i)
                for (int press = 1; press >= 0; --press) {
                    if (sgr)
                        std::snprintf(hex, sizeof(hex), "\x1b[<0;%d;%d%c", col + 1, row + 1,
                                      press ? 'M' : 'm');
                    else
                        std::snprintf(hex, sizeof(hex), " 1b 5b 4d %02x %02x %02x",
                                      32 + (press ? 0 : 3), 33 + col, 33 + row);
                    all += hex;
                }
            std::system((tmux() + all + (sgr ? "'" : "")).c_str());
            return true;
        }
        if (sgr) {
            for (char end : {'M', 'm'}) {  // press, release
                std::snprintf(hex, sizeof(hex), " send-keys -l '\x1b[<0;%d;%d%c'", col + 1, row + 1,
                              end);
                std::system((tmux() + hex).c_str());
            }
            return true;
        }
        for (int button : {0, 3}) {  // press, release
            std::snprintf(hex, sizeof(hex), " send-keys -H 1b 5b 4d %02x %02x %02x", 32 + button,
                          33 + col, 33 + row);
            std::system((tmux() + hex).c_str());
        }
        return true;
    }
    std::string screen() { return run(tmux() + " capture-pane -p -J"); }
    void resize(int cols, int rows)
    {
        std::system(
            (tmux() + " resize-window -x " + std::to_string(cols) + " -y " + std::to_string(rows))
                .c_str());
    }
    // What a tmux command prints, such as show-buffer.
    std::string command(const std::string &args) { return run(tmux() + " " + args + " 2>&1"); }
    // The screen with its attributes as escape sequences.
    std::string screen_attributes() { return run(tmux() + " capture-pane -p -e"); }
    // Waits until the screen shows `text` (or does not, with `present` false).
    bool wait_for(const std::string &text, bool present = true)
    {
        for (int i = 0; i < 100; ++i) {
            if ((screen().find(text) != std::string::npos) == present)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

private:
    std::string tmux() const { return "tmux -L " + socket_ + " -f /dev/null"; }
    std::string socket_;
    static inline int count_ = 0;
};

// The line of the screen that holds `text`, or "".
std::string line_with(const std::string &screen, const std::string &text)
{
    size_t at = screen.find(text);
    if (at == std::string::npos)
        return "";
    size_t begin = screen.rfind('\n', at);
    size_t end = screen.find('\n', at);
    begin = begin == std::string::npos ? 0 : begin + 1;
    return screen.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// The screen's lines as code points, so that columns can be counted.
std::vector<std::u32string> screen_lines(const std::string &screen)
{
    std::vector<std::u32string> lines(1);
    for (size_t i = 0; i < screen.size();) {
        const unsigned char b = static_cast<unsigned char>(screen[i]);
        const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = n == 1 ? b : b & (0x7F >> n);
        for (int k = 1; k < n && i + size_t(k) < screen.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(screen[i + size_t(k)]) & 0x3F);
        i += size_t(n);
        if (c == U'\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    return lines;
}

// Whether the box round the first line that holds `text` shows whole: its
// edges on both sides of the text, and its four corners.
bool box_shows_whole(const std::string &screen, const std::u32string &text)
{
    const std::vector<std::u32string> lines = screen_lines(screen);
    auto is = [](char32_t c, std::u32string_view set) {
        return set.find(c) != std::u32string_view::npos;
    };
    for (size_t row = 0; row < lines.size(); ++row) {
        const size_t at = lines[row].find(text);
        if (at == std::u32string::npos)
            continue;
        const std::u32string &l = lines[row];
        const size_t left = l.find_last_of(U"│║", at);
        const size_t right = l.find_first_of(U"│║", at + text.size());
        if (left == std::u32string::npos || right == std::u32string::npos)
            return false;
        auto edge = [&](size_t col, int step, std::u32string_view corners) {
            for (long r = long(row) + step; r >= 0 && r < long(lines.size()); r += step) {
                const char32_t c = col < lines[size_t(r)].size() ? lines[size_t(r)][col] : U' ';
                if (is(c, corners))
                    return true;
                if (!is(c, U"│║"))
                    return false;
            }
            return false;
        };
        return edge(left, -1, U"┌╔") && edge(right, -1, U"┐╗") && edge(left, 1, U"└╚") &&
               edge(right, 1, U"┘╝");
    }
    return false;
}

bool have_program()
{
    return ::access(QUORVEL_BIN, X_OK) == 0;
}

// Why a test cannot run here, or "" when it can.
std::string missing(bool needs_tmux)
{
    if (needs_tmux && !have_tmux())
        return "tmux is not installed";
    if (!have_program())
        return "the program is not built";
    return "";
}

// The terminal is named: these tests run where a display may be named too,
// and the book would then open its window.
std::string program()
{
    return std::string(QUORVEL_BIN) + " --ui terminal --title " + QUORVEL_TITLE;
}

// `quorvel` in a tmux window of its own: skipped without tmux or before the
// program is built.
class TtySession : public testing::Test {
protected:
    void SetUp() override
    {
        if (std::string why = missing(true); !why.empty())
            GTEST_SKIP() << why;
        t.start(program() + " cerebellum");
        ASSERT_TRUE(t.wait_for("Zavizur ed aza Didez Adoz")) << t.screen();
    }
    Tmux t;
};

// One step of a session: keys sent, then text that the screen must show
// (or no longer show).
struct Step {
    const char *keys;
    const char *screen;
    bool shown = true;
};

void play(Tmux &t, const std::vector<Step> &steps)
{
    for (const Step &s : steps) {
        if (*s.keys)
            t.keys(s.keys);
        ASSERT_TRUE(t.wait_for(s.screen, s.shown)) << "after " << s.keys << ": " << s.screen << "\n"
                                                   << t.screen();
    }
}

TEST_F(TtySession, LookUpGlossaryIllustrationAndArticle)
{
    std::string s = t.screen();
    std::string topic = line_with(s, "Topic");
    EXPECT_NE(topic.find("cerebellum"), std::string::npos) << s;
    EXPECT_NE(topic.find("Hits"), std::string::npos) << s;
    EXPECT_NE(s.find("The brain"), std::string::npos) << s;
    EXPECT_NE(s.find("The cerebellum"), std::string::npos) << s;
    play(t, {
                // The glossary: Tab from the list to CANCEL, OK, Glossary; Space presses it.
                {"Tab Tab Tab Space", "CEREBELLUM"},
                {"", "coordinates"},
                {"Escape", "CEREBELLUM", false},
                // The focus is back on Glossary; the arrow keys move on to the
                // radio buttons, which check themselves.
                {"Right Right", "The brain from the side"},
                {"Tab Down Enter", "0003010.bmp - Press a key or click to close"},
                {"", "▀▀▀▀▀▀▀▀"},
                {"Space", "0003010.bmp", false},
                // Back to the articles; the second, "The cerebellum", is page 3008.
                {"Tab Tab Tab Right", "The cerebellum"},
                {"Tab Down Down Enter", "3008\nSTATUS=0"},
            });
}

// The same with the mouse alone: radio buttons clicked, list entries
// double-clicked, the viewer closed by a click.
TEST_F(TtySession, MouseAlone)
{
    struct Action {
        const char *click;
        int times;  // 2: a double click
        const char *screen;
        bool shown = true;
    } steps[] = {
        {"Illustration", 1, "The brain from the side"},
        {"The brain from the side", 2, "0003010.bmp"},
        {"▀", 1, "0003010.bmp", false},  // a click on the picture
        {"Articles", 1, "The cerebellum"},
        {"The cerebellum", 2, "3008\n"},
    };
    for (const Action &a : steps) {
        for (int i = 0; i < a.times; ++i)
            ASSERT_TRUE(t.click(a.click)) << a.click << "\n" << t.screen();
        ASSERT_TRUE(t.wait_for(a.screen, a.shown)) << "after " << a.click << "\n" << t.screen();
    }
    // The program ends on the second press; the release, sent apart, may
    // come after it has given the terminal back, which echoes it before
    // the status.
    EXPECT_TRUE(t.wait_for("STATUS=0")) << t.screen();
}

// With its output captured, the book draws on the controlling terminal and
// the page id alone goes to the output.
TEST(TtyProgram, OutputCapturedByTheShell)
{
    if (std::string why = missing(false); !why.empty())
        GTEST_SKIP() << why;
    Tmux t;
    t.start("id=$(" + program() + " --system 4 \"heart & lungs\"); echo ID=$id");
    ASSERT_TRUE(t.wait_for("Zavizur ed aza Didez Adoz")) << t.screen();
    t.keys("Down Enter");
    EXPECT_TRUE(t.wait_for("ID=4028")) << t.screen();
    // A keyword with an accent reaches the module in the title's characters.
    Tmux accented;
    accented.start("id=$(" + program() + " --system 2 pétrissage); echo ID=$id");
    ASSERT_TRUE(accented.wait_for("Topic:  pétrissage")) << accented.screen();
    accented.keys("Down Enter");
    EXPECT_TRUE(accented.wait_for("ID=2027")) << accented.screen();
}

// With a keyword, only a chosen page's id goes to the output: a hit list
// left without a choice, or a keyword without hits, prints nothing there,
// exits 1 and says why; a hit list left with none of its hits selected says
// how to choose one.
TEST(TtyProgram, KeywordModeWithoutAChoicePrintsNoId)
{
    if (std::string why = missing(true); !why.empty())
        GTEST_SKIP() << why;
    const char *const pick = "quorvel: no page chosen: pick a hit (arrows or a click), then OK\n";
    const struct {
        const char *keyword, *keys, *message;
    } table[] = {
        {"cerebellum", "Enter", pick},
        {"cerebellum", "Escape", pick},
        {"cerebellum", "Down Escape", "quorvel: no page was chosen\n"},
        {"zzz", "", "quorvel: nothing was found for this keyword\n"},
    };
    for (const auto &c : table) {
        SCOPED_TRACE(std::string(c.keyword) + " " + c.keys);
        Tmux t;
        t.start("id=$(" + program() + " " + c.keyword + "); rc=$?; echo \"ID=[$id] RC=$rc\"");
        if (*c.keys) {
            ASSERT_TRUE(t.wait_for("Zavizur ed aza Didez Adoz")) << t.screen();
            t.keys(c.keys);
        }
        play(t, {{"", (std::string(c.message) + "ID=[] RC=1").c_str()}});
    }
}

// A terminal without colours still shows the chosen entry, reversed, when
// the list does not have the focus.
TEST(TtyProgram, SelectionShowsWithoutColours)
{
    if (std::string why = missing(true); !why.empty())
        GTEST_SKIP() << why;
    Tmux t;
    t.start("TERM=vt100 " + program() + " --system 1 stomach");
    play(t, {{"", "Gastric glands"}, {"Down Tab", "Gastric glands"}});
    bool reversed = false;
    for (int i = 0; i < 50 && !reversed; ++i) {
        reversed = t.screen_attributes().find("\x1b[7mThe stomach") != std::string::npos;
        if (!reversed)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(reversed) << t.screen_attributes();
    t.keys("Escape");
    EXPECT_TRUE(t.wait_for("STATUS=1")) << t.screen();
}

// A disabled control still looks disabled where the terminal can show
// neither dim text nor a grey apart from black (vt100, xterm-mono; the
// console, linux, has eight colours and no dim text in colour): its marks
// and brackets are hollow; it is dim where the terminal has dim text; the
// enabled ones look as they always do.
TEST(TtyProgram, DisabledControlsLookDisabled)
{
    if (std::string why = missing(true); !why.empty())
        GTEST_SKIP() << why;
    // oesophagus: articles, no illustrations, no glossary definition.
    const struct {
        const char *term;
        bool hollow;
    } table[] = {{"vt100", true}, {"xterm-mono", true}, {"linux", true}, {"xterm", false}};
    for (const auto &[term, hollow] : table) {
        SCOPED_TRACE(term);
        Tmux t;
        t.start(std::string("TERM=") + term + " " + program() + " --system 1 oesophagus");
        ASSERT_TRUE(t.wait_for("Heartburn and reflux")) << t.screen();
        const std::string buttons = line_with(t.screen(), "Articles");
        EXPECT_EQ(buttons.find("· Glossary ·") != std::string::npos, hollow) << buttons;
        EXPECT_EQ(buttons.find("◌ Illustrations") != std::string::npos, hollow) << buttons;
        EXPECT_NE(buttons.find("● Articles"), std::string::npos) << buttons;
        EXPECT_NE(buttons.find("<  CANCEL  >"), std::string::npos) << buttons;
        if (!hollow) {
            const std::string shown = line_with(t.screen_attributes(), "Articles");
            EXPECT_NE(shown.find("\x1b[2m"), std::string::npos) << shown;
        }
        t.keys("Escape");
        EXPECT_TRUE(t.wait_for("STATUS=1")) << t.screen();
    }
    // The book at its first page: Back and Forward are disabled; only their
    // brackets turn hollow, not the arrows of their captions.
    Tmux t;
    t.start("TERM=vt100 " + program());
    ASSERT_TRUE(t.wait_for("● Nervous")) << t.screen();
    const std::string history = line_with(t.screen(), "Forward");
    EXPECT_NE(history.find("< Back   ·"), std::string::npos) << history;
    EXPECT_NE(history.find("· Forward >"), std::string::npos) << history;
    EXPECT_NE(line_with(t.screen(), "<< Look").find("<< Look up  >>"), std::string::npos);
    t.keys("C-q");
    EXPECT_TRUE(t.wait_for("STATUS=0")) << t.screen();
}

// In a terminal of 80 x 24 every box shows whole, and a text wraps at the
// width of its box.
TEST(TtyProgram, BoxesShowWholeAt80x24)
{
    if (std::string why = missing(true); !why.empty())
        GTEST_SKIP() << why;
    {
        SCOPED_TRACE("the keys (F1)");
        Tmux t;
        t.start_sized(program(), 80, 24);
        play(t, {{"", "● Nervous"}, {"F1", "Ctrl+Insert"}});
        EXPECT_TRUE(box_shows_whole(t.screen(), U"Ctrl+Insert")) << t.screen();
    }
    {
        SCOPED_TRACE("the glossary");
        Tmux t;
        t.start_sized(program() + " --system 4 \"heart & lungs\"", 80, 24);
        play(t, {{"", "Zavizur ed aza Didez Adoz"}, {"Tab Tab Tab Space", "HEART & LUNGS"}});
        const std::string s = t.screen();
        EXPECT_TRUE(box_shows_whole(s, U"The heart and the lungs")) << s;
        // Its first line takes most of the box: 66 columns inside it.
        const std::u32string first = U"The heart and the lungs seen as one unit: the heart's right";
        EXPECT_TRUE(box_shows_whole(s, first)) << s;
    }
}

// The focused button stands out: underlined, or bold on the console
// (linux), where underlining does not go with colours.
TEST(TtyProgram, FocusShowsWhereverUnderliningDoesNot)
{
    if (std::string why = missing(true); !why.empty())
        GTEST_SKIP() << why;
    const struct {
        const char *term, *sgr;  // the attribute that CANCEL's text has
    } table[] = {{"xterm", "4"}, {"linux", "1"}};
    for (const auto &c : table) {
        SCOPED_TRACE(c.term);
        Tmux t;
        t.start(std::string("TERM=") + c.term + " " + program() + " --system 1 oesophagus");
        ASSERT_TRUE(t.wait_for("Heartburn and reflux")) << t.screen();
        t.keys("Tab");  // from the list to CANCEL
        bool shown = false;
        std::string line;
        for (int i = 0; i < 50 && !shown; ++i) {
            line = line_with(t.screen_attributes(), "CANCEL");
            // The attributes in force at CANCEL: set by their number, all
            // cleared by 0 (or none).
            const size_t at = line.find("CANCEL");
            std::vector<std::string> on;
            for (size_t i = line.find("\x1b["); i < at; i = line.find("\x1b[", i + 1)) {
                const size_t end = line.find('m', i);
                std::string params = line.substr(i + 2, end - i - 2) + ";";
                for (size_t from = 0, semi; (semi = params.find(';', from)) != std::string::npos;
                     from = semi + 1) {
                    const std::string p = params.substr(from, semi - from);
                    if (p.empty() || p == "0")
                        on.clear();
                    else
                        on.push_back(p);
                }
            }
            shown = at != std::string::npos && std::find(on.begin(), on.end(), c.sgr) != on.end();
            if (!shown)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        EXPECT_TRUE(shown) << line;
        t.keys("Escape");
    }
}

// A terminal made smaller than the book needs says so until it is large
// enough again; then the book shows as before.
TEST(TtyProgram, TerminalMadeTooSmallSaysSo)
{
    if (std::string why = missing(true); !why.empty())
        GTEST_SKIP() << why;
    Tmux t;
    t.start(program());
    ASSERT_TRUE(t.wait_for("● Nervous")) << t.screen();
    t.resize(70, 20);
    EXPECT_TRUE(t.wait_for("it must be 80 x 24 or larger")) << t.screen();
    EXPECT_EQ(t.screen().find("Nervous"), std::string::npos) << t.screen();
    t.resize(80, 25);
    EXPECT_TRUE(t.wait_for("● Nervous")) << t.screen();
    EXPECT_EQ(t.screen().find("must be"), std::string::npos) << t.screen();
    t.keys("C-q");
    EXPECT_TRUE(t.wait_for("STATUS=0")) << t.screen();
}

// The mouse works wherever the terminal's description says how it reports
// it, colours or none.
TEST(TtyProgram, MouseWhereTheTerminalReportsIt)
{
    if (std::string why = missing(true); !why.empty())
        GTEST_SKIP() << why;
    const struct {
        const char *term;
        bool sgr;  // its key_mouse is ESC [ <
    } table[] = {{"xterm-mono", false}, {"xterm-256color", true}, {"screen", false}};
    for (const auto &c : table) {
        SCOPED_TRACE(c.term);
        Tmux t;
        t.start(std::string("TERM=") + c.term + " " + program() + " --system 1 oesophagus");
        ASSERT_TRUE(t.wait_for("Heartburn and reflux")) << t.screen();
        ASSERT_TRUE(t.click("Heartburn and reflux", c.sgr));
        ASSERT_TRUE(t.click("Heartburn and reflux", c.sgr));
        EXPECT_TRUE(t.wait_for("1007\n")) << t.screen();
    }
}

// A press and its release that reach the program in one read (a fast
// click, as xdotool gives) are a click; two of them, a double click.
TEST(TtyProgram, ClickInOneReadIsAClick)
{
    if (std::string why = missing(true); !why.empty())
        GTEST_SKIP() << why;
    for (const char *term : {"xterm-256color", "xterm-mono"}) {
        SCOPED_TRACE(term);
        Tmux t;
        t.start(std::string("TERM=") + term + " " + program() + " --system 1 oesophagus");
        ASSERT_TRUE(t.wait_for("Heartburn and reflux")) << t.screen();
        ASSERT_TRUE(t.click("Heartburn and reflux", std::string(term) == "xterm-256color", 2));
        EXPECT_TRUE(t.wait_for("1007\n")) << t.screen();
    }
}

// A terminal that says it shows true colour (COLORTERM) gets its family's
// direct-colour description (xterm-direct, from ncurses-term): the
// picture's pixels go out as RGB; without it, as the 256-colour palette.
TEST(TtyProgram, TrueColourWhereColortermSaysSo)
{
    if (std::string why = missing(true); !why.empty())
        GTEST_SKIP() << why;
    for (const char *colorterm : {"truecolor", ""}) {
        SCOPED_TRACE(colorterm);
        Tmux t;
        t.start(std::string("TERM=xterm-256color COLORTERM=") + colorterm + " " + program() +
                " cerebellum");
        play(t, {{"", "Zavizur ed aza Didez Adoz"},
                 {"Tab Tab Tab Right Right", "The brain from the side"},
                 {"Tab Down Enter", "Press a key or click to close"}});
        const bool rgb = t.screen_attributes().find("\x1b[38;2;") != std::string::npos;
        EXPECT_EQ(rgb, *colorterm != 0) << t.screen_attributes();
    }
}

// The widest run of half blocks on the screen: how wide the picture shows.
size_t picture_width(const std::string &screen)
{
    size_t widest = 0, run = 0;
    for (size_t i = 0; i + 2 < screen.size(); ++i) {
        if (screen.compare(i, 3, "\u2580") == 0) {
            widest = std::max(widest, ++run);
            i += 2;
        } else {
            run = 0;
        }
    }
    return widest;
}

// Without colours (vt100) a picture still shows its shapes, in the half
// and full blocks of its dark parts, not as rows of one character.
TEST(TtyProgram, PictureWithoutColoursShowsItsShapes)
{
    if (std::string why = missing(true); !why.empty())
        GTEST_SKIP() << why;
    Tmux t;
    t.start("TERM=vt100 " + program() + " cerebellum");
    play(t, {{"", "Zavizur ed aza Didez Adoz"},
             {"Tab Tab Tab Right Right", "The brain from the side"},
             {"Tab Down Enter", "Press a key or click to close"}});
    std::vector<std::string> rows;
    std::string s = t.screen();
    for (size_t at = 0, end; at < s.size(); at = end + 1) {
        end = s.find('\n', at);
        if (end == std::string::npos)
            end = s.size();
        rows.push_back(s.substr(at, end - at));
    }
    ASSERT_GT(rows.size(), 20u) << s;
    size_t inked = 0, differ = 0;
    for (size_t i = 1; i + 1 < 24; ++i) {
        inked += rows[i].find("\u2584") != std::string::npos ||
                 rows[i].find("\u2588") != std::string::npos;
        differ += rows[i] != rows[i + 1];
    }
    EXPECT_GT(inked, 10u) << "lower and full blocks where the picture is dark\n" << s;
    EXPECT_GT(differ, 10u) << "the rows differ as the picture does\n" << s;
    t.keys("Escape");
}

// A picture is fitted anew when the terminal changes its size.
TEST(TtyProgram, PictureFollowsTheTerminalSize)
{
    if (std::string why = missing(true); !why.empty())
        GTEST_SKIP() << why;
    Tmux t;
    t.start_sized(program() + " cerebellum", 80, 24);
    play(t, {{"", "Zavizur ed aza Didez Adoz"},
             {"Tab Tab Tab Right Right", "The brain from the side"},
             {"Tab Down Enter", "Press a key or click to close"}});
    const size_t before = picture_width(t.screen());
    t.resize(120, 40);
    bool wider = false;
    for (int i = 0; i < 50 && !wider; ++i) {
        wider = picture_width(t.screen()) > before + 20;
        if (!wider)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(wider) << before << "\n" << t.screen();
}

// A program copied away from its modules says where it looked for them, and
// gives the terminal back.
TEST(TtyProgram, MissingModulesNameTheirFolder)
{
    if (std::string why = missing(true); !why.empty())
        GTEST_SKIP() << why;
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("quorvel-tty-alone-" + std::to_string(::getpid()));
    fs::create_directories(dir / "bin");
    fs::copy_file(QUORVEL_BIN, dir / "bin" / "quorvel", fs::copy_options::overwrite_existing);
    Tmux t;
    t.start((dir / "bin" / "quorvel").string() + " --ui terminal --title " + QUORVEL_TITLE);
    const std::string where = "cannot be loaded from " + (dir / "lib" / "quorvel").string();
    play(t, {{"", where.c_str()}, {"", "STATUS=2"}});
    fs::remove_all(dir);
}

// Every text of the hit list dialog shows whole: the labels, and the radio
// buttons' texts apart from their marks and from each other.
TEST(TtyProgram, HitListTextsShowWhole)
{
    if (std::string why = missing(true); !why.empty())
        GTEST_SKIP() << why;
    Tmux t;
    t.start(program() + " --system 4 diaphragm");
    ASSERT_TRUE(t.wait_for("Hiccups")) << t.screen();
    std::string s = t.screen();
    std::string top = line_with(s, "Topic:");
    EXPECT_NE(top.find(" Topic:  diaphragm "), std::string::npos) << s;
    EXPECT_NE(top.find(" Hits: 3 "), std::string::npos) << s;
    std::string buttons = line_with(s, "Glossary");
    EXPECT_NE(buttons.find("< Glossary >"), std::string::npos) << s;
    EXPECT_NE(buttons.find(" ● Articles   ○ Illustrations "), std::string::npos) << s;
    EXPECT_NE(buttons.find("   OK   "), std::string::npos) << s;
    EXPECT_NE(buttons.find("  CANCEL  "), std::string::npos) << s;
}

TEST(TtyProgram, InteractiveBook)
{
    if (std::string why = missing(true); !why.empty())
        GTEST_SKIP() << why;
    const std::vector<Step> sessions[] = {
        // The book turns to the chosen page.
        {
            {"", "● Nervous"},
            {"c e r e b e l l u m Enter", "Zavizur ed aza Didez Adoz"},
            {"Down Down Enter", "The cerebellum  (page 3008)"},
            {"", "fine-tunes"},
            // Cancel leaves the page that was shown; with no hit selected
            // the book says how to choose one, until typing goes on.
            {"Enter", "Zavizur ed aza Didez Adoz"},
            {"Escape", "No page chosen: pick a hit"},
            {"", "fine-tunes"},
            {"", "Zavizur ed aza Didez Adoz", false},
            // Escape in the book clears the keyword and keeps the book open.
            {"Escape", "Keyword:                  "},
            {"", "The cerebellum  (page 3008)"},
            {"C-q", "STATUS=0"},
        },
        // Back and Forward go through the pages turned to; the keyword is
        // selected after a lookup, so typing replaces it.
        {
            {"", "● Nervous"},
            {"c e r e b e l l u m Enter", "Zavizur ed aza Didez Adoz"},
            {"Down Down Enter", "The cerebellum  (page 3008)"},
            {"c e r e b e l l u m Enter", "Zavizur ed aza Didez Adoz"},
            {"Down Enter", "The brain  (page"},
            // Tab from the keyword: Look up, Quit, Back; at the first page
            // the focus goes on to Forward.
            {"Tab Tab Tab Enter", "The cerebellum  (page 3008)"},
            {"Enter", "The brain  (page"},
            {"C-q", "STATUS=0"},
        },
        // Alt+Left and Alt+Right go Back and Forward, as the window gives them.
        {
            {"", "● Nervous"},
            {"c e r e b e l l u m Enter", "Zavizur ed aza Didez Adoz"},
            {"Down Down Enter", "The cerebellum  (page 3008)"},
            {"c e r e b e l l u m Enter", "Zavizur ed aza Didez Adoz"},
            {"Down Enter", "The brain  (page"},
            {"M-Left", "The cerebellum  (page 3008)"},
            {"M-Right", "The brain  (page"},
            {"C-q", "STATUS=0"},
        },
        // F1 shows the keys in a box; Enter closes it.
        {
            {"", "● Nervous"},
            {"F1", "Ctrl+Q, Alt+F4: quit"},
            {"Enter", "Ctrl+Q, Alt+F4", false},
            {"C-q", "STATUS=0"},
        },
        // Ctrl+C once only beeps; twice, it quits; so does Ctrl+Q at once.
        {
            {"", "● Nervous"},
            {"a C-c", "Keyword:       a "},
            {"C-c", "STATUS=0"},
        },
        {
            {"", "● Nervous"},
            {"C-q", "STATUS=0"},
        },
        // Tab back into the body systems lands on the checked one (Down then
        // moves on from it, not from the first); the page text takes the focus too.
        {
            {"", "● Nervous"},
            {"Tab Tab Tab Down", "● Respiratory"},
            {"Tab BTab Down", "● Urinary"},
            {"C-q", "STATUS=0"},
        },
        // A keyword as long as the module keeps shows whole in its field;
        // what is typed beyond it is refused.
        {
            {"-l abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVW0123456789",
             "Keyword:       abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVW "},
            {"", "VW0", false},
            {"C-q", "STATUS=0"},
        },
        // A character that the title cannot hold gives a note, until typing goes on.
        {
            {"", "● Nervous"},
            {"a ł", "U+0142 cannot be typed"},
            {"", "Keyword:       a "},
            {"b", "U+0142", false},
            {"", "Type a keyword and press"},
            {"C-q", "STATUS=0"},
        },
        // A keyword without hits shows no dialog: the book says so, here and
        // when the keyword comes with the command.
        {
            {"", "● Nervous"},
            {"z z z Enter", "Nothing in Nervous."},
            {"", "No body system has this"},
            {"C-q", "STATUS=0"},
        },
        // A miss says where else the title has the keyword, and F3 looks
        // there; a keyword that no body system has offers the nearest ones.
        {
            {"", "● Nervous"},
            {"h e a r t Enter", "Found in Respiratory (1"},
            {"F3", "Zavizur ed aza Didez Adoz"},
            {"Down Enter", "(page 4028)"},
            {"", "● Respiratory"},
            // The nearest key is named with its body system, and F3 goes there.
            {"BSpace BSpace BSpace BSpace BSpace m u s l e Enter",
             "nearest: muscle (in Musculoskeletal)."},
            {"", "F3 looks up muscle in Musculoskeletal."},
            {"F3", "Topic:  muscle"},
            {"Down Enter", "(page"},
            {"", "● Musculoskeletal"},
            {"C-q", "STATUS=0"},
        },
        // The index lists what a miss offers under the body system of each,
        // and Enter looks the one selected up there; typing gives the index
        // back.
        {
            {"", "● Nervous"},
            {"h e a r t Enter", "Found in:      heart"},
            {"", "Respiratory:"},
            {"h", "Keyword:       h "},
            {"", "Respiratory:", false},
            {"BSpace m u s l e Enter", "Nearest:       musle"},
            {"", "Musculoskeletal:"},
            {"Enter", "Topic:  muscle"},
            {"Escape", "● Musculoskeletal"},
            {"C-q", "STATUS=0"},
        },
        // After Back, and after a lookup left without a choice, the keyword
        // field shows the keyword of the page shown.
        {
            {"", "● Nervous"},
            {"c e r e b e l l u m Enter", "Zavizur ed aza Didez Adoz"},
            {"Down Down Enter", "The cerebellum  (page 3008)"},
            {"c e r e b r a l Space c Enter", "Topic:  cerebral cortex"},
            {"Down Enter", "The cerebral cortex  (page"},
            {"M-Left", "The cerebellum  (page 3008)"},
            {"", "Keyword:       cerebellum "},
            {"M-Right", "The cerebral cortex  (page"},
            {"", "Keyword:       cerebral cortex "},
            {"a x o n Enter", "Topic:  axon"},
            {"Down Escape", "Keyword:       cerebral cortex "},
            {"", "The cerebral cortex  (page"},
            {"C-q", "STATUS=0"},
        },
        // F2 when the checked body system has no key that holds the text:
        // the other body systems' keys that do, under their names; Enter
        // looks the selected one up in its own body system.
        {
            {"", "● Nervous"},
            {"F2 s t o n e s", "Elsewhere:     stones"},
            {"", "Digestive:"},
            {"", "  gallstones  2a"},
            {"", "Urinary:"},
            {"Down Down Enter", "Topic:  kidney stones"},
            {"Escape", "● Urinary"},
            {"C-q", "STATUS=0"},
        },
        // A key too long for the list is shortened with a mark, and its
        // counts still show.
        {
            {"", "● Nervous"},
            {"a u t o n", "autonomic nervou"},
            {"", "...  1a"},
            {"C-q", "STATUS=0"},
        },
    };
    for (const auto &steps : sessions) {
        Tmux t;
        t.start(program());
        play(t, steps);
    }
}

// The keyword index beside the field: typing goes to the nearest key, F2
// narrows it to the keys that hold the text, Enter looks the key up; the
// page then lists the keyword's illustrations, and Alt+1 opens the first.
TEST(TtyProgram, IndexAndIllustrationsOfThePage)
{
    if (std::string why = missing(true); !why.empty())
        GTEST_SKIP() << why;
    const struct {
        const char *options;
        std::vector<Step> steps;
    } sessions[] = {
        {"",
         {
             {"", "● Nervous"},
             {"c e r e b e", "cerebellum  2a 1i g"},
             {"Enter", "Topic:  cerebellum"},
             {"Down Down Enter", "The cerebellum  (page 3008)"},
             {"", "1  The brain from the side"},
             {"M-1", "0003010.bmp - Press a key or click to close"},
             {"Space", "0003010.bmp", false},
             {"", "The cerebellum  (page 3008)"},
             // Another keyword's page lists its own; Back, the first page's again.
             {"c e r e b r a l Space c Enter", "Topic:  cerebral cortex"},
             {"Down Enter", "The cerebral cortex  (page"},
             {"", "2  The lobes of the cerebral cortex"},
             {"M-2", "0003070.bmp - Press a key or click to close"},
             {"Space", "0003070.bmp", false},
             {"Tab Tab Tab Enter", "The cerebellum  (page 3008)"},
             {"", "2  The lobes", false},
             {"C-q", "STATUS=0"},
         }},
        {"",
         {
             {"", "● Nervous"},
             {"F2 n e r v", "Contains:      nerv"},
             {"", "optic nerve  2a 1i"},
             {"Down Enter", "Topic:  nerve impulse"},
             {"C-q", "STATUS=0"},
         }},
        // Typed without its accent, with blanks around it, the key is still found.
        {"--system 2",
         {
             {"", "● Musculoskeletal"},
             {"Space p e t r i s s a g e Space", "pétrissage  1a"},
             {"Enter", "Topic:  pétrissage"},
             {"C-q", "STATUS=0"},
         }},
    };
    for (const auto &session : sessions) {
        Tmux t;
        t.start(program() + " " + session.options);
        play(t, session.steps);
    }
    // A click on an entry puts its key into the field.
    Tmux t;
    t.start(program());
    play(t, {{"", "● Nervous"}, {"c e r e", "cerebrum  2a 1i"}});
    ASSERT_TRUE(t.click("cerebrum  2a 1i"));
    play(t, {{"", "Keyword:       cerebrum "}, {"Enter", "Topic:  cerebrum"}, {"C-q", "STATUS=0"}});
}

// An index longer than its list holds at once is listed a part at a time:
// typing and the arrows reach the keys beyond the first part.
TEST(TtyProgram, LongIndexListedInParts)
{
    if (std::string why = missing(true); !why.empty())
        GTEST_SKIP() << why;
    const std::filesystem::path dir =
        testing::TempDir() + "quorvel-long-index-" + std::to_string(getpid());
    std::filesystem::create_directories(dir / "INDEX");
    {
        std::ofstream keys(dir / "INDEX" / "ntxt.lnk", std::ios::binary);
        char line[32];
        for (int i = 0; i < 2500; ++i) {
            std::snprintf(line, sizeof(line), "k%04d,0\r\n", i);
            keys << line;
        }
        std::ofstream(dir / "INDEX" / "mapfile", std::ios::binary) << "k,1234,An article\r\n";
        for (const char *empty : {"nimg.lnk", "ngls.lnk", "imgtit.map"})
            std::ofstream(dir / "INDEX" / empty, std::ios::binary);
    }
    Tmux t;
    t.start(std::string(QUORVEL_BIN) + " --ui terminal --title " + dir.string());
    play(t, {
                {"", "● Nervous"},
                {"", "k0000  1a"},
                {"k 2 4 9 0", "k2490  1a"},
                {"Up Up Up", "Keyword:       k2487 "},
                {"BSpace BSpace BSpace BSpace 1 0 0 0", "Keyword:       k1000 "},
                {"Up", "Keyword:       k0999 "},
                {"Enter", "Topic:  k0999"},
                {"Escape", "Topic:", false},
                {"C-q", "STATUS=0"},
            });
    std::filesystem::remove_all(dir);
}

// A title of one key in the nervous system, "cerebellum", whose one
// article is another than the sample title's.
std::filesystem::path other_title(const char *name)
{
    const std::filesystem::path dir =
        testing::TempDir() + "quorvel-" + name + "-" + std::to_string(getpid());
    std::filesystem::create_directories(dir / "INDEX");
    std::ofstream(dir / "INDEX" / "ntxt.lnk", std::ios::binary) << "cerebellum,0\r\n";
    std::ofstream(dir / "INDEX" / "mapfile", std::ios::binary)
        << "cerebellum,4444,Another cerebellum\r\n";
    for (const char *empty : {"nimg.lnk", "ngls.lnk", "imgtit.map"})
        std::ofstream(dir / "INDEX" / empty, std::ios::binary);
    return dir;
}

// Ctrl+O opens another title: a folder that holds none is said so and the
// title shown stays; a title's folder gives its own index and hits, not the
// last lookup's of the title before (the module keeps that lookup for the
// same keyword, body system and index folder).
TEST(TtyProgram, OpensAnotherTitle)
{
    if (std::string why = missing(true); !why.empty())
        GTEST_SKIP() << why;
    const std::filesystem::path other = other_title("other-title");
    Tmux t;
    t.start(program());
    play(t, {
                {"", "● Nervous"},
                {"c e r e b e l l u m Enter", "The cerebellum"},
                {"Down Down Enter", "The cerebellum  (page 3008)"},
                {"C-o", "The title's folder (it holds INDEX):"},
                {"-l /nonexistent/title", "/nonexistent/title"},
                {"Enter", "Cannot open another title: no title at /nonexistent/title"},
                {"", "The title shown stays."},
                {"Enter", "The title shown stays.", false},
                {"C-o", "The title's folder (it holds INDEX):"},
                {("-l " + (other / "INDEX").string()).c_str(), "INDEX"},
                {"Enter", "INDEX\\mapfile)."},
                {"Enter", "The cerebellum  (page 3008)"},
                {"c e r e b e", "cerebellum  2a 1i g"},
                {"C-o", "The title's folder (it holds INDEX):"},
                {("-l " + other.string()).c_str(), "quorvel-other-title"},
                {"Enter", "Opened the title at"},
                {"", "cerebellum  1a"},
                {"Escape", "Keyword:                  "},
                {"c e r e b e l l u m Enter", "Another cerebellum"},
                {"", "The brain", false},
                {"Down Enter", "Page 4444"},
                {"C-q", "STATUS=0"},
            });
    std::filesystem::remove_all(other);
}

// Ctrl+Insert copies the page to the terminal's selection (OSC 52) where
// the terminal's description says it takes one (Ms): tmux-256color does,
// and the same description without Ms does not; tmux here keeps what it
// takes as a buffer.  The mouse is asked for in the plain press-and-release
// mode, in which terminals keep Shift and the mouse for their own selection.
TEST(TtyProgram, PageCopiedToTheTerminalsSelection)
{
    if (std::string why = missing(true); !why.empty())
        GTEST_SKIP() << why;
    const std::string terminfo =
        testing::TempDir() + "quorvel-terminfo-" + std::to_string(getpid());
    ASSERT_EQ(
        std::system(("infocmp -x tmux-256color | sed -e '1,2s/^tmux-256color|/quorvel-no-ms|/' "
                     "-e 's/Ms=[^,]*,//' > " +
                     terminfo + ".src && tic -x -o " + terminfo + " " + terminfo + ".src")
                        .c_str()),
        0);
    const struct {
        const char *term;
        bool copied;
    } table[] = {{"tmux-256color", true}, {"quorvel-no-ms", false}};
    for (const auto &c : table) {
        SCOPED_TRACE(c.term);
        Tmux t;
        t.start("TERMINFO_DIRS=" + terminfo + ": TERM=" + c.term + " " + program());
        t.command("set -s set-clipboard on");
        play(t, {
                    {"", "● Nervous"},
                    {"c e r e b e l l u m Enter", "Zavizur ed aza Didez Adoz"},
                    {"Down Down Enter", "The cerebellum  (page 3008)"},
                });
        EXPECT_EQ(
            t.command("display -p '#{mouse_standard_flag}#{mouse_button_flag}#{mouse_all_flag}'"),
            "100\n");
        t.keys("C-IC");
        std::string copied;
        for (int i = 0; i < 20 && copied.find("intended") == std::string::npos; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            copied = t.command("show-buffer");
        }
        if (c.copied) {
            EXPECT_EQ(
                copied.find("The cerebellum  (page 3008)\r\n\r\nThe cerebellum behind the brain "
                            "stem fine-tunes movement"),
                0u)
                << copied;
        } else {
            EXPECT_EQ(copied.find("cerebellum"), std::string::npos) << copied;
        }
        play(t, {{"C-q", "STATUS=0"}});
    }
    std::filesystem::remove_all(terminfo);
    std::filesystem::remove(terminfo + ".src");
}

TEST(TtyProgram, MissingTitle)
{
    if (std::string why = missing(false); !why.empty())
        GTEST_SKIP() << why;
    std::string out =
        run(std::string(QUORVEL_BIN) + " --title /nonexistent/title heart 2>&1; echo STATUS=$?");
    EXPECT_NE(out.find("/nonexistent/title"), std::string::npos) << out;
    EXPECT_EQ(out.find("STATUS=0"), std::string::npos) << out;
}

// A body system that is no number from 1 to 5 is refused with a plain message.
TEST(TtyProgram, BadBodySystems)
{
    if (std::string why = missing(false); !why.empty())
        GTEST_SKIP() << why;
    for (const char *system : {"abc", "0", "6", "-1", "2x"}) {
        std::string out = run(std::string(QUORVEL_BIN) + " --system " + system +
                              " heart </dev/null 2>&1; echo STATUS=$?");
        EXPECT_NE(out.find("the body system is a number from 1 to 5 or a name"), std::string::npos)
            << out;
        EXPECT_NE(out.find(std::string(", not '") + system + "'"), std::string::npos) << out;
        EXPECT_NE(out.find("STATUS=2"), std::string::npos) << out;
    }
}

// Keywords that the title cannot hold are refused before the terminal is
// taken, so these need none.
TEST(TtyProgram, KeywordsThatCannotBeLookedUp)
{
    if (std::string why = missing(false); !why.empty())
        GTEST_SKIP() << why;
    struct Case {
        std::string keyword;
        const char *message;
    } table[] = {
        {"\"中\"", "the keyword holds \"中\" (U+4E2D)"},
        {std::string(50, 'a'), "longer than 49 characters"},
    };
    for (const Case &c : table) {
        std::string out = run(program() + " " + c.keyword + " </dev/null 2>&1; echo STATUS=$?");
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_NE(out.find("STATUS=2"), std::string::npos) << out;
    }
}

TEST(TtyProgram, NotATerminal)
{
    if (std::string why = missing(false); !why.empty())
        GTEST_SKIP() << why;
    // setsid: without a controlling terminal, as under CI, wherever the test runs.
    std::string out = run("setsid -w " + program() + " cerebellum </dev/null 2>&1; echo STATUS=$?");
    EXPECT_NE(out.find("terminal"), std::string::npos) << out;
    EXPECT_NE(out.find("STATUS=2"), std::string::npos) << out;
}

}  // namespace

namespace {

// The probe in a tmux window, `env` set before it; false when it never
// got ready.
bool start_probe(Tmux &t, const std::string &env)
{
    t.start(env + TTY_PROBE);
    return t.wait_for("ready");
}

// What the terminal sends for each key, as the layer receives it.
TEST(TtyTerminal, KeysFromTheTerminal)
{
    if (!have_tmux())
        GTEST_SKIP() << "tmux is not installed";
    struct Case {
        const char *key;   // as tmux send-keys names it
        const char *line;  // what the probe shows
    } table[] = {
        {"Tab", "key 09 ch 09"},
        {"BTab", "key 09 ch 00 shift"},
        {"Enter", "key 0D ch 0D"},
        {"Escape", "key 1B ch 1B"},
        {"Up", "key 26 ch 00"},
        {"Down", "key 28 ch 00"},
        {"Home", "key 24 ch 00"},
        {"End", "key 23 ch 00"},
        {"PPage", "key 21 ch 00"},
        {"NPage", "key 22 ch 00"},
        {"g", "key 47 ch 67"},
        {"G", "key 47 ch 47 shift"},
        {"é", "key 00 ch E9"},
        {"M-x", "key 58 ch 78 alt"},
        {"Space", "key 20 ch 20"},
        {"BSpace", "key 08 ch 08"},
        // Alt with the arrows as xterm's modified keys (ESC [ 1 ; 3 D), and
        // as an Escape before the arrow's own sequence.
        {"M-Left", "key 25 ch 00 alt"},
        {"M-Right", "key 27 ch 00 alt"},
        {"C-Left", "key 25 ch 00 ctrl"},
        // The book's Ctrl+O: a key with Ctrl, no character.
        {"C-o", "key 4F ch 00 ctrl"},
        {"S-Up", "key 26 ch 00 shift"},
        {"-H 1b 1b 5b 44", "key 25 ch 00 alt"},
        {"-H 1b 1b 4f 43", "key 27 ch 00 alt"},
        {"-H 1b 5b 35 3b 33 7e", "key 21 ch 00 alt"},
    };
    // tmux's own description, which does not name the modified keys, and
    // xterm's, which does (kLFT3 and the like).
    for (const char *term : {"", "TERM=xterm-256color "}) {
        SCOPED_TRACE(term);
        Tmux t;
        ASSERT_TRUE(start_probe(t, term)) << t.screen();
        int n = 0;
        for (const Case &c : table) {
            t.keys(c.key);
            std::string want = "#" + std::to_string(n++) + " " + c.line;
            EXPECT_TRUE(t.wait_for(want + " ")) << c.key << "\n" << t.screen();
        }
        t.keys("q");
        EXPECT_TRUE(t.wait_for("STATUS=0")) << t.screen();
    }
}

// A key's escape sequence that a slow link splits (ESC, then the rest 60 ms
// later) is still that key and never an Escape; what is no key of the
// terminal's is the Escape and then what was typed.
TEST(TtyTerminal, SequenceThatCompletesLateIsItsKey)
{
    if (!have_tmux())
        GTEST_SKIP() << "tmux is not installed";
    struct Case {
        const char *first;  // bytes in hex, as send-keys -H takes them
        const char *late;   // what comes 60 ms later, literally
        std::vector<const char *> lines;
    } table[] = {
        {"1b", "[B", {"key 28 ch 00"}},
        {"1b", "OA", {"key 26 ch 00"}},
        {"1b 5b", "D", {"key 25 ch 00"}},
        {"1b", "x", {"key 1B ch 1B", "key 58 ch 78"}},
        {"1b", "[Q", {"key 1B ch 1B", "key 00 ch 5B", "key 51 ch 51 shift"}},
    };
    // The terminal's own description of its keys: tmux's, and the Linux
    // console's, whose arrows are CSI sequences (under ASan its mouse set-up
    // needs the slow unwinder to meet its suppression: tests/lsan.supp).
    for (const char *term :
         {"", "ASAN_OPTIONS=$ASAN_OPTIONS:fast_unwind_on_malloc=0 TERM=linux "}) {
        SCOPED_TRACE(term);
        Tmux t;
        ASSERT_TRUE(start_probe(t, term)) << t.screen();
        int n = 0;
        for (const Case &c : table) {
            SCOPED_TRACE(c.late);
            t.keys(std::string("-H ") + c.first);
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            t.keys(std::string("-l '") + c.late + "'");
            for (const char *line : c.lines) {
                std::string want = "#" + std::to_string(n++) + " " + line + " ";
                EXPECT_TRUE(t.wait_for(want)) << t.screen();
            }
        }
        t.keys("q");
        EXPECT_TRUE(t.wait_for("STATUS=0")) << t.screen();
    }
}

TEST(TtyTerminal, TerminalsThatCannotBeUsed)
{
    if (!have_tmux())
        GTEST_SKIP() << "tmux is not installed";
    struct Case {
        std::string command;
        int cols, rows;
        const char *message;
    } table[] = {
        {TTY_PROBE, 30, 10, "the terminal is 30 x 10; it must be 80 x 24 or larger"},
        {TTY_PROBE, 79, 24, "the terminal is 79 x 24; it must be 80 x 24 or larger"},
        {TTY_PROBE, 80, 23, "the terminal is 80 x 23; it must be 80 x 24 or larger"},
        {program() + " cerebellum", 70, 20,
         "quorvel: the terminal is 70 x 20; it must be 80 x 24 or larger"},
        {std::string("TERM=no-such-terminal ") + TTY_PROBE, 80, 25,
         "'no-such-terminal' is not known"},
        {std::string("TERM= ") + TTY_PROBE, 80, 25, "TERM is not set"},
        {std::string("TERM=dumb ") + TTY_PROBE, 80, 25, "'dumb' cannot place the cursor"},
        {std::string("TERM=lpr ") + TTY_PROBE, 80, 25, "'lpr' cannot place the cursor"},
        {"TERM=dumb " + program() + " cerebellum", 80, 25,
         "quorvel: the terminal type 'dumb' cannot place the cursor"},
        {std::string("setsid -w ") + TTY_PROBE + " </dev/null", 80, 25,
         "there is no controlling terminal"},
    };
    for (const Case &c : table) {
        Tmux t;
        t.start_sized(c.command, c.cols, c.rows);
        ASSERT_TRUE(t.wait_for("STATUS=2")) << c.command << "\n" << t.screen();
        EXPECT_NE(t.screen().find(c.message), std::string::npos) << t.screen();
    }
}

}  // namespace

namespace {

// A picture that is missing from the disc, or is no bitmap, gets a line in
// the viewer's window instead; the dialog goes on.
TEST(TtyProgram, ViewerSaysWhatItCannotShow)
{
    if (std::string why = missing(true); !why.empty())
        GTEST_SKIP() << why;
    namespace fs = std::filesystem;
    struct Case {
        bool remove;  // else overwritten with text
        const char *message;
    } table[] = {
        {true, "Cannot show E:\\dp\\0003\\0003010.bmp: no such file"},
        {false, "E:\\dp\\0003\\0003010.bmp is not a bitmap"},
    };
    for (const Case &c : table) {
        SCOPED_TRACE(c.message);
        fs::path disc =
            fs::temp_directory_path() / ("quorvel-tty-disc-" + std::to_string(::getpid()));
        fs::remove_all(disc);
        fs::copy(QUORVEL_TITLE, disc, fs::copy_options::recursive);
        fs::path picture = disc / "dp" / "0003" / "0003010.bmp";
        if (c.remove)
            fs::remove(picture);
        else
            std::ofstream(picture, std::ios::binary | std::ios::trunc) << "not a picture\r\n";
        Tmux t;
        t.start_sized(
            std::string(QUORVEL_BIN) + " --ui terminal --title " + disc.string() + " cerebellum",
            80, 24);
        play(t, {
                    {"", "Zavizur ed aza Didez Adoz"},
                    {"Tab Tab Tab Right Right", "The brain from the side"},
                    {"Tab Down Enter", c.message},
                });
        EXPECT_TRUE(box_shows_whole(t.screen(), c.remove ? U"no such file" : U"is not a bitmap"))
            << t.screen();
        play(t, {
                    {"Space", c.message, false},
                    {"Escape", "quorvel: no page was chosen\nSTATUS=1"},
                });
        fs::remove_all(disc);
    }
}

// The README's terminal captures are what the book draws in a terminal of
// 80 x 24: each is made again here, by the keys that reach it, and compared
// line for line (the blanks at the lines' ends aside).
TEST(TtyProgram, ReadmeCapturesAreWhatTheTerminalShows)
{
    if (std::string why = missing(true); !why.empty())
        GTEST_SKIP() << why;
    const struct {
        const char *block;  // the README's name for it
        const char *arguments;
        std::vector<Step> steps;
    } captures[] = {
        {"hit list", " --system 4 \"heart & lungs\"", {{"", "Zavizur ed aza Didez Adoz"}}},
        {"glossary popup",
         " --system 4 \"heart & lungs\"",
         {{"", "Zavizur ed aza Didez Adoz"}, {"Tab Tab Tab Space", "seen as one"}}},
        {"page",
         "",
         {{"", "● Nervous"},
          {"c e r e b e l l u m Enter", "Zavizur ed aza Didez Adoz"},
          {"Down Down Enter", "The cerebellum  (page 3008)"},
          {"", "fine-tunes"}}},
    };
    for (const auto &c : captures) {
        SCOPED_TRACE(c.block);
        Tmux t;
        t.start_sized(program() + c.arguments, 80, 24);
        play(t, c.steps);
        // The screen as it stays: two captures alike, a moment apart.
        std::string screen = t.screen(), again;
        for (int i = 0; i < 20 && (again = t.screen()) != screen; ++i) {
            screen = again;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        std::vector<std::string> lines = readme::lines_of(screen);
        for (std::string &l : lines)
            while (!l.empty() && l.back() == ' ')
                l.pop_back();
        while (!lines.empty() && lines.back().empty())
            lines.pop_back();
        EXPECT_EQ(readme::block(QUORVEL_README, c.block), lines)
            << "the README's block should read:\n"
            << readme::shown(lines);
        t.keys("C-q");
    }
}

}  // namespace
