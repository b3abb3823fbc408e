// The transcript of a scripted session: what the layer tells its journal and
// what the book does, each written as one JSON line the moment it happens,
// with windows named by their roles.  The format is docs/session-scripts.md.
#pragma once

#include "events.h"

#include <windows.h>
#include <win16/journal.h>

#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>

namespace quorvel {

// What the book has while a session runs.  The script driver fills it in;
// the transcript names windows by it and forgets the window when it goes.
struct BookState {
    HWND window = 0;       // the book's own window
    HINSTANCE module = 0;  // QUORVEL while the book holds it
};

class Transcript : public win16::Journal {
public:
    Transcript(std::ostream &out, BookState &book);

    // ---- the journal ----
    void file_open(std::string_view path, std::string_view mode, bool ok) override;
    void message_box(std::string_view text, const char *caption, UINT style, HWND owner) override;
    void message_box_closed(INT result) override;
    void beep(UINT type) override;
    void cursor(HCURSOR cursor) override;
    void libmain(HINSTANCE module, INT result) override;
    void wep(HINSTANCE module, INT result) override;
    void window_created(HWND hwnd) override;
    void window_shown(HWND hwnd, INT cmd) override;
    void window_destroyed(HWND hwnd) override;
    void dialog_shown(HWND dialog, LPCSTR template_name) override;
    void picture(HWND window, int width, int height) override;
    void dialog_ended(HWND dialog, INT result) override;

    // ---- what the book does ----
    // A load of the module gave `result`; the module's usage is now `usage`.
    // LibMain's result goes with it when LibMain ran since the last load.
    void loaded(HINSTANCE result, INT usage);
    // A release left the usage at `usage`; WEP's result goes with it when it ran.
    void freed(INT usage);
    void call(WORD system, std::string_view keyword, std::string_view prefix);
    void returned(INT value);
    // The user's action; the next dialog event tells that it follows it.
    // `screen`: the file that shows the screen after it (--screens), or empty.
    void action(const std::string &text, bool implicit, const std::string &screen = {});
    // The hit list dialog as the user sees it now.
    void dialog_state();
    // The script is wrong at `line`: the error is the last line written.
    void error(int line, const std::string &message);

    // `record boxes`: each message box's window as it shows, once, and its
    // answer.
    void record_boxes() { boxes_.start(); }
    void box_shown(HWND box);
    void answer(const std::string &key) { emit(events::answer(key)); }

    HWND dialog() const { return dialog_; }  // the hit list dialog while it exists
    bool stopped() const { return out_.stopped(); }
    bool lost() const { return out_.lost(); }  // a line could not be written

private:
    void emit(const nlohmann::ordered_json &j);
    std::string role(HWND hwnd) const;

    events::Writer out_;
    BookState &book_;
    HCURSOR arrow_ = 0, wait_ = 0;
    std::optional<INT> libmain_, wep_;  // QUORVEL's, not yet written
    HWND dialog_ = 0;
    events::BoxRecord boxes_;
    std::string after_;         // the action the next dialog event follows
    events::Followed windows_;  // the popups and the viewer
};

}  // namespace quorvel
