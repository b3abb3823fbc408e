#include "lookup.h"

#include "automation.h"
#include "keywords.h"
#include "names.h"
#include "script.h"
#include "systems.h"
#include "index_format.h"
#include "title_index.h"
#include "visible.h"

#include <windows.h>
#include <win16/cp1252.h>
#include <win16/dos.h>
#include <win16/headless.h>
#include <win16/journal.h>
#include <win16/loader.h>
#include <win16/probe.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <deque>
#include <functional>
#include <iostream>
#include <set>

namespace quorvel {

namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;
using win16::cp1252::to_utf8;

constexpr char kDrive = 'E';
constexpr char kIndexPath[] = "E:\\INDEX\\";

// What the layer tells while the module runs: the hit list dialog, the
// glossary popup's text, the files the viewer opens and the message boxes.
class Observer : public win16::Journal {
public:
    HWND dialog = 0;                         // the hit list dialog while it exists
    std::optional<std::string> popup_text;   // the last glossary popup shown
    std::optional<std::string> viewer_path;  // the last file the viewer opened
    std::vector<std::string> boxes;          // every message box's text

    void file_open(std::string_view path, std::string_view, bool) override
    {
        const win16::ModuleImage *image = win16::module_image(win16::calling_module());
        if (image && image->module_name && same_name(image->module_name, kViewerModuleName))
            viewer_path = std::string(path);
    }
    void message_box(std::string_view text, const char *, UINT, HWND) override
    {
        boxes.emplace_back(text);
    }
    void dialog_shown(HWND d, LPCSTR) override
    {
        if (!win16::probe::info(d).is_message_box)
            dialog = d;
    }
    void window_destroyed(HWND hwnd) override
    {
        if (hwnd == dialog)
            dialog = 0;
    }
    void window_shown(HWND hwnd, INT) override
    {
        if (!win16::probe::exists(hwnd) ||
            !same_name(win16::probe::info(hwnd).class_name, kPopupClass))
            return;
        for (HWND child : win16::probe::children(hwnd)) {
            win16::probe::WindowInfo edit = win16::probe::info(child);
            if (same_name(edit.class_name, "Edit")) {
                popup_text = edit.text;
                return;
            }
        }
    }
};

LRESULT CALLBACK book_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The dialog as it shows now: its list and its buttons.
struct Shown {
    std::vector<std::string> list;
    bool articles = false;  // the Articles button is checked: the list holds articles
    bool illustrations = false, illustrations_checked = false, glossary = false;
};

Shown shown(HWND dialog)
{
    using win16::probe::info;
    Shown s;
    if (HWND list = GetDlgItem(dialog, IDC_HITLIST))
        s.list = info(list).list;
    auto button = [dialog](INT id) {
        HWND h = GetDlgItem(dialog, id);
        return h ? info(h) : win16::probe::WindowInfo{};
    };
    s.articles = button(IDC_ARTICLES).checked;
    s.illustrations = button(IDC_ILLUSTRATIONS).enabled;
    s.illustrations_checked = button(IDC_ILLUSTRATIONS).checked;
    s.glossary = button(IDC_GLOSSARY).enabled;
    return s;
}

// The book's side: a window of its own, the module loaded once, and calls
// of DISPLAYDIALOG whose dialogs get the steps that the lookup plans.  A
// step either reads the dialog or gives the front end a user action.
class Book {
public:
    using Step = std::function<void(HWND dialog)>;

    Book() : hands_(fe_) {}
    ~Book();
    // The module loaded and the book's window made; the reason when not.
    std::string open(const fs::path &module_dir);
    // One call: its dialog gets `steps`, then is closed; the value it returns.
    INT call(int system, const std::string &keyword, std::deque<Step> steps);
    // A step more for the dialog of the call under way.
    void then(Step step) { steps_.push_back(std::move(step)); }

    Automation &hands() { return hands_; }
    Observer &seen() { return seen_; }
    // Called before each step and after the call: the viewer's last file.
    std::function<void()> between;

private:
    void idle();

    win16::HeadlessFrontEnd fe_;
    Automation hands_;
    Observer seen_;
    HWND window_ = 0;
    HINSTANCE module_ = 0;
    DisplayDialogProc display_ = nullptr;
    std::deque<Step> steps_;
};

std::string Book::open(const fs::path &module_dir)
{
    win16::set_module_path({module_dir});
    fe_.on_idle([this](win16::HeadlessFrontEnd &) { idle(); });
    win16::set_front_end(&fe_);
    win16::set_journal(&seen_);
    WNDCLASS wc{};
    wc.lpfnWndProc = book_proc;
    wc.lpszClassName = kBookClass;
    // Registered once a process: a later lookup finds the class there.
    RegisterClass(&wc);
    window_ =
        CreateWindow(kBookClass, "Quorvel", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, 0, 0, 0, nullptr);
    if (!window_)
        return "the book's window cannot be created";
    ShowWindow(window_, SW_SHOW);
    HINSTANCE h = LoadLibrary(kModuleName);
    if (h < HINSTANCE_ERROR)
        return std::string("the module ") + kModuleName + " cannot be loaded from " +
               module_dir.string() + ": " + win16::last_load_error();
    module_ = h;
    // Through void (*)(): GetProcAddress gives the platform's generic type.
    display_ = reinterpret_cast<DisplayDialogProc>(
        reinterpret_cast<void (*)()>(GetProcAddress(module_, kDisplayDialog)));
    if (!display_)
        return std::string("the module ") + kModuleName + " has no " + kDisplayDialog;
    return "";
}

Book::~Book()
{
    win16::set_journal(nullptr);
    while (module_ && GetModuleUsage(module_) > 0)
        FreeLibrary(module_);
    if (window_)
        DestroyWindow(window_);
    win16::set_front_end(nullptr);
}

// The front end waits for input: a picture is looked at and closed, a
// message box gets its OK, the dialog its next steps until one of them
// gives input, and when they are used up the steps that close it.
void Book::idle()
{
    if (hands_.close_viewer() || hands_.answer_message_box())
        return;
    HWND dialog = seen_.dialog;
    if (!dialog || win16::probe::modal() != dialog)
        return;
    if (between)
        between();
    while (!steps_.empty() && fe_.empty()) {
        Step step = std::move(steps_.front());
        steps_.pop_front();
        step(dialog);
    }
    if (fe_.empty())
        hands_.close_dialog(dialog);
}

INT Book::call(int system, const std::string &keyword, std::deque<Step> steps)
{
    steps_ = std::move(steps);
    SetFocus(window_);
    hands_.new_call();
    std::string word = keyword, prefix = kIndexPath;  // the module may write them
    word.resize(KWORDSIZE);
    INT value = display_(window_, static_cast<WORD>(system), word.data(), prefix.data());
    if (between)
        between();
    steps_.clear();
    return value;
}

// A click on one of the dialog's controls, or on an entry of its list.
Book::Step click(Book &book, INT id)
{
    return [&book, id](HWND dialog) {
        Command c;
        c.kind = Command::Click;
        c.number = id;
        book.hands().play(dialog, c);
    };
}
Book::Step select(Book &book, size_t entry)
{
    return [&book, entry](HWND dialog) {
        Command c;
        c.kind = Command::Select;
        c.number = static_cast<long>(entry);
        book.hands().play(dialog, c);
    };
}

// Looks the keyword up in one body system: a call whose dialog shows what
// it lists, its illustrations and its glossary definition; a call that
// chooses every illustration in turn (the viewer shows each); one call for
// each article, which the module's cache answers without reading a file.
Hits look_up_in(Book &book, int system, const std::string &keyword)
{
    Hits hits;
    hits.system = system;
    book.seen().boxes.clear();
    book.seen().popup_text.reset();
    std::vector<std::string> articles, pictures;
    bool articles_first = false;

    std::deque<Book::Step> survey;
    survey.push_back([&](HWND dialog) {
        Shown open = shown(dialog);
        articles_first = open.articles;
        (open.articles ? articles : pictures) = open.list;
        // A disabled button takes no click: nothing is asked that is not there.
        if (open.articles && open.illustrations) {
            book.then(click(book, IDC_ILLUSTRATIONS));
            book.then([&](HWND d) {
                Shown now = shown(d);
                if (now.illustrations_checked)
                    pictures = now.list;
            });
        }
        if (open.glossary)
            book.then(click(book, IDC_GLOSSARY));
    });
    book.call(system, keyword, std::move(survey));
    hits.glossary = book.seen().popup_text;
    // The disc ends a definition with a line end, which is no part of its text.
    while (hits.glossary && !hits.glossary->empty() &&
           (hits.glossary->back() == '\n' || hits.glossary->back() == '\r'))
        hits.glossary->pop_back();

    if (!pictures.empty()) {
        std::deque<Book::Step> choose;
        if (articles_first)
            choose.push_back(click(book, IDC_ILLUSTRATIONS));
        long chosen = -1;  // the illustration whose OK was pressed last
        book.between = [&] {
            if (chosen >= 0 && book.seen().viewer_path && chosen < long(pictures.size()))
                hits.illustrations.push_back(
                    {pictures[size_t(chosen)], *book.seen().viewer_path, {}, false});
            chosen = -1;
            book.seen().viewer_path.reset();
        };
        for (size_t i = 0; i < pictures.size(); ++i) {
            choose.push_back(select(book, i));
            choose.push_back([&, i](HWND dialog) {
                chosen = long(i);
                click(book, IDOK)(dialog);
            });
        }
        book.call(system, keyword, std::move(choose));
        book.between = nullptr;
    }

    for (size_t i = 0; i < articles.size(); ++i) {
        std::deque<Book::Step> choose;
        choose.push_back(select(book, i));
        choose.push_back(click(book, IDOK));
        hits.articles.push_back({articles[i], book.call(system, keyword, std::move(choose))});
    }
    std::set<std::string> told;
    for (const std::string &box : book.seen().boxes)
        if (told.insert(box).second)
            hits.messages.push_back(box);
    return hits;
}

// Where an illustration's bitmap lies on this machine: the file the drive
// table (the title mounted as E:) finds, or, when there is none, where the
// title would hold it.
void place(Illustration &ill, const fs::path &title)
{
    auto found = win16::dos::resolve(ill.dos_path);
    ill.exists = found.has_value();
    if (found) {
        ill.path = *found;
        return;
    }
    std::string rest = ill.dos_path.size() > 3 ? ill.dos_path.substr(3) : "";
    for (char &c : rest)
        if (c == '\\')
            c = '/';
    ill.path = fs::absolute(title) / rest;
}

// Windows ANSI text of the title as the terminal may be given it.
std::string shown_text(std::string_view ansi)
{
    return visible(to_utf8(ansi));
}

std::string count(size_t n, const char *one, const char *many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

void print_table(const std::vector<Hits> &all)
{
    for (const Hits &h : all) {
        std::cout << system_title(h.system) << ": ";
        if (!h.any()) {
            std::cout << "nothing\n";
            continue;
        }
        std::cout << count(h.articles.size(), "article", "articles") << ", "
                  << count(h.illustrations.size(), "illustration", "illustrations")
                  << (h.glossary ? ", a glossary definition" : "") << "\n";
        for (const Article &a : h.articles)
            std::cout << "  page " << a.page << "\t" << shown_text(a.title) << "\n";
        for (const Illustration &i : h.illustrations)
            std::cout << "  picture\t" << shown_text(i.title) << "\t" << visible(i.path.string())
                      << (i.exists ? "" : " (missing)") << "\n";
        if (h.glossary) {
            // The definition's own lines stay lines, under its first.
            std::string text;
            const std::string &g = *h.glossary;
            for (size_t at = 0;;) {
                size_t end = g.find("\r\n", at);
                text += shown_text(std::string_view(g).substr(at, end - at));
                if (end == std::string::npos)
                    break;
                text += "\n           ";
                at = end + 2;
            }
            std::cout << "  glossary\t" << text << "\n";
        }
    }
}

void print_json(const LookupOptions &o, const std::vector<Hits> &all)
{
    json systems = json::array();
    for (const Hits &h : all) {
        json articles = json::array(), pictures = json::array(), messages = json::array();
        for (const Article &a : h.articles)
            articles.push_back({{"title", to_utf8(a.title)}, {"page", a.page}});
        for (const Illustration &i : h.illustrations)
            pictures.push_back({{"title", to_utf8(i.title)},
                                {"dos_path", to_utf8(i.dos_path)},
                                {"path", i.path.string()},
                                {"exists", i.exists}});
        for (const std::string &m : h.messages)
            messages.push_back(to_utf8(m));
        systems.push_back({{"system", h.system},
                           {"name", kSystemNames[h.system - 1]},
                           {"articles", articles},
                           {"illustrations", pictures},
                           {"glossary", h.glossary ? json(to_utf8(*h.glossary)) : json(nullptr)},
                           {"messages", messages}});
    }
    json doc = {{"keyword", o.keyword.utf8}, {"systems", systems}};
    std::cout << doc.dump(2, ' ', false, json::error_handler_t::replace) << "\n";
}

// After a miss: where the title has the keyword or what it was meant to be,
// as the book tells it, on standard error.
void hint_miss(const LookupOptions &o)
{
    const std::string lowered = index::lowered(o.keyword.ansi), loose = folded_key(o.keyword.ansi);
    std::vector<std::string> found;
    std::vector<std::vector<std::string>> keys;  // each body system's, in the title's order
    std::vector<std::string> every;
    for (int s = 1; s <= kSystemCount; ++s) {
        keys.push_back(keyword_index(o.title, {s}));
        for (const std::string &key : keys.back())
            if (key == lowered || folded_key(key) == loose)
                found.push_back("\"" + shown_text(key) + "\" in " + system_title(s));
        every.insert(every.end(), keys.back().begin(), keys.back().end());
    }
    if (!found.empty()) {
        std::string list;
        for (const std::string &f : found)
            list += (list.empty() ? "" : ", ") + f;
        std::cerr << "quorvel: the title has " << list << "\n";
        return;
    }
    // std::string orders by unsigned bytes, the title's order.
    std::sort(every.begin(), every.end());
    every.erase(std::unique(every.begin(), every.end()), every.end());
    std::string near;
    for (const std::string &key : nearest_keys(every, lowered)) {
        std::string where;
        for (int s = 1; s <= kSystemCount; ++s)
            if (std::binary_search(keys[size_t(s - 1)].begin(), keys[size_t(s - 1)].end(), key))
                where += (where.empty() ? "" : ", ") + system_title(s);
        near += (near.empty() ? "" : "; ") + ("\"" + shown_text(key) + "\" (" + where + ")");
    }
    std::cerr << "quorvel: no body system has this keyword"
              << (near.empty() ? "" : "; the nearest keys: " + near) << "\n";
}

}  // namespace

std::optional<std::vector<Hits>> look_up(const LookupOptions &options, std::string &error)
{
    std::error_code ec;
    const fs::path root = fs::canonical(options.title, ec);
    if (ec) {
        error = "no title at " + options.title.string() + " (no such folder)";
        return std::nullopt;
    }
    win16::dos::mount(kDrive, root);
    // The title's files are found without regard to case, as the runtime finds them.
    if (!win16::dos::resolve(std::string(kIndexPath) + SZ_TEXTMAPFILE)) {
        win16::dos::unmount(kDrive);
        error = "no title at " + options.title.string() + " (it has no INDEX\\mapfile)";
        return std::nullopt;
    }
    std::vector<Hits> all;
    {
        Book book;
        error = book.open(options.module_dir);
        for (size_t i = 0; error.empty() && i < options.systems.size(); ++i) {
            all.push_back(look_up_in(book, options.systems[i], options.keyword.ansi));
            // The layer's Quit has ended every loop: nothing after it is the module's answer.
            if (book.hands().gave_up())
                error =
                    "the module's dialog would not close in " + system_title(options.systems[i]);
        }
    }
    for (Hits &h : all)
        for (Illustration &ill : h.illustrations)
            place(ill, options.title);
    win16::dos::unmount(kDrive);
    if (!error.empty())
        return std::nullopt;
    return all;
}

int run_lookup(const LookupOptions &options)
{
    std::string error;
    auto all = look_up(options, error);
    if (!all) {
        std::cerr << "quorvel: " << visible(error) << "\n";
        return kBadInput;
    }
    bool found = false, incomplete = false;
    for (const Hits &h : *all) {
        found = found || h.any();
        for (const std::string &m : h.messages) {
            std::cerr << "quorvel: the module says: " << shown_text(m) << " (in "
                      << system_title(h.system) << ")\n";
            incomplete = true;
        }
    }
    // The hints read every key of every body system, which a script that
    // asks only whether the keyword is there need not wait for.
    if (!options.quiet) {
        if (options.json)
            print_json(options, *all);
        else
            print_table(*all);
        if (!found)
            hint_miss(options);
    }
    return incomplete ? kIncomplete : found ? kFound : kNotFound;
}

int run_index(const fs::path &title, const std::vector<int> &systems, const Word &prefix)
{
    // A blank at the end is what the user typed so far (as completion asks
    // it): the keys go on with a blank there.
    std::string loose = folded_key(prefix.ansi);
    const size_t last = prefix.ansi.find_last_not_of(" \t");
    if (!loose.empty() && last != std::string::npos)
        loose += prefix.ansi.substr(last + 1);
    // A link file that is there but cannot be read (a folder, a FIFO, a
    // file larger than any title's) makes the list incomplete: no list.
    std::vector<UnreadFile> unread;
    const std::string keys = keyword_lines(title, systems, &unread);
    for (const UnreadFile &f : unread)
        std::cerr << "quorvel: " << visible(f.file) << " " << f.why << "\n";
    if (!unread.empty())
        return 2;
    // All of them, each shown as it is: the text as it stands.
    if (loose.empty() && std::all_of(keys.begin(), keys.end(),
                                     [](char c) { return (c >= 0x20 && c < 0x7F) || c == '\n'; })) {
        std::cout.write(keys.data(), std::streamsize(keys.size()));
        return 0;
    }
    std::string out;
    for (size_t at = 0, lf; at < keys.size(); at = lf + 1) {
        lf = keys.find('\n', at);
        const std::string_view key(keys.data() + at, lf - at);
        if (!loose.empty() && !folded_key(key).starts_with(loose))
            continue;
        // Printable ASCII is shown as it is.
        if (std::all_of(key.begin(), key.end(), [](char c) { return c >= 0x20 && c < 0x7F; }))
            out.append(key);
        else
            out.append(shown_text(key));
        out.push_back('\n');
    }
    std::cout << out;
    return 0;
}

}  // namespace quorvel
