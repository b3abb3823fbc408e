// The script reader: quoting, the short forms, numbers and the lines it
// refuses, with the reason the user sees.
#include "script.h"

#include <gtest/gtest.h>

namespace {

using quorvel::Command;
using quorvel::parse_script;

// Parses one line on its own and returns its command. The newline is added here, so the lines in
// the tables carry none. A count other than one is recorded without ending the test, and an empty
// result becomes a default Command, so the caller's checks still run and never index an empty
// vector.
Command one(const std::string &line)
{
    auto commands = parse_script(line + "\n");
    EXPECT_EQ(commands.size(), 1u) << line;
    return commands.empty() ? Command{} : commands[0];
}

// Both spaces and tabs part the arguments, and several in a row count as one gap. Inside quotes a
// backslash escapes only a quote or another backslash, and "" is a real, empty argument.
TEST(Script, QuotesHoldBlanksQuotesAndBackslashes)
{
    struct {
        const char *line, *keyword, *prefix;
    } cases[] = {
        {"call 3 \"say \\\"hi\\\"\" \"C:\\\\X\\\\\"", "say \"hi\"", "C:\\X\\"},
        {"call 3 \"\" E:\\INDEX\\", "", "E:\\INDEX\\"},
        {"call 3 a\\b E:\\", "a\\b", "E:\\"},  // outside quotes \ is \ .
        {"call 3 \"a\\nb\" x", "a\\nb", "x"},  // \ before other bytes stays
        {"call\t3   \"heart & lungs\"\tE:\\", "heart & lungs", "E:\\"},
        {"call 3 p\xC3\xA9trissage E:\\", "p\xE9trissage", "E:\\"},  // to code page 1252
        {"call 3 \xE2\x80\x9Cq\xE2\x80\x9D E:\\", "\x93q\x94", "E:\\"},
    };
    for (const auto &c : cases) {
        Command cmd = one(c.line);
        // A refused line ends the test here, with the reader's reason in the message, before its
        // keyword and prefix are compared.
        ASSERT_EQ(cmd.kind, Command::Call) << c.line << ": " << cmd.error;
        EXPECT_EQ(cmd.keyword, c.keyword) << c.line;
        EXPECT_EQ(cmd.prefix, c.prefix) << c.line;
    }
}

// Checks which kind each command word gives and where its argument lands. The short forms are
// clicks with a fixed control id, so "glossary" must equal "click 106" in kind and number.
TEST(Script, ShortFormsAndKeys)
{
    // The meaning of number depends on the kind: a control id, a list entry, a heap size, a body
    // system, a read count or a message box style, which may be hexadecimal. Commands without a
    // number or name must leave 0 and "". Both -1 and 65535 are kept as written, not wrapped to 16
    // bits. Letter case is kept in module and class names, but "alt-G" becomes "alt-g".
    struct {
        const char *line;
        Command::Kind kind;
        long number;
        const char *name;
    } cases[] = {
        {"ok", Command::Click, 1, ""},
        {"cancel", Command::Click, 2, ""},
        {"glossary", Command::Click, 106, ""},
        {"articles", Command::Click, 109, ""},
        {"illustrations", Command::Click, 110, ""},
        {"click 104", Command::Click, 104, ""},
        {"select 0", Command::Select, 0, ""},
        {"dblclick 12", Command::DblClick, 12, ""},
        {"key shift-tab", Command::Key, 0, "shift-tab"},
        {"key x", Command::Key, 0, "x"},
        {"key \xC3\xA9", Command::Key, 0, "\xE9"},
        {"popup click", Command::PopupClick, 0, ""},
        {"popup close", Command::PopupClose, 0, ""},
        {"call -1 a b", Command::Call, -1, ""},
        {"call 65535 a b", Command::Call, 65535, ""},
        {"load heap=512", Command::Load, 512, ""},
        {"fail read E:\\INDEX\\mapfile 3", Command::FailRead, 3, ""},
        {"fail class GlossWndClass", Command::FailClass, 0, "GlossWndClass"},
        {"fail alloc", Command::FailAlloc, 0, ""},
        {"fail alloc QUORVEL", Command::FailAlloc, 0, "QUORVEL"},
        {"fail free bitvue", Command::FailFree, 0, "bitvue"},
        {"edit-limit 0", Command::EditLimit, 0, ""},
        {"key left", Command::Key, 0, "left"},
        {"key right", Command::Key, 0, "right"},
        {"key alt-G", Command::Key, 0, "alt-g"},
        {"key alt-1", Command::Key, 0, "alt-1"},
        {"answer y", Command::Answer, 0, "y"},
        {"answer escape", Command::Answer, 0, "escape"},
        {"answer alt-n", Command::Answer, 0, "alt-n"},
        {"record boxes", Command::RecordBoxes, 0, ""},
        {"messagebox 0x24 \"Sure?\" Ask", Command::BookBox, 0x24, ""},
        {"messagebox 4 \"No caption\"", Command::BookBox, 4, ""},
        {"click-at 104 3 -2", Command::ClickAt, 104, ""},
        {"dblclick-at 0 10 10", Command::DblClickAt, 0, ""},
    };
    for (const auto &c : cases) {
        Command cmd = one(c.line);
        EXPECT_EQ(cmd.kind, c.kind) << c.line << ": " << cmd.error;
        EXPECT_EQ(cmd.number, c.number) << c.line;
        EXPECT_EQ(cmd.name, c.name) << c.line;
        // The text stays as the script wrote it, in UTF-8 and without the newline, even where the
        // name was converted: for the é key, text holds C3 A9 and name holds E9.
        EXPECT_EQ(cmd.text, c.line);
    }
    Command mount = one("mount e: ../disc");
    EXPECT_EQ(mount.kind, Command::Mount);
    // The drive letter is raised to a capital, while the path stays relative, just as written.
    EXPECT_EQ(mount.drive, 'E');
    EXPECT_EQ(mount.path, "../disc");
    Command below = one("dblclick below");
    EXPECT_EQ(below.kind, Command::DblClick);
    EXPECT_TRUE(below.below);
    // Entry 0 is an ordinary list entry, so it must leave the flag clear.
    EXPECT_FALSE(one("dblclick 0").below);
    // The control id goes to number, as the table above checks, and the two coordinates go to x
    // and y, which may be negative.
    Command point = one("click-at 104 3 -2");
    EXPECT_EQ(point.x, 3);
    EXPECT_EQ(point.y, -2);
    Command box = one("messagebox 4 \"Sure?\" \"\"");
    EXPECT_EQ(box.box_text, "Sure?");
    // An empty caption and an absent one must stay distinct: "" gives an optional that holds an
    // empty string, and leaving the argument out gives nullopt.
    EXPECT_EQ(box.box_caption, std::optional<std::string>(""));
    EXPECT_EQ(one("messagebox 4 \"Sure?\"").box_caption, std::nullopt);
}

// A refused line still yields one command, of kind Bad, with the reason in its error. The messages
// are compared whole, so any change to their wording must be made here too.
TEST(Script, RefusedLinesSayWhy)
{
    // Messages repeat the offending argument as it was typed, in UTF-8. Several values sit just
    // past a limit: 0x10000 is one above 0xFFFF, and -1 is one below the first list entry. Too few
    // and too many arguments both give the usage text.
    struct {
        const char *line, *error;
    } cases[] = {
        {"frobnicate", "unknown command \"frobnicate\""},
        {"call 3 \"abc E:\\", "a quoted argument has no closing quote"},
        {"call 3 \"ab\"c E:\\", "a closing quote must end its argument"},
        {"call 3 heart", "usage: call SYSTEM KEYWORD PREFIX"},
        {"call 70000 a b", "the body system must be a number from -32768 to 65535, not \"70000\""},
        {"call x a b", "the body system must be a number from -32768 to 65535, not \"x\""},
        {"call 3 \xE2\x86\x92 E:\\",
         "the keyword \"\xE2\x86\x92\" has a character at byte 0 that the Windows ANSI character "
         "set lacks"},
        {"select -1", "the list entry must be a number from 0 to 32767, not \"-1\""},
        {"key ab", "unknown key \"ab\""},
        {"key \xE2\x86\x92",
         "the key \"\xE2\x86\x92\" has a character at byte 0 that the "
         "Windows ANSI character set lacks"},
        {"mount E ../disc", "a drive is a letter and a colon, such as E:, not \"E\""},
        {"mount 1: ../disc", "a drive is a letter and a colon, such as E:, not \"1:\""},
        {"load 5", "usage: load [heap=N]"},
        {"load heap=70000", "the heap size must be a number from 0 to 65535, not \"70000\""},
        {"fail bogus", "unknown fault \"bogus\""},
        {"fail open", "usage: fail open PATH"},
        {"fail",
         "usage: fail alloc [MODULE]|free [MODULE]|open PATH|read PATH N|rewind|lock|class NAME|"
         "register"},
        {"fail alloc QUORVEL now", "usage: fail alloc [MODULE]"},
        {"fail free BITVUE now", "usage: fail free [MODULE]"},
        {"fail read E:\\x", "usage: fail read PATH N"},
        {"popup", "usage: popup click|close"},
        {"popup click now", "usage: popup click|close"},
        {"load heap=1 2", "usage: load [heap=N]"},
        {"popup open", "usage: popup click|close"},
        {"ok now", "usage: ok"},
        {"key alt-", "unknown key \"alt-\""},
        {"key alt-!", "Alt goes with a letter or a digit, not \"alt-!\""},
        {"answer", "usage: answer KEY"},
        {"answer maybe", "unknown key \"maybe\""},
        {"record", "usage: record boxes"},
        {"record screens", "usage: record boxes"},
        {"messagebox 4", "usage: messagebox STYLE TEXT [CAPTION]"},
        {"messagebox 0x10000 t", "the style must be a number from 0 to 0xFFFF, not \"0x10000\""},
        {"messagebox -1 t", "the style must be a number from 0 to 0xFFFF, not \"-1\""},
        {"select above", "the list entry must be a number from 0 to 32767, not \"above\""},
        {"click-at 104 3", "usage: click-at ID X Y"},
        {"dblclick-at 104 x 3", "x must be a number from -32768 to 32767, not \"x\""},
    };
    for (const auto &c : cases) {
        Command cmd = one(c.line);
        EXPECT_EQ(cmd.kind, Command::Bad) << c.line;
        EXPECT_EQ(cmd.error, c.error) << c.line;
    }
}

// Blank lines and comments yield no command but still count, so that a command's line number
// agrees with what an editor shows.
TEST(Script, LinesAreCountedWithCommentsBlanksAndLineEnds)
{
    auto commands = parse_script(
        "\xEF\xBB\xBFmount E: disc\r\n"
        "\n"
        "   # a comment\r\n"
        "\t  call 3 heart E:\\INDEX\\\r\n"
        "    select 1");
    // Must be fatal, since the checks below index the vector.
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].kind, Command::Mount);
    EXPECT_EQ(commands[0].line, 1);
    // The carriage return belongs to the line end and must not stick to the last argument.
    EXPECT_EQ(commands[0].path, "disc");
    EXPECT_EQ(commands[1].line, 4);
    EXPECT_EQ(commands[1].prefix, "E:\\INDEX\\");
    // The text drops the indentation and the carriage return, but keeps the final backslash.
    EXPECT_EQ(commands[1].text, "call 3 heart E:\\INDEX\\");
    EXPECT_EQ(commands[2].line, 5);
    EXPECT_TRUE(commands[2].is_action());
}

}  // namespace
