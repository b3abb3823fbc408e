// Each rule here is one of the readers' own: a finding says what the module
// does with the line, and its level says what a user loses by it.
#include "check.h"

#include "bvcheck.h"
#include "title_index.h"
#include "quorvel_res.h"
#include "visible.h"

#include <win16/cp1252.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <unordered_map>

namespace quorvel {

namespace {

using index::Line;

// Keys and ids are named in findings as the module holds them, in quotes;
// bytes that have no printable form are written as \xNN (visible.h).
std::string quoted(std::string_view bytes)
{
    return "\"" + visible(win16::cp1252::to_utf8(bytes)) + "\"";
}

std::string hex_byte(unsigned char c)
{
    char hex[8];
    std::snprintf(hex, sizeof(hex), "0x%02X", c);
    return hex;
}

std::string plural(size_t n, const char *one, const char *many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A list of names that stops after a few: "a", "b", "c" and 4 more.
std::string some_of(const std::vector<std::string> &items)
{
    constexpr size_t kShown = 3;
    std::string out;
    for (size_t i = 0; i < items.size() && i < kShown; ++i)
        out += (i ? ", " : "") + items[i];
    if (items.size() > kShown)
        out += " and " + std::to_string(items.size() - kShown) + " more";
    return out;
}

// One file that the module reads, as found under the title.
struct IndexFile {
    index::FoundFile found;  // where it is, and the name the module asks for
    bool read = false;       // it is there and could be read to its end
    size_t lines = 0;        // its lines as its reader splits them
};

// The link line that names an illustration id first, where the findings of
// its bitmap go.
struct ImageUse {
    std::string file;
    size_t line;
};

// What the rules of the keys keep of one file while it is read: the keys
// that are higher than every key before them (in a sorted file, every key)
// in one run of bytes, and the others apart.
struct KeyState {
    struct Record {
        size_t at;  // in `bytes`
        size_t size;
        size_t line;
    };
    std::string bytes;
    std::vector<Record> records;  // ascending: the first line at which a search stops is one
    std::unordered_map<std::string, size_t> strays;  // the other keys, by their first line
    // By the line of the record that hides them: its key, and what it hides.
    std::map<size_t, std::pair<std::string, std::vector<std::string>>> hidden;
    std::string previous;
    size_t previous_line = 0;

    std::string_view key(const Record &r) const { return {bytes.data() + r.at, r.size}; }
    std::string_view highest() const
    {
        return records.empty() ? std::string_view() : key(records.back());
    }
};

struct Checker {
    index::TitleFolder folder;           // the title, names found as on the drive
    std::string prefix;                  // the index folder the module will be given
    CheckReport report;                  // the findings so far
    std::vector<int> phases;             // for each finding, the pass that found it
    int phase = 0;                       // the pass under way, by which a line's findings go
    std::map<std::string, size_t> rank;  // the files in the order they were opened

    IndexFile mapfile;                  // the article map
    std::vector<bool> paged;            // its lines that have a page id
    std::vector<bool> selected;         // its lines that an article id selects
    IndexFile imgtit;                   // the illustration map
    std::vector<IDNUM> images;          // its lines' ids, in file order
    std::vector<bool> image_ids;        // every id it has, by id + 32768
    bool images_ascend = true;          // its ids ascend, so a pass can be searched
    std::map<IDNUM, ImageUse> bitmaps;  // every illustration id a link line names

    Checker(const std::filesystem::path &title, std::string prefix_)
        : folder(title, index_folder(prefix_)), prefix(std::move(prefix_)), image_ids(65536)
    {
    }

    static std::string index_folder(const std::string &prefix)
    {
        std::string folder = prefix;
        while (!folder.empty() && folder.back() == '\\')
            folder.pop_back();
        size_t cut = folder.find_last_of("\\:");
        return cut == std::string::npos ? folder : folder.substr(cut + 1);
    }

    void add(const std::string &file, size_t line, Finding::Level level, std::string text)
    {
        rank.emplace(file, rank.size());
        report.findings.push_back({file, line, level, std::move(text)});
        phases.push_back(phase);
    }

    // Finds one index file and reads it as a stream, line by line: the
    // findings of its bytes first, then `each` for the line.  The findings
    // that concern the file as a whole go with it.
    template <class Each>
    IndexFile read(std::string_view name, bool text_mode, const char *missing, Each each)
    {
        IndexFile file;
        file.found = folder.index_file(name);
        const std::string &where = file.found.on_disc;
        rank.emplace(where, rank.size());
        phase = 0;
        std::string path = prefix + std::string(name);
        if (path.size() > index::kMaxPath)
            add(where, 0, Finding::Error,
                "its path " + path + " has " + std::to_string(path.size()) +
                    " characters, more than the " + std::to_string(index::kMaxPath) +
                    " that the module's path holds: the module cannot open it");
        if (!file.found.path) {
            add(where, 0, Finding::Error,
                std::string("missing: the module says \"") + missing + "\"");
            return file;
        }
        if (file.found.on_disc != file.found.asked)
            add(where, 0, Finding::Note,
                "the module asks for " + file.found.asked +
                    ": names on the disc are found without regard to case");
        index::LineReader reader(*file.found.path, text_mode);
        size_t lone_lf = 0;
        Line last;
        for (Line line; reader.next(line);) {
            phase = 0;
            check_bytes(where, line, lone_lf);
            each(where, line);
            last = line;
            file.lines = line.number;
        }
        phase = 0;
        if (!reader.ok()) {
            if (reader.refused())
                add(where, 0, Finding::Error,
                    "cannot be read (it " + reader.failed() + "): the module says \"" + missing +
                        "\"");
            else
                add(where, 0, Finding::Error,
                    "it " + reader.failed() +
                        (file.lines
                             ? ": it is not checked beyond line " + std::to_string(file.lines)
                             : std::string(": it is not checked")));
            return file;
        }
        file.read = true;
        if (lone_lf > 1)
            add(where, 0, Finding::Note,
                plural(lone_lf, "line ends", "lines end") + " in a lone LF");
        if (file.lines && last.end == Line::None)
            add(where, last.number, Finding::Note, "the last line has no line end");
        if (reader.ctrl_z()) {
            size_t line = file.lines + (file.lines == 0 || last.end != Line::None ? 1 : 0);
            if (reader.only_line_ends_after())
                add(where, line, Finding::Note,
                    "a byte 0x1A ends the file for the module; nothing but line ends follows it");
            else
                add(where, line, Finding::Error,
                    "a byte 0x1A ends the file for the module: nothing after it is ever read");
        }
        return file;
    }

    // Line ends and the bytes of the code page.
    void check_bytes(const std::string &where, const Line &line, size_t &lone_lf)
    {
        if (line.end == Line::Lf && lone_lf++ == 0)
            add(where, line.number, Finding::Note,
                "the line ends in a lone LF, which the module takes as a line end; the "
                "format's is CR LF");
        if (size_t cr = line.text.find('\r'); cr != std::string_view::npos)
            add(where, line.number, Finding::Error,
                "a lone CR is no line end to the module: what follows it is read as the "
                "rest of this line");
        for (unsigned char c : line.text) {
            if (c >= 0x80 && c <= 0x9F && win16::cp1252::to_unicode(c) == c) {
                add(where, line.number, Finding::Note,
                    "the byte " + hex_byte(c) + " is not a character of Windows 1252");
                break;
            }
        }
    }

    // The rules of the keys, which the link and glossary files share, for
    // one line.  Gives the line's key and rest; an empty key means that the
    // module passes the line by.
    index::KeyLine check_key(const std::string &where, KeyState &state, const Line &line)
    {
        phase = 1;
        index::KeyLine k = index::split_key(line.text);
        size_t bytes = line.text.size() + (line.end == Line::CrLf ? 2
                                           : line.end == Line::Lf ? 1
                                                                  : 0);
        if (bytes > index::kMaxLinkLine)
            add(where, line.number, Finding::Note,
                "the line has " + std::to_string(bytes) + " bytes, more than the " +
                    std::to_string(index::kMaxLinkLine) +
                    " that the reader's buffer holds: the module reads it on in pieces");
        if (k.key.empty()) {
            add(where, line.number, Finding::Note,
                "a line without a key: the module passes over it");
            return k;
        }
        // The key is quoted only for a finding.
        auto key = [&] { return quoted(k.key); };
        if (index::lowered(k.key) != k.key)
            add(where, line.number, Finding::Error,
                "key " + key() +
                    " holds capitals: the keyword is lowered before it is "
                    "compared, so it never equals this key");
        if (k.key.front() == ' ' || k.key.front() == '\t')
            add(where, line.number, Finding::Error,
                "key " + key() + " begins with a blank: the lowered keyword never equals it");
        if (k.key.back() == ' ' || k.key.back() == '\t')
            add(where, line.number, Finding::Error,
                "key " + key() + " ends with a blank: the lowered keyword never equals it");
        if (k.key.size() > index::kMaxKeyword)
            add(where, line.number, Finding::Error,
                "key " + key() + " is longer than the " + std::to_string(index::kMaxKeyword) +
                    " characters of a keyword: it is never found");

        if (state.records.empty() || k.key > state.highest()) {
            // Higher than every key before it: no key before stops the
            // search for it, and it stands nowhere before.
            state.records.push_back({state.bytes.size(), k.key.size(), line.number});
            state.bytes += k.key;
        } else {
            auto before = [&](const KeyState::Record &r, std::string_view x) {
                return state.key(r) < x;
            };
            auto same = std::lower_bound(state.records.begin(), state.records.end(), k.key, before);
            size_t first = 0;
            if (same != state.records.end() && state.key(*same) == k.key)
                first = same->line;
            else if (auto it = state.strays.try_emplace(std::string(k.key), line.number).first;
                     it->second != line.number)
                first = it->second;
            if (first)
                add(where, line.number, Finding::Error,
                    "key " + key() + " stands on line " + std::to_string(first) +
                        " already: the module reads only that line, and this one is lost");
            // The first record that sorts after the key without beginning
            // with it stops the search for it; the records that begin with
            // it come right after those not above it.
            auto stop = std::partition_point(
                state.records.begin(), state.records.end(),
                [&](const auto &r) { return !index::stops_search(state.key(r), k.key); });
            if (stop != state.records.end()) {
                auto &hide = state.hidden[stop->line];
                hide.first = state.key(*stop);
                hide.second.push_back(key() + " (line " + std::to_string(line.number) + ")");
            } else if (!state.previous.empty() && k.key < state.previous) {
                add(where, line.number, Finding::Note,
                    "key " + key() + " is out of byte order after " +
                        quoted(std::string_view(state.previous)) + " (line " +
                        std::to_string(state.previous_line) + "), but the search still finds it");
            }
        }
        state.previous = k.key;
        state.previous_line = line.number;
        return k;
    }

    // The keys that a key out of order hides, once its file is read.
    void check_hidden(const IndexFile &file, KeyState &state)
    {
        phase = 1;
        for (auto &[line, hide] : state.hidden)
            add(file.found.on_disc, line, Finding::Error,
                "key " + quoted(std::string_view(hide.first)) +
                    " is out of byte order: the search stops at it and never finds " +
                    plural(hide.second.size(), "later key", "later keys") + ": " +
                    some_of(hide.second));
    }

    // Reads one link or glossary file, each keyed line through `each`.
    template <class Each>
    void read_links(int system, int kind, Each each)
    {
        KeyState state;
        IndexFile file = read(index::link_file_name(system, kind), false, SZ_NOLINKFILE,
                              [&](const std::string &where, const Line &line) {
                                  index::KeyLine k = check_key(where, state, line);
                                  phase = 2;
                                  if (!k.key.empty())
                                      each(where, line, k);
                              });
        check_hidden(file, state);
    }

    // The ids of a link line, as the module stores them.
    std::vector<IDNUM> check_ids(const std::string &where, const Line &line,
                                 const index::KeyLine &k)
    {
        std::vector<IDNUM> ids;
        auto fields = index::id_fields(k.rest);
        if (fields.empty())
            add(where, line.number, Finding::Note,
                "key " + quoted(k.key) + " has no ids: it gives no hits");
        for (size_t i = 0; i < fields.size() && i < index::kMaxIds; ++i) {
            index::IdField id = index::convert_id(fields[i]);
            if (!id.number)
                add(where, line.number, Finding::Error,
                    "id " + quoted(fields[i]) + " is not a number: the module reads it as " +
                        std::to_string(id.value));
            else if (!id.kept)
                add(where, line.number, Finding::Error,
                    "id " + std::string(fields[i]) +
                        " does not fit 16 bits: the module reads it as " +
                        std::to_string(id.value));
            ids.push_back(id.value);
        }
        if (fields.size() > index::kMaxIds) {
            std::vector<std::string> dropped;
            for (size_t i = index::kMaxIds; i < fields.size(); ++i)
                dropped.emplace_back(fields[i]);
            add(where, line.number, Finding::Error,
                "key " + quoted(k.key) + " has " + std::to_string(fields.size()) +
                    " ids, more than the " + std::to_string(index::kMaxIds) +
                    " that a lookup keeps: the module drops " + some_of(dropped));
        }
        return ids;
    }

    void check_article_line(const std::string &where, const Line &line, const index::KeyLine &k)
    {
        for (IDNUM id : check_ids(where, line, k)) {
            if (!mapfile.read)
                continue;
            if (id < 0 || static_cast<size_t>(id) >= mapfile.lines) {
                add(where, line.number, Finding::Error,
                    "article id " + std::to_string(id) + " selects no line of " +
                        mapfile.found.on_disc + ", which has " +
                        plural(mapfile.lines, "line", "lines") + ": its entry is empty");
                continue;
            }
            selected[id] = true;
            if (!paged[id])
                add(where, line.number, Finding::Error,
                    "article id " + std::to_string(id) + " selects line " + std::to_string(id + 1) +
                        " of " + mapfile.found.on_disc +
                        ", which has no page id: the module says \"" SZ_BADPAGEID
                        "\" and its entry is empty");
        }
    }
    // The title of a map line: cut at its record, its marks.
    void check_title(const std::string &where, size_t line, std::string_view title, size_t capacity)
    {
        if (title.size() > capacity)
            add(where, line, Finding::Warning,
                "the title has " + std::to_string(title.size()) + " characters; its record holds " +
                    std::to_string(capacity) + ", and the list shows it cut to " +
                    quoted(title.substr(0, capacity)));
        for (size_t i = 0; i < title.size(); ++i) {
            auto c = static_cast<unsigned char>(title[i]);
            if (std::find(std::begin(index::kMarks), std::end(index::kMarks), c) ==
                std::end(index::kMarks))
                continue;
            if (i > 0)
                add(where, line, Finding::Note,
                    "the byte " + hex_byte(c) +
                        " is a mark only as the title's first byte: here the list shows it as a "
                        "character");
            else if (title.size() == 1)
                add(where, line, Finding::Warning, "the title is a mark alone: its entry is empty");
        }
    }

    void check_mapfile()
    {
        // Read again now that the link files have said which lines they
        // select: a line's findings weigh by that.
        if (!mapfile.read)
            return;
        const std::string &where = mapfile.found.on_disc;
        phase = 2;
        index::LineReader reader(*mapfile.found.path, true);
        for (Line line; reader.next(line) && line.number <= mapfile.lines;) {
            size_t id = line.number - 1;
            Finding::Level level = selected[id] ? Finding::Error : Finding::Note;
            if (line.text.size() > index::kMaxMapLine)
                add(where, line.number, Finding::Note,
                    "the line has " + std::to_string(line.text.size()) +
                        " characters, more than the " + std::to_string(index::kMaxMapLine) +
                        " that the reader's buffer holds: the module reads it on in pieces");
            index::ArticleLine article = index::split_article(line.text, line.end != Line::None);
            if (!article.page) {
                add(where, line.number, level,
                    "article " + std::to_string(id) +
                        " has no page id: the module says \"" SZ_BADPAGEID
                        "\" and its entry is empty");
                continue;
            }
            if (!article.page_id.number || !article.page_id.kept)
                add(where, line.number, level,
                    "article " + std::to_string(id) +
                        "'s page id is not a 16-bit number: the module reads it as " +
                        std::to_string(article.page_id.value));
            if (!article.title)
                add(where, line.number, Finding::Warning,
                    "article " + std::to_string(id) + " has no title: its entry is empty");
            check_title(where, line.number, article.title_text, index::kMaxArticleTitle);
        }
    }

    // One line of the illustration map, in file order.
    IDNUM highest = 0;
    size_t highest_line = 0;
    void check_image_map_line(const std::string &where, const Line &line)
    {
        phase = 1;
        index::ImageLine image = index::split_image(line.text);
        if (line.text.find_first_not_of(", \t") == std::string_view::npos)
            add(where, line.number, Finding::Note, "a line without an id: it reads as id 0");
        else if (!image.id.number || !image.id.kept)
            add(where, line.number, Finding::Error,
                "id " + quoted(index::split_key(line.text).key) +
                    " is not a 16-bit number: the module reads it as " +
                    std::to_string(image.id.value));
        if (highest_line != 0 && image.id.value < highest) {
            images_ascend = false;
            add(where, line.number, Finding::Error,
                "id " + std::to_string(image.id.value) + " is out of ascending order after " +
                    std::to_string(highest) + " (line " + std::to_string(highest_line) +
                    "): the reader, which only goes forward, stops before it");
        } else if (highest_line != 0 && image.id.value == highest) {
            add(where, line.number, Finding::Note,
                "id " + std::to_string(image.id.value) + " stands on line " +
                    std::to_string(highest_line) +
                    " already: this line gives a title only to its second hit on one link "
                    "line");
        } else {
            highest = image.id.value;
            highest_line = line.number;
        }
        if (!image.title || image.title_text.empty())
            add(where, line.number, Finding::Warning,
                "illustration " + std::to_string(image.id.value) +
                    " has no title: its entry is empty");
        check_title(where, line.number, image.title_text, index::kMaxImageTitle);
        images.push_back(image.id.value);
        image_ids[size_t(image.id.value + 32768)] = true;
    }

    // The illustration map reader's pass for one link line: each id is
    // sought from the line after the last match on, and one that meets a
    // line with a larger id first has no title.
    void check_image_line(const std::string &where, const Line &line, const index::KeyLine &k)
    {
        std::vector<IDNUM> ids = check_ids(where, line, k);
        size_t next = 0;
        std::set<IDNUM> seen;
        for (IDNUM id : ids) {
            bitmaps.emplace(id, ImageUse{where, line.number});
            bool twice = !seen.insert(id).second;
            if (!imgtit.read)
                continue;
            size_t at = next;
            if (images_ascend) {
                at = std::partition_point(images.begin() + static_cast<long>(next), images.end(),
                                          [&](IDNUM m) { return m < id; }) -
                     images.begin();
            } else {
                while (at < images.size() && images[at] < id)
                    ++at;
            }
            // A line with a larger id is kept for the next id.
            next = at;
            if (at < images.size() && images[at] == id) {
                ++next;
                continue;
            }
            std::string name = "illustration id " + std::to_string(id);
            if (!image_ids[size_t(id + 32768)])
                add(where, line.number, Finding::Error,
                    name + " is not in " + imgtit.found.on_disc + ": its entry has no title");
            else
                add(where, line.number, Finding::Error,
                    name +
                        (twice ? std::string(" stands on this line twice")
                               : " is out of the order of " + imgtit.found.on_disc) +
                        ": the reader only goes forward, and its entry has no title");
        }
    }

    void check_bitmaps()
    {
        // The title's root is the index folder's parent; the module must
        // look for the bitmaps there.
        std::string root = prefix.substr(0, prefix.size() - 1);
        root = root.substr(0, std::min(root.size(), root.find_last_of('\\')));
        std::string looked = index::bitmap_root(prefix);
        if (!bitmaps.empty() && prefix.size() + std::strlen(index::kTextMap) <= index::kMaxPath &&
            index::lowered(looked) != index::lowered(root)) {
            add(imgtit.found.on_disc, 0, Finding::Error,
                "with the prefix " + prefix + " the module looks for the bitmaps under " + looked +
                    "\\dp\\, not under " + root + "\\dp\\: the viewer shows none of them");
            return;
        }
        std::optional<index::FoundFile> renamed;  // the first bitmap named in another case
        size_t n_renamed = 0;
        for (const auto &[id, use] : bitmaps) {
            std::string path = index::bitmap_path(id);
            index::FoundFile found = folder.root_file(path);
            std::string name =
                "the bitmap " + found.asked + " of illustration " + std::to_string(id);
            if (!found.path) {
                add(use.file, use.line, Finding::Error,
                    name + " is missing: the viewer shows nothing");
                continue;
            }
            if (found.on_disc != found.asked && n_renamed++ == 0)
                renamed = found;
            auto bytes = index::read_bytes(*found.path);
            INT result = bytes ? bvCheckFile(bytes->data(), DWORD(bytes->size())) : BV_NOFILE;
            if (result != BV_OK)
                add(use.file, use.line, Finding::Error,
                    name + " does not decode (" + describe_bitmap(bytes ? *bytes : "") +
                        "): the viewer shows nothing");
        }
        if (renamed)
            add(renamed->on_disc, 0, Finding::Note,
                "the module asks for " + renamed->asked +
                    ": names on the disc are found without regard to case" +
                    (n_renamed > 1
                         ? " (" + plural(n_renamed - 1, "more bitmap", "more bitmaps") + " so)"
                         : ""));
    }

    // The size and colour depth that a bitmap file's header claims.
    static std::string describe_bitmap(const std::string &bytes)
    {
        auto u16 = [&](size_t at) {
            return unsigned(static_cast<unsigned char>(bytes[at])) |
                   unsigned(static_cast<unsigned char>(bytes[at + 1])) << 8;
        };
        auto s32 = [&](size_t at) { return int32_t(u16(at) | u16(at + 2) << 16); };
        std::string out = plural(bytes.size(), "byte", "bytes");
        if (bytes.size() >= 30 && bytes.compare(0, 2, "BM") == 0) {
            if (u16(14) == 12)
                out += ", " + std::to_string(u16(18)) + " x " + std::to_string(u16(20)) + ", " +
                       std::to_string(u16(24)) + " bits a pixel";
            else
                out += ", " + std::to_string(s32(18)) + " x " + std::to_string(s32(22)) + ", " +
                       std::to_string(u16(28)) + " bits a pixel";
        } else {
            out += ", no bitmap header";
        }
        return out;
    }

    void check_glossary_line(const std::string &where, const Line &line, const index::KeyLine &k)
    {
        if (!k.comma) {
            if (line.end != Line::None)
                add(where, line.number, Finding::Error,
                    "term " + quoted(k.key) + " has no comma and no definition: it is never found");
            else
                add(where, line.number, Finding::Warning,
                    "term " + quoted(k.key) + " has no comma: its definition is empty");
        } else if (k.rest.size() > index::kMaxDefinition) {
            add(where, line.number, Finding::Warning,
                "the definition has " + std::to_string(k.rest.size()) +
                    " characters; the glossary holds " + std::to_string(index::kMaxDefinition) +
                    ", and the popup shows it cut");
        } else if (k.rest.empty()) {
            add(where, line.number, Finding::Warning,
                "term " + quoted(k.key) + " has an empty definition");
        }
    }

    void run()
    {
        mapfile =
            read(index::kTextMap, true, SZ_NOTEXTMAP, [&](const std::string &, const Line &line) {
                paged.push_back(index::split_article(line.text, line.end != Line::None).page);
            });
        selected.assign(mapfile.lines, false);
        imgtit = read(
            index::kImageMap, true, SZ_NOIMAGEMAP,
            [&](const std::string &where, const Line &line) { check_image_map_line(where, line); });
        for (int system = 1; system <= index::kBodySystems; ++system) {
            read_links(system, LNK_TEXT,
                       [&](const std::string &where, const Line &line, const index::KeyLine &k) {
                           check_article_line(where, line, k);
                       });
            read_links(system, LNK_IMAGE,
                       [&](const std::string &where, const Line &line, const index::KeyLine &k) {
                           check_image_line(where, line, k);
                       });
            read_links(system, LNK_GLOSSARY,
                       [&](const std::string &where, const Line &line, const index::KeyLine &k) {
                           check_glossary_line(where, line, k);
                       });
        }
        check_mapfile();
        phase = 3;
        check_bitmaps();
        // The link files first, in the order the module reads them, the map
        // files after them; a line's findings in the order of the passes.
        std::vector<size_t> order(report.findings.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        auto key = [&](size_t i) {
            const Finding &f = report.findings[i];
            bool map = f.file == mapfile.found.on_disc || f.file == imgtit.found.on_disc;
            return std::make_tuple(map, rank[f.file], f.line, phases[i]);
        };
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return key(a) < key(b); });
        std::vector<Finding> sorted;
        sorted.reserve(order.size());
        for (size_t i : order)
            sorted.push_back(std::move(report.findings[i]));
        report.findings = std::move(sorted);
    }
};

const char *level_name(Finding::Level level)
{
    switch (level) {
    case Finding::Error:
        return "error";
    case Finding::Warning:
        return "warning";
    default:
        return "note";
    }
}

}  // namespace

size_t CheckReport::count(Finding::Level level) const
{
    return std::count_if(findings.begin(), findings.end(),
                         [&](const Finding &f) { return f.level == level; });
}

int CheckReport::status() const
{
    return count(Finding::Error) ? 2 : count(Finding::Warning) ? 1 : 0;
}

CheckReport check_title(const std::filesystem::path &title, const std::string &prefix)
{
    Checker checker(title, prefix);
    checker.run();
    return std::move(checker.report);
}

void print_report(const CheckReport &report, std::ostream &out)
{
    for (const Finding &f : report.findings) {
        out << f.file << ":";
        if (f.line)
            out << f.line << ":";
        out << " " << level_name(f.level) << ": " << f.text << "\n";
    }
    out << plural(report.count(Finding::Error), "error", "errors") << ", "
        << plural(report.count(Finding::Warning), "warning", "warnings") << ", "
        << plural(report.count(Finding::Note), "note", "notes") << "\n";
}

void print_report_json(const CheckReport &report, std::ostream &out)
{
    nlohmann::ordered_json doc;
    doc["findings"] = nlohmann::ordered_json::array();
    for (const Finding &f : report.findings) {
        nlohmann::ordered_json j;
        j["file"] = f.file;
        j["line"] = f.line;
        j["level"] = level_name(f.level);
        j["text"] = f.text;
        doc["findings"].push_back(j);
    }
    doc["errors"] = report.count(Finding::Error);
    doc["warnings"] = report.count(Finding::Warning);
    doc["notes"] = report.count(Finding::Note);
    doc["status"] = report.status();
    out << doc.dump(2) << "\n";
}

}  // namespace quorvel
