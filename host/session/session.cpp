// The book's side of a scripted session.  The book loads QUORVEL through the
// loader, calls DISPLAYDIALOG for each `call`, and while the module's dialog
// runs its modal loop the headless front end asks us, each time it waits,
// for the user's next action.  Everything the module does reaches the
// transcript through the journal and becomes a line of it at once.
#include "run.h"

#include "automation.h"
#include "names.h"
#include "screens.h"
#include "script.h"
#include "transcript.h"

#include <windows.h>
#include <win16/dos.h>
#include <win16/faults.h>
#include <win16/headless.h>
#include <win16/loader.h>
#include <win16/probe.h>

#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

namespace quorvel {

namespace {

namespace fs = std::filesystem;

LRESULT CALLBACK book_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The commands that set and clear faults: each one switch of the layer's.
const struct {
    Command::Kind kind;
    void (*set)(const Command &c);
} kFaults[] = {
    {Command::FailAlloc, [](const Command &c) { win16::faults::fail_next_alloc(c.name); }},
    {Command::FailFree, [](const Command &c) { win16::faults::fail_next_free(c.name); }},
    {Command::FailOpen, [](const Command &c) { win16::faults::fail_open(c.path); }},
    {Command::FailRead,
     [](const Command &c) { win16::faults::fail_read(c.path, static_cast<int>(c.number)); }},
    {Command::FailRewind, [](const Command &) { win16::faults::fail_next_rewind(); }},
    {Command::FailLock, [](const Command &) { win16::faults::fail_next_lock(); }},
    {Command::FailClass, [](const Command &c) { win16::faults::fail_next_window(c.name); }},
    {Command::FailRegister, [](const Command &) { win16::faults::fail_next_register(); }},
    {Command::EditLimit, [](const Command &c) { win16::faults::set_edit_limit(c.number); }},
    {Command::Heal, [](const Command &) { win16::faults::heal(); }},
};

class Session {
public:
    Session(std::ostream &out, fs::path script, fs::path screens, int scale)
        : script_(std::move(script)),
          screens_dir_(std::move(screens)),
          scale_(scale),
          transcript_(out, book_),
          hands_(fe_)
    {
    }

    int run(std::vector<Command> commands);

private:
    void script_error(int line, const std::string &message);
    int setup(const Command &c);
    bool make_book();
    bool load(std::optional<WORD> heap);
    int free(const Command &c);
    int call(const Command &c);
    void idle();
    std::string screen_after(const std::string &action);
    void write_screens(const std::string &box = {});

    fs::path script_;                   // absolute: its folder is where mounts start
    fs::path screens_dir_;              // --screens, or empty
    int scale_;                         // --scale: the screens' pixels per screen pixel
    std::unique_ptr<Screens> screens_;  // open while the session runs with --screens
    bool screens_failed_ = false;       // a screen could not be written
    std::vector<Command> commands_;
    size_t next_ = 0;  // the next command to run or to play
    BookState book_;
    Transcript transcript_;  // the journal while the session runs
    ShownHeadless fe_;       // the front end while the session runs
    Automation hands_;       // the user, at fe_
};

void Session::script_error(int line, const std::string &message)
{
    transcript_.error(line, message);
    std::cerr << "quorvel: " << script_.string() << ":" << line << ": " << message << "\n";
}

// The front end waits for input.  A message box gets its OK; the dialog
// gets the next action of its call, or a step towards closing it when they
// are used up.  Adding nothing lets the front end give Quit, which unwinds
// every loop.
void Session::idle()
{
    write_screens();
    if (transcript_.stopped() || hands_.close_viewer()) {
        return;
    }
    if (screens_ && win16::probe::modal() &&
        win16::probe::info(win16::probe::modal()).is_message_box) {
        write_screens("box");
    }
    if (HWND modal = win16::probe::modal(); modal && win16::probe::info(modal).is_message_box) {
        transcript_.box_shown(modal);
    }
    std::string answered;
    if (hands_.answer_message_box(answered)) {
        if (!answered.empty()) {
            transcript_.answer(answered);
        }
        return;
    }
    HWND dialog = transcript_.dialog();
    if (!dialog || win16::probe::modal() != dialog) {
        return;
    }
    transcript_.dialog_state();
    play_next_action(
        commands_, next_,
        [&](const Command &c) {
            transcript_.action(c.text, false, screen_after(c.text));
            return hands_.play(dialog, c);
        },
        [this](int line, const std::string &message) { script_error(line, message); },
        [&] {
            const std::string closing = hands_.close_dialog(dialog);
            transcript_.action(closing, true, screen_after(closing));
        });
}

std::string Session::screen_after(const std::string &action)
{
    return screens_ ? screens_->next_name(action) : std::string();
}

// The screen after the last action, once it is painted, and with `box` a
// message box's own.
void Session::write_screens(const std::string &box)
{
    if (!screens_ || screens_failed_) {
        return;
    }
    std::string error;
    if (!screens_->write_pending(error) || (!box.empty() && !screens_->write(box, error))) {
        std::cerr << "quorvel: " << error << "\n";
        screens_failed_ = true;
    }
}

bool Session::make_book()
{
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc{};
        wc.lpfnWndProc = book_proc;
        wc.hCursor = LoadCursor(0, IDC_ARROW);
        wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
        wc.lpszClassName = kBookClass;
        registered = RegisterClass(&wc) != 0;
    }
    if (registered) {
        book_.window = CreateWindow(kBookClass, "Quorvel", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, 0,
                                    0, 0, nullptr);
    }
    if (!book_.window) {
        std::cerr << "quorvel: the book's window cannot be created\n";
        return false;
    }
    ShowWindow(book_.window, SW_SHOW);
    return true;
}

bool Session::load(std::optional<WORD> heap)
{
    HINSTANCE h = heap ? win16::load_module(kModuleName, *heap) : LoadLibrary(kModuleName);
    bool ok = h >= HINSTANCE_ERROR;
    if (ok) {
        book_.module = h;
    }
    transcript_.loaded(h, book_.module ? GetModuleUsage(book_.module) : 0);
    return ok;
}

int Session::free(const Command &c)
{
    if (!book_.module) {
        script_error(c.line, "the module is not loaded");
        return 2;
    }
    FreeLibrary(book_.module);
    INT usage = GetModuleUsage(book_.module);
    if (usage == 0) {
        book_.module = 0;
    }
    transcript_.freed(usage);
    return 0;
}

int Session::call(const Command &c)
{
    if (!book_.module && !load(std::nullopt)) {
        std::cerr << "quorvel: " << script_.string() << ":" << c.line
                  << ": the module cannot be loaded: " << win16::last_load_error() << "\n";
        return 1;
    }
    // Through void (*)(): GetProcAddress gives the platform's generic type.
    auto display = reinterpret_cast<DisplayDialogProc>(
        reinterpret_cast<void (*)()>(GetProcAddress(book_.module, kDisplayDialog)));
    if (!display) {
        std::cerr << "quorvel: the module has no " << kDisplayDialog << "\n";
        return 1;
    }
    transcript_.call(static_cast<WORD>(c.number), c.keyword, c.prefix);
    SetFocus(book_.window);
    hands_.new_call();
    std::string keyword = c.keyword, prefix = c.prefix;  // the module may write them
    INT value = display(book_.window, static_cast<WORD>(c.number), keyword.data(), prefix.data());
    if (screens_) {
        // The dialog has gone: what it covered is painted before its last screen.
        UpdateWindow(book_.window);
        write_screens();
    }
    if (transcript_.stopped()) {
        return 2;
    }
    transcript_.returned(value);
    if (hands_.gave_up()) {
        std::cerr << "quorvel: " << script_.string() << ":" << c.line
                  << ": the dialog would not close; the session ends\n";
        return 1;
    }
    return 0;
}

int Session::setup(const Command &c)
{
    switch (c.kind) {
    case Command::Mount: {
        fs::path folder = c.path;
        if (folder.is_relative()) {
            folder = script_.parent_path() / folder;
        }
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) {
            script_error(c.line, "there is no folder \"" + c.path + "\"");
            return 2;
        }
        win16::dos::mount(c.drive, fs::canonical(folder, ec));
        return 0;
    }
    case Command::Load:
        load(c.has_number ? std::optional<WORD>(static_cast<WORD>(c.number)) : std::nullopt);
        return 0;
    case Command::Free:
        return free(c);
    case Command::Call:
        return call(c);
    case Command::Answer:
        hands_.answer_next_box(c.name);
        return 0;
    case Command::RecordBoxes:
        transcript_.record_boxes();
        return 0;
    case Command::BookBox:
        MessageBox(book_.window, c.box_text.c_str(),
                   c.box_caption ? c.box_caption->c_str() : nullptr, static_cast<UINT>(c.number));
        return 0;
    default:
        for (const auto &fault : kFaults) {
            if (fault.kind == c.kind) {
                fault.set(c);
            }
        }
        return 0;
    }
}

int Session::run(std::vector<Command> commands)
{
    commands_ = std::move(commands);
    if (!screens_dir_.empty()) {
        screens_ = std::make_unique<Screens>();
        std::string error;
        if (!screens_->open(screens_dir_, scale_, error)) {
            std::cerr << "quorvel: " << error << "\n";
            return 2;
        }
        fe_.show_on(screens_->front_end());
    }
    fe_.on_idle([this](win16::HeadlessFrontEnd &) { idle(); });
    win16::set_front_end(&fe_);
    win16::set_journal(&transcript_);
    // The book's window is made before the script runs: the script's faults
    // are meant for the module, and the book's own class must not take them.
    int status = make_book() ? 0 : 1;
    if (status == 0) {
        status = run_commands(
            commands_, next_, [this](const Command &c) { return setup(c); },
            [this](int line, const std::string &message) { script_error(line, message); },
            [this] { return transcript_.stopped(); });
    }
    // The book closes: its module goes, silently.
    win16::set_journal(nullptr);
    while (book_.module && GetModuleUsage(book_.module) > 0) {
        FreeLibrary(book_.module);
    }
    if (book_.window) {
        DestroyWindow(book_.window);
    }
    write_screens();
    win16::set_front_end(nullptr);
    fe_.show_on(nullptr);
    screens_.reset();
    win16::faults::heal();
    win16::dos::unmount_all();
    if (transcript_.lost()) {
        std::cerr << "quorvel: the transcript could not be written in full\n";
        return status == 0 ? 1 : status;
    }
    if (screens_failed_ && status == 0) {
        return 1;
    }
    return status;
}

}  // namespace

int run_session(std::string_view text, const fs::path &script, std::ostream &transcript,
                const fs::path &module_dir, const fs::path &screens, int scale)
{
    win16::set_module_path({module_dir});
    Session session(transcript, fs::absolute(script), screens, scale);
    return session.run(parse_script(std::string(text)));
}

int run_script(const fs::path &script, std::ostream &transcript, const fs::path &module_dir,
               const fs::path &screens, int scale)
{
    std::ifstream in(script, std::ios::binary);
    // A folder opens like a file and reads as nothing: it is no script.
    std::error_code ec;
    if (!in || fs::is_directory(script, ec)) {
        std::cerr << "quorvel: cannot read the script " << script.string() << "\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return run_session(text.str(), script, transcript, module_dir, screens, scale);
}

}  // namespace quorvel
