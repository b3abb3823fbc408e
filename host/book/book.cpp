// The interactive book: a window with a keyword field and the title's
// keyword index beside it, the five body systems and a "Look up" button that
// calls the module's DISPLAYDIALOG, and the page that the call returned with
// the illustrations of its keyword, on the terminal or in a window.
#include "book.h"

#include "names.h"
#include "book_keys.h"
#include "keywords.h"
#include "systems.h"
#include "title_index.h"
#include "visible.h"

#include <windows.h>
#include <windowsx.h>
#include <win16/cp1252.h>
#include <win16/dos.h>
#include <win16/frontend.h>
#include <win16/journal.h>
#include <win16/loader.h>
#include <win16/frontends.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace quorvel {

namespace {

// The title is mounted as the disc in drive E:, as the book found it.  A
// title opened from within the book goes into the other of two drives: the
// module keeps its last lookup for the same keyword, body system and index
// folder, and another title's index folder must not look the same.
constexpr char kDrives[2] = {'E', 'F'};
constexpr size_t kKeywordSize = KWORDSIZE;  // the module keeps at most 49 characters

enum : INT {
    IDC_KEYLABEL = 200,
    IDC_KEYWORD = 201,
    IDC_SYSTEM1 = 211,  // to IDC_SYSTEM1 + kSystemCount - 1
    IDC_LOOKUP = 220,
    IDC_QUIT = 221,
    IDC_BACK = 222,
    IDC_FORWARD = 223,
    IDC_HEADING = 230,
    IDC_PAGETEXT = 231,
    IDC_INDEX = 240,
    IDC_PICLABEL = 241,
    IDC_PICTURES = 242,
};

// The most illustrations that Alt and a digit open.
constexpr int kDigitPictures = 9;

// What the user saw of a lookup: the module ends a keyword without hits at
// once with a beep, and the book says so rather than that no page was chosen.
// A hit list that ends without a page while none of its hits is selected
// was most likely left with Enter by a user who thought the first hit
// chosen (the module's dialog opens with none selected and then ends with
// 0): the book then says how to choose one.
struct LookupWatch : win16::Journal {
    bool dialog = false, message = false, unselected = false;
    void dialog_shown(HWND, LPCSTR) override { dialog = true; }
    void message_box(std::string_view, const char *, UINT, HWND) override { message = true; }
    void dialog_ended(HWND d, INT result) override
    {
        if (result == 0 && GetDlgItem(d, IDC_HITLIST))
            unselected = SendDlgItemMessage(d, IDC_HITLIST, LB_GETCURSEL, 0, 0) == LB_ERR;
    }
};

// What the book says when the hit list ends with no page chosen and no hit
// selected.
constexpr const char *kNoPageChosen = "No page chosen: pick a hit (arrows or a click), then OK.";

// A path on the title's disc: "E:\" and `rest`.
std::string disc_path(std::string_view rest);

// DISPLAYDIALOG; `nothing_found` tells that it ended with no dialog and no
// message for the user, `unselected` that its hit list ended with no page
// and none of its hits selected.
int display(HWND wnd, int system, LPSTR keyword, bool &nothing_found, bool &unselected);

// The viewer's one call, as the module calls it.
constexpr WORD kShowBitmapOrdinal = 4;
using ShowBitmapProc = void(FAR PASCAL *)(LPSTR path, HWND owner);

struct Page {
    std::string heading, text;  // Windows ANSI
};

// No entry of an index: the index's list after F2, when the checked body
// system has no key that holds the text, shows the other body systems' keys
// that do, under a row (of no entry) that names each body system.
constexpr size_t kNoEntry = size_t(-1);

// A page turned to, and the keyword and body system that led to it: the
// page shows that keyword's illustrations.
struct Visit {
    int page = 0;
    int system = 0;
    std::string keyword;  // Windows ANSI, lowered
    std::string typed;    // Windows ANSI, as it was looked up
};

struct Book {
    DisplayDialogProc display = nullptr;
    ShowBitmapProc show_bitmap = nullptr;  // the viewer's, for the page's illustrations
    std::map<int, Page> pages;
    HWND wnd = 0;
    int system = 3;
    std::filesystem::path title;          // the title's root folder
    char drive = kDrives[0];              // the drive that the title is mounted as
    int suggested = 0;                    // after a miss: the body system that F3 looks in
    std::string suggested_key;            // and the key it looks up there (Windows ANSI)
    std::vector<Visit> history;           // every page turned to in this session, in order
    size_t at = 0;                        // the one shown is history[at - 1]; 0: none yet
    std::map<int, KeywordIndex> indexes;  // each body system's, read when first shown
    int index_system = 0;                 // the body system the index shows; 0: none yet
    bool filtered = false;                // the index shows only the keys that hold the typed text
    std::vector<size_t> listed;           // the index's entries in the list, in list order
    // With other body systems' keys listed (F2), each row's body system
    // (its entry kNoEntry: the row that names the body system); else empty.
    std::vector<int> listed_systems;
    bool moved = false;                    // the user chose the index's selection since typing last
    bool setting = false;                  // the book itself is setting the keyword field's text
    std::vector<KeywordPicture> pictures;  // the page's illustrations, in list order
    HFONT list_font = 0;                   // the lists' and their labels' font
    std::string heading;  // the page's heading, for when a note has stood in its place
    bool noted = false;   // a note stands in the heading's place
} book;

HWND child(HWND parent, const char *cls, const char *text, DWORD style, int x, int y, int w, int h,
           INT id);
void look_up();
void look_up(const std::string &keyword);
void mark_checked_system(HWND wnd);
void show_index_of(int system);
void set_field(const std::string &key);
void field_changed();
void fill_index();
void follow_typing();

// BOOK\pages.txt: for each page a line "ID,HEADING", its text on the lines
// after it, and an empty line; Windows ANSI, CR LF.
std::map<int, Page> read_pages(const std::filesystem::path &file)
{
    std::map<int, Page> pages;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    Page *current = nullptr;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty()) {
            current = nullptr;
            continue;
        }
        if (!current) {
            size_t comma = line.find(',');
            if (comma == std::string::npos || comma == 0)
                continue;
            int id = std::atoi(line.substr(0, comma).c_str());
            current = &pages[id];
            current->heading = line.substr(comma + 1);
            continue;
        }
        if (!current->text.empty())
            current->text += "\r\n";
        current->text += line;
    }
    return pages;
}

void show_heading(const std::string &heading, const std::string &text)
{
    book.heading = heading;
    book.noted = false;
    SetDlgItemText(book.wnd, IDC_HEADING, heading.c_str());
    SetDlgItemText(book.wnd, IDC_PAGETEXT, text.c_str());
}

// A note in the heading's place gives the heading back.
void drop_note()
{
    if (!book.noted)
        return;
    SetDlgItemText(book.wnd, IDC_HEADING, book.heading.c_str());
    book.noted = false;
}

std::string field_text()
{
    char typed[kKeywordSize];
    GetDlgItemText(book.wnd, IDC_KEYWORD, typed, sizeof(typed));
    return typed;
}

// Back and Forward are there while the history has a page on that side.
// A button that goes out while it has the focus hands the focus to the
// other one, or to the keyword, so that the keyboard stays in the book.
void enable_history_buttons()
{
    HWND back = GetDlgItem(book.wnd, IDC_BACK), forward = GetDlgItem(book.wnd, IDC_FORWARD);
    const bool can_back = book.at > 1, can_forward = book.at < book.history.size();
    HWND focus = GetFocus();
    if ((focus == back && !can_back) || (focus == forward && !can_forward)) {
        HWND other = focus == back ? forward : back;
        bool other_on = focus == back ? can_forward : can_back;
        SetFocus(other_on ? other : GetDlgItem(book.wnd, IDC_KEYWORD));
    }
    EnableWindow(back, can_back);
    EnableWindow(forward, can_forward);
}

// The illustrations of the keyword that led to the page, each numbered
// for the Alt+digit that opens it.
void show_pictures(const Visit &v)
{
    book.pictures = keyword_pictures(book.title, v.system, v.keyword);
    HWND list = GetDlgItem(book.wnd, IDC_PICTURES);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    for (size_t i = 0; i < book.pictures.size(); ++i) {
        const KeywordPicture &p = book.pictures[i];
        std::string entry = i < kDigitPictures ? std::to_string(i + 1) + "  " : "   ";
        entry += p.title.empty() ? p.bitmap : p.title;
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
    }
    SetDlgItemText(book.wnd, IDC_PICLABEL,
                   book.pictures.empty() ? "No illustrations of this keyword."
                                         : "Illustrations (Alt+digit opens):");
}

// The body system's radio button checked, and the only one of them that Tab
// stops at.
void check_system(int system)
{
    CheckRadioButton(book.wnd, IDC_SYSTEM1, IDC_SYSTEM1 + kSystemCount - 1,
                     INT(IDC_SYSTEM1 + system - 1));
    mark_checked_system(book.wnd);
}

void show_page(const Visit &v)
{
    if (auto it = book.pages.find(v.page); it != book.pages.end())
        show_heading(it->second.heading + "  (page " + std::to_string(v.page) + ")",
                     it->second.text);
    else
        show_heading("Page " + std::to_string(v.page), "This page is not in the book.");
    show_pictures(v);
    enable_history_buttons();
}

// The keyword field and the body systems show what led to the page shown,
// so that the next lookup starts from it.
void show_what_led_to(const Visit &v)
{
    book.system = v.system;
    check_system(v.system);
    show_index_of(v.system);
    set_field(v.typed);
    field_changed();
    SendDlgItemMessage(book.wnd, IDC_KEYWORD, EM_SETSEL, 0, MAKELPARAM(0, -1));
}

// The book turns to a page: it joins the history after the one shown, and
// what was ahead of that is dropped, as a browser's history does.
void turn_to(int page_id, const std::string &keyword)
{
    book.history.resize(book.at);
    book.history.push_back({page_id, book.system, index::lowered(keyword), keyword});
    book.at = book.history.size();
    show_page(book.history.back());
}

// One of the page's illustrations in the viewer, which shows it until a key
// or a click closes it.
void open_picture(int n)
{
    if (n < 0 || size_t(n) >= book.pictures.size() || !book.show_bitmap)
        return MessageBeep(0);
    char path[BMPPATHSIZE];
    std::snprintf(path, sizeof(path), "%s", disc_path(book.pictures[size_t(n)].bitmap).c_str());
    book.show_bitmap(path, book.wnd);
}

// Back (-1) or Forward (+1) through the pages turned to.
void go(int step)
{
    if ((step < 0 && book.at <= 1) || (step > 0 && book.at >= book.history.size()))
        return MessageBeep(0);
    book.at = size_t(long(book.at) + step);
    show_page(book.history[book.at - 1]);
    show_what_led_to(book.history[book.at - 1]);
}

std::string hits_text(const KeywordHits &h)
{
    std::string text;
    auto add = [&text](size_t n, const char *one, const char *many) {
        if (n)
            text += (text.empty() ? "" : ", ") + std::to_string(n) + " " + (n == 1 ? one : many);
    };
    add(h.articles, "article", "articles");
    add(h.illustrations, "illustration", "illustrations");
    if (h.glossary)
        text += std::string(text.empty() ? "" : ", ") + "a glossary definition";
    return text;
}

// A body system's keyword index, read when it is first asked for.
KeywordIndex &index_of(int system)
{
    auto it = book.indexes.find(system);
    if (it == book.indexes.end())
        it = book.indexes.emplace(system, KeywordIndex(book.title, system)).first;
    return it->second;
}

// "Nervous" or "Nervous and Urinary" or "Digestive, Nervous and Urinary".
std::string titles_of(const std::vector<int> &systems)
{
    std::string text;
    for (size_t i = 0; i < systems.size(); ++i)
        text += (i == 0 ? "" : i + 1 == systems.size() ? " and " : ", ") + system_title(systems[i]);
    return text;
}

// What a key holds in a body system: "2a 1i g" (two articles, one
// illustration, a glossary definition).
std::string counts_text(const KeywordHits &h)
{
    std::string text;
    if (h.articles)
        text += " " + std::to_string(h.articles) + "a";
    if (h.illustrations)
        text += " " + std::to_string(h.illustrations) + "i";
    if (h.glossary)
        text += " g";
    return text;
}

// An index entry as the list shows it: its key, then its counts.  A key too
// long for the list is shortened, with an ellipsis, so that the counts still
// show.
std::string entry_text(const IndexEntry &e, HDC hdc, int width)
{
    const std::string counts = " " + counts_text(e.hits);
    std::string text = e.key + counts;
    if (!hdc || LOWORD(GetTextExtent(hdc, text.c_str(), INT(text.size()))) <= width)
        return text;
    // Three dots: the window's list font has no ellipsis character.
    constexpr const char *kEllipsis = "...";
    std::string key = e.key;
    while (!key.empty()) {
        key.pop_back();
        // The dots go after a letter, not after a blank.
        const std::string kept = key.substr(0, key.find_last_not_of(' ') + 1);
        text = kept + kEllipsis + counts;
        if (LOWORD(GetTextExtent(hdc, text.c_str(), INT(text.size()))) <= width)
            break;
    }
    return text;
}

KeywordIndex &shown_index()
{
    return index_of(book.index_system);
}

// The keyword field shows a key of the index, the caret after it.
void set_field(const std::string &key)
{
    book.setting = true;
    SetDlgItemText(book.wnd, IDC_KEYWORD, key.c_str());
    book.setting = false;
    SendDlgItemMessage(book.wnd, IDC_KEYWORD, EM_SETSEL, 0,
                       MAKELPARAM(INT(key.size()), INT(key.size())));
}

// The most entries that the index's list holds at once: a list box counts
// its entries in 16 bits, and a title may have hundreds of thousands of
// keys.  A longer index is listed a part at a time, the part round the key
// that typing or the arrows go to.
constexpr size_t kListedMost = KeywordIndex::kMostContaining;

// The list's rows: these entries of the index (of the body systems of
// `systems`, when given), in order.
void put_rows(const std::vector<size_t> &rows, bool more, const std::vector<int> &systems = {})
{
    HWND list = GetDlgItem(book.wnd, IDC_INDEX);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    book.listed = rows;
    book.listed_systems = systems;
    // The rows' text as wide as the list shows it, with its scroll bar: the
    // list has none while it is empty.
    RECT r;
    GetWindowRect(list, &r);
    HDC hdc = GetDC(list);
    HFONT old = hdc ? HFONT(SelectObject(hdc, book.list_font)) : 0;
    const int width = INT(r.right - r.left) - 2 * INT(GetSystemMetrics(SM_CXBORDER)) -
                      INT(GetSystemMetrics(SM_CXVSCROLL)) - 4;
    for (size_t i = 0; i < rows.size(); ++i) {
        const int system = systems.empty() ? book.index_system : systems[i];
        const std::string text = rows[i] == kNoEntry
                                     ? system_title(system) + ":"
                                     : (systems.empty() ? "" : "  ") +
                                           entry_text(index_of(system).entries()[rows[i]], hdc,
                                                      width - (systems.empty() ? 0 : 8));
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    if (hdc) {
        SelectObject(hdc, old);
        ReleaseDC(list, hdc);
    }
    if (more)
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("(more: type on)"));
}

// The whole index: the part of it that holds `entry` is listed.
void list_part_with(size_t entry)
{
    const size_t n = shown_index().entries().size();
    const size_t count = std::min(n, kListedMost);
    if (book.listed.size() == count && book.listed_systems.empty() &&
        (count == 0 || (entry >= book.listed.front() && entry <= book.listed.back())))
        return;
    size_t first = entry < count / 2 ? 0 : std::min(entry - count / 2, n - count);
    std::vector<size_t> rows(count);
    for (size_t i = 0; i < count; ++i)
        rows[i] = first + i;
    put_rows(rows, false);
}

// Selects a row of the list (LB_ERR: none), at the top of the list after
// typing, or only brought into view by the arrows.
void select_row(INT row, bool at_top)
{
    HWND list = GetDlgItem(book.wnd, IDC_INDEX);
    SendMessage(list, LB_SETCURSEL, WPARAM(row), 0);
    if (at_top)
        SendMessage(list, LB_SETTOPINDEX, WPARAM(std::max(row, INT(0))), 0);
}

// Selects the row of an index entry (kNoEntry: none).
void select_entry(size_t entry, bool at_top)
{
    if (entry != kNoEntry && !book.filtered)
        list_part_with(entry);
    INT row = LB_ERR;
    auto it = std::lower_bound(book.listed.begin(), book.listed.end(), entry);
    if (entry != kNoEntry && it != book.listed.end() && *it == entry)
        row = INT(it - book.listed.begin());
    select_row(row, at_top);
}

// The first row from `row` on, going by `step` (1 or -1), that holds a key:
// the rows that name a body system are passed by.  LB_ERR when none does.
INT key_row(long row, int step)
{
    for (; row >= 0 && size_t(row) < book.listed.size(); row += step)
        if (book.listed[size_t(row)] != kNoEntry)
            return INT(row);
    return LB_ERR;
}

// After typing, the index goes to the key nearest to what is typed;
// filtered, to that key when it is listed, else to the first.
void follow_typing()
{
    KeywordIndex &x = shown_index();
    const std::string typed = field_text();
    book.moved = false;
    if (!book.listed_systems.empty())
        return select_row(typed_key(typed).empty() ? LB_ERR : key_row(0, 1), true);
    size_t entry = kNoEntry;
    if (!typed_key(typed).empty() && !x.entries().empty()) {
        const KeywordIndex::Nearest n = x.nearest(typed);
        if (!book.filtered)
            entry = std::min(n.at, x.entries().size() - 1);
        else if (!book.listed.empty())
            entry = n.begins && std::binary_search(book.listed.begin(), book.listed.end(), n.at)
                        ? n.at
                        : book.listed.front();
    }
    select_entry(entry, true);
}

// The index follows the keyword field: to the key nearest to it, or in the
// view of the keys that hold it, to those keys.
void field_changed()
{
    if (book.filtered || !book.listed_systems.empty())
        fill_index();
    else
        follow_typing();
}

// The keys of the other body systems that hold `typed`, under a row naming
// each body system, at most kListedMost of them; `more` when there are more.
void put_rows_elsewhere(const std::string &typed)
{
    std::vector<size_t> rows;
    std::vector<int> systems;
    bool more = false;
    for (int s = 1; s <= kSystemCount && !more; ++s) {
        if (s == book.index_system)
            continue;
        KeywordIndex &x = index_of(s);
        const std::vector<size_t> &found = x.containing(typed);
        if (found.empty())
            continue;
        rows.push_back(kNoEntry);
        systems.push_back(s);
        for (size_t i : found) {
            if (rows.size() >= kListedMost) {
                more = true;
                break;
            }
            rows.push_back(i);
            systems.push_back(s);
        }
        more = more || x.containing_more();
    }
    put_rows(rows, more, systems);
}

// The entry of `key` (Windows ANSI) in an index, or kNoEntry.
size_t entry_of(KeywordIndex &x, const std::string &key)
{
    const KeywordIndex::Nearest n = x.nearest(key);
    if (n.at < x.entries().size() &&
        index::lowered(x.entries()[n.at].key) == index::lowered(typed_key(key)))
        return n.at;
    return kNoEntry;
}

// After a miss the index lists the keys that the heading offers, under the
// body system of each, the one that F3 looks up selected: Enter or a
// double click looks up the one selected where it is.  Typing gives the
// index back.
void list_offered(const std::vector<std::pair<int, std::string>> &offered, const char *label)
{
    std::vector<size_t> rows;
    std::vector<int> systems;
    INT chosen = LB_ERR;
    for (int s = 1; s <= kSystemCount; ++s) {
        bool named = false;
        for (const auto &[system, key] : offered) {
            const size_t entry = system == s ? entry_of(index_of(s), key) : kNoEntry;
            if (entry == kNoEntry)
                continue;
            if (!named) {
                rows.push_back(kNoEntry);
                systems.push_back(s);
                named = true;
            }
            if (s == book.suggested && key == book.suggested_key)
                chosen = INT(rows.size());
            rows.push_back(entry);
            systems.push_back(s);
        }
    }
    if (rows.empty())
        return;
    put_rows(rows, false, systems);
    SetDlgItemText(book.wnd, IDC_KEYLABEL, label);
    select_row(chosen == LB_ERR ? key_row(0, 1) : chosen, true);
    book.moved = false;
}

// A keyword without hits: where else the title has it, or the nearest keys
// of the whole title and the body systems that have each; F3 looks up the
// first of them where it is, and the index lists them.
void show_miss()
{
    const std::string typed = typed_key(field_text());
    const std::string keyword = index::lowered(typed);
    std::string found;
    std::vector<std::pair<int, std::string>> offered;
    book.suggested = 0;
    book.suggested_key = typed;
    for (int s = 1; s <= kSystemCount; ++s) {
        if (s == book.system)
            continue;
        KeywordHits h = index_of(s).hits(keyword);
        if (!h.any())
            continue;
        if (!book.suggested)
            book.suggested = s;
        offered.emplace_back(s, typed);
        found += (found.empty() ? "" : "; ") + system_title(s) + " (" + hits_text(h) + ")";
    }
    std::string heading = "Nothing in " + system_title(book.system) + ".";
    if (!found.empty()) {
        show_heading(heading, "Found in " + found + ".\r\n\r\nF3 looks it up in " +
                                  system_title(book.suggested) + ".");
        list_offered(offered, "Found in:");
        return;
    }
    // std::map orders std::string by unsigned bytes, the title's order.
    std::map<std::string, std::vector<int>> where;
    for (int s = 1; s <= kSystemCount; ++s)
        for (const IndexEntry &e : index_of(s).entries())
            where[e.key].push_back(s);
    std::vector<std::string> keys;
    keys.reserve(where.size());
    for (const auto &[key, systems] : where)
        keys.push_back(key);
    std::string near;
    for (const std::string &key : nearest_keys(keys, keyword)) {
        const std::vector<int> &systems = where[key];
        if (!book.suggested) {
            book.suggested = systems.front();
            book.suggested_key = key;
        }
        near += (near.empty() ? "" : ", ") + key + " (in " + titles_of(systems) + ")";
        for (int s : systems)
            offered.emplace_back(s, key);
    }
    if (near.empty()) {
        show_heading(heading, "No body system has this keyword.");
        return;
    }
    show_heading(heading, "No body system has this keyword. The nearest: " + near +
                              ".\r\n\r\nF3 looks up " + book.suggested_key + " in " +
                              system_title(book.suggested) + ".");
    list_offered(offered, "Nearest:");
}

// The list shows the index of the checked body system, every key or those
// that hold what is typed; when the checked body system has no key that
// holds it, the keys of the other body systems that do.
void fill_index()
{
    KeywordIndex &x = shown_index();
    book.listed.clear();
    book.listed_systems.clear();
    const std::string typed = field_text();
    const char *label = book.filtered ? "Contains:" : "Keyword:";
    if (!book.filtered) {
        list_part_with(0);
    } else if (const std::vector<size_t> &found = x.containing(typed);
               !found.empty() || typed_key(typed).empty()) {
        put_rows(found, x.containing_more());
    } else {
        put_rows_elsewhere(typed);
        if (!book.listed.empty())
            label = "Elsewhere:";
    }
    SetDlgItemText(book.wnd, IDC_KEYLABEL, label);
    follow_typing();
}

void show_index_of(int system)
{
    if (book.index_system == system)
        return;
    book.index_system = system;
    fill_index();
}

// The row of the index's selection that holds a key, or LB_ERR.
INT selected_row()
{
    const LRESULT at = SendDlgItemMessage(book.wnd, IDC_INDEX, LB_GETCURSEL, 0, 0);
    if (at < 0 || size_t(at) >= book.listed.size() || book.listed[size_t(at)] == kNoEntry)
        return LB_ERR;
    return INT(at);
}

// The body system of the index's row `row`.
int system_of_row(INT row)
{
    return book.listed_systems.empty() ? book.index_system : book.listed_systems[size_t(row)];
}

// The key of the index's selection, or nullptr.
const std::string *selected_key()
{
    const INT row = selected_row();
    if (row == LB_ERR)
        return nullptr;
    return &index_of(system_of_row(row)).entries()[book.listed[size_t(row)]].key;
}

// Up, Down, Page Up and Page Down in the keyword field move in the index,
// and the key chosen goes into the field.
void move_in_index(int step)
{
    const bool by_row = book.filtered;  // else by the entries of the whole index
    const size_t n = by_row ? book.listed.size() : shown_index().entries().size();
    if (n == 0)
        return MessageBeep(0);
    const LRESULT row = SendDlgItemMessage(book.wnd, IDC_INDEX, LB_GETCURSEL, 0, 0);
    size_t at = 0;  // where the selection goes, in the list (filtered) or the index
    if (row >= 0 && size_t(row) < book.listed.size()) {
        const size_t from = by_row ? size_t(row) : book.listed[size_t(row)];
        at = size_t(std::clamp(long(from) + step, 0L, long(n) - 1));
    }
    if (!book.listed_systems.empty()) {
        INT to = key_row(long(at), step < 0 ? -1 : 1);
        select_row(to == LB_ERR ? key_row(long(at), step < 0 ? 1 : -1) : to, false);
    } else {
        select_entry(by_row ? book.listed[at] : at, false);
    }
    if (const std::string *key = selected_key())
        set_field(*key);
    book.moved = true;
}

// What a lookup asks for: the index's selection when the user chose it, or
// when it begins with what is typed (filtered: holds it); else the keyword
// as typed, so that a miss says where the title has it.
std::string keyword_to_look_up()
{
    const std::string typed = field_text();
    if (const std::string *key = selected_key())
        if (book.moved || book.filtered || !book.listed_systems.empty() ||
            shown_index().nearest(typed).begins)
            return *key;
    return typed;
}

// A character typed that the title's character set lacks: a note in the
// heading's place says so, until typing goes on.
void note_unmappable(char32_t code)
{
    char note[96];
    std::snprintf(note, sizeof(note), "U+%04X cannot be typed (not in Windows 1252).",
                  unsigned(code));
    MessageBeep(0);
    SetDlgItemText(book.wnd, IDC_HEADING, note);
    book.noted = true;
}

// Ctrl+Insert: the page to the clipboard, what is selected in its text or,
// with nothing selected, the whole page, its heading first.
void copy_page()
{
    HWND text = GetDlgItem(book.wnd, IDC_PAGETEXT);
    std::string all(size_t(GetWindowTextLength(text)) + 1, '\0');
    all.resize(size_t(GetWindowText(text, all.data(), INT(all.size()))));
    const DWORD selection = DWORD(SendMessage(text, EM_GETSEL, 0, 0));
    const size_t from = LOWORD(selection), to = HIWORD(selection);
    const std::string copy = from < to && to <= all.size() ? all.substr(from, to - from)
                                                           : book.heading + "\r\n\r\n" + all;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, DWORD(copy.size() + 1));
    char *p = block ? static_cast<char *>(GlobalLock(block)) : nullptr;
    if (!p) {
        if (block)
            GlobalFree(block);
        return MessageBeep(0);
    }
    std::memcpy(p, copy.c_str(), copy.size() + 1);
    GlobalUnlock(block);
    if (!OpenClipboard(book.wnd)) {
        GlobalFree(block);
        return MessageBeep(0);
    }
    EmptyClipboard();
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
}

// F1: the keys of the book, in a box.
void show_keys()
{
    const std::string text = book_keys_text(0, 0, 62) + kIndexCountsLegend;
    MessageBox(book.wnd, text.c_str(), "Keys", MB_OK | MB_ICONINFORMATION);
}

// F3 after a miss: the keyword, or the nearest key, looked up in the body
// system that has it.
void look_where_found()
{
    if (!book.suggested)
        return MessageBeep(0);
    check_system(book.suggested);
    show_index_of(book.suggested);
    const std::string key = book.suggested_key;
    set_field(key);
    field_changed();
    look_up(key);
}

// What a lookup ended with: a page to turn to; or, without one, the page
// that was shown stays, and the heading says why when nothing was found or
// nothing chosen.  The keyword field then shows the keyword of the page
// shown again.
void show_result(int page_id, const std::string &keyword, bool nothing_found, bool unselected)
{
    if (page_id != 0) {
        turn_to(page_id, keyword);
        return;
    }
    if (nothing_found)
        return show_miss();
    if (book.at != 0)
        show_what_led_to(book.history[book.at - 1]);
    if (unselected) {
        SetDlgItemText(book.wnd, IDC_HEADING, kNoPageChosen);
        book.noted = true;
    } else if (book.at == 0) {
        show_heading("No page was chosen.", "");
    }
}

// Tab into the body systems lands on the one that is checked, as the arrows
// left it, not on the first: only the checked button is a tab stop.
void mark_checked_system(HWND wnd)
{
    for (int i = 0; i < kSystemCount; ++i) {
        HWND b = GetDlgItem(wnd, INT(IDC_SYSTEM1 + i));
        LONG style = GetWindowLong(b, GWL_STYLE) & ~LONG(WS_TABSTOP);
        if (IsDlgButtonChecked(wnd, INT(IDC_SYSTEM1 + i)))
            style |= WS_TABSTOP;
        SetWindowLong(b, GWL_STYLE, style);
    }
}

// The body system whose radio button is checked.
int checked_system()
{
    for (int i = 0; i < kSystemCount; ++i)
        if (IsDlgButtonChecked(book.wnd, IDC_SYSTEM1 + i))
            return i + 1;
    return book.system;
}

// Look up: what the field and the index ask for (keyword_to_look_up); a
// key of another body system that the index lists is looked up there.
void look_up()
{
    if (const INT row = selected_row(); row != LB_ERR && system_of_row(row) != book.index_system)
        if (const std::string *key = selected_key(); key && keyword_to_look_up() == *key) {
            const int system = system_of_row(row);
            const std::string found = *key;
            check_system(system);
            show_index_of(system);
            set_field(found);
            field_changed();
            return look_up(found);
        }
    look_up(keyword_to_look_up());
}

void look_up(const std::string &asked)
{
    char keyword[kKeywordSize];
    std::snprintf(keyword, sizeof(keyword), "%s", asked.c_str());
    if (keyword[0] == '\0') {
        MessageBeep(MB_ICONEXCLAMATION);
        SetDlgItemText(book.wnd, IDC_HEADING, "Type a keyword first.");
        book.noted = true;
        SetFocus(GetDlgItem(book.wnd, IDC_KEYWORD));
        return;
    }
    book.system = checked_system();
    if (keyword != field_text()) {
        set_field(keyword);
        follow_typing();
    }
    bool nothing_found = false, unselected = false;
    int page = display(book.wnd, book.system, keyword, nothing_found, unselected);
    show_result(page, keyword, nothing_found, unselected);
    // Typing next replaces the keyword.
    SendDlgItemMessage(book.wnd, IDC_KEYWORD, EM_SETSEL, 0, MAKELPARAM(0, -1));
}

std::string disc_path(std::string_view rest)
{
    return std::string{book.drive, ':', '\\'} + std::string(rest);
}

int display(HWND wnd, int system, LPSTR keyword, bool &nothing_found, bool &unselected)
{
    LookupWatch watch;
    win16::set_journal(&watch);
    char index_path[PATHSIZE];
    std::snprintf(index_path, sizeof(index_path), "%s", disc_path("INDEX\\").c_str());
    int page = book.display(wnd, WORD(system), keyword, index_path);
    win16::set_journal(nullptr);
    nothing_found = page == 0 && !watch.dialog && !watch.message;
    unselected = page == 0 && watch.dialog && watch.unselected;
    return page;
}

// The book's windows' class: grey, with the arrow.
void register_class(const char *name, WNDPROC proc)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = proc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = HBRUSH(GetStockObject(LTGRAY_BRUSH));
    wc.lpszClassName = name;
    RegisterClass(&wc);
}

// A folder's name as the title's windows show it (Windows ANSI).
std::string shown_name(const std::filesystem::path &folder)
{
    return win16::cp1252::from_utf8(folder.string()).value_or("(a folder named in UTF-8)");
}

// The title at `folder` mounted as `drive`: "", or why it is no title (and
// the drive is left as it was).
std::string mount_title(const std::filesystem::path &folder, char drive)
{
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        return "no title at " + visible(folder.string()) +
               (std::filesystem::exists(folder, ec) ? " (it is not a folder)"
                                                    : " (no such folder)");
    const std::optional<std::filesystem::path> before = win16::dos::mounted_folder(drive);
    win16::dos::mount(drive, folder);
    if (win16::dos::resolve(std::string{drive, ':', '\\'} + "INDEX\\mapfile"))
        return "";
    if (before)
        win16::dos::mount(drive, *before);
    else
        win16::dos::unmount(drive);
    return "no title at " + visible(folder.string()) + " (it has no INDEX\\mapfile)";
}

// The book starts on the title mounted as `drive`: its pages, no page read
// yet, its indexes read when shown.
void start_title(const std::filesystem::path &folder, char drive)
{
    book.title = folder;
    book.drive = drive;
    book.pages.clear();
    if (auto pages = win16::dos::resolve(disc_path("BOOK\\pages.txt")))
        book.pages = read_pages(*pages);
    book.indexes.clear();
    book.index_system = 0;
    book.history.clear();
    book.at = 0;
    book.suggested = 0;
    book.pictures.clear();
}

// What the folder box was left with.
struct Asked {
    bool done = false, ok = false;
    std::string text;  // Windows ANSI
};
Asked asked;

enum : INT { IDC_FOLDER = 300 };
// The longest folder that the box takes, with its terminating NUL.
constexpr size_t kFolderSize = 1024;
constexpr char kAskClass[] = "QuorvelOpenTitle";

LRESULT FAR PASCAL ask_proc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_COMMAND:
        switch (GET_WM_COMMAND_ID(wp, lp)) {
        case IDOK: {
            char text[kFolderSize];
            GetDlgItemText(wnd, IDC_FOLDER, text, sizeof(text));
            asked.text = text;
            asked.ok = true;
            asked.done = true;
            return 0;
        }
        case IDCANCEL:
            asked.done = true;
            return 0;
        }
        break;
    case WM_CLOSE:
        asked.done = true;
        return 0;
    }
    return DefWindowProc(wnd, msg, wp, lp);
}

// A box over the book that asks for a title's folder, the current one
// filled in; the folder typed, or nothing when it was cancelled.  A quit
// while it is open is passed on to the book's loop.
std::optional<std::string> ask_for_folder()
{
    register_class(kAskClass, ask_proc);
    HWND ask = CreateWindow(kAskClass, "Open a title", WS_POPUP | WS_CAPTION | WS_SYSMENU, 8, 96,
                            384, 116, book.wnd, 0, 0, nullptr);
    if (!ask)
        return std::nullopt;
    child(ask, "Static", "The title's folder (it holds INDEX):", SS_LEFT, 8, 8, 360, 16, -1);
    // The current title's folder, where the code page has its name.
    const std::string current = win16::cp1252::from_utf8(book.title.string()).value_or("");
    HWND field = child(ask, "Edit", current.c_str(), WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 8, 28,
                       360, 18, IDC_FOLDER);
    SendMessage(field, EM_LIMITTEXT, kFolderSize - 1, 0);
    child(ask, "Button", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON, 216, 60, 72, 22, IDOK);
    child(ask, "Button", "Cancel", WS_TABSTOP | BS_PUSHBUTTON, 296, 60, 72, 22, IDCANCEL);
    EnableWindow(book.wnd, FALSE);
    ShowWindow(ask, SW_SHOW);
    UpdateWindow(ask);
    SetFocus(field);
    SendMessage(field, EM_SETSEL, 0, MAKELPARAM(0, -1));
    asked = {};
    bool quit = false;
    MSG msg;
    while (!asked.done) {
        if (!GetMessage(&msg, 0, 0, 0)) {
            quit = true;
            break;
        }
        if (!IsDialogMessage(ask, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    EnableWindow(book.wnd, TRUE);
    DestroyWindow(ask);
    SetActiveWindow(book.wnd);
    SetFocus(GetDlgItem(book.wnd, IDC_KEYWORD));
    if (quit) {
        PostQuitMessage(0);
        return std::nullopt;
    }
    if (!asked.ok)
        return std::nullopt;
    return asked.text;
}

// A folder as typed: blanks at either end dropped, "~" the home folder.
std::filesystem::path folder_of(const std::string &typed_ansi)
{
    std::string text = win16::cp1252::to_utf8(typed_ansi);
    const size_t first = text.find_first_not_of(" \t");
    const size_t last = text.find_last_not_of(" \t");
    text = first == std::string::npos ? "" : text.substr(first, last - first + 1);
    const char *home = std::getenv("HOME");
    if (home && (text == "~" || text.rfind("~/", 0) == 0))
        text = home + text.substr(1);
    return text;
}

// Ctrl+O: another title, its folder asked for.  A folder that holds no
// title is said so, and the title shown stays.
void ask_for_title()
{
    const std::optional<std::string> typed = ask_for_folder();
    if (!typed)
        return;
    const std::filesystem::path folder = folder_of(*typed);
    if (folder.empty())
        return;
    const char drive = book.drive == kDrives[0] ? kDrives[1] : kDrives[0];
    if (std::string why = mount_title(folder, drive); !why.empty()) {
        const std::string text = "Cannot open another title: " +
                                 win16::cp1252::from_utf8(why).value_or("no title there") +
                                 ".\n\nThe title shown stays.";
        MessageBox(book.wnd, text.c_str(), "Open a title", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    win16::dos::unmount(book.drive);
    start_title(folder, drive);
    book.system = checked_system();
    show_index_of(book.system);
    SendDlgItemMessage(book.wnd, IDC_PICTURES, LB_RESETCONTENT, 0, 0);
    SetDlgItemText(book.wnd, IDC_PICLABEL, "Illustrations:");
    enable_history_buttons();
    show_heading("Opened the title at " + shown_name(folder) + ".",
                 "Type a keyword and press Look up.");
}

// A key press that is one of the book's accelerators runs its command, and
// true; anything else false.
bool run_book_key(const MSG &msg)
{
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
        return false;
    const unsigned modifiers = (GetKeyState(VK_SHIFT) < 0 ? kShift : 0) |
                               (GetKeyState(VK_CONTROL) < 0 ? kCtrl : 0) |
                               ((msg.lParam >> 29) & 1 ? kAlt : 0);
    const bool in_field = msg.hwnd == GetDlgItem(book.wnd, IDC_KEYWORD);
    int step = 0;
    const BookKey *key = find_book_key(unsigned(msg.wParam), modifiers, in_field, step);
    if (!key)
        return false;
    switch (key->command) {
    case BookCommand::None:
        return false;
    case BookCommand::MoveInIndex:
        move_in_index(step);
        break;
    case BookCommand::ToggleContains:
        book.filtered = !book.filtered;
        fill_index();
        break;
    case BookCommand::LookWhereFound:
        look_where_found();
        break;
    case BookCommand::OpenPicture:
        open_picture(step);
        break;
    case BookCommand::CopyPage:
        copy_page();
        break;
    case BookCommand::Go:
        go(step);
        break;
    case BookCommand::OpenTitle:
        ask_for_title();
        break;
    case BookCommand::ShowKeys:
        show_keys();
        break;
    }
    return true;
}

// The book's own messages that are not keys: a character typed that the
// title's character set lacks.
bool take_book_message(const MSG &msg)
{
    if (msg.message != win16::kUnmappableCharMessage)
        return false;
    note_unmappable(char32_t(msg.lParam));
    return true;
}

HWND child(HWND parent, const char *cls, const char *text, DWORD style, int x, int y, int w, int h,
           INT id)
{
    return CreateWindow(cls, text, WS_CHILD | WS_VISIBLE | style, INT(x), INT(y), INT(w), INT(h),
                        parent, HMENU(id), 0, nullptr);
}

HWND child(const char *cls, const char *text, DWORD style, int x, int y, int w, int h, INT id)
{
    return child(book.wnd, cls, text, style, x, y, w, h, id);
}

// Laid out in pixels of the system font (8 x 16) inside a window that an
// 80 x 24 terminal shows whole: the keyword line at the top, the index, the
// body systems and the buttons down the left, the page and its
// illustrations to their right.  The lists take the dialog font, whose
// lines are as high as a terminal's rows.
void create_children(HWND wnd)
{
    book.wnd = wnd;
    child("Static", "Keyword:", SS_LEFT, 8, 6, 72, 16, IDC_KEYLABEL);
    // The field takes the whole line and no more than the module keeps, so
    // that every character typed shows and the caret stays in the field.
    HWND field = child("Edit", "", WS_TABSTOP | ES_AUTOHSCROLL, 84, 6, 308, 16, IDC_KEYWORD);
    SendMessage(field, EM_LIMITTEXT, kKeywordSize - 1, 0);
    child("Button", "Look up", WS_TABSTOP | BS_DEFPUSHBUTTON, 8, 226, 72, 22, IDC_LOOKUP);
    child("Button", "Quit", WS_TABSTOP | BS_PUSHBUTTON, 88, 226, 60, 22, IDC_QUIT);
    child("Button", "< Back", WS_TABSTOP | BS_PUSHBUTTON | WS_DISABLED, 8, 252, 68, 22, IDC_BACK);
    child("Button", "Forward >", WS_TABSTOP | BS_PUSHBUTTON | WS_DISABLED, 80, 252, 68, 22,
          IDC_FORWARD);
    HWND systems[kSystemCount];
    for (int i = 0; i < kSystemCount; ++i)
        systems[i] = child("Button", system_title(i + 1).c_str(),
                           BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP : 0), 8, 142 + 13 * i, 140, 13,
                           INT(IDC_SYSTEM1 + i));
    check_system(book.system);
    book.heading = "Type a keyword and press Look up (F1: the keys).";
    child("Static", book.heading.c_str(), SS_LEFT | WS_GROUP, 152, 39, 232, 32, IDC_HEADING);
    child("Edit", "", WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, 152,
          75, 232, 112, IDC_PAGETEXT);
    // The illustrations come after the page in the tab order, and the index
    // takes no tab stop: the keyword field's arrows move in it.
    book.list_font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Helv");
    HWND pictures =
        child("ListBox", "", WS_TABSTOP | WS_GROUP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 156, 208,
              228, 68, IDC_PICTURES);
    HWND label =
        child("Static", "Illustrations:", SS_LEFT | WS_GROUP, 156, 192, 228, 13, IDC_PICLABEL);
    HWND list = child("ListBox", "", WS_GROUP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 8, 26, 140,
                      108, IDC_INDEX);
    for (HWND h : {pictures, label, list})
        SendMessage(h, WM_SETFONT, WPARAM(book.list_font), FALSE);
    for (HWND h : systems)
        SendMessage(h, WM_SETFONT, WPARAM(book.list_font), FALSE);
}

LRESULT FAR PASCAL book_proc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_CREATE:
        create_children(wnd);
        return 0;
    case WM_SETFOCUS:
        SetFocus(GetDlgItem(wnd, IDC_KEYWORD));
        return 0;
    case WM_COMMAND:
        switch (GET_WM_COMMAND_ID(wp, lp)) {
        case IDOK:
            if (GetFocus() == GetDlgItem(wnd, IDC_PICTURES)) {
                open_picture(INT(SendDlgItemMessage(wnd, IDC_PICTURES, LB_GETCURSEL, 0, 0)));
                return 0;
            }
            look_up();
            return 0;
        case IDC_LOOKUP:
            look_up();
            return 0;
        case IDC_KEYWORD:
            // Until the index is shown (never, with a keyword given with the
            // command) typing has nothing to move.
            if (GET_WM_COMMAND_CMD(wp, lp) == EN_CHANGE && !book.setting && book.index_system) {
                drop_note();
                field_changed();
            }
            return 0;
        case IDC_INDEX:
            if (GET_WM_COMMAND_CMD(wp, lp) == LBN_SELCHANGE) {
                if (const std::string *key = selected_key()) {
                    set_field(*key);
                    book.moved = true;
                }
            } else if (GET_WM_COMMAND_CMD(wp, lp) == LBN_DBLCLK) {
                look_up();
            }
            return 0;
        case IDC_PICTURES:
            if (GET_WM_COMMAND_CMD(wp, lp) == LBN_DBLCLK)
                open_picture(INT(SendDlgItemMessage(wnd, IDC_PICTURES, LB_GETCURSEL, 0, 0)));
            return 0;
        case IDCANCEL:
            // Escape clears the keyword, for the next one, and a note; it
            // never quits.
            drop_note();
            SetDlgItemText(wnd, IDC_KEYWORD, "");
            SetFocus(GetDlgItem(wnd, IDC_KEYWORD));
            return 0;
        case IDC_QUIT:
            DestroyWindow(wnd);
            return 0;
        case IDC_BACK:
            go(-1);
            return 0;
        case IDC_FORWARD:
            go(+1);
            return 0;
        default:
            if (GET_WM_COMMAND_ID(wp, lp) >= IDC_SYSTEM1 &&
                GET_WM_COMMAND_ID(wp, lp) < IDC_SYSTEM1 + kSystemCount &&
                GET_WM_COMMAND_CMD(wp, lp) == BN_CLICKED) {
                mark_checked_system(wnd);
                show_index_of(GET_WM_COMMAND_ID(wp, lp) - IDC_SYSTEM1 + 1);
            }
            break;
        }
        break;
    case WM_DESTROY:
        if (book.list_font)
            DeleteObject(book.list_font);
        book.list_font = 0;
        book.wnd = 0;
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(wnd, msg, wp, lp);
}

HWND create_book_window()
{
    register_class(kBookClass, book_proc);
    HWND wnd = CreateWindow(kBookClass, "Quorvel: the book", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0,
                            0, 400, 312, 0, 0, 0, nullptr);
    if (wnd) {
        ShowWindow(wnd, SW_SHOW);
        UpdateWindow(wnd);
    }
    return wnd;
}

int fail(const std::string &message)
{
    std::cerr << "quorvel: " << message << "\n";
    return 2;
}

// The front end that the options or QUORVEL_UI name, the layer's until the
// book ends.
struct FrontEndHold {
    std::unique_ptr<win16::FrontEnd> fe;
    ~FrontEndHold()
    {
        if (fe)
            win16::set_front_end(nullptr);
    }
};

std::string open_front_end(const BookOptions &options, FrontEndHold &hold)
{
    std::string ui = options.ui;
    if (ui.empty()) {
        const char *env = std::getenv("QUORVEL_UI");
        ui = env ? env : "";
    }
    win16::FrontEndOptions fe_options;
    fe_options.scale = options.scale;
    std::string error;
    hold.fe = win16::open_front_end(ui, error, fe_options);
    if (!hold.fe)
        return error;
    win16::set_front_end(hold.fe.get());
    return "";
}

// The module and the viewer that it imports, freed when the book ends.
struct Modules {
    HINSTANCE module = 0, viewer = 0;
    ~Modules()
    {
        if (viewer >= HINSTANCE_ERROR)
            FreeLibrary(viewer);
        if (module >= HINSTANCE_ERROR)
            FreeLibrary(module);
    }
};

std::string load_modules(const std::filesystem::path &dir, Modules &m)
{
    win16::set_module_path({dir});
    m.module = LoadLibrary(kModuleName);
    if (m.module < HINSTANCE_ERROR)
        return std::string("the module ") + kModuleName + " cannot be loaded from " + dir.string() +
               ": " + win16::last_load_error();
    book.display = reinterpret_cast<DisplayDialogProc>(
        reinterpret_cast<void (*)()>(GetProcAddress(m.module, kDisplayDialog)));
    if (!book.display)
        return std::string("the module ") + kModuleName + " has no " + kDisplayDialog;
    // The module has loaded the viewer that it imports; the book asks for
    // the same one.
    m.viewer = LoadLibrary(kViewerModuleName);
    if (m.viewer >= HINSTANCE_ERROR)
        book.show_bitmap = reinterpret_cast<ShowBitmapProc>(reinterpret_cast<void (*)()>(
            GetProcAddress(m.viewer, MAKEINTRESOURCE(kShowBitmapOrdinal))));
    return "";
}

// How the lookup of a keyword given with the command ended.
struct GivenLookup {
    int page = 0;
    bool nothing_found = false, unselected = false;
};

GivenLookup look_up_given(HWND wnd, int system, const std::string &keyword)
{
    char buf[kKeywordSize];
    std::snprintf(buf, sizeof(buf), "%s", keyword.c_str());
    SetDlgItemText(wnd, IDC_KEYWORD, buf);
    GivenLookup given;
    given.page = display(wnd, system, buf, given.nothing_found, given.unselected);
    return given;
}

// The keyword mode's end, said once the terminal is the shell's again: the
// chosen page's id on standard output and 0, or 1 and what happened on
// standard error (and nothing on standard output).
int report(const GivenLookup &given)
{
    if (given.page != 0) {
        std::printf("%d\n", given.page);
        return 0;
    }
    // A keyword without hits ends at once with a beep: say what happened.
    std::string why =
        given.nothing_found ? "nothing was found for this keyword" : "no page was chosen";
    if (given.unselected) {
        // The book's own words, as a message of the command line.
        why = kNoPageChosen;
        why[0] = char(std::tolower(static_cast<unsigned char>(why[0])));
        why.pop_back();
    }
    std::cerr << "quorvel: " << why << "\n";
    return 1;
}

// The book's own window until the user quits.
void run_message_loop()
{
    // Read here, not with the window: a keyword given with the command
    // shows no index, and a large title's takes a while to read.
    show_index_of(book.system);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        if (book.wnd && (run_book_key(msg) || take_book_message(msg)))
            continue;
        if (book.wnd && IsDialogMessage(book.wnd, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

// The book on its front end, with the module loaded: the keyword given
// looked up (`given`), or the book's own window until the user quits.
// Returns 0, or 2 with what went wrong in `why`.
int run_on_front_end(const BookOptions &options, GivenLookup &given, std::string &why)
{
    FrontEndHold front_end;
    if (why = open_front_end(options, front_end); !why.empty())
        return 2;
    Modules modules;
    if (why = load_modules(options.module_dir, modules); !why.empty())
        return 2;
    HWND wnd = create_book_window();
    if (!wnd) {
        why = "the book's window cannot be created";
        return 2;
    }
    if (options.keyword)
        given = look_up_given(wnd, options.system, *options.keyword);
    else
        run_message_loop();
    if (book.wnd)
        DestroyWindow(book.wnd);
    return 0;
}

}  // namespace

int run_book(const BookOptions &options)
{
    if (std::string why = mount_title(options.title, kDrives[0]); !why.empty())
        return fail(why);
    start_title(options.title, kDrives[0]);
    book.system = options.system;
    std::string why;
    GivenLookup given;
    const int status = run_on_front_end(options, given, why);
    // Said once the terminal is the shell's again.
    if (!why.empty())
        return fail(why);
    return options.keyword ? report(given) : status;
}

}  // namespace quorvel
