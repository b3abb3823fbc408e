/*
 * Turns the text of a script into a list of `Command` values and steps through that list.
 * `parse_line` splits a line, finds its form in the tables and lets the form's reader fill the
 * command. A mistake is thrown as `LineError` and kept by `parse_script` as a `Bad` command, so it
 * is reported when play reaches that line, not before. `run_commands` takes the commands given
 * outside a dialog and `play_next_action` one step inside it; both advance the caller's `next`.
 */
#include "script.h"

#include "names.h"

#include <win16/cp1252.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace quorvel {

namespace {

// Thrown by the parsing helpers and caught in `parse_script`, which adds the line number to the
// command.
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
        // A quote opens a quoted argument only at its start; inside a bare word it is an ordinary
        // character.
        if (line[i] == '"') {
            ++i;
            while (true) {
                if (i >= line.size()) {
                    throw LineError{"a quoted argument has no closing quote"};
                }
                // A backslash before any other character stands for itself, so "C:\BOOK" needs no
                // doubling. `call 1 "say \"hi\"" ""` gives four arguments: call, 1, say "hi" and
                // an empty one.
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
            // Refuses `"a"b`, which would otherwise split into two arguments without a blank
            // between them.
            if (i < line.size() && line[i] != ' ' && line[i] != '\t') {
                throw LineError{"a closing quote must end its argument"};
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
                arg += line[i++];
            }
        }
        args.push_back(arg);
    }
}

long number(const std::string &s, long lo, long hi, const char *what)
{
    // `strtol` sets errno on overflow but does not clear it, so an old ERANGE would spoil a good
    // number.
    errno = 0;
    char *end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    // The whole argument must be used up: "12x" stops at the x and is refused. The empty string
    // needs its own test, as `strtol` reads it as 0 with `end` at the terminator.
    if (s.empty() || *end != '\0' || errno == ERANGE || v < lo || v > hi) {
        throw LineError{std::string(what) + " must be a number from " + std::to_string(lo) +
                        " to " + std::to_string(hi) + ", not \"" + s + "\""};
    }
    return v;
}

std::string ansi(const std::string &utf8, const char *what)
{
    size_t bad = 0;
    // Converted while parsing, so a character outside the code page is an error of its line; `bad`
    // receives the position for the message.
    auto a = win16::cp1252::from_utf8(utf8, &bad);
    if (!a) {
        throw LineError{std::string(what) + " \"" + utf8 + "\" has a character at byte " +
                        std::to_string(bad) + " that the Windows ANSI character set lacks"};
    }
    return *a;
}

// The arguments that follow a command's name.
using Args = std::vector<std::string>;

// How a command's arguments are read into it: how many it takes, and the
// routine that reads them (false: they are not in the command's form).
struct Shape {
    // Both bounds are inclusive and checked before `read` runs, so a reader may index its first
    // `min` arguments untested. `read` is null for commands without arguments. A reader returns
    // false to get the usage message and throws `LineError` for a more exact one.
    size_t min, max;
    bool (*read)(Command &c, const Args &a);
};

bool read_mount(Command &c, const Args &a)
{
    const std::string &d = a[0];
    if (d.size() != 2 || d[1] != ':' || !std::isalpha(static_cast<unsigned char>(d[0]))) {
        throw LineError{"a drive is a letter and a colon, such as E:, not \"" + d + "\""};
    }
    c.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(d[0])));
    // Kept as written, without the conversion that `ansi` gives the DOS paths.
    c.path = a[1];
    if (c.path.empty()) {
        throw LineError{"the folder is empty"};
    }
    return true;
}

bool read_heap(Command &c, const Args &a)
{
    if (a.empty()) {
        return true;
    }
    // A wrong word such as "size=1" gets the usage, while "heap=" passes here and fails in
    // `number` with the range.
    if (a[0].rfind("heap=", 0) != 0) {
        return false;
    }
    c.number = number(a[0].substr(5), 0, 65535, "the heap size");
    // Tells `load heap=0` from a plain `load`.
    c.has_number = true;
    return true;
}

bool read_dos_path(Command &c, const Args &a)
{
    c.path = ansi(a[0], "the path");
    return true;
}

bool read_dos_path_and_count(Command &c, const Args &a)
{
    c.path = ansi(a[0], "the path");
    c.number = number(a[1], 0, 1000000000, "the number of line reads");
    return true;
}

bool read_class(Command &c, const Args &a)
{
    c.name = a[0];
    return true;
}

bool read_module(Command &c, const Args &a)
{
    if (!a.empty()) {
        c.name = a[0];
    }
    return true;
}

bool read_limit(Command &c, const Args &a)
{
    c.number = number(a[0], 0, 1000000000, "the limit");
    return true;
}

bool read_call(Command &c, const Args &a)
{
    // The range takes a 16-bit value in its signed or unsigned spelling: -1 and 65535 are the same
    // WORD.
    c.number = number(a[0], -32768, 65535, "the body system");
    c.keyword = ansi(a[1], "the keyword");
    c.prefix = ansi(a[2], "the prefix");
    return true;
}

bool read_entry(Command &c, const Args &a)
{
    // `below` sets a flag instead of a number, so no entry number has to be set aside for it.
    if (a[0] == "below") {
        c.below = true;
        return true;
    }
    c.number = number(a[0], 0, 32767, "the list entry");
    return true;
}

bool read_control(Command &c, const Args &a)
{
    c.number = number(a[0], 0, 65535, "the control id");
    return true;
}

// Accepts a key in three forms, tried in this order: `alt-X`, a name from `kKeyNames`, a single
// character. What it leaves in `name` is what `key_press` expects. Names are matched with case, so
// "Enter" is an unknown key.
bool read_key(Command &c, const Args &a)
{
    c.name = a[0];
    // Less the terminator, the prefix is 4 characters, so an Alt key has exactly 5.
    const size_t alt = sizeof(kAltPrefix) - 1;
    if (c.name.size() == alt + 1 && c.name.compare(0, alt, kAltPrefix) == 0) {
        unsigned char ch = static_cast<unsigned char>(c.name[alt]);
        if (!std::isalnum(ch)) {
            throw LineError{"Alt goes with a letter or a digit, not \"" + c.name + "\""};
        }
        // Brings `alt-A` and `alt-a` to one spelling.
        c.name[alt] = static_cast<char>(std::tolower(ch));
        return true;
    }
    if (!find_named(kKeyNames, c.name)) {
        std::string ch = ansi(c.name, "the key");
        // Measured after conversion: "é" is two bytes in UTF-8 but one in the code page, and so
        // counts as one key.
        if (ch.size() != 1) {
            throw LineError{"unknown key \"" + c.name + "\""};
        }
        c.name = ch;
    }
    return true;
}

bool read_point(Command &c, const Args &a)
{
    c.number = number(a[0], 0, 65535, "the control id");
    // Negative coordinates are allowed.
    c.x = number(a[1], -32768, 32767, "x");
    c.y = number(a[2], -32768, 32767, "y");
    return true;
}

bool read_box(Command &c, const Args &a)
{
    errno = 0;
    char *end = nullptr;
    // Base 0 takes decimal, hexadecimal and octal, so "0x34" and "52" are the same style.
    // `strtoul` accepts a minus sign and wraps the value, hence the separate test for '-' below.
    unsigned long style = std::strtoul(a[0].c_str(), &end, 0);
    if (a[0].empty() || *end != '\0' || errno == ERANGE || style > 0xFFFF || a[0][0] == '-') {
        throw LineError{"the style must be a number from 0 to 0xFFFF, not \"" + a[0] + "\""};
    }
    c.number = static_cast<long>(style);
    c.box_text = ansi(a[1], "the text");
    if (a.size() > 2) {
        c.box_caption = ansi(a[2], "the caption");
    }
    return true;
}

constexpr Shape kNothing{0, 0, nullptr};
constexpr Shape kDriveAndFolder{2, 2, read_mount};
constexpr Shape kHeap{0, 1, read_heap};
constexpr Shape kDosPath{1, 1, read_dos_path};
constexpr Shape kDosPathAndCount{2, 2, read_dos_path_and_count};
constexpr Shape kClassName{1, 1, read_class};
constexpr Shape kModule{0, 1, read_module};
constexpr Shape kLimit{1, 1, read_limit};
constexpr Shape kCall{3, 3, read_call};
constexpr Shape kEntry{1, 1, read_entry};
constexpr Shape kControl{1, 1, read_control};
constexpr Shape kKey{1, 1, read_key};
constexpr Shape kPoint{3, 3, read_point};
// "boxes" is an argument to check, not the second word of a group; anything else gives the usage.
constexpr Shape kBoxesWord{1, 1, [](Command &, const Args &a) { return a[0] == "boxes"; }};
constexpr Shape kBox{2, 3, read_box};

struct CommandForm {
    const char *name;   // a word, or two for the commands of a group ("fail open")
    const char *usage;  // what a line that is not in the form is told
    Command::Kind kind;
    // A reference, so the shape must live as long as the table; the constants above do.
    const Shape &shape;
};

// The name of a group's command holds both words with one blank, as `parse_line` joins them. Names
// are compared exactly, case included.
const CommandForm kCommands[] = {
    {"mount", "mount X: FOLDER", Command::Mount, kDriveAndFolder},
    {"load", "load [heap=N]", Command::Load, kHeap},
    {"free", "free", Command::Free, kNothing},
    {"fail alloc", "fail alloc [MODULE]", Command::FailAlloc, kModule},
    {"fail free", "fail free [MODULE]", Command::FailFree, kModule},
    {"fail open", "fail open PATH", Command::FailOpen, kDosPath},
    {"fail read", "fail read PATH N", Command::FailRead, kDosPathAndCount},
    {"fail rewind", "fail rewind", Command::FailRewind, kNothing},
    {"fail lock", "fail lock", Command::FailLock, kNothing},
    {"fail class", "fail class NAME", Command::FailClass, kClassName},
    {"fail register", "fail register", Command::FailRegister, kNothing},
    {"edit-limit", "edit-limit N", Command::EditLimit, kLimit},
    {"heal", "heal", Command::Heal, kNothing},
    {"answer", "answer KEY", Command::Answer, kKey},
    {"record", "record boxes", Command::RecordBoxes, kBoxesWord},
    {"messagebox", "messagebox STYLE TEXT [CAPTION]", Command::BookBox, kBox},
    {"call", "call SYSTEM KEYWORD PREFIX", Command::Call, kCall},
    {"select", "select N|below", Command::Select, kEntry},
    {"dblclick", "dblclick N|below", Command::DblClick, kEntry},
    {"click-at", "click-at ID X Y", Command::ClickAt, kPoint},
    {"dblclick-at", "dblclick-at ID X Y", Command::DblClickAt, kPoint},
    {"click", "click ID", Command::Click, kControl},
    {"key", "key NAME", Command::Key, kKey},
    {"popup click", "popup click|close", Command::PopupClick, kNothing},
    {"popup close", "popup click|close", Command::PopupClose, kNothing},
};

// The first words of two-word commands: what a line with that word alone is
// told, and a line whose second word is unknown (null: the usage again).
struct Group {
    const char *name;
    const char *usage;
    const char *unknown;
};

// A group's first word must not stand alone in `kCommands`: `parse_line` adds the second word
// before it searches there.
const Group kGroups[] = {
    {"fail",
     "fail alloc [MODULE]|free [MODULE]|open PATH|read PATH N|rewind|lock|class NAME|register",
     "unknown fault"},
    {"popup", "popup click|close", nullptr},
};

// Needs a line with at least one argument, as `args[0]` is read untested; `parse_script` skips
// blank lines before calling.
Command parse_line(const std::string &text)
{
    Command c;
    c.text = text;
    Args args = arguments(text);
    std::string name = args[0];
    const Group *group = find_named(kGroups, name);
    if (group) {
        if (args.size() < 2) {
            throw LineError{std::string("usage: ") + group->usage};
        }
        // For `fail open C:\A.TXT` the name becomes "fail open", and the arguments left start at
        // index 2 with the path.
        name += " " + args[1];
    }
    Args rest(args.begin() + (group ? 2 : 1), args.end());
    // The short actions become ordinary clicks, so `ok` and `click 1` give the same kind and
    // number (IDOK is 1).
    if (const ShortClick *s = find_named(kShortClicks, name)) {
        if (!rest.empty()) {
            throw LineError{"usage: " + name};
        }
        c.kind = Command::Click;
        c.number = s->id;
        return c;
    }
    const CommandForm *form = find_named(kCommands, name);
    // The second word of a group is blamed before the whole command, so `fail foo` reports an
    // unknown fault "foo".
    if (!form && group && group->unknown) {
        throw LineError{std::string(group->unknown) + " \"" + args[1] + "\""};
    }
    if (!form && group) {
        throw LineError{std::string("usage: ") + group->usage};
    }
    if (!form) {
        throw LineError{"unknown command \"" + name + "\""};
    }
    const Shape &shape = form->shape;
    // The order matters: the count is tested first, and the reader runs only when it fits.
    if (rest.size() < shape.min || rest.size() > shape.max ||
        (shape.read && !shape.read(c, rest))) {
        throw LineError{std::string("usage: ") + form->usage};
    }
    c.kind = form->kind;
    return c;
}

}  // namespace

// Gives one command for each line that is neither blank nor a comment, bad lines included, in
// script order. It throws no `LineError` itself.
std::vector<Command> parse_script(const std::string &text)
{
    std::vector<Command> out;
    std::istringstream in(text);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        // Left in place, the mark would become part of the first command's name.
        if (n == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) {
            line.erase(0, 3);  // a byte order mark
        }
        // `getline` stops at the line feed, so a file with CR LF line ends leaves the CR here.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        size_t start = line.find_first_not_of(" \t");
        // A # opens a comment only as the first character after blanks; later in the line it
        // belongs to an argument.
        if (start == std::string::npos || line[start] == '#') {
            continue;
        }
        line.erase(0, start);
        Command c;
        try {
            c = parse_line(line);
        } catch (const LineError &e) {
            // The assignment did not happen, so the text has to be filled in again here.
            c.kind = Command::Bad;
            c.text = line;
            c.error = e.message;
        }
        // Skipped lines count too, so the number matches the script file.
        c.line = n;
        out.push_back(std::move(c));
    }
    return out;
}

int run_commands(const std::vector<Command> &commands, size_t &next,
                 const std::function<int(const Command &)> &setup,
                 const std::function<void(int line, const std::string &message)> &error,
                 const std::function<bool()> &stopped)
{
    int status = 0;
    while (status == 0 && next < commands.size()) {
        // The index moves on before `setup` runs, so that when `setup` plays a dialog with the
        // same index, it starts at the line after this command.
        const Command &c = commands[next++];
        if (c.kind == Command::Bad) {
            error(c.line, c.error);
        } else if (c.is_action()) {
            // An action reached here has no dialog to act on: a stray `ok` is reported and passed
            // over.
            error(c.line, "no dialog is open for \"" + c.text + "\"");
        } else {
            status = setup(c);
        }
        // An error leaves the status at 0 by itself; the caller's `stopped` decides whether the
        // run ends. Its 2 replaces whatever `setup` returned.
        if (stopped()) {
            status = 2;
        }
    }
    return status;
}

// Takes one step per call: reports a bad line, plays an action, or asks `close` for a step.
void play_next_action(const std::vector<Command> &commands, size_t &next,
                      const std::function<std::string(const Command &)> &play,
                      const std::function<void(int line, const std::string &message)> &error,
                      const std::function<void()> &close)
{
    if (next < commands.size() && commands[next].kind == Command::Bad) {
        const Command &bad = commands[next++];
        error(bad.line, bad.error);
    } else if (next < commands.size() && commands[next].is_action()) {
        const Command &c = commands[next++];
        if (std::string why = play(c); !why.empty()) {
            error(c.line, why);
        }
    } else {
        // The index stays put, so the command that ended the actions is still there for
        // `run_commands`. The end of the script closes the dialog the same way.
        close();
    }
}

std::string script_arg(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace quorvel
