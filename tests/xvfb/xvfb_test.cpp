// `quorvel KEYWORD` in its window on a real X server: xdotool clicks an
// entry and OK, as a person does, and the book prints the page id.
#include "xvfb.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// The command's standard output (its standard error after it).
std::string run(const std::string &command)
{
    std::string out;
    FILE *p = popen((command + " 2>&1").c_str(), "r");
    if (!p)
        return out;
    char buf[256];
    while (fgets(buf, sizeof(buf), p))
        out += buf;
    const int status = pclose(p);
    out += "STATUS=" + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + "\n";
    return out;
}

// A word for the shell, in single quotes.
std::string quoted(const std::string &s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// `quorvel --system 4 'heart & lungs'` in its window at scale 2, where the
// screen pixel (x, y) is (2x, 2y) in the window: the hit list's first entry
// is at (33, 103) of the screen, OK at (273, 270).  The clicks are
// xdotool's commands for the window $w.  Returns what the book wrote on
// standard error, "ID=[" its standard output "]" and its status.
std::string book_in_window(const xvfb::Server &x, const std::string &clicks)
{
    const std::string script = "export DISPLAY=" + x.display() + "\n" + "timeout 20 " +
                               QUORVEL_BIN + " --ui window --scale 2 --title " + QUORVEL_TITLE +
                               " --system 4 'heart & lungs' >out.$$ &\n"
                               "book=$!\n"
                               "w=$(timeout 10 xdotool search --sync --onlyvisible --name Quorvel "
                               "| head -1)\n"
                               "sleep 0.2; xdotool " +
                               clicks +
                               "\n"
                               "wait $book; rc=$?\n"
                               "echo \"ID=[$(cat out.$$)]\"; rm -f out.$$; exit $rc\n";
    return run("cd " + testing::TempDir() + " && sh -c " + quoted(script));
}

TEST(XWindow, ClicksChooseAnArticle)
{
    for (const char *program : {"Xvfb", "xdotool"})
        if (!xvfb::have(program))
            GTEST_SKIP() << program << " is not installed";
    xvfb::Server x(1280, 1024);
    ASSERT_FALSE(x.display().empty()) << x.error();
    const std::string out = book_in_window(
        x, "mousemove --window $w 66 206 click 1 sleep 0.2 mousemove --window $w 546 540 click 1");
    EXPECT_NE(out.find("ID=[4028]\n"), std::string::npos) << out;
    EXPECT_NE(out.find("STATUS=0"), std::string::npos) << out;
}

// OK with no entry selected chooses nothing: the book prints no page id,
// says how to choose one and exits 1, in the window as in the terminal.
TEST(XWindow, OkWithNothingSelectedSaysHowToChoose)
{
    for (const char *program : {"Xvfb", "xdotool"})
        if (!xvfb::have(program))
            GTEST_SKIP() << program << " is not installed";
    xvfb::Server x(1280, 1024);
    ASSERT_FALSE(x.display().empty()) << x.error();
    const std::string out = book_in_window(x, "mousemove --window $w 546 540 click 1");
    EXPECT_NE(out.find("quorvel: no page chosen: pick a hit (arrows or a click), then OK\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("ID=[]\n"), std::string::npos) << out;
    EXPECT_NE(out.find("STATUS=1"), std::string::npos) << out;
}

}  // namespace

namespace {

// Where neither front end can be used, or the one named cannot, the book
// says why and ends with status 2.
TEST(FrontEndChoice, RefusedWithAReason)
{
    struct Case {
        const char *env;   // what the environment sets and unsets
        const char *args;  // before the keyword
        const char *says;
    } table[] = {
        {"env -u DISPLAY -u WAYLAND_DISPLAY", "",
         "neither the window nor the terminal can be used here (no display"},
        {"env -u DISPLAY -u WAYLAND_DISPLAY", "--ui window", "no window can be opened"},
        {"env -u DISPLAY -u WAYLAND_DISPLAY QUORVEL_UI=window", "", "no window can be opened"},
        {"env QUORVEL_UI=nonsense", "", "there is no front end 'nonsense'"},
        {"env", "--ui terminal", "this needs a terminal"},
        {"env", "--ui nonsense", "there is no front end 'nonsense'"},
    };
    for (const Case &c : table) {
        SCOPED_TRACE(std::string(c.env) + " " + c.args);
        const std::string out = run(std::string(c.env) + " SDL_VIDEODRIVER= timeout 20 " +
                                    QUORVEL_BIN + " " + c.args + " --system 4 heart </dev/null");
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
        EXPECT_NE(out.find("STATUS=2"), std::string::npos) << out;
    }
}

}  // namespace
