// The source is UTF-8 text of one record a line, fields separated by "|";
// the disc is Windows 1252 with CR LF line ends, in the readers' own order.
// Each refusal names the source line, so that a broken disc is never made.
#include "build.h"

#include "bvcheck.h"
#include "folder_writer.h"
#include "title_index.h"
#include "title_source.h"

#include <win16/cp1252.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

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
        mark = std::string(1, static_cast<char>(rest[2] == '2' ? TITLEMARK1 : TITLEMARK2));
        rest = rest.substr(4);
    }
    if (rest.empty())
        fail(where, "empty title");
    return mark + to_ansi(rest, where);
}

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
    if (key.find(',') != std::string::npos)
        fail(where, "keyword \"" + utf8 + "\" holds a comma");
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

// The body systems that letters name, one bit each (1 << (system - 1)).
using Systems = std::uint8_t;
Systems systems_of(const std::string &letters, const std::string &where)
{
    static const std::string known = system_letters();
    if (letters.empty())
        fail(where, "no body system");
    Systems systems = 0;
    for (char c : letters) {
        size_t at = known.find(c);
        if (at == std::string::npos)
            fail(where, std::string("unknown body system '") + c + "'");
        systems |= Systems(1u << at);
    }
    return systems;
}

// The keys of one kind of link file, held compactly: every key once in one
// string, and for each (key, id) a posting of twelve bytes that names the
// body systems whose files get it.  Sorted by key (unsigned bytes: the
// order the readers rely on) and id; an article's ids rise in the source's
// order.
struct Posting {
    std::uint32_t key;
    std::uint8_t length;
    Systems systems;
    std::uint16_t id;
    std::uint32_t line;
};
struct Links {
    std::string file;  // the source file, for its messages
    std::string keys;
    std::vector<Posting> postings;

    std::string_view key(const Posting &p) const { return {keys.data() + p.key, p.length}; }
    void add(const std::string &key, Systems systems, int id, int line, const std::string &where)
    {
        if (keys.size() + key.size() > UINT32_MAX)
            fail(where, "the source holds more keywords than a title can");
        postings.push_back({static_cast<std::uint32_t>(keys.size()),
                            static_cast<std::uint8_t>(key.size()), systems,
                            static_cast<std::uint16_t>(id), static_cast<std::uint32_t>(line)});
        keys += key;
    }
    void sort()
    {
        std::sort(postings.begin(), postings.end(), [this](const Posting &a, const Posting &b) {
            int c = key(a).compare(key(b));
            return c != 0 ? c < 0 : a.id < b.id;
        });
    }
    // The end of the run of postings of the key that `from` begins.
    size_t run_end(size_t from) const
    {
        size_t e = from + 1;
        while (e < postings.size() && key(postings[e]) == key(postings[from]))
            ++e;
        return e;
    }
};

// A definition of a term in the body systems named.
struct Definition {
    std::uint32_t key, text;
    std::uint16_t text_length;
    std::uint8_t key_length;
    Systems systems;
    std::uint32_t line;
};

struct Illustration {
    int id;
    std::string title, bitmap, where;
    fs::path path;  // the bitmap's file
};

struct Title {
    Links txt, img;
    std::string gloss_bytes;  // the terms and definitions, one after another
    std::vector<Definition> gloss;
    std::string mapfile;
    std::map<int, std::string> pages;  // page id -> its block of pages.txt
    std::vector<Illustration> images;  // by id
    int articles = 0;
};

// A record that no keyword leads to builds, but no reader of the title
// ever sees it.
void warn_unreachable(std::ostream &warn, const std::string &where, const std::string &what)
{
    warn << where << ": warning: no keyword leads to " << what << ", which no lookup can show\n";
}

void read_articles(const fs::path &src, Title &t, std::ostream &warn)
{
    std::set<int> pages_seen;
    t.txt.file = (src / "articles.txt").string();
    source::for_each_record(src / "articles.txt", [&](const source::Record &r, int line) {
        const std::string &where = r.where;
        auto f = source::split(r.text, '|');
        if (f.size() != 4)
            fail(where, "an article needs SYSTEMS PAGE | TITLE | KEYWORDS | TEXT");
        std::istringstream head(f[0]);
        std::string letters, page_s;
        head >> letters >> page_s;
        Systems systems = systems_of(letters, where);
        int page = source::number(page_s, 1, 32767, where, "PAGE");
        if (!pages_seen.insert(page).second)
            fail(where, "page " + page_s + " is used twice");
        const int id = t.articles;
        if (id > 32767)
            fail(where, "an article id holds at most 32767: this is article " + std::to_string(id));
        std::string title = title_text(f[1], where);
        if (title.size() > index::kMaxArticleTitle)
            fail(where, "the title is longer than " + std::to_string(index::kMaxArticleTitle) +
                            " characters");
        char code[16];
        std::snprintf(code, sizeof(code), "%c%03d", letters[0], id);
        t.mapfile += std::string(code) + "," + std::to_string(page) + "," + title + "\r\n";
        auto keywords = source::split(f[2], ';');
        for (const std::string &kw : keywords)
            t.txt.add(key_text(kw, where), systems, id, line, where);
        if (keywords.empty())
            warn_unreachable(warn, where,
                             "article " + std::to_string(id) + " (page " + page_s + ")");
        std::string text = to_ansi(f[3], where);
        if (text.empty())
            fail(where, "the page has no text");
        t.pages[page] = std::to_string(page) + "," + heading_of(title) + "\r\n" + text + "\r\n\r\n";
        ++t.articles;
    });
}

void read_illustrations(const fs::path &src, const fs::path &bitmaps, Title &t, std::ostream &warn)
{
    std::set<int> ids;
    t.img.file = (src / "illustrations.txt").string();
    source::for_each_record(src / "illustrations.txt", [&](const source::Record &r, int line) {
        const std::string &where = r.where;
        auto f = source::split(r.text, '|');
        if (f.size() != 4)
            fail(where, "an illustration needs SYSTEMS ID | TITLE | KEYWORDS | BITMAP");
        std::istringstream head(f[0]);
        std::string letters, id_s;
        head >> letters >> id_s;
        Systems systems = systems_of(letters, where);
        int id = source::number(id_s, 0, 32767, where, "ID");
        std::string title = title_text(f[1], where);
        if (title.size() > index::kMaxImageTitle)
            fail(where, "the title is longer than " + std::to_string(index::kMaxImageTitle) +
                            " characters");
        if (!ids.insert(id).second)
            fail(where, "illustration " + id_s + " is there twice");
        auto keywords = source::split(f[2], ';');
        for (const std::string &kw : keywords)
            t.img.add(key_text(kw, where), systems, id, line, where);
        if (keywords.empty())
            warn_unreachable(warn, where, "illustration " + id_s);
        if (f[3].empty())
            fail(where, "no bitmap file");
        // The bitmap is read as it is copied, one at a time.
        t.images.push_back({id, title, f[3], where, bitmaps / f[3]});
    });
    std::sort(t.images.begin(), t.images.end(),
              [](const Illustration &a, const Illustration &b) { return a.id < b.id; });
}

void read_glossary(const fs::path &src, Title &t)
{
    const std::string file = (src / "glossary.txt").string();
    source::for_each_record(src / "glossary.txt", [&](const source::Record &r, int line) {
        const std::string &where = r.where;
        auto f = source::split(r.text, '|');
        if (f.size() != 3)
            fail(where, "a definition needs SYSTEMS | TERM | DEFINITION");
        Systems systems = systems_of(f[0], where);
        std::string key = key_text(f[1], where);
        std::string definition = to_ansi(f[2], where);
        if (definition.empty())
            fail(where, "empty definition");
        if (definition.size() > index::kMaxDefinition)
            fail(where, "the definition is longer than " + std::to_string(index::kMaxDefinition) +
                            " characters");
        if (t.gloss_bytes.size() + key.size() + definition.size() > UINT32_MAX)
            fail(where, "the glossary is larger than a title can hold");
        auto k = static_cast<std::uint32_t>(t.gloss_bytes.size());
        t.gloss_bytes += key;
        auto d = static_cast<std::uint32_t>(t.gloss_bytes.size());
        t.gloss_bytes += definition;
        t.gloss.push_back({k, d, static_cast<std::uint16_t>(definition.size()),
                           static_cast<std::uint8_t>(key.size()), systems,
                           static_cast<std::uint32_t>(line)});
    });
    auto key = [&t](const Definition &d) {
        return std::string_view(t.gloss_bytes.data() + d.key, d.key_length);
    };
    std::sort(t.gloss.begin(), t.gloss.end(), [&](const Definition &a, const Definition &b) {
        int c = key(a).compare(key(b));
        return c != 0 ? c < 0 : a.line < b.line;
    });
    // A term defined twice in one body system: named at the first line
    // that defines it again.
    const Definition *again = nullptr;
    Systems defined = 0;
    for (size_t i = 0; i < t.gloss.size(); ++i) {
        const Definition &d = t.gloss[i];
        if (i == 0 || key(d) != key(t.gloss[i - 1]))
            defined = 0;
        if ((defined & d.systems) && (!again || d.line < again->line))
            again = &d;
        defined |= d.systems;
    }
    if (again)
        fail(file + ":" + std::to_string(again->line),
             "term \"" + win16::cp1252::to_utf8(std::string(key(*again))) + "\" is defined twice");
}

// The ids of a key in a body system's file, each with the source line
// that gave it: the article ids in the source's order (the order of the
// dialog's list), the illustration ids ascending and each once, as the
// forward-only reader of "imgtit.map" needs them.
template <typename Take>
void ids_of(const Links &links, size_t from, size_t to, Systems system, bool unique_ids, Take take)
{
    int last = -1;
    for (size_t i = from; i < to; ++i) {
        const Posting &p = links.postings[i];
        if (!(p.systems & system) || (unique_ids && p.id == last))
            continue;
        take(p);
        last = p.id;
    }
}

// A key of more ids than a lookup keeps is named at the line that gave it
// its last one.
void check_ids(const Links &links, bool unique_ids)
{
    for (size_t b = 0, e; b < links.postings.size(); b = e) {
        e = links.run_end(b);
        for (int system = 1; system <= index::kBodySystems; ++system) {
            size_t ids = 0;
            std::uint32_t line = 0;
            ids_of(links, b, e, Systems(1u << (system - 1)), unique_ids, [&](const Posting &p) {
                ++ids;
                line = std::max(line, p.line);
            });
            if (ids > index::kMaxIds)
                fail(links.file + ":" + std::to_string(line),
                     "keyword \"" +
                         win16::cp1252::to_utf8(std::string(links.key(links.postings[b]))) +
                         "\" has more than " + std::to_string(index::kMaxIds) + " ids");
        }
    }
}

// Writes a body system's link file of `links`; the number of its keys.
size_t write_links(FolderWriter &disc, const std::string &name, const Links &links, Systems system,
                   bool unique_ids)
{
    disc.begin(name);
    size_t keys = 0;
    std::string line;
    for (size_t b = 0, e; b < links.postings.size(); b = e) {
        e = links.run_end(b);
        line.assign(links.key(links.postings[b]));
        const size_t bare = line.size();
        ids_of(links, b, e, system, unique_ids, [&](const Posting &p) {
            line += ',';
            line += std::to_string(p.id);
        });
        if (line.size() == bare)
            continue;  // not a key of this body system
        line += "\r\n";
        disc.write(line);
        ++keys;
    }
    disc.end();
    return keys;
}

// A bitmap's bytes, read while the disc is written: a stop asked for while
// it waits is taken.  nullopt, with the reason in `error`, when it cannot be
// read.
std::optional<std::string> read_bitmap(const fs::path &path, const FolderWriter &disc,
                                       std::string &error)
{
    int fd;
    while ((fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC)) < 0 && errno == EINTR)
        disc.check_interrupt();
    if (fd < 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    std::string bytes;
    char buf[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof(buf));
        if (n < 0 && errno == EINTR) {
            disc.check_interrupt();
            continue;
        }
        if (n < 0)
            error = std::strerror(errno);
        if (n <= 0) {
            ::close(fd);
            return n < 0 ? std::nullopt : std::optional<std::string>(std::move(bytes));
        }
        bytes.append(buf, size_t(n));
    }
}

struct Written {
    size_t keys = 0, articles = 0, illustrations = 0, definitions = 0, bitmaps = 0;
    bool replaced = false;
};

Written write_title(const fs::path &src, const fs::path &root, const fs::path &bitmaps,
                    std::ostream &warn)
{
    // What the folder holds is looked at first: a refusal costs no reading.
    FolderWriter disc(root, "build", {"INDEX", "dp", "BOOK"});
    Title t;
    read_articles(src, t, warn);
    read_illustrations(src, bitmaps, t, warn);
    read_glossary(src, t);
    t.txt.sort();
    t.img.sort();
    check_ids(t.txt, false);
    check_ids(t.img, true);

    Written w;
    disc.start();
    for (int system = 1; system <= index::kBodySystems; ++system) {
        const auto s = Systems(1u << (system - 1));
        auto name = [system](int kind) {
            return std::string("INDEX/") + index::link_file_name(system, kind);
        };
        w.keys += write_links(disc, name(LNK_TEXT), t.txt, s, false);
        w.keys += write_links(disc, name(LNK_IMAGE), t.img, s, true);
        disc.begin(name(LNK_GLOSSARY));
        for (const Definition &d : t.gloss) {
            if (!(d.systems & s))
                continue;
            disc.write(std::string_view(t.gloss_bytes.data() + d.key, d.key_length));
            disc.write(",");
            disc.write(std::string_view(t.gloss_bytes.data() + d.text, d.text_length));
            disc.write("\r\n");
            ++w.definitions;
        }
        disc.end();
    }
    disc.put(std::string("INDEX/") + index::kTextMap, t.mapfile);
    std::string imgtit;
    for (const Illustration &i : t.images)
        imgtit += std::to_string(i.id) + "," + i.title + "\r\n";
    disc.put(std::string("INDEX/") + index::kImageMap, imgtit);
    disc.begin("BOOK/pages.txt");
    for (const auto &[page, block] : t.pages)
        disc.write(block);
    disc.end();
    // The bitmaps last, each read and checked as it is copied.
    for (const Illustration &i : t.images) {
        std::string error;
        auto bytes = read_bitmap(i.path, disc, error);
        if (!bytes)
            fail(i.where, "the bitmap " + i.bitmap + " cannot be read (" + error + ")");
        if (bvCheckFile(bytes->data(), DWORD(bytes->size())) != BV_OK)
            fail(i.where, "the bitmap " + i.bitmap + " is not one that the viewer shows");
        std::string path = index::bitmap_path(static_cast<IDNUM>(i.id));
        std::replace(path.begin(), path.end(), '\\', '/');
        disc.put(path, *bytes);
        ++w.bitmaps;
    }
    disc.commit();
    if (!disc.leftover().empty())
        warn << "quorvel: " << disc.leftover() << "\n";
    w.articles = size_t(t.articles);
    w.illustrations = t.images.size();
    w.replaced = disc.replaces();
    return w;
}

}  // namespace

int build_title(const fs::path &source, const fs::path &disc, const fs::path &bitmaps,
                std::ostream &err, std::ostream &out)
{
    int stopped_by = 0;
    try {
        Written w = write_title(source, disc, bitmaps, err);
        out << "quorvel: " << disc.string() << (w.replaced ? " rewritten: " : " written: ")
            << w.keys << (w.keys == 1 ? " key, " : " keys, ") << w.articles
            << (w.articles == 1 ? " article, " : " articles, ") << w.illustrations
            << (w.illustrations == 1 ? " illustration, " : " illustrations, ") << w.definitions
            << (w.definitions == 1 ? " definition, " : " definitions, ") << w.bitmaps
            << (w.bitmaps == 1 ? " bitmap\n" : " bitmaps\n");
        return kBuildWritten;
    } catch (const source::Error &e) {
        // "file:line: what", as a compiler says it.
        err << e.what() << "\n";
        return kBuildNotWritten;
    } catch (const FolderRefused &e) {
        err << "quorvel: " << e.what() << "\n";
        return kBuildRefused;
    } catch (const FolderFailed &e) {
        err << "quorvel: " << e.what() << "; " << disc.string() << " is as it was\n";
        return kBuildNotWritten;
    } catch (const FolderInterrupted &e) {
        err << "quorvel: " << e.what() << "; " << disc.string() << " is as it was\n";
        stopped_by = e.signal;
    } catch (const std::exception &e) {
        err << "quorvel: " << e.what() << "; " << disc.string() << " is as it was\n";
        return kBuildNotWritten;
    }
    // Ended as the signal ends a program, now that the scratch folder is gone.
    err.flush();
    std::signal(stopped_by, SIG_DFL);
    std::raise(stopped_by);
    return 128 + stopped_by;
}

}  // namespace quorvel
