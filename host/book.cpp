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

#include <windows.h>
#include <windowsx.h>
#include <win16/cp1252.h>
#include <win16/dos.h>
#include <win16/frontend.h>
#include <win16/journal.h>
#include <win16/loader.h>
#include <win16/frontends.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace quorvel {

namespace {

// The title is mounted as the disc in drive E:, as the book found it.
constexpr char kDrive = 'E';
char kIndexPath[] = "E:\\INDEX\\";
constexpr size_t kKeywordSize = KWORDSIZE;  // the module keeps at most 49 characters

enum : INT {
    IDC_KEYLABEL = 200,
    IDC_KEYWORD = 201,
    IDC_SYSTEM1 = 211,  // to IDC_SYSTEM1 + 4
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
struct LookupWatch : win16::Journal {
    bool dialog = false, message = false;
    void dialog_shown(HWND, LPCSTR) override { dialog = true; }
    void message_box(std::string_view, const char *, UINT, HWND) override { message = true; }
};

// DISPLAYDIALOG; `nothing_found` tells that it ended with no dialog and no
// message for the user.
int display(HWND wnd, int system, LPSTR keyword, bool &nothing_found);

// The viewer's one call, as the module calls it.
constexpr WORD kShowBitmapOrdinal = 4;
using ShowBitmapProc = void(FAR PASCAL *)(LPSTR path, HWND owner);

struct Page {
    std::string heading, text;  // Windows ANSI
};

// A page turned to, and the keyword and body system that led to it: the
// page shows that keyword's illustrations.
struct Visit {
    int page = 0;
    int system = 0;
    std::string keyword;  // Windows ANSI, lowered
};

struct Book {
    DisplayDialogProc display = nullptr;
    ShowBitmapProc show_bitmap = nullptr;  // the viewer's, for the page's illustrations
    std::map<int, Page> pages;
    HWND wnd = 0;
    int system = 3;
    std::filesystem::path title;          // the title's root folder
    int suggested = 0;                    // after a miss: the body system that has the keyword (F3)
    std::vector<Visit> history;           // every page turned to in this session, in order
    size_t at = 0;                        // the one shown is history[at - 1]; 0: none yet
    std::map<int, KeywordIndex> indexes;  // each body system's, read when first shown
    int index_system = 0;                 // the body system the index shows; 0: none yet
    bool filtered = false;                // the index shows only the keys that hold the typed text
    std::vector<size_t> listed;           // the index's entries in the list, in list order
    bool moved = false;                   // the user chose the index's selection since typing last
    bool setting = false;                 // the book itself is setting the keyword field's text
    std::vector<KeywordPicture> pictures;  // the page's illustrations, in list order
    HFONT list_font = 0;                   // the lists' and their labels' font
    std::string heading;  // the page's heading, for when a note has stood in its place
    bool noted = false;   // a note stands in the heading's place
} book;

void look_up();
void mark_checked_system(HWND wnd);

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

// The book turns to a page: it joins the history after the one shown, and
// what was ahead of that is dropped, as a browser's history does.
void turn_to(int page_id, const std::string &keyword)
{
    book.history.resize(book.at);
    book.history.push_back({page_id, book.system, index::lowered(keyword)});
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
    std::snprintf(path, sizeof(path), "%c:\\%s", kDrive, book.pictures[size_t(n)].bitmap.c_str());
    book.show_bitmap(path, book.wnd);
}

// Back (-1) or Forward (+1) through the pages turned to.
void go(int step)
{
    if ((step < 0 && book.at <= 1) || (step > 0 && book.at >= book.history.size()))
        return MessageBeep(0);
    book.at = size_t(long(book.at) + step);
    show_page(book.history[book.at - 1]);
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

// A keyword without hits: where else the title has it (F3 looks there), or
// the nearest keywords of the whole title.
void show_miss()
{
    const std::string keyword = index::lowered(field_text());
    std::string found;
    book.suggested = 0;
    for (int s = 1; s <= kSystemCount; ++s) {
        if (s == book.system)
            continue;
        KeywordHits h = index_of(s).hits(keyword);
        if (!h.any())
            continue;
        if (!book.suggested)
            book.suggested = s;
        found += (found.empty() ? "" : "; ") + system_title(s) + " (" + hits_text(h) + ")";
    }
    std::string heading = "Nothing in " + system_title(book.system) + ".";
    if (!found.empty()) {
        show_heading(heading, "Found in " + found + ".\r\n\r\nF3 looks it up in " +
                                  system_title(book.suggested) + ".");
        return;
    }
    // std::string orders by unsigned bytes, the title's order.
    std::set<std::string> keys;
    for (int s = 1; s <= kSystemCount; ++s)
        for (const IndexEntry &e : index_of(s).entries())
            keys.insert(e.key);
    std::string near;
    for (const std::string &key : nearest_keys({keys.begin(), keys.end()}, keyword))
        near += (near.empty() ? "" : ", ") + key;
    show_heading(heading, near.empty()
                              ? "No body system has this keyword."
                              : "No body system has this keyword. The nearest: " + near + ".");
}

// An index entry: its key, then what the key holds in the body system
// ("2a": two articles, "1i": one illustration, "g": a glossary definition).
std::string entry_text(const IndexEntry &e)
{
    std::string text = e.key + " ";
    if (e.hits.articles)
        text += " " + std::to_string(e.hits.articles) + "a";
    if (e.hits.illustrations)
        text += " " + std::to_string(e.hits.illustrations) + "i";
    if (e.hits.glossary)
        text += " g";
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
constexpr size_t kNoEntry = size_t(-1);

// The list's rows: these entries of the index, in order.
void put_rows(const std::vector<size_t> &rows, bool more)
{
    KeywordIndex &x = shown_index();
    HWND list = GetDlgItem(book.wnd, IDC_INDEX);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    book.listed = rows;
    for (size_t i : book.listed)
        SendMessage(list, LB_ADDSTRING, 0,
                    reinterpret_cast<LPARAM>(entry_text(x.entries()[i]).c_str()));
    if (more)
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("(more: type on)"));
}

// The whole index: the part of it that holds `entry` is listed.
void list_part_with(size_t entry)
{
    const size_t n = shown_index().entries().size();
    const size_t count = std::min(n, kListedMost);
    if (book.listed.size() == count &&
        (count == 0 || (entry >= book.listed.front() && entry <= book.listed.back())))
        return;
    size_t first = entry < count / 2 ? 0 : std::min(entry - count / 2, n - count);
    std::vector<size_t> rows(count);
    for (size_t i = 0; i < count; ++i)
        rows[i] = first + i;
    put_rows(rows, false);
}

// Selects the row of an index entry (kNoEntry: none), at the top of the
// list after typing, or only brought into view by the arrows.
void select_entry(size_t entry, bool at_top)
{
    if (entry != kNoEntry && !book.filtered)
        list_part_with(entry);
    INT row = LB_ERR;
    auto it = std::lower_bound(book.listed.begin(), book.listed.end(), entry);
    if (entry != kNoEntry && it != book.listed.end() && *it == entry)
        row = INT(it - book.listed.begin());
    HWND list = GetDlgItem(book.wnd, IDC_INDEX);
    SendMessage(list, LB_SETCURSEL, WPARAM(row), 0);
    if (at_top)
        SendMessage(list, LB_SETTOPINDEX, WPARAM(std::max(row, INT(0))), 0);
}

// After typing, the index goes to the key nearest to what is typed;
// filtered, to that key when it is listed, else to the first.
void follow_typing()
{
    KeywordIndex &x = shown_index();
    const std::string typed = field_text();
    book.moved = false;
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

// The list shows the index of the checked body system, every key or those
// that hold what is typed.
void fill_index()
{
    KeywordIndex &x = shown_index();
    book.listed.clear();
    if (book.filtered)
        put_rows(x.containing(field_text()), x.containing_more());
    else
        list_part_with(0);
    SetDlgItemText(book.wnd, IDC_KEYLABEL, book.filtered ? "Contains:" : "Keyword:");
    follow_typing();
}

void show_index_of(int system)
{
    if (book.index_system == system)
        return;
    book.index_system = system;
    fill_index();
}

// The key of the index's selection, or nullptr.
const std::string *selected_key()
{
    const LRESULT at = SendDlgItemMessage(book.wnd, IDC_INDEX, LB_GETCURSEL, 0, 0);
    if (at < 0 || size_t(at) >= book.listed.size())
        return nullptr;
    return &shown_index().entries()[book.listed[size_t(at)]].key;
}

// Up, Down, Page Up and Page Down in the keyword field move in the index,
// and the key chosen goes into the field.
void move_in_index(int step)
{
    const size_t n = book.filtered ? book.listed.size() : shown_index().entries().size();
    if (n == 0)
        return MessageBeep(0);
    const LRESULT row = SendDlgItemMessage(book.wnd, IDC_INDEX, LB_GETCURSEL, 0, 0);
    size_t at = 0;  // where the selection goes, in the list (filtered) or the index
    if (row >= 0 && size_t(row) < book.listed.size()) {
        const size_t from = book.filtered ? size_t(row) : book.listed[size_t(row)];
        at = size_t(std::clamp(long(from) + step, 0L, long(n) - 1));
    }
    select_entry(book.filtered ? book.listed[at] : at, false);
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
        if (book.moved || book.filtered || shown_index().nearest(typed).begins)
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
    const std::string text = book_keys_text(0, 21, 60) + "\n" + kIndexCountsLegend;
    MessageBox(book.wnd, text.c_str(), "Keys", MB_OK | MB_ICONINFORMATION);
}

// F3 after a miss: the body system that has the keyword, looked up there.
void look_where_found()
{
    if (!book.suggested)
        return MessageBeep(0);
    CheckRadioButton(book.wnd, IDC_SYSTEM1, IDC_SYSTEM1 + 4, INT(IDC_SYSTEM1 + book.suggested - 1));
    mark_checked_system(book.wnd);
    show_index_of(book.suggested);
    look_up();
}

// What a lookup ended with: a page to turn to; or, without one, the page
// that was shown stays, and the heading says why when nothing was found.
void show_result(int page_id, const std::string &keyword, bool nothing_found)
{
    if (page_id != 0)
        turn_to(page_id, keyword);
    else if (nothing_found)
        show_miss();
    else if (book.at == 0)
        show_heading("No page was chosen.", "");
}

// Tab into the body systems lands on the one that is checked, as the arrows
// left it, not on the first: only the checked button is a tab stop.
void mark_checked_system(HWND wnd)
{
    for (int i = 0; i < 5; ++i) {
        HWND b = GetDlgItem(wnd, INT(IDC_SYSTEM1 + i));
        LONG style = GetWindowLong(b, GWL_STYLE) & ~LONG(WS_TABSTOP);
        if (IsDlgButtonChecked(wnd, INT(IDC_SYSTEM1 + i)))
            style |= WS_TABSTOP;
        SetWindowLong(b, GWL_STYLE, style);
    }
}

void look_up()
{
    char keyword[kKeywordSize];
    std::snprintf(keyword, sizeof(keyword), "%s", keyword_to_look_up().c_str());
    if (keyword[0] == '\0') {
        MessageBeep(MB_ICONEXCLAMATION);
        SetDlgItemText(book.wnd, IDC_HEADING, "Type a keyword first.");
        SetFocus(GetDlgItem(book.wnd, IDC_KEYWORD));
        return;
    }
    for (int i = 0; i < 5; ++i)
        if (IsDlgButtonChecked(book.wnd, IDC_SYSTEM1 + i))
            book.system = i + 1;
    if (keyword != field_text()) {
        set_field(keyword);
        follow_typing();
    }
    bool nothing_found = false;
    int page = display(book.wnd, book.system, keyword, nothing_found);
    show_result(page, keyword, nothing_found);
    // Typing next replaces the keyword.
    SendDlgItemMessage(book.wnd, IDC_KEYWORD, EM_SETSEL, 0, MAKELPARAM(0, -1));
}

int display(HWND wnd, int system, LPSTR keyword, bool &nothing_found)
{
    LookupWatch watch;
    win16::set_journal(&watch);
    int page = book.display(wnd, WORD(system), keyword, kIndexPath);
    win16::set_journal(nullptr);
    nothing_found = page == 0 && !watch.dialog && !watch.message;
    return page;
}

// Ctrl+O: another title, its folder asked for.
void ask_for_title()
{
    MessageBeep(0);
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

HWND child(const char *cls, const char *text, DWORD style, int x, int y, int w, int h, INT id)
{
    return CreateWindow(cls, text, WS_CHILD | WS_VISIBLE | style, INT(x), INT(y), INT(w), INT(h),
                        book.wnd, HMENU(id), 0, nullptr);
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
    HWND systems[5];
    for (int i = 0; i < 5; ++i)
        systems[i] = child("Button", system_title(i + 1).c_str(),
                           BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP : 0), 8, 142 + 13 * i, 140, 13,
                           INT(IDC_SYSTEM1 + i));
    CheckRadioButton(wnd, IDC_SYSTEM1, IDC_SYSTEM1 + 4, INT(IDC_SYSTEM1 + book.system - 1));
    mark_checked_system(wnd);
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
    for (HWND h :
         {pictures, label, list, systems[0], systems[1], systems[2], systems[3], systems[4]})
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
                if (book.noted) {
                    SetDlgItemText(wnd, IDC_HEADING, book.heading.c_str());
                    book.noted = false;
                }
                if (book.filtered)
                    fill_index();
                else
                    follow_typing();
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
            // Escape clears the keyword, for the next one; it never quits.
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
                GET_WM_COMMAND_ID(wp, lp) < IDC_SYSTEM1 + 5 &&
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
    WNDCLASS wc{};
    wc.lpfnWndProc = book_proc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = HBRUSH(GetStockObject(LTGRAY_BRUSH));
    wc.lpszClassName = kBookClass;
    RegisterClass(&wc);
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

}  // namespace

int run_book(const BookOptions &options)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (options.system < 1 || options.system > 5)
        return fail("the body system must be a number from 1 to 5, not " +
                    std::to_string(options.system));
    if (!fs::is_directory(options.title, ec))
        return fail("no title at " + options.title.string());
    win16::dos::mount(kDrive, options.title);
    if (!win16::dos::resolve("E:\\INDEX\\mapfile"))
        return fail("no title at " + options.title.string() + " (it has no INDEX\\mapfile)");

    std::string keyword;
    if (options.keyword) {
        size_t bad = 0;
        auto ansi = win16::cp1252::from_utf8(*options.keyword, &bad);
        if (!ansi)
            return fail("the keyword holds a character that the title cannot have (at byte " +
                        std::to_string(bad) + ")");
        if (ansi->empty())
            return fail("the keyword is empty");
        if (ansi->size() >= kKeywordSize)
            return fail("the keyword is longer than " + std::to_string(kKeywordSize - 1) +
                        " characters");
        keyword = *ansi;
    }
    if (auto pages = win16::dos::resolve("E:\\BOOK\\pages.txt"))
        book.pages = read_pages(*pages);
    book.system = options.system;
    book.title = options.title;

    win16::set_module_path({options.module_dir});
    std::string error;
    std::string ui = options.ui;
    if (ui.empty()) {
        const char *env = std::getenv("QUORVEL_UI");
        ui = env ? env : "";
    }
    win16::FrontEndOptions fe_options;
    fe_options.scale = options.scale;
    std::unique_ptr<win16::FrontEnd> fe = win16::open_front_end(ui, error, fe_options);
    if (!fe)
        return fail(error);
    win16::set_front_end(fe.get());
    auto leave_terminal = [&fe] {
        win16::set_front_end(nullptr);
        fe.reset();
    };

    HINSTANCE module = LoadLibrary(kModuleName);
    if (module < HINSTANCE_ERROR) {
        leave_terminal();
        return fail(std::string("the module ") + kModuleName + " cannot be loaded from " +
                    options.module_dir.string() + ": " + win16::last_load_error());
    }
    book.display = reinterpret_cast<DisplayDialogProc>(
        reinterpret_cast<void (*)()>(GetProcAddress(module, kDisplayDialog)));
    if (!book.display) {
        FreeLibrary(module);
        leave_terminal();
        return fail(std::string("the module ") + kModuleName + " has no " + kDisplayDialog);
    }

    // The module has loaded the viewer that it imports; the book asks for
    // the same one.
    HINSTANCE viewer = LoadLibrary(kViewerModuleName);
    if (viewer >= HINSTANCE_ERROR)
        book.show_bitmap = reinterpret_cast<ShowBitmapProc>(reinterpret_cast<void (*)()>(
            GetProcAddress(viewer, MAKEINTRESOURCE(kShowBitmapOrdinal))));

    int status = 0;
    int page = 0;
    bool nothing_found = false;
    HWND wnd = create_book_window();
    if (!wnd) {
        status = -1;
    } else if (options.keyword) {
        char buf[kKeywordSize];
        std::snprintf(buf, sizeof(buf), "%s", keyword.c_str());
        SetDlgItemText(wnd, IDC_KEYWORD, buf);
        page = display(wnd, options.system, buf, nothing_found);
        if (book.wnd)
            DestroyWindow(book.wnd);
    } else {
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
        if (book.wnd)
            DestroyWindow(book.wnd);
    }
    if (viewer >= HINSTANCE_ERROR)
        FreeLibrary(viewer);
    FreeLibrary(module);
    leave_terminal();
    if (status < 0)
        return fail("the book's window cannot be created");
    if (options.keyword) {
        std::printf("%d\n", page);
        if (page == 0) {
            // A keyword without hits ends at once with a beep: say what happened.
            std::fprintf(stderr, nothing_found ? "quorvel: nothing was found for this keyword\n"
                                               : "quorvel: no page was chosen\n");
            return 1;
        }
        return 0;
    }
    return 0;
}

}  // namespace quorvel
