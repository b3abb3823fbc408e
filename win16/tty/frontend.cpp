// The terminal side of the text front end: ncursesw output of the cell
// grid, and the terminal's keys and mouse events turned into the layer's
// input events.
#define NCURSES_WIDECHAR 1
#include <win16/cp1252.h>
#include <win16/tty.h>
#include "../frontend_keys.h"
#include "graphics.h"
#include <windows.h>

#include <chrono>
#include <cstdio>

#include <curses.h>
#include <term.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <signal.h>
#include <termios.h>
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

// <term.h> defines macros named after every capability; keep ours clear.
#undef columns
#undef lines

namespace win16 {

namespace {

// Escape alone must act at once, yet the keys that send escape sequences
// must still be recognised: 25 ms is long enough for any local terminal.
// ESCDELAY in the environment, ncurses' own setting, goes before it.
constexpr int kEscDelayMs = 25;
// How long a terminal has to say whether it shows pixels.  Its answer to the
// device attributes, which every terminal of today gives at once, ends the
// wait; only one that never answers takes all of it.
constexpr int kPixelQueryMs = 250;
// A slow link can split a key's sequence after ncurses has given up on it
// (ESC, then "[B" 60 ms on): what follows a lone Escape within this is
// still taken as the rest of its sequence.
constexpr int kLateSequenceMs = 150;
constexpr size_t kLongestSequence = 16;
constexpr int kWheelLines = 3;
constexpr uint32_t kNavy = 0x000080;  // the selection and the active caption bar

bool env_says_truecolour()
{
    const char *c = std::getenv("COLORTERM");
    return c && (std::strcmp(c, "truecolor") == 0 || std::strcmp(c, "24bit") == 0);
}

enum class Known { Yes, No, NoCursor };

// Whether terminfo describes the terminal `name`, and as one that can put
// its cursor anywhere: a dumb or printing terminal can only add lines.
Known terminal_known(const char *name, int fd)
{
    int err = 0;
    if (setupterm(const_cast<char *>(name), fd, &err) != OK)
        return err == 1 ? Known::NoCursor : Known::No;  // 1: a hardcopy terminal
    const char *cup = tigetstr(const_cast<char *>("cup"));
    const bool addressable =
        cup && cup != reinterpret_cast<char *>(-1) && tigetflag(const_cast<char *>("hc")) <= 0;
    del_curterm(cur_term);
    return addressable ? Known::Yes : Known::NoCursor;
}

// What a disabled control's mark or bracket becomes where the terminal
// cannot dim it: its hollow or dotted form, so that it still reads as
// there but not to be used; a checked mark stays checked.  Other
// characters stay.
char32_t disabled_mark(char32_t ch)
{
    static const struct {
        char32_t shown, disabled;
    } kMarks[] = {
        {U'<', U'\u00B7'}, {U'>', U'\u00B7'}, {U'○', U'◌'}, {U'●', U'◉'},
        {U'☐', U'⬚'},      {U'☒', U'⊠'},      {U'▲', U'△'}, {U'▼', U'▽'},
        {U'◄', U'◁'},      {U'►', U'▷'},      {U'█', U'░'},
    };
    for (const auto &m : kMarks)
        if (m.shown == ch)
            return m.disabled;
    return ch;
}

// The next input within `ms` (0: only what is there), false when none came.
bool read_within(int ms, int &rc, wint_t &wch)
{
    wtimeout(stdscr, ms);
    wch = 0;
    rc = wget_wch(stdscr, &wch);
    return rc != ERR;
}

void push_back(int rc, wint_t wch)
{
    if (rc == KEY_CODE_YES)
        ungetch(int(wch));
    else
        unget_wch(wch);
}

// The rest of a CSI or SS3 sequence whose introducer ("\x1b[" or "\x1bO")
// is in `sequence`: parameter and intermediate bytes up to the final byte
// (0x40..0x7E); SS3 has the final byte alone.  True when the final byte came.
bool read_sequence(std::string &sequence)
{
    while (sequence.size() < kLongestSequence) {
        int rc = 0;
        wint_t c = 0;
        if (!read_within(kLateSequenceMs, rc, c))
            return false;
        if (rc != OK || c < 0x20 || c > 0x7E) {
            push_back(rc, c);
            return false;
        }
        sequence += char(c);
        if (c >= 0x40)
            return true;
    }
    return false;
}

// The key code that the terminal's description gives a whole sequence, or 0.
int defined_key(const std::string &sequence)
{
    int code = key_defined(sequence.c_str());
    // A terminal sends the arrows, Home and End as CSI in its cursor mode
    // and as SS3 in its application mode, which ncurses asks for: both
    // forms of such a key that its description names are that key.
    if (code <= 0 && sequence.size() == 3 && std::strchr("ABCDHF", sequence[2])) {
        std::string other = sequence;
        other[1] = other[1] == '[' ? 'O' : '[';
        code = key_defined(other.c_str());
    }
    return code > 0 ? code : 0;
}

// After a lone Escape from ncurses.  A key that follows at once was typed
// with Alt held; so was a sequence after a second Escape (terminals that
// send Alt as an Escape before the key's own sequence).  A CSI or SS3
// introducer, at once or late, opens a sequence: when the terminal's
// description names the whole of it, or it is one of xterm's modified
// keys, it is that key and no Escape.  Anything else is the Escape, then
// what came after it as it was typed.
void after_escape(TtyFrontEnd &fe)
{
    int rc = 0;
    wint_t next = 0;
    bool at_once = read_within(0, rc, next);
    if (!at_once && !read_within(kLateSequenceMs, rc, next)) {
        fe.decode_key(27, false, false);
        return;
    }
    bool alt = false;
    if (at_once && rc == OK && next == 27) {
        int rc2 = 0;
        wint_t after = 0;
        if (read_within(0, rc2, after) && rc2 == OK && (after == '[' || after == 'O')) {
            alt = true;
            next = after;
        } else if (rc2 != ERR) {
            push_back(rc2, after);
        }
    }
    bool introducer = rc == OK && (next == '[' || next == 'O');
    if (!introducer && at_once) {
        fe.decode_key(int(next), rc == KEY_CODE_YES, true);
        return;
    }
    if (!introducer) {
        fe.decode_key(27, false, false);
        push_back(rc, next);
        return;
    }
    std::string sequence = "\x1b";
    sequence += char(next);
    const bool complete = read_sequence(sequence);
    if (complete) {
        if (int code = defined_key(sequence)) {
            fe.decode_key(code, true, alt);
            return;
        }
        if (fe.decode_sequence(sequence, alt))
            return;
    }
    if (alt)
        fe.decode_key(27, false, false);
    if (at_once)
        fe.decode_key(int(next), false, true);
    else
        fe.decode_key(27, false, false), fe.decode_key(int(next), false, false);
    for (size_t i = 2; i < sequence.size(); ++i)
        fe.decode_key(static_cast<unsigned char>(sequence[i]), false, false);
}

// The terminal as it was before the book took it, given back whatever
// ends the program while the screen is open: a normal exit, an exception
// that reaches std::terminate (through abort), or a signal that ends it.
// One guard for the process: only what a signal handler may do is done.
struct TerminalGuard {
    int fd = -1;
    struct termios saved;
    char leave[128];  // what takes the screen back: cursor, mouse, alternate screen
    size_t leave_size = 0;
};
TerminalGuard g_guard;

void give_back_terminal()
{
    if (g_guard.fd < 0)
        return;
    if (g_guard.leave_size)
        (void)!::write(g_guard.fd, g_guard.leave, g_guard.leave_size);
    tcsetattr(g_guard.fd, TCSANOW, &g_guard.saved);
    g_guard.fd = -1;
}

void give_back_on_signal(int sig)
{
    give_back_terminal();
    // SA_RESETHAND gave the signal its default action again.
    raise(sig);
}

// Saves the terminal's modes before curses changes them.
void guard_terminal(int fd)
{
    if (tcgetattr(fd, &g_guard.saved) != 0)
        return;
    g_guard.fd = fd;
    g_guard.leave_size = 0;
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    std::atexit(give_back_terminal);
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGABRT}) {
        struct sigaction now {};
        if (sigaction(sig, nullptr, &now) != 0 || now.sa_handler == SIG_IGN)
            continue;
        struct sigaction sa {};
        sa.sa_handler = give_back_on_signal;
        sa.sa_flags = SA_RESETHAND;
        sigemptyset(&sa.sa_mask);
        sigaction(sig, &sa, nullptr);
    }
}

// What curses would send at its end, for the guard: taken from terminfo
// once the screen is set up.
void guard_leaving(bool mouse)
{
    std::string leave;
    for (const char *cap : {"cnorm", "rmcup"}) {
        const char *seq = tigetstr(const_cast<char *>(cap));
        if (seq && seq != reinterpret_cast<char *>(-1))
            leave += seq;
    }
    if (mouse)
        leave += "\033[?1006l\033[?1002l\033[?1000l";
    if (leave.size() <= sizeof(g_guard.leave)) {
        std::memcpy(g_guard.leave, leave.data(), leave.size());
        g_guard.leave_size = leave.size();
    }
}

// Writes all of `text` past ncurses, whose own output is flushed first.
void write_all(int fd, std::string_view text)
{
    for (size_t done = 0; done < text.size();) {
        const ssize_t w = ::write(fd, text.data() + done, text.size() - done);
        if (w <= 0 && errno != EINTR)
            break;
        if (w > 0)
            done += size_t(w);
    }
}

}  // namespace

TtyFrontEnd::~TtyFrontEnd()
{
    close();
}

bool TtyFrontEnd::open(std::string &error)
{
    if (open_)
        return true;
    // With standard input or output elsewhere (id=$(quorvel ...) pipes the
    // output), the screen goes to the controlling terminal, as fzf's does.
    FILE *in = stdin, *out = stdout;
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        tty_ = std::fopen("/dev/tty", "r+e");
        if (!tty_) {
            error =
                "this needs a terminal: standard input and output are not one, and there is "
                "no controlling terminal";
            return false;
        }
        in = out = static_cast<FILE *>(tty_);
    }
    const int fd = fileno(out);
    auto give_back_tty = [this] {
        if (tty_)
            std::fclose(static_cast<FILE *>(tty_));
        tty_ = nullptr;
    };
    const char *term = std::getenv("TERM");
    if (!term || !*term) {
        give_back_tty();
        error = "the terminal type is not known: TERM is not set";
        return false;
    }
    switch (terminal_known(term, fd)) {
    case Known::Yes:
        break;
    case Known::No:
        give_back_tty();
        error =
            std::string("the terminal type '") + term + "' is not known to this system (terminfo)";
        return false;
    case Known::NoCursor:
        give_back_tty();
        error = std::string("the terminal type '") + term +
                "' cannot place the cursor (its terminfo entry has no cursor addressing); the "
                "book needs a screen terminal such as xterm, or --ui window";
        return false;
    }
    // The terminal is spoken to in UTF-8: a locale that has no multibyte
    // characters (plain "C") would let no accented letter through.  The
    // program's own locale comes back with `close`.
    const char *before = setlocale(LC_CTYPE, nullptr);
    saved_locale_ = before ? before : "C";
    setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
        setlocale(LC_CTYPE, "C.UTF-8");
    // A terminal that says it shows true colour while its terminfo entry
    // has no RGB capability gets the direct-colour entry of its family
    // (xterm-256color -> xterm-direct) when the system has one; its keys are
    // the family's keys.
    std::string name = term;
    if (env_says_truecolour()) {
        std::string family = name.substr(0, name.find('-'));
        std::string direct = family + "-direct";
        if (name != direct && terminal_known(direct.c_str(), fd) == Known::Yes) {
            setupterm(const_cast<char *>(name.c_str()), fd, nullptr);
            bool has_rgb = tigetflag(const_cast<char *>("RGB")) > 0;
            del_curterm(cur_term);
            if (!has_rgb)
                name = direct;
        }
    }
    guard_terminal(fd);
    SCREEN *s = newterm(name.c_str(), out, in);
    if (!s) {
        give_back_terminal();
        give_back_tty();
        setlocale(LC_CTYPE, saved_locale_.c_str());
        error = "the terminal cannot be used (" + name + ")";
        return false;
    }
    screen_ = s;
    set_term(s);
    open_ = true;
    int h = 0, w = 0;
    getmaxyx(stdscr, h, w);
    if (w < kMinColumns || h < kMinRows) {
        close();
        error = "the terminal is " + std::to_string(w) + " x " + std::to_string(h) +
                "; it must be " + std::to_string(kMinColumns) + " x " + std::to_string(kMinRows) +
                " or larger";
        return false;
    }
    set_terminal_size(w, h);
    if (has_colors()) {
        start_color();
        if (tigetflag(const_cast<char *>("RGB")) > 0 || COLORS >= 0x1000000)
            depth_ = ColourDepth::Direct;
        else if (COLORS >= 256)
            depth_ = ColourDepth::Cube256;
        else
            depth_ = ColourDepth::Basic8;
    }
    // A disabled control shows dim, or grey where the terminal has a grey
    // apart from black; where it has neither (no dim, or none together with
    // colours, as the console's ncv says, and only eight colours) its marks
    // turn hollow.
    const int no_colour_video = tigetnum(const_cast<char *>("ncv"));
    const bool dim_shows =
        (term_attrs() & A_DIM) && !(has_colors() && no_colour_video > 0 && (no_colour_video & 16));
    const bool grey_shows = has_colors() && depth_ != ColourDepth::Basic8;
    mark_disabled_ = !dim_shows && !grey_shows;
    // The focus is underlined, or bold where underlining does not go with
    // colours (the console).
    focus_bold_ =
        has_colors() && no_colour_video > 0 && (no_colour_video & 2) && (term_attrs() & A_BOLD);
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    if (!std::getenv("ESCDELAY"))
        set_escdelay(kEscDelayMs);
    // The layer builds double clicks from presses and releases.  A press
    // and its release that come in one read ncurses still makes one click
    // (or a double or triple one), whatever the interval: those are asked
    // for too, or ncurses drops them.
    mouseinterval(0);
    mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON1_CLICKED | BUTTON1_DOUBLE_CLICKED |
                  BUTTON1_TRIPLE_CLICKED | BUTTON3_PRESSED | BUTTON3_RELEASED | BUTTON3_CLICKED |
                  BUTTON3_DOUBLE_CLICKED | BUTTON3_TRIPLE_CLICKED | BUTTON4_PRESSED
#if NCURSES_MOUSE_VERSION > 1
                  | BUTTON5_PRESSED
#endif
              ,
              nullptr);
    curs_set(0);
    guard_leaving(tigetstr(const_cast<char *>("kmous")) != nullptr &&
                  tigetstr(const_cast<char *>("kmous")) != reinterpret_cast<char *>(-1));
    out_fd_ = fd;
    ask_about_pixels(fileno(in));
    // Where the terminal's description says that it takes a text for its
    // selection (OSC 52), a copy goes there; a terminal without it would
    // show the sequence, or ignore it, so it is not sent.
    const char *ms = tigetstr(const_cast<char *>("Ms"));
    set_selection_ = ms && ms != reinterpret_cast<char *>(-1) ? ms : "";
    const char *kic5 = tigetstr(const_cast<char *>("kIC5"));
    ctrl_insert_key_ = kic5 && kic5 != reinterpret_cast<char *>(-1) ? key_defined(kic5) : 0;
    redraw_terminal();
    return true;
}

void TtyFrontEnd::close()
{
    if (!open_)
        return;
    open_ = false;
    curs_set(1);
    endwin();
    // Curses gave the terminal back itself.
    g_guard.fd = -1;
    delscreen(static_cast<SCREEN *>(screen_));
    screen_ = nullptr;
    if (tty_)
        std::fclose(static_cast<FILE *>(tty_));
    tty_ = nullptr;
    setlocale(LC_CTYPE, saved_locale_.c_str());
}

void TtyFrontEnd::cursor(Cursor shape)
{
    busy_ = shape == Cursor::Wait;
    if (open_)
        redraw_terminal();
}

void TtyFrontEnd::beep(UINT type)
{
    (void)type;
    if (open_)
        ::beep();
}

void TtyFrontEnd::clipboard(std::string_view ansi)
{
    if (!open_ || set_selection_.empty())
        return;
    const std::string b64 = tty::base64(cp1252::to_utf8(ansi));
    // The clipboard ("c"), past ncurses, whose own output is flushed first.
    const char *seq = tiparm(set_selection_.c_str(), "c", b64.c_str());
    if (!seq)
        return;
    doupdate();
    write_all(out_fd_, seq);
}

void TtyFrontEnd::flush()
{
    if (open_)
        redraw_terminal();
}

int TtyFrontEnd::colour_pair(uint32_t fg, uint32_t bg)
{
    int pair = alloc_pair(palette_index(fg, depth_), palette_index(bg, depth_));
    return pair < 0 ? 0 : pair;
}

void TtyFrontEnd::redraw_terminal()
{
    // Made smaller than the book needs while it runs, the terminal says so
    // until it is large enough again: the controls would be out of reach.
    if (too_small()) {
        werase(stdscr);
        const std::string lines[] = {
            "The terminal is " + std::to_string(term_cols_) + " x " + std::to_string(term_rows_) +
                ";",
            "it must be " + std::to_string(kMinColumns) + " x " + std::to_string(kMinRows) +
                " or larger.",
            "Make it larger to go on (Ctrl+Q quits).",
        };
        const int top = std::max((term_rows_ - int(std::size(lines))) / 2, 0);
        for (size_t i = 0; i < std::size(lines); ++i)
            mvwaddnstr(stdscr, top + int(i), std::max((term_cols_ - int(lines[i].size())) / 2, 0),
                       lines[i].c_str(), term_cols_);
        curs_set(0);
        wnoutrefresh(stdscr);
        doupdate();
        return;
    }
    POINT v = view_origin();
    bool colour = has_colors();
    for (int row = 0; row < term_rows_; ++row)
        for (int col = 0; col < term_cols_; ++col) {
            int c = v.x + col, r = v.y + row;
            TtyCell blank;
            blank.bg = 0x000000;
            const TtyCell &cl =
                (c >= 0 && r >= 0 && c < columns_ && r < rows_) ? cell(c, r) : blank;
            attr_t attr = A_NORMAL;
            if (cl.attr & kAttrBold)
                attr |= A_BOLD;
            if (cl.attr & kAttrDim)
                attr |= A_DIM;
            if (cl.attr & kAttrReverse)
                attr |= A_REVERSE;
            if (cl.attr & kAttrUnderline)
                attr |= focus_bold_ ? A_BOLD : A_UNDERLINE;
            // Without colours the selection and the active caption (navy) stand
            // out reversed, or a chosen entry would not show.
            const bool picture = cl.attr & kAttrPicture;
            if (!colour && cl.bg == kNavy && !picture)
                attr |= A_REVERSE;
            int pair = colour ? colour_pair(cl.fg, cl.bg) : 0;
            char32_t ch = mark_disabled_ && (cl.attr & kAttrDim) && (cl.attr & kAttrMark)
                              ? disabled_mark(cl.ch)
                              : cl.ch;
            // Without colours a picture's two pixels a cell are shown by
            // which halves are lit.
            if (!colour && picture)
                ch = monochrome_cell(cl.fg, cl.bg, c, r);
            wchar_t wch[2] = {wchar_t(ch), 0};
            cchar_t cc;
            setcchar(&cc, wch, attr, 0, &pair);
            mvwadd_wch(stdscr, row, col, &cc);
        }
    if (busy_) {
        static const wchar_t mark[] = L" busy ";
        int col = std::max(term_cols_ - int(wcslen(mark)), 0);
        for (int i = 0; mark[i] && col + i < term_cols_; ++i) {
            wchar_t wch[2] = {mark[i], 0};
            cchar_t cc;
            setcchar(&cc, wch, A_REVERSE | A_BOLD, 0, nullptr);
            mvwadd_wch(stdscr, 0, col + i, &cc);
        }
    }
    int cc = int(caret_.x) - v.x, cr = int(caret_.y) - v.y;
    if (caret_visible_ && cc >= 0 && cr >= 0 && cc < term_cols_ && cr < term_rows_) {
        wmove(stdscr, cr, cc);
        curs_set(1);
    } else {
        curs_set(0);
    }
    // A picture shown at its own pixels goes from the screen with its
    // presentation: sixel pixels lie in the cells, which are all written
    // again; kitty's lie over them and are taken away.
    if (picture_gone_) {
        picture_gone_ = false;
        if (graphics_ == TerminalGraphics::Kitty)
            write_all(out_fd_, tty::kKittyDeleteAll);
        else
            clearok(curscr, TRUE);
    }
    wnoutrefresh(stdscr);
    doupdate();
    show_presented_picture();
}

// The picture of the presentation, at its own pixels where the terminal
// shows pixels: scaled down only to fit the cells it goes over, centred
// there, drawn from the cursor placed at its first cell, which is saved and
// restored round it so that ncurses' idea of the cursor stays true.
void TtyFrontEnd::show_presented_picture()
{
    Presentation &p = presented_;
    if (!p.on || p.shown || graphics_ == TerminalGraphics::None || p.pixels.empty())
        return;
    p.shown = true;
    const POINT v = view_origin();
    const int cols = p.inner.right - p.inner.left, rows = p.inner.bottom - p.inner.top;
    if (cols <= 0 || rows <= 0 || term_cols_ <= 0 || term_rows_ <= 0)
        return;
    const int cell_w = std::max(pixels_w_ / term_cols_, 1),
              cell_h = std::max(pixels_h_ / term_rows_, 1);
    int w = 0, h = 0;
    const std::vector<uint32_t> fitted = tty::fit_pixels(
        p.pixels.data(), p.width, p.height, cols * cell_w, rows * cell_h, 0xFFFFFFFFu, w, h);
    const int col = p.inner.left - int(v.x) + (cols - (w + cell_w - 1) / cell_w) / 2;
    const int row = p.inner.top - int(v.y) + (rows - (h + cell_h - 1) / cell_h) / 2;
    const std::string picture = tty::picture_sequence(graphics_, fitted, w, h, sixel_colours_);
    if (picture.empty())
        return;
    write_all(out_fd_,
              "\x1b"
              "7\x1b[" +
                  std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H" + picture +
                  "\x1b"
                  "8");
    picture_gone_ = false;
}

// Whether the terminal shows pixels, and its size in pixels: asked once, at
// `open`, with a short wait, since a terminal that knows neither may never
// answer.  Keys typed meanwhile go back to the input.
void TtyFrontEnd::ask_about_pixels(int in_fd)
{
    graphics_ = TerminalGraphics::None;
    pixels_w_ = pixels_h_ = 0;
    const tty::GraphicsAnswer a = tty::ask_graphics(in_fd, out_fd_, kPixelQueryMs);
    for (auto it = a.other.rbegin(); it != a.other.rend(); ++it)
        ungetch(static_cast<unsigned char>(*it));
    winsize ws{};
    if (ioctl(out_fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_xpixel > 0 && ws.ws_ypixel > 0) {
        pixels_w_ = ws.ws_xpixel;
        pixels_h_ = ws.ws_ypixel;
    } else {
        pixels_w_ = a.width;
        pixels_h_ = a.height;
    }
    sixel_colours_ = a.colours;
    if (pixels_w_ > 0 && pixels_h_ > 0)
        graphics_ = a.graphics;
}

InputEvent TtyFrontEnd::pop_pending()
{
    InputEvent e = pending_.front();
    pending_.pop_front();
    return e;
}

void TtyFrontEnd::push_key(WORD vk, char ch, bool shift, bool ctrl, bool alt)
{
    win16::push_key(pending_, vk, ch, shift, ctrl, alt);
}

void TtyFrontEnd::decode_key(int code, bool is_key, bool alt)
{
    if (is_key) {
        struct KeyMap {
            int key;
            WORD vk;
            bool shift;
        };
        static const KeyMap keys[] = {
            {KEY_UP, VK_UP, false},       {KEY_DOWN, VK_DOWN, false},  {KEY_LEFT, VK_LEFT, false},
            {KEY_RIGHT, VK_RIGHT, false}, {KEY_HOME, VK_HOME, false},  {KEY_END, VK_END, false},
            {KEY_PPAGE, VK_PRIOR, false}, {KEY_NPAGE, VK_NEXT, false}, {KEY_DC, VK_DELETE, false},
            {KEY_BTAB, VK_TAB, true},     {KEY_SLEFT, VK_LEFT, true},  {KEY_SRIGHT, VK_RIGHT, true},
            {KEY_SHOME, VK_HOME, true},   {KEY_SEND, VK_END, true},    {KEY_F(4), VK_F4, false},
            {KEY_F(1), VK_F1, false},     {KEY_F(2), VK_F2, false},    {KEY_F(3), VK_F3, false},
        };
        if (code == KEY_IC || (ctrl_insert_key_ > 0 && code == ctrl_insert_key_)) {
            push_key(VK_INSERT, 0, false, code != KEY_IC, alt);
            return;
        }
        if (code == KEY_ENTER) {
            push_key(VK_RETURN, '\r', false, false, alt);
            return;
        }
        if (code == KEY_BACKSPACE) {
            push_key(VK_BACK, '\b', false, false, alt);
            return;
        }
        // xterm sends Alt+F4 as F52 (F4 with the Alt modifier).
        if (code == KEY_F(52)) {
            push_key(VK_F4, 0, false, false, true);
            return;
        }
        for (const KeyMap &k : keys)
            if (k.key == code) {
                push_key(k.vk, 0, k.shift, false, alt);
                return;
            }
        // A key that the terminal's description names by a capability of
        // its own (xterm's kLFT3 for Alt+Left): its sequence says which.
        if (char *sequence = open_ ? keybound(code, 0) : nullptr) {
            decode_sequence(sequence, alt);
            std::free(sequence);
        }
        return;
    }
    switch (code) {
    case 3: {
        // Twice, every modal loop ends as a Cancel would; once, a beep.
        auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
        if (ctrl_c_quits(last_ctrl_c_ms_, uint32_t(now.count())))
            pending_.push_back(InputEvent{InputEvent::Quit});
        else if (open_)
            ::beep();
        return;
    }
    case 15:  // Ctrl+O: a key with Ctrl held, as the window gives it.
        push_key('O', 0, false, true, alt);
        return;
    case 17:  // Ctrl+Q quits at once.
        pending_.push_back(InputEvent{InputEvent::Quit});
        return;
    case '\t':
        push_key(VK_TAB, '\t', false, false, alt);
        return;
    case '\r':
    case '\n':
        push_key(VK_RETURN, '\r', false, false, alt);
        return;
    case 8:
    case 127:
        push_key(VK_BACK, '\b', false, false, alt);
        return;
    case 27: {
        const Frame *f = active_frame();
        push_escape(pending_, !f || f->dialog, f && f->owned);
        return;
    }
    default:
        break;
    }
    if (code < 0x20)
        return;
    int byte = cp1252::from_unicode(char32_t(code));
    if (byte < 0) {
        push_unmappable(pending_, char32_t(code));
        return;
    }
    if (byte < 0x20)
        return;
    bool shift = false;
    const WORD vk = key_of_char(char32_t(code), &shift);
    push_key(vk, char(byte), shift, false, alt);
}

bool TtyFrontEnd::decode_sequence(std::string_view seq, bool alt)
{
    if (seq.size() < 3 || seq[0] != '\x1b' || (seq[1] != '[' && seq[1] != 'O'))
        return false;
    const char final = seq.back();
    // The numbers between the introducer and the final byte: CSI 1 ; 3 D
    // gives {1, 3}; SS3 3 D (an older form) gives {3}, the modifier alone.
    int params[2] = {0, 0};
    size_t count = 0;
    bool digits = false;
    for (char c : seq.substr(2, seq.size() - 3)) {
        if (c >= '0' && c <= '9' && count < std::size(params)) {
            params[count] = params[count] * 10 + (c - '0');
            digits = true;
            if (params[count] > 64)
                return false;
        } else if (c == ';' && count + 1 < std::size(params)) {
            ++count;
        } else {
            return false;
        }
    }
    const size_t given = digits || count ? count + 1 : 0;
    static const struct {
        char final;
        WORD vk;
    } kCursorKeys[] = {
        {'A', VK_UP},   {'B', VK_DOWN}, {'C', VK_RIGHT},
        {'D', VK_LEFT}, {'H', VK_HOME}, {'F', VK_END},
    };
    // The editing keys by their number before "~".
    static const WORD kTildeKeys[] = {0,        VK_HOME, VK_INSERT, VK_DELETE, VK_END,
                                      VK_PRIOR, VK_NEXT, VK_HOME,   VK_END};
    WORD vk = 0;
    int modifier = 1;
    if (final == '~' && seq[1] == '[') {
        if (given < 1 || params[0] <= 0 || size_t(params[0]) >= std::size(kTildeKeys))
            return false;
        vk = kTildeKeys[params[0]];
        if (!vk)
            return false;
        modifier = given == 2 ? params[1] : 1;
    } else {
        for (const auto &k : kCursorKeys)
            if (k.final == final)
                vk = k.vk;
        if (!vk)
            return false;
        if (seq[1] == '[' && given == 2 && params[0] == 1)
            modifier = params[1];
        else if (seq[1] == 'O' && given == 1)
            modifier = params[0];
        else if (given != 0)
            return false;
    }
    if (modifier < 1)
        return false;
    const int bits = modifier - 1;
    push_key(vk, 0, bits & 1, bits & 4, alt || (bits & 2) || (bits & 8));
    return true;
}

void TtyFrontEnd::decode_mouse(int col, int row, unsigned long bstate)
{
    if (too_small())
        return;  // what it would click is not shown
    POINT p = pixel_of_cell(col, row);
    auto button = [&](InputEvent::Kind kind, int b) {
        InputEvent e{kind};
        e.x = p.x;
        e.y = p.y;
        e.button = b;
        e.time = clock_ ? clock_() : 0;
        e.shift = bstate & BUTTON_SHIFT;
        e.ctrl = bstate & BUTTON_CTRL;
        e.alt = bstate & BUTTON_ALT;
        pending_.push_back(e);
    };
    if (bstate & BUTTON4_PRESSED) {
        InputEvent e{InputEvent::Wheel};
        e.x = p.x;
        e.y = p.y;
        e.wheel = -kWheelLines;
        pending_.push_back(e);
        return;
    }
#if NCURSES_MOUSE_VERSION > 1
    if (bstate & BUTTON5_PRESSED) {
        InputEvent e{InputEvent::Wheel};
        e.x = p.x;
        e.y = p.y;
        e.wheel = kWheelLines;
        pending_.push_back(e);
        return;
    }
#endif
    struct ButtonBits {
        unsigned long pressed, released, clicked, double_clicked, triple_clicked;
        int button;
    };
    static const ButtonBits bits[] = {
        {BUTTON1_PRESSED, BUTTON1_RELEASED, BUTTON1_CLICKED, BUTTON1_DOUBLE_CLICKED,
         BUTTON1_TRIPLE_CLICKED, 0},
        {BUTTON3_PRESSED, BUTTON3_RELEASED, BUTTON3_CLICKED, BUTTON3_DOUBLE_CLICKED,
         BUTTON3_TRIPLE_CLICKED, 1},
    };
    for (const ButtonBits &b : bits) {
        if (bstate & b.pressed) {
            buttons_down_[b.button] = true;
            button(InputEvent::MouseDown, b.button);
        }
        // A click that ncurses made of presses and releases is each of them.
        const int clicks = (bstate & b.triple_clicked)   ? 3
                           : (bstate & b.double_clicked) ? 2
                           : (bstate & b.clicked)        ? 1
                                                         : 0;
        for (int i = 0; i < clicks; ++i) {
            button(InputEvent::MouseDown, b.button);
            button(InputEvent::MouseUp, b.button);
        }
        if (bstate & b.released) {
            // A release without its press (the press went to another program) is dropped.
            if (buttons_down_[b.button])
                button(InputEvent::MouseUp, b.button);
            buttons_down_[b.button] = false;
        }
    }
    if (bstate & REPORT_MOUSE_POSITION)
        button(InputEvent::MouseMove, 0);
}

InputEvent TtyFrontEnd::next_event(bool wait)
{
    if (!pending_.empty())
        return pop_pending();
    if (!open_)
        return InputEvent{wait ? InputEvent::Quit : InputEvent::None};
    for (;;) {
        wtimeout(stdscr, wait ? -1 : 0);
        wint_t wch = 0;
        errno = 0;
        int rc = wget_wch(stdscr, &wch);
        if (rc == ERR) {
            if (!wait)
                return InputEvent{InputEvent::None};
            // A blocking read fails only when interrupted or when the
            // terminal is gone; then no more input comes.
            if (errno == EINTR)
                continue;
            return InputEvent{InputEvent::Quit};
        }
        if (rc == KEY_CODE_YES && wch == KEY_MOUSE) {
            MEVENT me;
            if (getmouse(&me) == OK)
                decode_mouse(me.x, me.y, me.bstate);
        } else if (rc == KEY_CODE_YES && wch == KEY_RESIZE) {
            int h = 0, w = 0;
            getmaxyx(stdscr, h, w);
            set_terminal_size(w, h);
            redraw_terminal();
            // Everything is painted again for the new size: a picture is
            // fitted to the terminal anew, and the view follows.
            InvalidateRect(0, nullptr, TRUE);
            return InputEvent{InputEvent::None};
        } else if (rc == KEY_CODE_YES) {
            decode_key(int(wch), true, false);
        } else if (wch == 27) {
            after_escape(*this);
        } else {
            decode_key(int(wch), false, false);
        }
        if (!pending_.empty())
            return pop_pending();
        if (!wait)
            return InputEvent{InputEvent::None};
    }
}

}  // namespace win16
