// The book's side of a scripted session.  The book loads QUORVEL through the
// loader, calls DISPLAYDIALOG for each `call`, and while the module's dialog
// runs its modal loop the headless front end asks us, each time it waits,
// for the user's next action.  Everything the module does reaches us through
// the journal and becomes a transcript line at once.
#include "run.h"

#include "names.h"
#include "script.h"

#include <windows.h>
#include <win16/cp1252.h>
#include <win16/dos.h>
#include <win16/faults.h>
#include <win16/headless.h>
#include <win16/journal.h>
#include <win16/loader.h>
#include <win16/probe.h>

#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <map>
#include <set>
#include <vector>
#include <sstream>

namespace quorvel {

namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

// When a call's actions are used up the user closes its dialog: Escape, as
// often as this.  Escape does not reach the dialog while the glossary popup
// has the focus (its text control takes the key), so the user closes the
// popup first; a dialog that Escape cannot close gets Close from its system
// menu.
constexpr int kMaxImplicitEscapes = 3;

typedef INT(FAR PASCAL *DisplayDialogProc)(HWND, WORD, LPSTR, LPSTR);

LRESULT CALLBACK book_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

bool same_class(const std::string &a, const char *b)
{
    if (a.size() != std::char_traits<char>::length(b)) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

std::string utf8(std::string_view ansi)
{
    return win16::cp1252::to_utf8(ansi);
}

// The top-level window that shows at a screen point: the first visible one,
// from the front, whose frame holds the point.
HWND top_level_at(POINT p)
{
    std::vector<HWND> windows = win16::probe::top_level();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        win16::probe::WindowInfo info = win16::probe::info(*it);
        const RECT &r = info.window;
        if (info.visible && p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) {
            return *it;
        }
    }
    return 0;
}

// Where the user clicks to hit `r` (screen coordinates) of a window of
// `dialog`: its centre, or, when a window in front covers the centre (the
// glossary popup lies over the dialog's lower buttons), the uncovered point
// of it nearest the centre.  Fully covered, the centre: the cover takes it.
POINT click_point(HWND dialog, const RECT &r)
{
    static const int kEighths[] = {4, 3, 5, 2, 6, 1, 7};
    POINT centre{static_cast<INT>((r.left + r.right) / 2),
                 static_cast<INT>((r.top + r.bottom) / 2)};
    POINT best = centre;
    long best_distance = -1;
    for (int fx : kEighths) {
        for (int fy : kEighths) {
            POINT p{static_cast<INT>(r.left + (r.right - r.left) * fx / 8),
                    static_cast<INT>(r.top + (r.bottom - r.top) * fy / 8)};
            long dx = p.x - centre.x, dy = p.y - centre.y;
            long distance = dx * dx + dy * dy;
            if (top_level_at(p) == dialog && (best_distance < 0 || distance < best_distance)) {
                best = p;
                best_distance = distance;
            }
        }
    }
    return best;
}

json rect_json(const RECT &r)
{
    return json::array({r.left, r.top, r.right, r.bottom});
}

class Session : public win16::Journal {
public:
    Session(std::ostream &out, fs::path script) : out_(out), script_(std::move(script)) {}

    int run(std::vector<Command> commands);

    // The journal.
    void file_open(std::string_view path, std::string_view mode, bool ok) override
    {
        emit({{"event", "open"}, {"path", utf8(path)}, {"mode", mode}, {"ok", ok}});
    }
    void message_box(std::string_view text, const char *caption, UINT style, HWND owner) override;
    void beep(UINT type) override { emit({{"event", "beep"}, {"type", type}}); }
    void cursor(HCURSOR cursor) override;
    void libmain(HINSTANCE module, INT result) override
    {
        if (is_quorvel(module)) {
            libmain_ = result;
        }
    }
    void wep(HINSTANCE module, INT result) override
    {
        if (is_quorvel(module)) {
            wep_ = result;
        }
    }
    void window_created(HWND hwnd) override
    {
        if (win16::probe::exists(hwnd) &&
            same_class(win16::probe::info(hwnd).class_name, kPopupClass)) {
            popups_.insert(hwnd);
            popup_styles_[hwnd] = win16::probe::info(hwnd).style;
        }
    }
    void window_shown(HWND hwnd, INT cmd) override;
    void window_destroyed(HWND hwnd) override;
    void dialog_shown(HWND dialog, LPCSTR template_name) override;
    void viewer(std::string_view path, HWND owner, bool bitmap) override
    {
        emit({{"event", "viewer"},
              {"path", utf8(path)},
              {"owner", role(owner)},
              {"bitmap", bitmap}});
    }
    void dialog_ended(HWND dialog, INT result) override
    {
        if (dialog != 0 && dialog == dialog_) {
            emit({{"event", "end"}, {"result", result}});
        }
    }

private:
    void emit(const json &j)
    {
        if (stopped_) {
            return;
        }
        // A script's own text may be malformed UTF-8 (an unknown command is
        // quoted in its error): such bytes are written as U+FFFD.
        out_ << j.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
        out_.flush();
        lost_ = lost_ || !out_;
    }
    void script_error(int line, const std::string &message);
    std::string role(HWND hwnd) const;
    bool is_quorvel(HINSTANCE module) const;
    HWND popup() const;

    int setup(const Command &c);
    bool make_book();
    bool load(std::optional<WORD> heap);
    int call(const Command &c);
    void idle(win16::HeadlessFrontEnd &fe);
    void close_dialog(win16::HeadlessFrontEnd &fe);
    void system_close(HWND hwnd, win16::HeadlessFrontEnd &fe);
    json dialog_event() const;
    std::string play(const Command &c, win16::HeadlessFrontEnd &fe);

    std::ostream &out_;
    fs::path script_;
    std::vector<Command> commands_;
    size_t next_ = 0;       // the next command to run or to play
    bool stopped_ = false;  // a script error: nothing more runs or is written
    bool lost_ = false;     // a transcript line could not be written
    HWND book_ = 0;
    HINSTANCE module_ = 0;  // QUORVEL while the book holds it
    HCURSOR arrow_ = 0, wait_ = 0;
    std::optional<INT> libmain_, wep_;
    HWND dialog_ = 0;              // the hit list dialog while it exists
    std::string after_;            // the action the next dialog event follows
    int implicit_escapes_ = 0;     // of this call
    bool menu_closed_ = false;     // this call's dialog got Close from its system menu
    bool gave_up_ = false;         // a dialog would not close: the session ends
    std::set<HWND> popups_;        // glossary popups that exist
    std::set<HWND> shown_popups_;  // popups shown since their creation
    // The style each popup was created with: the transcript reports it, not
    // the style of the moment, which has gained WS_VISIBLE by the time it shows.
    std::map<HWND, DWORD> popup_styles_;
};

void Session::script_error(int line, const std::string &message)
{
    emit({{"event", "error"}, {"line", line}, {"message", message}});
    std::cerr << "quorvel: " << script_.string() << ":" << line << ": " << message << "\n";
    stopped_ = true;
}

bool Session::is_quorvel(HINSTANCE module) const
{
    const win16::ModuleImage *image = win16::module_image(module);
    return image && image->module_name && same_class(image->module_name, kModuleName);
}

HWND Session::popup() const
{
    if (!module_) {
        return 0;
    }
    auto *h = static_cast<HWND *>(win16::module_symbol(module_, "ghGlsWnd"));
    return h && *h && win16::probe::exists(*h) ? *h : 0;
}

std::string Session::role(HWND hwnd) const
{
    if (hwnd == 0) {
        return "none";
    }
    if (hwnd == book_) {
        return "book";
    }
    if (hwnd == dialog_) {
        return "dialog";
    }
    if (!win16::probe::exists(hwnd)) {
        return "window";
    }
    win16::probe::WindowInfo info = win16::probe::info(hwnd);
    if (same_class(info.class_name, kPopupClass)) {
        return "popup";
    }
    if (same_class(info.class_name, kViewerClass)) {
        return "viewer";
    }
    if (info.parent != 0 && info.parent == dialog_) {
        return "control:" + std::to_string(info.id);
    }
    if (info.parent != 0 && win16::probe::exists(info.parent) &&
        same_class(win16::probe::info(info.parent).class_name, kPopupClass)) {
        return "edit";
    }
    return "window";
}

void Session::message_box(std::string_view text, const char *caption, UINT style, HWND owner)
{
    const char *icon = "none";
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
    j["caption"] = caption ? json(utf8(caption)) : json(nullptr);
    j["icon"] = icon;
    j["owner"] = role(owner);
    emit(j);
}

void Session::cursor(HCURSOR cursor)
{
    json shape = cursor == arrow_ ? json("arrow") : cursor == wait_ ? json("wait") : json(cursor);
    emit({{"event", "cursor"}, {"shape", shape}});
}

void Session::window_shown(HWND hwnd, INT cmd)
{
    (void)cmd;
    if (!win16::probe::exists(hwnd)) {
        return;
    }
    win16::probe::WindowInfo info = win16::probe::info(hwnd);
    if (!same_class(info.class_name, kPopupClass)) {
        return;
    }
    popups_.insert(hwnd);
    bool created = shown_popups_.insert(hwnd).second;
    HWND edit = 0;
    for (HWND child : win16::probe::children(hwnd)) {
        if (same_class(win16::probe::info(child).class_name, "Edit")) {
            edit = child;
            break;
        }
    }
    auto created_style = popup_styles_.find(hwnd);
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
        j["text"] = nullptr;
        j["readonly"] = nullptr;
        j["format_rect"] = nullptr;
    }
    emit(j);
}

void Session::window_destroyed(HWND hwnd)
{
    shown_popups_.erase(hwnd);
    popup_styles_.erase(hwnd);
    if (popups_.erase(hwnd)) {
        bool cleared = true;
        for (const char *name : {"ghGlsWnd", "ghGlsChldWnd"}) {
            auto *h = module_ ? static_cast<HWND *>(win16::module_symbol(module_, name)) : nullptr;
            cleared = cleared && h && *h == 0;
        }
        emit({{"event", "popup-destroyed"}, {"handles_cleared", cleared}});
    }
    if (hwnd == dialog_) {
        dialog_ = 0;
    }
    if (hwnd == book_) {
        book_ = 0;
    }
}

void Session::dialog_shown(HWND dialog, LPCSTR template_name)
{
    (void)template_name;
    if (!win16::probe::info(dialog).is_message_box) {
        dialog_ = dialog;
        after_ = "open";
    }
}

json Session::dialog_event() const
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
    j["focus"] = role(win16::probe::focus());
    return j;
}

// Hands the action to the front end as the user's mouse or keyboard would
// do it.  Returns the reason when the action cannot be played.
std::string Session::play(const Command &c, win16::HeadlessFrontEnd &fe)
{
    switch (c.kind) {
    case Command::Select:
    case Command::DblClick: {
        HWND list = GetDlgItem(dialog_, IDC_HITLIST);
        if (!list) {
            return "the dialog has no list";
        }
        LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
        if (c.number >= count) {
            return "the list has no entry " + std::to_string(c.number) + " (it holds " +
                   std::to_string(count) + ")";
        }
        RECT item{}, client{};
        GetClientRect(list, &client);
        SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(c.number),
                    reinterpret_cast<LPARAM>(&item));
        if (item.top < 0 || item.bottom > client.bottom) {
            SendMessage(list, LB_SETTOPINDEX, static_cast<WPARAM>(c.number), 0);
            SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(c.number),
                        reinterpret_cast<LPARAM>(&item));
        }
        POINT corner{static_cast<INT>(item.left), static_cast<INT>(item.top)};
        ClientToScreen(list, &corner);
        RECT screen{corner.x, corner.y, static_cast<INT>(corner.x + item.right - item.left),
                    static_cast<INT>(corner.y + item.bottom - item.top)};
        POINT p = click_point(dialog_, screen);
        if (c.kind == Command::Select) {
            fe.click(p.x, p.y);
        } else {
            fe.double_click(p.x, p.y);
        }
        return "";
    }
    case Command::Click: {
        HWND control = GetDlgItem(dialog_, static_cast<INT>(c.number));
        if (!control) {
            return "the dialog has no control " + std::to_string(c.number);
        }
        // A disabled control takes the click as Windows has it: not at all.
        RECT r{};
        GetWindowRect(control, &r);
        POINT p = click_point(dialog_, r);
        fe.click(p.x, p.y);
        return "";
    }
    case Command::Key: {
        if (const KeyName *k = find_named(kKeyNames, c.name)) {
            fe.key(k->vk, k->shift);
        } else {
            fe.type(c.name[0]);
        }
        return "";
    }
    case Command::PopupClick:
    case Command::PopupClose: {
        HWND p = popup();
        if (!p) {
            return "no glossary popup is open";
        }
        if (c.kind == Command::PopupClick) {
            RECT client = win16::probe::info(p).client;
            fe.click((client.left + client.right) / 2, (client.top + client.bottom) / 2);
        } else {
            system_close(p, fe);
        }
        return "";
    }
    default:
        return "not a user action";
    }
}

// The front end waits for input.  A message box gets its OK; the dialog
// gets the next action of its call, or Escape when they are used up.
// Adding nothing lets the front end give Quit, which unwinds every loop.
void Session::idle(win16::HeadlessFrontEnd &fe)
{
    if (stopped_) {
        return;
    }
    HWND modal = win16::probe::modal();
    if (modal && win16::probe::info(modal).is_message_box) {
        fe.key(VK_RETURN);
        return;
    }
    if (!dialog_ || modal != dialog_) {
        return;
    }
    emit(dialog_event());
    if (next_ < commands_.size() && commands_[next_].kind == Command::Bad) {
        const Command &bad = commands_[next_++];
        script_error(bad.line, bad.error);
        return;
    }
    if (next_ < commands_.size() && commands_[next_].is_action()) {
        const Command &c = commands_[next_++];
        emit({{"event", "action"}, {"text", c.text}, {"implicit", false}});
        after_ = c.text;
        std::string error = play(c, fe);
        if (!error.empty()) {
            script_error(c.line, error);
        }
        return;
    }
    close_dialog(fe);
}

void Session::close_dialog(win16::HeadlessFrontEnd &fe)
{
    auto implicit = [&](const char *text) {
        emit({{"event", "action"}, {"text", text}, {"implicit", true}});
        after_ = text;
    };
    std::string focus = role(win16::probe::focus());
    bool popup_focused = (focus == "popup" || focus == "edit") && popup() != 0;
    if (implicit_escapes_ == 0 || (!popup_focused && implicit_escapes_ < kMaxImplicitEscapes)) {
        ++implicit_escapes_;
        implicit("key escape");
        fe.key(VK_ESCAPE);
    } else if (popup_focused) {
        implicit("popup close");
        system_close(popup(), fe);
    } else if (!menu_closed_) {
        menu_closed_ = true;
        implicit("dialog close");
        system_close(dialog_, fe);
    } else {
        // Nothing pushed: the front end gives Quit, which ends every loop;
        // the session cannot go on after that.
        implicit("quit");
        gave_up_ = true;
    }
}

// Close from a window's system menu: the command arrives as a posted
// message; the mouse's move keeps the modal loop going until it is read.
void Session::system_close(HWND hwnd, win16::HeadlessFrontEnd &fe)
{
    RECT r = win16::probe::info(hwnd).window;
    PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    win16::InputEvent move;
    move.kind = win16::InputEvent::MouseMove;
    move.x = r.left;
    move.y = r.top;
    fe.push(move);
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
        book_ = CreateWindow(kBookClass, "Quorvel", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, 0, 0, 0,
                             nullptr);
    }
    if (!book_) {
        std::cerr << "quorvel: the book's window cannot be created\n";
        return false;
    }
    ShowWindow(book_, SW_SHOW);
    return true;
}

bool Session::load(std::optional<WORD> heap)
{
    libmain_.reset();
    HINSTANCE h = heap ? win16::load_module(kModuleName, *heap) : LoadLibrary(kModuleName);
    bool ok = h >= HINSTANCE_ERROR;
    if (ok) {
        module_ = h;
    }
    json j = {{"event", "load"}, {"module", kModuleName}};
    j["usage"] = module_ ? GetModuleUsage(module_) : 0;
    if (libmain_) {
        j["libmain"] = *libmain_;
    }
    if (!ok) {
        j["ok"] = false;
        j["code"] = h;
        j["reason"] = win16::last_load_error();
    }
    emit(j);
    return ok;
}

int Session::call(const Command &c)
{
    if (!module_ && !load(std::nullopt)) {
        std::cerr << "quorvel: " << script_.string() << ":" << c.line
                  << ": the module cannot be loaded: " << win16::last_load_error() << "\n";
        return 1;
    }
    // Through void (*)(): GetProcAddress gives the platform's generic type.
    auto display = reinterpret_cast<DisplayDialogProc>(
        reinterpret_cast<void (*)()>(GetProcAddress(module_, "DISPLAYDIALOG")));
    if (!display) {
        std::cerr << "quorvel: the module has no DISPLAYDIALOG\n";
        return 1;
    }
    emit({{"event", "call"},
          {"system", static_cast<WORD>(c.number)},
          {"keyword", utf8(c.keyword)},
          {"prefix", utf8(c.prefix)}});
    SetFocus(book_);
    implicit_escapes_ = 0;
    menu_closed_ = false;
    after_ = "open";
    std::string keyword = c.keyword, prefix = c.prefix;  // the module may write them
    INT value = display(book_, static_cast<WORD>(c.number), keyword.data(), prefix.data());
    if (stopped_) {
        return 2;
    }
    emit({{"event", "return"}, {"value", value}});
    if (gave_up_) {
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
    case Command::Free: {
        if (!module_) {
            script_error(c.line, "the module is not loaded");
            return 2;
        }
        wep_.reset();
        FreeLibrary(module_);
        INT usage = GetModuleUsage(module_);
        json j = {{"event", "free"}, {"module", kModuleName}, {"usage", usage}};
        if (wep_) {
            j["wep"] = *wep_;
        }
        if (usage == 0) {
            module_ = 0;
        }
        emit(j);
        return 0;
    }
    case Command::FailAlloc:
        win16::faults::fail_next_alloc();
        return 0;
    case Command::FailFree:
        win16::faults::fail_next_free();
        return 0;
    case Command::FailOpen:
        win16::faults::fail_open(c.path);
        return 0;
    case Command::FailRead:
        win16::faults::fail_read(c.path, static_cast<int>(c.number));
        return 0;
    case Command::FailRewind:
        win16::faults::fail_next_rewind();
        return 0;
    case Command::FailClass:
        win16::faults::fail_next_window(c.name);
        return 0;
    case Command::FailRegister:
        win16::faults::fail_next_register();
        return 0;
    case Command::EditLimit:
        win16::faults::set_edit_limit(c.number);
        return 0;
    case Command::Heal:
        win16::faults::heal();
        return 0;
    case Command::Call:
        return call(c);
    default:
        return 0;
    }
}

int Session::run(std::vector<Command> commands)
{
    commands_ = std::move(commands);
    arrow_ = LoadCursor(0, IDC_ARROW);
    wait_ = LoadCursor(0, IDC_WAIT);
    win16::HeadlessFrontEnd fe;
    fe.on_idle([this](win16::HeadlessFrontEnd &f) { idle(f); });
    win16::set_front_end(&fe);
    win16::set_journal(this);
    // The book's window is made before the script runs: the script's faults
    // are meant for the module, and the book's own class must not take them.
    int status = make_book() ? 0 : 1;
    while (status == 0 && next_ < commands_.size()) {
        const Command &c = commands_[next_++];
        if (c.kind == Command::Bad) {
            script_error(c.line, c.error);
        } else if (c.is_action()) {
            script_error(c.line, "no dialog is open for \"" + c.text + "\"");
        } else {
            status = setup(c);
        }
        if (stopped_) {
            status = 2;
        }
    }
    // The book closes: its module goes, silently.
    win16::set_journal(nullptr);
    while (module_ && GetModuleUsage(module_) > 0) {
        FreeLibrary(module_);
    }
    if (book_) {
        DestroyWindow(book_);
    }
    win16::set_front_end(nullptr);
    win16::faults::heal();
    win16::dos::unmount_all();
    if (lost_) {
        std::cerr << "quorvel: the transcript could not be written in full\n";
        return status == 0 ? 1 : status;
    }
    return status;
}

}  // namespace

int run_script(const fs::path &script, std::ostream &transcript, const fs::path &module_dir)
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
    win16::set_module_path({module_dir});
    Session session(transcript, fs::absolute(script));
    return session.run(parse_script(text.str()));
}

}  // namespace quorvel
