/*
 * Turns the text of a session script into a list of commands, one for each line that is neither
 * blank nor a # comment. Each such line is split into arguments, the first of which picks the
 * command, and the rest are checked for count, range and character set before they are stored. The
 * helpers report a mistake by throwing LineError, which the line loop catches and stores as a Bad
 * command in the line's place. One wrong line therefore doesn't stop the parsing of those after
 * it, and whoever plays the list meets the error in script order.
 */
#include "script.h"

#include <win16/cp1252.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <sstream>

namespace quorvel {

namespace {

// Thrown by the helpers below and caught in parse_script, which adds the line's text and number;
// the message therefore needs neither.
struct LineError {
    std::string message;
};

// Splits a line into its arguments: blanks separate, double quotes hold
// blanks or an empty argument, and inside them \" and \\ stand for " and \.
std::vector<std::string> arguments(const std::string &line)
{
    std::vector<std::string> args;
    size_t i = 0;
    while (true) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
            ++i;
        }
        if (i >= line.size()) {
            return args;
        }
        std::string arg;
        if (line[i] == '"') {
            ++i;
            while (true) {
                if (i >= line.size()) {
                    throw LineError{"a quoted argument has no closing quote"};
                }
                // A backslash before any other character is kept as it stands, so "C:\dir" needs
                // no doubling. Before the closing quote it does: "C:\dir\" takes the last quote as
                // text and fails as unclosed, while "C:\dir\\" ends in one backslash.
                if (line[i] == '\\' && i + 1 < line.size() &&
                    (line[i + 1] == '"' || line[i + 1] == '\\')) {
                    arg += line[i + 1];
                    i += 2;
                } else if (line[i] == '"') {
                    ++i;
                    break;
                } else {
                    arg += line[i++];
                }
            }
            // Without this check, "a"b would silently become two arguments, a and b.
            if (i < line.size() && line[i] != ' ' && line[i] != '\t') {
                throw LineError{"a closing quote must end its argument"};
            }
        } else {
            // Outside quotes a backslash or a later double quote is an ordinary character, so a"b
            // is one argument of three characters.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
                arg += line[i++];
            }
        }
        args.push_back(arg);
    }
}

// Reads a whole decimal argument within lo and hi, both included. errno is cleared first because
// strtol sets it on overflow but doesn't reset it on success. The empty string needs its own test:
// strtol returns 0 for it with end at the terminator, which would pass as a valid 0. Trailing
// text, as in 12x, leaves end on the x and is refused.
long number(const std::string &s, long lo, long hi, const char *what)
{
    errno = 0;
    char *end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end != '\0' || errno == ERANGE || v < lo || v > hi) {
        throw LineError{std::string(what) + " must be a number from " + std::to_string(lo) +
                        " to " + std::to_string(hi) + ", not \"" + s + "\""};
    }
    return v;
}

std::string ansi(const std::string &utf8, const char *what)
{
    size_t bad = 0;
    auto a = win16::cp1252::from_utf8(utf8, &bad);
    if (!a) {
        throw LineError{std::string(what) + " \"" + utf8 + "\" has a character at byte " +
                        std::to_string(bad) + " that the Windows ANSI character set lacks"};
    }
    return *a;
}

// Counts the arguments after the command word, so args must hold at least that word; on an empty
// vector the unsigned subtraction would wrap.
void arity(const std::vector<std::string> &args, size_t lo, size_t hi, const char *usage)
{
    if (args.size() - 1 < lo || args.size() - 1 > hi) {
        throw LineError{std::string("usage: ") + usage};
    }
}

// Short names for control clicks: "cancel" gives the same Click command as "click 2".
const std::map<std::string, long> kShortClicks = {
    {"ok", 1}, {"cancel", 2}, {"glossary", 106}, {"articles", 109}, {"illustrations", 110},
};

const char *const kKeys[] = {"enter", "escape", "tab",    "shift-tab", "up",   "down",
                             "home",  "end",    "pageup", "pagedown",  "space"};

// Needs a line with something other than blanks and tabs, or args[0] wouldn't exist; parse_script
// skips the others.
Command parse_line(const std::string &text)
{
    Command c;
    c.text = text;
    auto args = arguments(text);
    const std::string &cmd = args[0];
    if (cmd == "mount") {
        arity(args, 2, 2, "mount X: FOLDER");
        const std::string &d = args[1];
        if (d.size() != 2 || d[1] != ':' || !std::isalpha(static_cast<unsigned char>(d[0]))) {
            throw LineError{"a drive is a letter and a colon, such as E:, not \"" + d + "\""};
        }
        c.kind = Command::Mount;
        c.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(d[0])));
        // Kept as typed, unlike the paths of "fail open" and "fail read", which are converted to
        // ANSI.
        c.path = args[2];
        if (c.path.empty()) {
            throw LineError{"the folder is empty"};
        }
    } else if (cmd == "load") {
        arity(args, 0, 1, "load [heap=N]");
        c.kind = Command::Load;
        if (args.size() == 2) {
            if (args[1].rfind("heap=", 0) != 0) {
                throw LineError{"usage: load [heap=N]"};
            }
            c.number = number(args[1].substr(5), 0, 65535, "the heap size");
            // Tells "load heap=0" from a plain "load", which gives no size.
            c.has_number = true;
        }
    } else if (cmd == "free") {
        arity(args, 0, 0, "free");
        c.kind = Command::Free;
    } else if (cmd == "fail") {
        if (args.size() < 2) {
            throw LineError{
                "usage: fail alloc|free|open PATH|read PATH N|rewind|class NAME|register"};
        }
        const std::string &what = args[1];
        if (what == "alloc" || what == "free" || what == "rewind" || what == "register") {
            arity(args, 1, 1, ("fail " + what).c_str());
            c.kind = what == "alloc"    ? Command::FailAlloc
                     : what == "free"   ? Command::FailFree
                     : what == "rewind" ? Command::FailRewind
                                        : Command::FailRegister;
        } else if (what == "open") {
            arity(args, 2, 2, "fail open PATH");
            c.kind = Command::FailOpen;
            c.path = ansi(args[2], "the path");
        } else if (what == "read") {
            arity(args, 3, 3, "fail read PATH N");
            c.kind = Command::FailRead;
            c.path = ansi(args[2], "the path");
            c.number = number(args[3], 0, 1000000000, "the number of line reads");
        } else if (what == "class") {
            arity(args, 2, 2, "fail class NAME");
            c.kind = Command::FailClass;
            c.name = args[2];
        } else {
            throw LineError{"unknown fault \"" + what + "\""};
        }
    } else if (cmd == "edit-limit") {
        arity(args, 1, 1, "edit-limit N");
        c.kind = Command::EditLimit;
        c.number = number(args[1], 0, 1000000000, "the limit");
    } else if (cmd == "heal") {
        arity(args, 0, 0, "heal");
        c.kind = Command::Heal;
    } else if (cmd == "call") {
        arity(args, 3, 3, "call SYSTEM KEYWORD PREFIX");
        c.kind = Command::Call;
        // The range spans both signed and unsigned 16-bit values: -1 and 65535 are both accepted
        // and stored as written.
        c.number = number(args[1], -32768, 65535, "the body system");
        c.keyword = ansi(args[2], "the keyword");
        c.prefix = ansi(args[3], "the prefix");
    } else if (cmd == "select" || cmd == "dblclick") {
        arity(args, 1, 1, (cmd + " N").c_str());
        c.kind = cmd == "select" ? Command::Select : Command::DblClick;
        c.number = number(args[1], 0, 32767, "the list entry");
    } else if (cmd == "click") {
        arity(args, 1, 1, "click ID");
        c.kind = Command::Click;
        c.number = number(args[1], 0, 65535, "the control id");
    } else if (kShortClicks.count(cmd)) {
        arity(args, 0, 0, cmd.c_str());
        c.kind = Command::Click;
        c.number = kShortClicks.at(cmd);
    } else if (cmd == "key") {
        arity(args, 1, 1, "key NAME");
        c.kind = Command::Key;
        c.name = args[1];
        bool named = false;
        for (const char *k : kKeys) {
            named = named || c.name == k;
        }
        if (!named) {
            // Anything but a listed key name must be one character. The length is tested after
            // conversion because é takes two bytes in UTF-8 but one in ANSI; name then holds that
            // ANSI byte.
            std::string ch = ansi(c.name, "the key");
            if (ch.size() != 1) {
                throw LineError{"unknown key \"" + c.name + "\""};
            }
            c.name = ch;
        }
    } else if (cmd == "popup") {
        arity(args, 1, 1, "popup click|close");
        if (args[1] == "click") {
            c.kind = Command::PopupClick;
        } else if (args[1] == "close") {
            c.kind = Command::PopupClose;
        } else {
            throw LineError{"usage: popup click|close"};
        }
    } else {
        throw LineError{"unknown command \"" + cmd + "\""};
    }
    return c;
}

}  // namespace

std::vector<Command> parse_script(const std::string &text)
{
    std::vector<Command> out;
    std::istringstream in(text);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        // Removed before the tests below, or a # or command on the first line would be hidden
        // behind the mark.
        if (n == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) {
            line.erase(0, 3);  // a byte order mark
        }
        // getline leaves the \r of a CRLF ending, and arguments() doesn't count it as a blank, so
        // it would stick to the last argument.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') {
            continue;
        }
        line.erase(0, start);
        Command c;
        try {
            c = parse_line(line);
        } catch (const LineError &e) {
            // parse_line threw before its result was assigned, so c is still a fresh Command and
            // its text must be set here.
            c.kind = Command::Bad;
            c.text = line;
            c.error = e.message;
        }
        // Set after the try, since the assignment from parse_line replaces the whole command.
        // Skipped lines are counted too, so n matches the script's own numbering from 1.
        c.line = n;
        out.push_back(std::move(c));
    }
    return out;
}

}  // namespace quorvel
