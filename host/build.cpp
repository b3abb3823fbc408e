// The source is UTF-8 text of one record a line, fields separated by "|";
// the disc is Windows 1252 with CR LF line ends, in the readers' own order.
// Each refusal names the source line, so that a broken disc is never made.
#include "build.h"

#include "bvcheck.h"
#include "title_index.h"
#include "title_source.h"

#include <win16/cp1252.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace quorvel {

namespace {

using source::fail;

// UTF-8 to the disc's Windows 1252, by the layer's own table.
std::string to_ansi(const std::string &utf8, const std::string &where)
{
    size_t bad = 0;
    std::optional<std::string> ansi = win16::cp1252::from_utf8(utf8, &bad);
    if (!ansi) {
        size_t end = bad + 1;
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so they are taken along and the
        // message shows the whole of it: an arrow is told as E2 86 92, not as E2 alone.
        while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
            ++end;
        std::string bytes;
        for (size_t i = bad; i < end; ++i) {
            char hex[8];
            std::snprintf(hex, sizeof(hex), "%s%02X", i > bad ? " " : "",
                          static_cast<unsigned char>(utf8[i]));
            bytes += hex;
        }
        fail(where, "the character \"" + utf8.substr(bad, end - bad) + "\" (bytes " + bytes +
                        ") is not well-formed UTF-8 or has no place in Windows 1252");
    }
    // Line ends are refused here too. The files written below end a record with CR LF, so one
    // inside a field would split its record in two.
    for (unsigned char c : *ansi) {
        if (c < 0x20) {
            char hex[8];
            std::snprintf(hex, sizeof(hex), "0x%02X", c);
            fail(where, std::string("the control character ") + hex + " has no place on the disc");
        }
    }
    return *ansi;
}

// A title as the map files hold it: "{82}" or "{83}" at its start becomes
// that mark.
std::string title_text(const std::string &utf8, const std::string &where)
{
    std::string mark;
    std::string rest = utf8;
    if (rest.rfind("{82}", 0) == 0 || rest.rfind("{83}", 0) == 0) {
        // The third character tells "{82}" from "{83}". The mark is a single byte of the disc's
        // text, so it is kept apart and put in front only after the rest has been converted.
        mark = std::string(1, static_cast<char>(rest[2] == '2' ? TITLEMARK1 : TITLEMARK2));
        rest = rest.substr(4);
    }
    if (rest.empty())
        fail(where, "empty title");
    return mark + to_ansi(rest, where);
}

// The title without its mark, for the page's heading. It reads the first byte unasked, so the
// title must not be empty; title_text refuses those that are.
std::string heading_of(const std::string &title)
{
    auto c = static_cast<unsigned char>(title[0]);
    return c == TITLEMARK1 || c == TITLEMARK2 ? title.substr(1) : title;
}

// A key as the readers compare it: lowered by the code page's rules.
std::string key_text(const std::string &utf8, const std::string &where)
{
    std::string key = to_ansi(utf8, where);
    if (key.empty())
        fail(where, "empty keyword");
    // A comma ends the key in a link or glossary line, so what follows one inside a key would be
    // taken for an id or a definition.
    if (key.find(',') != std::string::npos)
        fail(where, "keyword \"" + utf8 + "\" holds a comma");
    // The length is that of the converted text, one byte a character: an accented letter counts
    // once here, though it takes two bytes in the source.
    if (key.size() > index::kMaxKeyword)
        fail(where, "keyword \"" + utf8 + "\" is longer than the " +
                        std::to_string(index::kMaxKeyword) + " characters of a keyword");
    return index::lowered(key);
}

// The body systems' letters, the first of their files' names.
std::string system_letters()
{
    std::string letters;
    for (int s = 1; s <= index::kBodySystems; ++s)
        letters += index::link_file_name(s, LNK_TEXT)[0];
    return letters;
}

// Gives the letters back in the order they were written, which matters for articles: the first one
// goes into the article's code in the map file.
std::string systems_of(const std::string &letters, const std::string &where)
{
    static const std::string known = system_letters();
    if (letters.empty())
        fail(where, "no body system");
    for (char c : letters) {
        if (known.find(c) == std::string::npos)
            fail(where, std::string("unknown body system '") + c + "'");
    }
    return letters;
}

// Keys and their ids, each with the source line that gave it its last id.
// std::string compares as unsigned bytes: the order the readers rely on.
struct Link {
    std::vector<int> ids;
    std::string where;
};
using LinkTable = std::map<std::string, Link>;

// What the disc will hold, gathered in memory and already in its character set. The outer maps go
// by body system letter, the inner ones by key or id, so walking them gives the lines in sorted
// order without a further step.
struct Title {
    std::map<char, LinkTable> txt, img;
    std::map<char, std::map<std::string, std::string>> gls;  // key -> definition
    std::string mapfile, pages;
    std::map<int, std::string> images;   // id -> imgtit.map title
    std::map<int, std::string> bitmaps;  // id -> the bitmap file's bytes
};

// An article's id is its place in the source, counted from 0, so a record put in the middle
// renumbers those after it. The map file keeps that order, while the pages are collected by page
// number.
void read_articles(const fs::path &src, Title &t)
{
    std::set<int> pages_seen;
    std::map<int, std::string> pages;
    int id = 0;
    for (const auto &[where, line] : source::records(src / "articles.txt")) {
        auto f = source::split(line, '|');
        if (f.size() != 4)
            fail(where, "an article needs SYSTEMS PAGE | TITLE | KEYWORDS | TEXT");
        std::istringstream head(f[0]);
        std::string letters, page_s;
        head >> letters >> page_s;
        std::string systems = systems_of(letters, where);
        int page = source::number(page_s, 1, 32767, where);
        if (!pages_seen.insert(page).second)
            fail(where, "page " + page_s + " is used twice");
        // Ids start at 0, so 32768 articles fit and the next one is refused.
        if (id > 32767)
            fail(where, "an article id holds at most 32767: this is article " + std::to_string(id));
        std::string title = title_text(f[1], where);
        if (title.size() > index::kMaxArticleTitle)
            fail(where, "the title is longer than " + std::to_string(index::kMaxArticleTitle) +
                            " characters");
        // The first system's letter and the id in at least three digits: letter X gives X007 for
        // id 7 and X1234 for id 1234.
        char code[16];
        std::snprintf(code, sizeof(code), "%c%03d", systems[0], id);
        t.mapfile += std::string(code) + "," + std::to_string(page) + "," + title + "\r\n";
        // The id goes under each keyword in each of the article's systems: two keywords and three
        // letters make six entries.
        for (const std::string &kw : source::split(f[2], ';')) {
            std::string key = key_text(kw, where);
            for (char s : systems) {
                Link &link = t.txt[s][key];
                link.ids.push_back(id);
                link.where = where;
            }
        }
        std::string text = to_ansi(f[3], where);
        if (text.empty())
            fail(where, "the page has no text");
        pages[page] = std::to_string(page) + "," + heading_of(title) + "\r\n" + text + "\r\n\r\n";
        ++id;
    }
    // The map walks by page number, so the book's pages come out ascending even where the articles
    // are not.
    for (const auto &[page, block] : pages)
        t.pages += block;
}

// Unlike an article, an illustration brings its own id, and 0 is allowed. The id ties together its
// title, its keyword links and its bitmap, so the order of the source lines does not matter.
void read_illustrations(const fs::path &src, const fs::path &bitmaps, Title &t)
{
    for (const auto &[where, line] : source::records(src / "illustrations.txt")) {
        auto f = source::split(line, '|');
        if (f.size() != 4)
            fail(where, "an illustration needs SYSTEMS ID | TITLE | KEYWORDS | BITMAP");
        std::istringstream head(f[0]);
        std::string letters, id_s;
        head >> letters >> id_s;
        std::string systems = systems_of(letters, where);
        int id = source::number(id_s, 0, 32767, where);
        std::string title = title_text(f[1], where);
        if (title.size() > index::kMaxImageTitle)
            fail(where, "the title is longer than " + std::to_string(index::kMaxImageTitle) +
                            " characters");
        if (!t.images.emplace(id, title).second)
            fail(where, "illustration " + id_s + " is there twice");
        for (const std::string &kw : source::split(f[2], ';')) {
            std::string key = key_text(kw, where);
            for (char s : systems) {
                Link &link = t.img[s][key];
                link.ids.push_back(id);
                link.where = where;
            }
        }
        // An empty name joined to `bitmaps` would stand for the folder itself, so it gets a
        // message of its own.
        if (f[3].empty())
            fail(where, "no bitmap file");
        auto bytes = index::read_bytes(bitmaps / f[3]);
        if (!bytes)
            fail(where, "the bitmap " + f[3] + " cannot be read");
        // The viewer's own check decides, so a bitmap it would refuse stops the build while the
        // old disc is still untouched.
        if (bvCheckFile(bytes->data(), DWORD(bytes->size())) != BV_OK)
            fail(where, "the bitmap " + f[3] + " is not one that the viewer shows");
        t.bitmaps[id] = std::move(*bytes);
    }
}

void read_glossary(const fs::path &src, Title &t)
{
    for (const auto &[where, line] : source::records(src / "glossary.txt")) {
        auto f = source::split(line, '|');
        if (f.size() != 3)
            fail(where, "a definition needs SYSTEMS | TERM | DEFINITION");
        std::string systems = systems_of(f[0], where);
        std::string key = key_text(f[1], where);
        std::string definition = to_ansi(f[2], where);
        if (definition.empty())
            fail(where, "empty definition");
        if (definition.size() > index::kMaxDefinition)
            fail(where, "the definition is longer than " + std::to_string(index::kMaxDefinition) +
                            " characters");
        for (char s : systems) {
            // Terms clash within one system only, and after lowering: "Gas" and "gas" are the same
            // term there, while another system may define it in its own words.
            if (!t.gls[s].emplace(key, definition).second)
                fail(where, "term \"" + f[1] + "\" is defined twice");
        }
    }
}

// A link file: the article ids of a key in the source's order (the order of
// the dialog's list), the illustration ids ascending, as the forward-only
// reader of "imgtit.map" needs them.
std::string link_file(LinkTable &table, bool ascending_ids)
{
    std::string out;
    for (auto &[key, link] : table) {
        std::vector<int> &ids = link.ids;
        // `unique` drops only neighbours that are equal, so the sort must come first: 9, 3, 9
        // becomes 3, 9. The limit below then counts what is left.
        if (ascending_ids) {
            std::sort(ids.begin(), ids.end());
            ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        }
        if (ids.size() > index::kMaxIds)
            fail(link.where, "keyword \"" + win16::cp1252::to_utf8(key) + "\" has more than " +
                                 std::to_string(index::kMaxIds) + " ids");
        out += key;
        for (int id : ids)
            out += "," + std::to_string(id);
        out += "\r\n";
    }
    return out;
}

// Reads the three sources, makes the files' contents in memory, then removes the old folders and
// writes the new ones. The order matters: a refusal while reading or in link_file comes before
// anything on the disc is touched.
void write_title(const fs::path &src, const fs::path &disc, const fs::path &bitmaps)
{
    Title t;
    read_articles(src, t);
    read_illustrations(src, bitmaps, t);
    read_glossary(src, t);

    // Every file is made before any is written.
    std::map<fs::path, std::string> files;
    const fs::path index_dir = disc / "INDEX";
    for (int system = 1; system <= index::kBodySystems; ++system) {
        char s = index::link_file_name(system, LNK_TEXT)[0];
        // A letter that no record used gets an empty table from `[]`, so its link file is still
        // written, with nothing in it.
        files[index_dir / index::link_file_name(system, LNK_TEXT)] = link_file(t.txt[s], false);
        files[index_dir / index::link_file_name(system, LNK_IMAGE)] = link_file(t.img[s], true);
        std::string gls;
        for (const auto &[key, definition] : t.gls[s])
            gls += key + "," + definition + "\r\n";
        files[index_dir / index::link_file_name(system, LNK_GLOSSARY)] = gls;
    }
    files[index_dir / index::kTextMap] = t.mapfile;
    std::string imgtit;
    for (const auto &[id, title] : t.images)
        imgtit += std::to_string(id) + "," + title + "\r\n";
    files[index_dir / index::kImageMap] = imgtit;
    for (const auto &[id, bytes] : t.bitmaps) {
        std::string path = index::bitmap_path(static_cast<IDNUM>(id));
        // The path comes with DOS separators. Where a backslash is an ordinary character in a
        // name, it would make one oddly named file instead of folders.
        std::replace(path.begin(), path.end(), '\\', '/');
        files[disc / path] = bytes;
    }
    files[disc / "BOOK" / "pages.txt"] = t.pages;

    // The disc's own folders go whatever the case of their names, as the
    // module finds them so.
    std::error_code ec;
    std::vector<fs::path> old;
    // With `ec` given, a disc folder that cannot be opened, such as one not made yet, yields no
    // entries instead of an exception.
    for (const auto &entry : fs::directory_iterator(disc, ec)) {
        std::string name = index::lowered(entry.path().filename().string());
        if (name == "index" || name == "dp" || name == "book")
            old.push_back(entry.path());
    }
    // Removed only after the listing is done, since deleting entries while the iterator runs could
    // change what it sees. Anything else in the disc folder stays.
    for (const fs::path &path : old)
        fs::remove_all(path);
    for (const auto &[path, bytes] : files)
        source::write_file(path, bytes);
}

}  // namespace

// Failures inside travel as exceptions and end here as one line on `err`, so the caller needs only
// the returned value.
int build_title(const fs::path &source, const fs::path &disc, const fs::path &bitmaps,
                std::ostream &err)
{
    try {
        write_title(source, disc, bitmaps);
    } catch (const std::exception &e) {
        err << "quorvel build: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace quorvel
