/*
 * Builds the JSON object of an event from plain values, and writes finished objects as lines. The
 * builders keep no state and can be called in any order. `Followed` and `BoxRecord` remember
 * window handles between notifications and decide whether an event is due, giving `nullopt` when
 * none is. `read_box` asks live windows, so it has to run while the box still exists; its result
 * then goes through `box`. Captions, paths and keywords pass through `utf8`, while roles and modes
 * go in as they stand.
 */
#include "events.h"

#include "names.h"

#include <win16/cp1252.h>

#include <cstdint>
#include <cstdio>

namespace quorvel::events {

namespace {

std::string utf8(std::string_view ansi)
{
    return win16::cp1252::to_utf8(ansi);
}

json rect(const RECT &r)
{
    return json::array({r.left, r.top, r.right, r.bottom});
}

}  // namespace

void Writer::write(const json &event)
{
    if (stopped_) {
        return;
    }
    // Indent -1 keeps the object on one line, and line breaks inside strings come out escaped, so
    // a line holds one whole event. With the `replace` handler malformed UTF-8 does not throw.
    out_ << event.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
    out_.flush();
    // Tested after the flush, so that a failure to pass on buffered text counts too. Once set, the
    // flag stays set.
    lost_ = lost_ || !out_;
}

json load(INT usage, std::optional<INT> libmain)
{
    json j = {{"event", "load"}, {"module", kModuleName}, {"usage", usage}};
    // Without a value the key is left out, not written as null.
    if (libmain) {
        j["libmain"] = *libmain;
    }
    return j;
}

json free(INT usage, std::optional<INT> wep)
{
    json j = {{"event", "free"}, {"module", kModuleName}, {"usage", usage}};
    if (wep) {
        j["wep"] = *wep;
    }
    return j;
}

json call(WORD system, std::string_view keyword, std::string_view prefix)
{
    return {{"event", "call"},
            {"system", system},
            {"keyword", utf8(keyword)},
            {"prefix", utf8(prefix)}};
}

json open(std::string_view path, std::string_view mode, bool ok)
{
    return {{"event", "open"}, {"path", utf8(path)}, {"mode", mode}, {"ok", ok}};
}

json message_box(std::string_view text, const char *caption, UINT style, const std::string &owner)
{
    const char *icon = "none";
    // The icon is a field of several bits, not a set of flags, so it is masked and compared whole:
    // style 0x34 gives 0x30, "exclamation".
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
    // A null caption stays null in the event, so it can be told from an empty one.
    j["caption"] = caption ? json(utf8(caption)) : json(nullptr);
    j["icon"] = icon;
    j["owner"] = owner;
    return j;
}

json viewer(std::string_view path, const std::string &owner, bool bitmap)
{
    return {{"event", "viewer"}, {"path", utf8(path)}, {"owner", owner}, {"bitmap", bitmap}};
}

namespace {

std::string text_of(HWND hwnd)
{
    // Longer texts are cut to 1023 characters.
    char buf[1024] = "";
    GetWindowText(hwnd, buf, sizeof(buf));
    return buf;
}

bool of_class(HWND hwnd, const char *name)
{
    char buf[64] = "";
    GetClassName(hwnd, buf, sizeof(buf));
    return lstrcmpi(buf, name) == 0;
}

}  // namespace

Box read_box(HWND box)
{
    Box b;
    b.caption = text_of(box);
    HWND focus = GetFocus();
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        // Hidden controls count neither as text nor as buttons.
        if (!IsWindowVisible(c)) {
            continue;
        }
        const std::string text = text_of(c);
        if (of_class(c, "Button")) {
            b.buttons.push_back(text);
            if (c == focus) {
                b.focus = text;
            }
        } else if (of_class(c, "Static") && !text.empty()) {
            // The line break goes between texts only: "Disk full" and "Retry?" give "Disk
            // full\nRetry?". A static control without text adds no blank line.
            b.text += (b.text.empty() ? "" : "\n") + text;
        }
    }
    return b;
}

json box(const Box &b)
{
    json buttons = json::array();
    for (const std::string &label : b.buttons) {
        buttons.push_back(utf8(label));
    }
    return {{"event", "box"},
            {"caption", utf8(b.caption)},
            {"text", utf8(b.text)},
            {"buttons", buttons},
            {"focus", utf8(b.focus)}};
}

json box_closed(INT result)
{
    return {{"event", "box-closed"}, {"result", result}};
}

json answer(const std::string &key)
{
    return {{"event", "answer"}, {"key", utf8(key)}};
}

void Followed::popup_created(HWND popup, DWORD style)
{
    popups_.insert(popup);
    popup_styles_[popup] = style;
}

// A popup whose creation was not seen is entered here, and `style` then keeps the caller's value.
// The result is true until the handle is in `shown_popups_`, and true again after
// `popup_destroyed` has removed it.
bool Followed::popup_shown(HWND popup, DWORD &style)
{
    popups_.insert(popup);
    if (auto made = popup_styles_.find(popup); made != popup_styles_.end()) {
        style = made->second;
    }
    return shown_popups_.insert(popup).second;
}

void Followed::viewer_created(HWND viewer, HWND owner)
{
    viewer_ = viewer;
    viewer_owner_ = owner;
    // The path is left alone here, as `viewer_opened` sets it separately and it is cleared when
    // the window goes.
    viewer_bitmap_ = false;
}

void Followed::picture(HWND window)
{
    // `viewer_` is 0 while no viewer exists, so a null window would otherwise match.
    if (window != 0 && window == viewer_) {
        viewer_bitmap_ = true;
    }
}

std::optional<json> Followed::viewer_destroyed(HWND hwnd,
                                               const std::function<std::string(HWND)> &role)
{
    if (hwnd == 0 || hwnd != viewer_) {
        return std::nullopt;
    }
    // Cleared first, so a second notice for the same handle gives no event. The owner's role is
    // looked up now, not when the viewer was made.
    viewer_ = 0;
    json event = viewer(viewer_path_, role(viewer_owner_), viewer_bitmap_);
    viewer_path_.clear();
    return event;
}

bool Followed::popup_destroyed(HWND hwnd)
{
    // All three records go, since the system may give the same handle to a later window.
    shown_popups_.erase(hwnd);
    popup_styles_.erase(hwnd);
    return popups_.erase(hwnd) > 0;
}

std::optional<json> BoxRecord::shown(HWND box)
{
    // `last_` is not set while recording is off, so a box already showing when recording starts is
    // still reported at the next call.
    if (!on_ || box == last_) {
        return std::nullopt;
    }
    last_ = box;
    return events::box(read_box(box));
}

std::optional<json> BoxRecord::closed(INT result)
{
    // Forgotten even while recording is off, so a new box that gets the same handle is not taken
    // for the old one.
    last_ = 0;
    if (!on_) {
        return std::nullopt;
    }
    return box_closed(result);
}

json popup(const Popup &p)
{
    char style[16];
    std::snprintf(style, sizeof(style), "0x%08lX", static_cast<unsigned long>(p.style));
    json j = {
        {"event", "popup"},
        {"created", p.created},
        {"caption", utf8(p.caption)},
        {"x", p.window.left},
        {"y", p.window.top},
        {"width", p.window.right - p.window.left},
        {"height", p.window.bottom - p.window.top},
        {"style", style},
        {"owner", p.owner},
        {"client", json::array({p.client.right - p.client.left, p.client.bottom - p.client.top})}};
    if (p.edit) {
        j["text"] = utf8(p.edit->text);
        j["readonly"] = p.edit->readonly;
        j["format_rect"] = rect(p.edit->format);
    } else {
        // The three keys stay, as null, when the popup has no text control.
        j["text"] = nullptr;
        j["readonly"] = nullptr;
        j["format_rect"] = nullptr;
    }
    return j;
}

json dialog(const Dialog &d)
{
    json j = {{"event", "dialog"}};
    // Null is tested first because IS_INTRESOURCE holds for it as well. An integer resource such
    // as MAKEINTRESOURCE(100) is written as the number 100; anything else is a string pointer.
    if (d.template_name == nullptr) {
        j["template"] = nullptr;
    } else if (IS_INTRESOURCE(d.template_name)) {
        j["template"] = static_cast<int>(reinterpret_cast<uintptr_t>(d.template_name));
    } else {
        j["template"] = utf8(d.template_name);
    }
    j["caption"] = utf8(d.caption);
    j["owner"] = d.owner;
    j["after"] = d.after;
    j["topic"] = utf8(d.topic);
    j["hits"] = utf8(d.hits);
    json list = json::array();
    for (const std::string &entry : d.list) {
        list.push_back(utf8(entry));
    }
    j["list"] = list;
    j["selection"] = d.selection;
    // A button that does not exist reads as disabled and unchecked, whatever its other fields say.
    auto button = [](const Button &b, bool with_check) {
        json s = {{"enabled", b.exists && b.enabled}};
        if (with_check) {
            s["checked"] = b.exists && b.checked;
        }
        return s;
    };
    j["articles"] = button(d.articles, true);
    j["illustrations"] = button(d.illustrations, true);
    j["glossary"] = button(d.glossary, false);
    j["focus"] = d.focus;
    return j;
}

}  // namespace quorvel::events
