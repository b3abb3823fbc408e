// The events of a transcript (docs/session-scripts.md) as JSON, from what a
// player has seen: the one place that knows their fields and their order,
// for `quorvel run` on the layer and for quorvel.exe on Windows.  Texts
// come in Windows ANSI (code page 1252) and go out as UTF-8; windows come
// as their roles.
#pragma once

#include <windows.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::events {

using json = nlohmann::ordered_json;

// Writes events one line each, flushed as they happen.  Malformed UTF-8 of
// a script's own text (an unknown command is quoted in its error) is
// written as U+FFFD.  Once stopped it writes nothing more.
class Writer {
public:
    explicit Writer(std::ostream &out) : out_(out) {}
    void write(const json &event);
    void stop() { stopped_ = true; }
    bool stopped() const { return stopped_; }
    bool lost() const { return lost_; }  // a line could not be written

private:
    std::ostream &out_;
    bool stopped_ = false;
    bool lost_ = false;
};

json load(INT usage, std::optional<INT> libmain);
json free(INT usage, std::optional<INT> wep);
json call(WORD system, std::string_view keyword, std::string_view prefix);
json open(std::string_view path, std::string_view mode, bool ok);
json message_box(std::string_view text, const char *caption, UINT style, const std::string &owner);
json viewer(std::string_view path, const std::string &owner, bool bitmap);

// What a message box window shows (`record boxes`): its caption, its text
// (the texts of its visible static controls, one line each), the labels of
// its visible buttons in the order of its windows, and the label of the
// button that has the focus ("" for none).
struct Box {
    std::string caption, text;
    std::vector<std::string> buttons;
    std::string focus;
};
Box read_box(HWND box);
json box(const Box &b);
json box_closed(INT result);
// A key that the script's `answer` pressed in a message box.
json answer(const std::string &key);

// `record boxes`, for both players: each message box's window is recorded
// once, the first time it is seen showing, and its result when it has gone.
// Before `record boxes` neither gives an event.
class BoxRecord {
public:
    void start() { on_ = true; }
    // The `box` event of a message box window that shows, the first time.
    std::optional<json> shown(HWND box);
    // The `box-closed` event of the box that has gone.
    std::optional<json> closed(INT result);

private:
    bool on_ = false;
    HWND last_ = 0;  // the box whose window was last recorded
};

struct Edit {
    std::string text;
    bool readonly = false;
    RECT format{};
};

struct Popup {
    bool created = false;
    std::string caption;
    RECT window{};
    DWORD style = 0;  // as it was made
    std::string owner;
    RECT client{};
    std::optional<Edit> edit;  // its text control, when it has one
};
json popup(const Popup &p);

// The glossary popups and the viewer's picture window as both players
// follow them, so that their transcripts tell them by the same rules: a
// popup's style is the one it was made with (by the time it shows it has
// gained WS_VISIBLE), its first show since then is its creation, and the
// module's call of the viewer is told when the viewer's window goes, with
// the window it belongs to, the path the viewer opened and whether it drew
// a bitmap.
class Followed {
public:
    void popup_created(HWND popup, DWORD style);
    // A popup shows: true the first time since it was made; `style`, the
    // style it has now, becomes the one it was made with where known.
    bool popup_shown(HWND popup, DWORD &style);
    void viewer_created(HWND viewer, HWND owner);
    void viewer_opened(std::string_view path) { viewer_path_ = std::string(path); }
    void picture(HWND window);  // the viewer's window drew a bitmap
    // A window goes: the `viewer` event when it was the viewer's (its owner
    // named by `role`).
    std::optional<json> viewer_destroyed(HWND hwnd, const std::function<std::string(HWND)> &role);
    // A window goes: whether it was a glossary popup.
    bool popup_destroyed(HWND hwnd);

private:
    std::set<HWND> popups_;        // glossary popups that exist
    std::set<HWND> shown_popups_;  // popups shown since their creation
    std::map<HWND, DWORD> popup_styles_;
    HWND viewer_ = 0;
    HWND viewer_owner_ = 0;
    std::string viewer_path_;
    bool viewer_bitmap_ = false;
};

struct Button {
    bool exists = false;
    bool enabled = false;
    bool checked = false;
};

struct Dialog {
    LPCSTR template_name = nullptr;
    std::string caption, owner, after, topic, hits;
    std::vector<std::string> list;
    int selection = -1;
    Button articles, illustrations, glossary;
    std::string focus;
};
json dialog(const Dialog &d);

}  // namespace quorvel::events
