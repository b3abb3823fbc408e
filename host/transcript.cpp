/*
 * Writes a session as JSON, one object a line, all of it through emit. One group of methods hears
 * what windows, files and modules do, the other what the book itself does. Some events are written
 * at once; others only leave state behind for a later one, as libmain does for loaded, wep for
 * freed, and the viewer's creation, file and picture for its destruction. The window handles kept
 * here and in the shared BookState let role name a window by its part in the session, so they are
 * zeroed or erased when their window goes.
 */
#include "transcript.h"

#include "names.h"

#include <win16/cp1252.h>
#include <win16/loader.h>
#include <win16/probe.h>

#include <nlohmann/json.hpp>

#include <cstdio>

namespace quorvel {

namespace {

using json = nlohmann::ordered_json;

std::string utf8(std::string_view ansi)
{
    return win16::cp1252::to_utf8(ansi);
}

json rect_json(const RECT &r)
{
    return json::array({r.left, r.top, r.right, r.bottom});
}

// A handle without a module image, or an image without a name, matches no name.
bool is_module(HINSTANCE module, const char *name)
{
    const win16::ModuleImage *image = win16::module_image(module);
    return image && image->module_name && same_name(image->module_name, name);
}

bool is_quorvel(HINSTANCE module)
{
    return is_module(module, kModuleName);
}

// Whether the module has let go of the popup: both its handles of it are 0.
// This is the one place where the transcript reads a module global, because
// the handles are the module's own bookkeeping, which no window or message
// shows; a stale one makes the next Glossary show a window that is gone.
bool popup_handles_cleared(HINSTANCE module)
{
    for (const char *name : {"ghGlsWnd", "ghGlsChldWnd"}) {
        auto *h = module ? static_cast<HWND *>(win16::module_symbol(module, name)) : nullptr;
        // With no module, or a symbol that is not found, the answer is false: cleared is reported
        // only when both handles were read as 0.
        if (!h || *h != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

// The two stock cursors are loaded once, so that cursor() can name a shape by comparing handles.
Transcript::Transcript(std::ostream &out, BookState &book)
    : out_(out), book_(book), arrow_(LoadCursor(0, IDC_ARROW)), wait_(LoadCursor(0, IDC_WAIT))
{
}

void Transcript::emit(const json &j)
{
    if (stopped_) {
        return;
    }
    // A script's own text may be malformed UTF-8 (an unknown command is
    // quoted in its error): such bytes are written as U+FFFD.
    out_ << j.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
    // Flushed line by line, so that what was written is out even if the session goes no further.
    out_.flush();
    // Once set, lost_ stays set: a later good write does not hide a lost line.
    lost_ = lost_ || !out_;
}

// The known handles are compared first, which needs no probe; only then is the window itself asked
// for its class and parent.
std::string Transcript::role(HWND hwnd) const
{
    if (hwnd == 0) {
        return "none";
    }
    if (hwnd == book_.window) {
        return "book";
    }
    if (hwnd == dialog_) {
        return "dialog";
    }
    // info is asked only about a window that exists; one already gone is plainly "window".
    if (!win16::probe::exists(hwnd)) {
        return "window";
    }
    win16::probe::WindowInfo info = win16::probe::info(hwnd);
    if (same_name(info.class_name, kPopupClass)) {
        return "popup";
    }
    if (same_name(info.class_name, kViewerClass)) {
        return "viewer";
    }
    // A direct child of the dialog is named by its control id: id 101 gives "control:101".
    if (info.parent != 0 && info.parent == dialog_) {
        return "control:" + std::to_string(info.id);
    }
    if (info.parent != 0 && win16::probe::exists(info.parent) &&
        same_name(win16::probe::info(info.parent).class_name, kPopupClass)) {
        return "edit";
    }
    return "window";
}

// ---- the journal ----

// Only the module's own opens are its; the viewer's open names the picture
// that the module asked for.
void Transcript::file_open(std::string_view path, std::string_view mode, bool ok)
{
    HINSTANCE by = win16::calling_module();
    if (by && by == book_.module) {
        emit({{"event", "open"}, {"path", utf8(path)}, {"mode", mode}, {"ok", ok}});
    } else if (by && is_module(by, kViewerModuleName)) {
        // Kept until window_destroyed writes it with the viewer event. A later open by the viewer
        // replaces it, whether or not it succeeded.
        viewer_path_ = std::string(path);
    }
}

void Transcript::message_box(std::string_view text, const char *caption, UINT style, HWND owner)
{
    const char *icon = "none";
    // The mask leaves the icon bits alone: MB_ICONSTOP | MB_OK, as _ErrExit passes, gives "stop",
    // and a style without an icon stays "none".
    switch (style & MB_ICONMASK) {
    case MB_ICONSTOP:
        icon = "stop";
        break;
    case MB_ICONQUESTION:
        icon = "question";
        break;
    case MB_ICONEXCLAMATION:
        icon = "exclamation";
        break;
    case MB_ICONINFORMATION:
        icon = "information";
        break;
    }
    json j = {{"event", "messagebox"}, {"text", utf8(text)}};
    // A null caption is written as null, an empty one as "", so the two stay distinct.
    j["caption"] = caption ? json(utf8(caption)) : json(nullptr);
    j["icon"] = icon;
    j["owner"] = role(owner);
    emit(j);
}

void Transcript::beep(UINT type)
{
    emit({{"event", "beep"}, {"type", type}});
}

void Transcript::cursor(HCURSOR cursor)
{
    // The test for a loaded module comes first, since otherwise 0 would equal 0 when neither a
    // book module nor a calling module is there.
    if (!book_.module || win16::calling_module() != book_.module) {
        return;  // the viewer sets its own while it shows
    }
    // A cursor that is neither stock shape is written by its handle.
    json shape = cursor == arrow_ ? json("arrow") : cursor == wait_ ? json("wait") : json(cursor);
    emit({{"event", "cursor"}, {"shape", shape}});
}

// Writes nothing itself: the result waits for loaded, which adds it to its own line.
void Transcript::libmain(HINSTANCE module, INT result)
{
    if (is_quorvel(module)) {
        libmain_ = result;
    }
}

void Transcript::wep(HINSTANCE module, INT result)
{
    if (is_quorvel(module)) {
        wep_ = result;
    }
}

void Transcript::window_created(HWND hwnd)
{
    if (!win16::probe::exists(hwnd)) {
        return;
    }
    win16::probe::WindowInfo info = win16::probe::info(hwnd);
    if (same_name(info.class_name, kPopupClass)) {
        popups_.insert(hwnd);
        // The style is taken at creation because showing a window can change its bits;
        // window_shown reports this one.
        popup_styles_[hwnd] = info.style;
    } else if (same_name(info.class_name, kViewerClass)) {
        viewer_ = hwnd;
        viewer_owner_ = info.owner;
        // Starts false for each viewer; picture() sets it once that window gets a bitmap.
        viewer_bitmap_ = false;
    }
}

void Transcript::window_shown(HWND hwnd, INT cmd)
{
    (void)cmd;
    if (!win16::probe::exists(hwnd)) {
        return;
    }
    win16::probe::WindowInfo info = win16::probe::info(hwnd);
    if (!same_name(info.class_name, kPopupClass)) {
        return;
    }
    popups_.insert(hwnd);
    // insert tells whether the window is new to the set: true at its first showing, false when the
    // same popup is shown again. window_destroyed erases the handle, so a reused one counts as
    // new.
    bool created = shown_popups_.insert(hwnd).second;
    HWND edit = 0;
    for (HWND child : win16::probe::children(hwnd)) {
        if (same_name(win16::probe::info(child).class_name, "Edit")) {
            edit = child;
            break;
        }
    }
    auto created_style = popup_styles_.find(hwnd);
    // A popup whose creation was not recorded falls back on its present style.
    DWORD popup_style = created_style != popup_styles_.end() ? created_style->second : info.style;
    char style[16];
    std::snprintf(style, sizeof(style), "0x%08lX", static_cast<unsigned long>(popup_style));
    json j = {{"event", "popup"},
              {"created", created},
              {"caption", utf8(info.text)},
              {"x", info.window.left},
              {"y", info.window.top},
              {"width", info.window.right - info.window.left},
              {"height", info.window.bottom - info.window.top},
              {"style", style},
              {"owner", role(info.owner)},
              {"client", json::array({info.client.right - info.client.left,
                                      info.client.bottom - info.client.top})}};
    if (edit) {
        win16::probe::WindowInfo e = win16::probe::info(edit);
        j["text"] = utf8(e.text);
        j["readonly"] = e.readonly;
        j["format_rect"] = rect_json(e.format_rect);
    } else {
        // The keys are written even without an edit control, so that popup events have the same
        // shape.
        j["text"] = nullptr;
        j["readonly"] = nullptr;
        j["format_rect"] = nullptr;
    }
    emit(j);
}

void Transcript::window_destroyed(HWND hwnd)
{
    if (hwnd != 0 && hwnd == viewer_) {
        // The viewer is reported here, at its end, when its path and bitmap flag are settled. This
        // comes before the dialog and book handles are zeroed below, so that role can still match
        // them.
        viewer_ = 0;
        emit({{"event", "viewer"},
              {"path", utf8(viewer_path_)},
              {"owner", role(viewer_owner_)},
              {"bitmap", viewer_bitmap_}});
        // Cleared so that the next viewer cannot inherit this picture's path.
        viewer_path_.clear();
    }
    shown_popups_.erase(hwnd);
    popup_styles_.erase(hwnd);
    // erase gives 1 only for a window recorded as a popup, so other windows pass silently. A popup
    // that was created but never shown is reported too.
    if (popups_.erase(hwnd)) {
        emit({{"event", "popup-destroyed"},
              {"handles_cleared", popup_handles_cleared(book_.module)}});
    }
    if (hwnd == dialog_) {
        dialog_ = 0;
    }
    if (hwnd == book_.window) {
        // Zeroed so that role does not take a later window with the same handle for the book.
        book_.window = 0;
    }
}

void Transcript::dialog_shown(HWND dialog, LPCSTR template_name)
{
    (void)template_name;
    // A message box has an event of its own; taken as the dialog, it would replace dialog_ and
    // reset after_.
    if (!win16::probe::info(dialog).is_message_box) {
        dialog_ = dialog;
        after_ = "open";
    }
}

void Transcript::picture(HWND window, int width, int height)
{
    (void)width, (void)height;
    if (window != 0 && window == viewer_) {
        viewer_bitmap_ = true;
    }
}

void Transcript::dialog_ended(HWND dialog, INT result)
{
    // dialog_ is left set here; window_destroyed zeroes it when the window goes.
    if (dialog != 0 && dialog == dialog_) {
        emit({{"event", "end"}, {"result", result}});
    }
}

// ---- what the book does ----

void Transcript::loaded(HINSTANCE result, INT usage)
{
    json j = {{"event", "load"}, {"module", kModuleName}, {"usage", usage}};
    // The key appears only when a LibMain result came in since the last load; the reset below
    // keeps it out of the next one.
    if (libmain_) {
        j["libmain"] = *libmain_;
    }
    // Values below HINSTANCE_ERROR (32) are error codes, not handles: 2 gives ok false and code 2.
    // A successful load carries no ok key.
    if (result < HINSTANCE_ERROR) {
        j["ok"] = false;
        j["code"] = result;
        j["reason"] = win16::last_load_error();
    }
    libmain_.reset();
    emit(j);
}

void Transcript::freed(INT usage)
{
    json j = {{"event", "free"}, {"module", kModuleName}, {"usage", usage}};
    if (wep_) {
        j["wep"] = *wep_;
    }
    wep_.reset();
    emit(j);
}

void Transcript::call(WORD system, std::string_view keyword, std::string_view prefix)
{
    emit({{"event", "call"},
          {"system", system},
          {"keyword", utf8(keyword)},
          {"prefix", utf8(prefix)}});
    // The next dialog state is thus marked as following the opening, not the last action of an
    // earlier call.
    after_ = "open";
}

void Transcript::returned(INT value)
{
    emit({{"event", "return"}, {"value", value}});
}

void Transcript::action(const std::string &text, bool implicit, const std::string &screen)
{
    if (screen.empty())
        emit({{"event", "action"}, {"text", text}, {"implicit", implicit}});
    else
        emit({{"event", "action"}, {"text", text}, {"implicit", implicit}, {"screen", screen}});
    // Set after the action's own line, for the dialog_state that follows to name as its cause.
    after_ = text;
}

// Reads the dialog afresh from its controls, so it shows what is on screen rather than what
// earlier events implied. dialog_shown must have set dialog_ before.
void Transcript::dialog_state()
{
    using win16::probe::info;
    win16::probe::WindowInfo d = info(dialog_);
    json j = {{"event", "dialog"}};
    if (d.dialog_template == nullptr) {
        j["template"] = nullptr;
    } else if (IS_INTRESOURCE(d.dialog_template)) {
        j["template"] = static_cast<int>(reinterpret_cast<uintptr_t>(d.dialog_template));
    } else {
        j["template"] = utf8(d.dialog_template);
    }
    j["caption"] = utf8(d.text);
    j["owner"] = role(d.owner);
    j["after"] = after_;
    auto text_of = [&](INT id) {
        HWND h = GetDlgItem(dialog_, id);
        return h ? utf8(info(h).text) : std::string();
    };
    j["topic"] = text_of(IDC_TOPIC);
    j["hits"] = text_of(IDC_HITCOUNT);
    json list = json::array();
    // Stays -1, beside an empty list, when the dialog has no list box.
    int selection = -1;
    if (HWND lb = GetDlgItem(dialog_, IDC_HITLIST)) {
        win16::probe::WindowInfo l = info(lb);
        for (const std::string &entry : l.list) {
            list.push_back(utf8(entry));
        }
        selection = l.selection;
    }
    j["list"] = list;
    j["selection"] = selection;
    auto button = [&](INT id, bool with_check) {
        HWND h = GetDlgItem(dialog_, id);
        // A button that is not there reads as disabled and, where asked, unchecked.
        win16::probe::WindowInfo b = h ? info(h) : win16::probe::WindowInfo{};
        json s = {{"enabled", h != 0 && b.enabled}};
        if (with_check) {
            s["checked"] = h != 0 && b.checked;
        }
        return s;
    };
    j["articles"] = button(IDC_ARTICLES, true);
    j["illustrations"] = button(IDC_ILLUSTRATIONS, true);
    j["glossary"] = button(IDC_GLOSSARY, false);
    // Focus on one of the dialog's own controls reads "control:" and its id; no focus reads
    // "none".
    j["focus"] = role(win16::probe::focus());
    emit(j);
}

void Transcript::error(int line, const std::string &message)
{
    emit({{"event", "error"}, {"line", line}, {"message", message}});
    // Set only after the error is written, since emit drops everything from here on, this line
    // included if the order were turned round.
    stopped_ = true;
}

}  // namespace quorvel
