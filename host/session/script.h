// Session scripts of `quorvel run`: one command per line, read into a list
// before anything runs.  A line that cannot be read becomes a command of
// kind Bad that carries the reason, so that the lines before it still run
// and nothing after it does.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

struct Command {
    enum Kind {
        Bad,
        // set-up and module
        Mount,
        Load,
        Free,
        FailAlloc,
        FailFree,
        FailOpen,
        FailRead,
        FailRewind,
        FailLock,
        FailClass,
        FailRegister,
        EditLimit,
        Heal,
        // message boxes
        Answer,
        RecordBoxes,
        BookBox,
        // the book's call
        Call,
        // the user's actions, played inside the call's dialog
        Select,
        DblClick,
        Click,
        Key,
        PopupClick,
        PopupClose,
        ClickAt,
        DblClickAt,
    };
    Kind kind = Bad;
    int line = 0;
    std::string text;   // the line as written, without leading blanks: an action's `text`
    std::string error;  // Bad: the reason
    char drive = 0;     // Mount
    std::string path;   // Mount: the folder; FailOpen, FailRead: the DOS path (code page 1252)
    std::string name;   // FailClass: the class; Key, Answer: the key name (as key_press reads
                        // it); FailAlloc, FailFree: the module, empty for any
    long number = 0;    // Load (heap, when has_number), FailRead, EditLimit, Call (system),
                        // Select, DblClick, Click, ClickAt, DblClickAt (the control, 0 for
                        // the dialog), BookBox (the style)
    bool has_number = false;
    bool below = false;    // Select, DblClick: below the list's last entry instead of entry N
    long x = 0, y = 0;     // ClickAt, DblClickAt: the point, in the control's client coordinates
    std::string box_text;  // BookBox, code page 1252
    std::optional<std::string> box_caption;  // BookBox, code page 1252; none: a null caption
    std::string keyword;                     // Call, code page 1252
    std::string prefix;                      // Call, code page 1252

    bool is_action() const { return kind >= Select; }
};

// Reads a script's text (UTF-8).  Never fails: bad lines become Bad commands.
std::vector<Command> parse_script(const std::string &text);

// Runs the book's own commands (set-up, module and call commands) from
// `next` on, each through `setup`, which gives the exit status; a bad line,
// or an action that no dialog takes, goes to `error` as the script's error.
// Ends at the first status other than 0, or with 2 once `stopped` says the
// script has failed.  The actions are taken from `next` by the dialogs the
// calls open.
int run_commands(const std::vector<Command> &commands, size_t &next,
                 const std::function<int(const Command &)> &setup,
                 const std::function<void(int line, const std::string &message)> &error,
                 const std::function<bool()> &stopped);

// A call's dialog waits for the user: the script's next line, when it is an
// action, is played in it by `play` (which gives the reason it cannot, or
// ""), and a bad line there is the script's error; with no action left,
// `close` takes the next step towards closing the dialog.
void play_next_action(const std::vector<Command> &commands, size_t &next,
                      const std::function<std::string(const Command &)> &play,
                      const std::function<void(int line, const std::string &message)> &error,
                      const std::function<void()> &close);

// `text` as one argument of a script line: in double quotes, its quotes and
// backslashes escaped, so that parse_script reads it back as it is.
std::string script_arg(std::string_view text);

}  // namespace quorvel
