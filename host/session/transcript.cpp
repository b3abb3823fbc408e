/*
 * Turns what the module and the book do into JSON events, handed to the writer as they happen. The
 * layer calls the journal methods while module code runs, and the session calls the rest around
 * its own steps. Facts that arrive early are held until the event that needs them: a LibMain or
 * WEP result waits for the load or free, and the last action waits for the next dialog state. The
 * book's window and module handle are shared with the session through a reference, so the book
 * state must outlive the transcript.
 */
#include "transcript.h"

#include "events.h"
#include "names.h"

#include <win16/loader.h>
#include <win16/probe.h>

#include <nlohmann/json.hpp>

namespace quorvel {

namespace {

using json = nlohmann::ordered_json;

bool is_module(HINSTANCE module, const char *name)
{
    // A handle with no image, or an image with no module name, matches nothing.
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
        // With no module, or a symbol that cannot be found, the answer is false: the handles count
        // as cleared only when both were read and are 0.
        auto *h = module ? static_cast<HWND *>(win16::module_symbol(module, name)) : nullptr;
        if (!h || *h != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

// The two system cursors are loaded once here because cursor() tells the shapes apart by comparing
// handles.
Transcript::Transcript(std::ostream &out, BookState &book)
    : out_(out), book_(book), arrow_(LoadCursor(0, IDC_ARROW)), wait_(LoadCursor(0, IDC_WAIT))
{
}

void Transcript::emit(const json &j)
{
    out_.write(j);
}

std::string Transcript::role(HWND hwnd) const
{
    // This test has to come first: dialog_ and book_.window are 0 when there is no such window,
    // and a null handle would otherwise be taken for one of them.
    if (hwnd == 0) {
        return "none";
    }
    if (hwnd == book_.window) {
        return "book";
    }
    if (hwnd == dialog_) {
        return "dialog";
    }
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
    // A direct child of the dialog is named by its id, so the control with id 101 gives
    // "control:101".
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
    // The test for a null caller matters because book_.module is also 0 while nothing is loaded.
    if (by && by == book_.module) {
        emit(events::open(path, mode, ok));
    } else if (by && is_module(by, kViewerModuleName)) {
        windows_.viewer_opened(path);
    }
}

void Transcript::message_box(std::string_view text, const char *caption, UINT style, HWND owner)
{
    emit(events::message_box(text, caption, style, role(owner)));
}

void Transcript::message_box_closed(INT result)
{
    if (auto event = boxes_.closed(result)) {
        emit(*event);
    }
}

void Transcript::box_shown(HWND box)
{
    if (auto event = boxes_.shown(box)) {
        emit(*event);
    }
}

void Transcript::beep(UINT type)
{
    emit({{"event", "beep"}, {"type", type}});
}

void Transcript::cursor(HCURSOR cursor)
{
    if (!book_.module || win16::calling_module() != book_.module) {
        return;  // the viewer sets its own while it shows
    }
    // Any cursor other than the two system ones is written as its handle.
    json shape = cursor == arrow_ ? json("arrow") : cursor == wait_ ? json("wait") : json(cursor);
    emit({{"event", "cursor"}, {"shape", shape}});
}

void Transcript::libmain(HINSTANCE module, INT result)
{
    if (is_quorvel(module)) {
        // Kept, not emitted: the load's outcome is known only once loaded() is called, which puts
        // this result into its event.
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
        windows_.popup_created(hwnd, info.style);
    } else if (same_name(info.class_name, kViewerClass)) {
        windows_.viewer_created(hwnd, info.owner);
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
    DWORD style = info.style;
    bool created = windows_.popup_shown(hwnd, style);
    HWND edit = 0;
    for (HWND child : win16::probe::children(hwnd)) {
        // The first child of class Edit is taken; a popup without one is still reported, with
        // p.edit left unset.
        if (same_name(win16::probe::info(child).class_name, "Edit")) {
            edit = child;
            break;
        }
    }
    events::Popup p;
    p.created = created;
    p.caption = info.text;
    p.window = info.window;
    p.style = style;
    p.owner = role(info.owner);
    p.client = info.client;
    if (edit) {
        win16::probe::WindowInfo e = win16::probe::info(edit);
        p.edit = events::Edit{e.text, e.readonly != 0, e.format_rect};
    }
    emit(events::popup(p));
}

void Transcript::window_destroyed(HWND hwnd)
{
    // The viewer and popup are dealt with before the handles below are cleared, so role() can
    // still name an owner that is the dialog or the book.
    if (auto event = windows_.viewer_destroyed(hwnd, [this](HWND w) { return role(w); })) {
        emit(*event);
    }
    if (windows_.popup_destroyed(hwnd)) {
        emit({{"event", "popup-destroyed"},
              {"handles_cleared", popup_handles_cleared(book_.module)}});
    }
    // Once this is 0 the session finds no dialog to play in, and a later window that gets the same
    // handle value is not mistaken for the old one.
    if (hwnd == dialog_) {
        dialog_ = 0;
    }
    if (hwnd == book_.window) {
        book_.window = 0;
    }
}

void Transcript::dialog_shown(HWND dialog, LPCSTR template_name)
{
    (void)template_name;
    // A message box must not replace dialog_, or the dialog beneath it would be lost to the
    // actions that follow once the box closes.
    if (!win16::probe::info(dialog).is_message_box) {
        dialog_ = dialog;
        after_ = "open";
    }
}

void Transcript::picture(HWND window, int width, int height)
{
    (void)width, (void)height;
    windows_.picture(window);
}

void Transcript::dialog_ended(HWND dialog, INT result)
{
    // Needs dialog_ still set, so it reports nothing for a dialog whose window is already
    // destroyed; clearing the handle is left to window_destroyed().
    if (dialog != 0 && dialog == dialog_) {
        emit({{"event", "end"}, {"result", result}});
    }
}

// ---- what the book does ----

void Transcript::loaded(HINSTANCE result, INT usage)
{
    json j = events::load(usage, libmain_);
    // Results below HINSTANCE_ERROR are error codes, not handles: a result of 2 adds ok false,
    // code 2 and the loader's reason.
    if (result < HINSTANCE_ERROR) {
        j["ok"] = false;
        j["code"] = result;
        j["reason"] = win16::last_load_error();
    }
    // Cleared so that a later load during which no LibMain runs does not repeat this result.
    libmain_.reset();
    emit(j);
}

void Transcript::freed(INT usage)
{
    emit(events::free(usage, wep_));
    // A free that only lowers the usage count, say from 2 to 1, runs no WEP and must not show an
    // earlier one's result.
    wep_.reset();
}

void Transcript::call(WORD system, std::string_view keyword, std::string_view prefix)
{
    emit(events::call(system, keyword, prefix));
    after_ = "open";
}

void Transcript::returned(INT value)
{
    emit({{"event", "return"}, {"value", value}});
}

void Transcript::action(const std::string &text, bool implicit, const std::string &screen)
{
    // The screen key is left out altogether when no screens are written.
    if (screen.empty())
        emit({{"event", "action"}, {"text", text}, {"implicit", implicit}});
    else
        emit({{"event", "action"}, {"text", text}, {"implicit", implicit}, {"screen", screen}});
    // The next dialog_state() gives this text as what led to the state it describes.
    after_ = text;
}

void Transcript::dialog_state()
{
    using win16::probe::info;
    // The caller makes sure that dialog_ is set and is the modal window.
    win16::probe::WindowInfo d = info(dialog_);
    events::Dialog v;
    v.template_name = d.dialog_template;
    v.caption = d.text;
    v.owner = role(d.owner);
    v.after = after_;
    auto text_of = [&](INT id) {
        HWND h = GetDlgItem(dialog_, id);
        return h ? info(h).text : std::string();
    };
    v.topic = text_of(IDC_TOPIC);
    v.hits = text_of(IDC_HITCOUNT);
    if (HWND lb = GetDlgItem(dialog_, IDC_HITLIST)) {
        win16::probe::WindowInfo l = info(lb);
        v.list = l.list;
        v.selection = l.selection;
    }
    auto button = [&](INT id) {
        HWND h = GetDlgItem(dialog_, id);
        win16::probe::WindowInfo b = h ? info(h) : win16::probe::WindowInfo{};
        // The first value tells a button that is absent from one that is there but disabled.
        return events::Button{h != 0, b.enabled != 0, b.checked != 0};
    };
    v.articles = button(IDC_ARTICLES);
    v.illustrations = button(IDC_ILLUSTRATIONS);
    v.glossary = button(IDC_GLOSSARY);
    v.focus = role(win16::probe::focus());
    emit(events::dialog(v));
}

void Transcript::error(int line, const std::string &message)
{
    // The error goes out before the writer is stopped, so that the transcript carries the reason
    // for its end.
    emit({{"event", "error"}, {"line", line}, {"message", message}});
    out_.stop();
}

}  // namespace quorvel
