#include "keywords.h"

#include "title_index.h"

#include <win16/cp1252.h>

#include <algorithm>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>

namespace quorvel {

namespace {

// The order of two keys in unsigned bytes, as std::string_view's compare
// gives it: keys are short, and a loop of their own costs less here than a
// call of memcmp for each of the merge's comparisons.
inline int compare_keys(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// One link file of a merge: its reader and the keyed line at its head.
struct KeyStream {
    std::string name;  // from the title's root, as named on the disc
    index::LineReader reader;
    int kind;
    index::KeyLine head;

    KeyStream(const index::FoundFile &file, int kind_)
        : name(file.on_disc), reader(*file.path, false), kind(kind_)
    {
    }
    // Moves the head to the next keyed line; false at the end, or when the
    // file cannot be read on, which goes to `unread`.
    bool advance(std::vector<UnreadFile> &unread)
    {
        index::Line line;
        while (reader.next(line)) {
            head = index::split_key(line.text);
            if (!head.key.empty())
                return true;
        }
        if (!reader.ok())
            unread.push_back({name, reader.failed()});
        return false;
    }
};

// Each keyed line of the link files of `systems` (articles, illustrations,
// glossary), as one merge of the files: the files are sorted by key, so the
// lines come in ascending key order, a key's lines in each file in that
// file's order.  A file out of order gives its lines as they stand, so that
// a caller keeps what comes below the keys already seen apart.  Files that
// are there but cannot be read go to `unread`; a missing file is passed by.
template <class Visit>
void merged_key_lines(const std::filesystem::path &root, const std::vector<int> &systems,
                      std::vector<UnreadFile> &unread, Visit visit)
{
    index::TitleFolder title(root);
    std::vector<std::unique_ptr<KeyStream>> streams;
    for (int system : systems) {
        for (int kind : {LNK_TEXT, LNK_IMAGE, LNK_GLOSSARY}) {
            index::FoundFile file = title.index_file(index::link_file_name(system, kind));
            if (!file.path)
                continue;
            auto stream = std::make_unique<KeyStream>(file, kind);
            if (stream->advance(unread))
                streams.push_back(std::move(stream));
        }
    }
    while (!streams.empty()) {
        size_t low = 0;
        for (size_t i = 1; i < streams.size(); ++i)
            if (compare_keys(streams[i]->head.key, streams[low]->head.key) < 0)
                low = i;
        visit(streams[low]->kind, streams[low]->head);
        if (!streams[low]->advance(unread))
            streams.erase(streams.begin() + long(low));
    }
}

// The ids of a link line's rest, counted as id_fields splits them.
size_t count_ids(std::string_view rest)
{
    size_t n = 0;
    bool in_field = false;
    for (char c : rest) {
        if (c == ',')
            in_field = false;
        else if (!in_field)
            in_field = true, ++n;
    }
    return n;
}

// Counts a key's line into what it holds; only the first line of a key in
// each file counts, as in the module's search (`kinds` keeps the files seen).
void count_line(KeywordHits &hits, uint8_t &kinds, int kind, const index::KeyLine &k)
{
    if (kinds & (1u << kind))
        return;
    kinds = uint8_t(kinds | 1u << kind);
    if (kind == LNK_TEXT)
        hits.articles = count_ids(k.rest);
    else if (kind == LNK_IMAGE)
        hits.illustrations = count_ids(k.rest);
    else
        hits.glossary = true;
}

// The keys of `systems`, each once, ascending, each followed by a LF, in
// Windows ANSI.
std::string merged_keys(const std::filesystem::path &root, const std::vector<int> &systems,
                        std::vector<UnreadFile> &unread)
{
    std::string keys;
    std::string_view last;  // in `keys`, which only grows behind it
    size_t last_at = 0;
    bool any = false;
    std::vector<std::string> strays;
    merged_key_lines(root, systems, unread, [&](int, const index::KeyLine &k) {
        // std::string_view orders by unsigned bytes, the module's order.
        const int order = any ? compare_keys(k.key, last) : 1;
        if (order > 0) {
            any = true;
            last_at = keys.size();
            keys += k.key;
            keys += '\n';
            last = std::string_view(keys).substr(last_at, k.key.size());
        } else if (order < 0) {
            strays.emplace_back(k.key);
        }
    });
    if (strays.empty())
        return keys;
    // Some file is out of order: its keys below the merge's go in now.
    std::vector<std::string_view> all;
    for (size_t at = 0; at < keys.size();) {
        size_t lf = keys.find('\n', at);
        all.push_back(std::string_view(keys).substr(at, lf - at));
        at = lf + 1;
    }
    std::sort(strays.begin(), strays.end());
    std::vector<std::string_view> sorted;
    sorted.reserve(all.size() + strays.size());
    std::merge(all.begin(), all.end(), strays.begin(), strays.end(), std::back_inserter(sorted));
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::string out;
    for (std::string_view key : sorted)
        out.append(key).push_back('\n');
    return out;
}

}  // namespace

std::string keyword_lines(const std::filesystem::path &root, const std::vector<int> &systems,
                          std::vector<UnreadFile> *unread)
{
    std::vector<UnreadFile> ignored;
    return merged_keys(root, systems, unread ? *unread : ignored);
}

std::vector<std::string> keyword_index(const std::filesystem::path &root,
                                       const std::vector<int> &systems,
                                       std::vector<UnreadFile> *unread)
{
    std::string lines = keyword_lines(root, systems, unread);
    std::vector<std::string> keys;
    for (size_t at = 0; at < lines.size();) {
        size_t lf = lines.find('\n', at);
        keys.emplace_back(lines, at, lf - at);
        at = lf + 1;
    }
    return keys;
}

std::vector<KeywordPicture> keyword_pictures(const std::filesystem::path &root, int system,
                                             std::string_view keyword)
{
    std::vector<KeywordPicture> pictures;
    index::TitleFolder title(root);
    index::FoundFile links = title.index_file(index::link_file_name(system, LNK_IMAGE));
    if (!links.path)
        return pictures;
    index::LineReader lines(*links.path, false);
    for (index::Line line; lines.next(line);) {
        index::KeyLine k = index::split_key(line.text);
        if (k.key != keyword)
            continue;
        for (std::string_view field : index::id_fields(k.rest)) {
            const IDNUM id = index::convert_id(field).value;
            pictures.push_back({id, "", index::bitmap_path(id)});
        }
        break;
    }
    index::FoundFile map = title.index_file(index::kImageMap);
    if (!map.path || pictures.empty())
        return pictures;
    std::map<int, std::string> titles;
    index::LineReader map_lines(*map.path, true);
    for (index::Line line; map_lines.next(line);) {
        index::ImageLine l = index::split_image(line.text);
        if (!l.title || std::none_of(pictures.begin(), pictures.end(),
                                     [&](const KeywordPicture &p) { return p.id == l.id.value; }))
            continue;
        std::string_view t = l.title_text;
        if (!t.empty() && std::find(std::begin(index::kMarks), std::end(index::kMarks),
                                    static_cast<unsigned char>(t[0])) != std::end(index::kMarks))
            t.remove_prefix(1);
        titles.emplace(l.id.value, std::string(t));
    }
    for (KeywordPicture &p : pictures)
        if (auto it = titles.find(p.id); it != titles.end())
            p.title = it->second;
    return pictures;
}

std::string without_accents(std::string_view lowered)
{
    // 0xE0 to 0xFF of code page 1252, lowered letters, each as its base letter.
    static const char kBase[] = "aaaaaaaceeeeiiiidnooooo\xF7ouuuuyty";
    std::string out;
    for (char c : lowered) {
        unsigned char b = static_cast<unsigned char>(c);
        if (b >= 0xE0)
            out += kBase[b - 0xE0];
        else if (b == 0x9A)
            out += 's';
        else if (b == 0x9E)
            out += 'z';
        else if (b == 0x9C)
            out += 'o';
        else
            out += c;
    }
    return out;
}

namespace {

size_t edit_distance(const std::string &a, const std::string &b)
{
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::vector<std::string> nearest_keys(const std::vector<std::string> &keys,
                                      std::string_view keyword, size_t most)
{
    const std::string plain = without_accents(keyword);
    const size_t limit = std::max<size_t>(2, plain.size() / 3);
    std::vector<std::pair<size_t, std::string>> near;
    for (const std::string &key : keys) {
        size_t d = edit_distance(plain, without_accents(key));
        if (d <= limit)
            near.emplace_back(d, key);
    }
    std::stable_sort(near.begin(), near.end(),
                     [](const auto &x, const auto &y) { return x.first < y.first; });
    std::vector<std::string> out;
    for (size_t i = 0; i < near.size() && i < most; ++i)
        out.push_back(near[i].second);
    return out;
}

std::string typed_key(std::string_view typed)
{
    const size_t first = typed.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return "";
    const size_t last = typed.find_last_not_of(" \t");
    return index::lowered(typed.substr(first, last - first + 1));
}

std::string folded_key(std::string_view ansi)
{
    std::string key = without_accents(typed_key(ansi));
    for (char &c : key) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0x91 || b == 0x92 || b == 0x60 || b == 0xB4)
            c = '\'';
        else if (b == 0x93 || b == 0x94)
            c = '"';
    }
    return key;
}

namespace {

// A bit for each letter and digit, the other bytes sharing the rest.
unsigned letter_bit(unsigned char b)
{
    if (b >= 'a' && b <= 'z')
        return b - 'a';
    if (b >= '0' && b <= '9')
        return 26 + (b - '0');
    return 36 + b % 28;
}

uint64_t letters_of(std::string_view s)
{
    uint64_t bits = 0;
    for (char c : s)
        bits |= uint64_t(1) << letter_bit(static_cast<unsigned char>(c));
    return bits;
}

uint64_t pairs_of(std::string_view s)
{
    uint64_t bits = 0;
    for (size_t i = 1; i < s.size(); ++i)
        bits |= uint64_t(1) << ((letter_bit(static_cast<unsigned char>(s[i - 1])) * 31 +
                                 letter_bit(static_cast<unsigned char>(s[i]))) %
                                64);
    return bits;
}

}  // namespace

KeywordIndex::KeywordIndex(const std::filesystem::path &root, int system)
{
    // The lines come merged by key; a key below the last one kept (a file
    // out of order) waits apart and is folded in at the end.
    struct Stray {
        std::string key;
        int kind;
        std::string rest;
    };
    std::vector<uint8_t> kinds;  // for each entry, the files whose line was counted
    std::vector<Stray> strays;
    merged_key_lines(root, {system}, unread_, [&](int kind, const index::KeyLine &k) {
        if (entries_.empty() || k.key > entries_.back().key) {
            entries_.push_back({std::string(k.key), {}});
            kinds.push_back(0);
        } else if (k.key != entries_.back().key) {
            strays.push_back({std::string(k.key), kind, std::string(k.rest)});
            return;
        }
        count_line(entries_.back().hits, kinds.back(), kind, k);
    });
    if (!strays.empty()) {
        std::stable_sort(strays.begin(), strays.end(),
                         [](const Stray &a, const Stray &b) { return a.key < b.key; });
        const size_t merged = entries_.size();
        auto before = [](const IndexEntry &e, const std::string &k) { return e.key < k; };
        for (Stray &stray : strays) {
            index::KeyLine line{stray.key, true, stray.rest};
            auto it = std::lower_bound(entries_.begin(), entries_.begin() + long(merged), stray.key,
                                       before);
            size_t at = size_t(it - entries_.begin());
            if (at == merged || it->key != stray.key) {
                if (entries_.size() == merged || entries_.back().key != stray.key) {
                    entries_.push_back({stray.key, {}});
                    kinds.push_back(0);
                }
                at = entries_.size() - 1;
            }
            count_line(entries_[at].hits, kinds[at], stray.kind, line);
        }
        std::inplace_merge(entries_.begin(), entries_.begin() + long(merged), entries_.end(),
                           [](const IndexEntry &a, const IndexEntry &b) { return a.key < b.key; });
    }
    plain_.reserve(entries_.size());
    for (const IndexEntry &e : entries_) {
        plain_.push_back(without_accents(index::lowered(e.key)));
        letters_.push_back(letters_of(plain_.back()));
        pairs_.push_back(pairs_of(plain_.back()));
    }
    by_plain_.resize(entries_.size());
    for (size_t i = 0; i < by_plain_.size(); ++i)
        by_plain_[i] = i;
    std::stable_sort(by_plain_.begin(), by_plain_.end(),
                     [this](size_t a, size_t b) { return plain_[a] < plain_[b]; });
}

KeywordHits KeywordIndex::hits(std::string_view key) const
{
    auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                               [](const IndexEntry &e, std::string_view k) { return e.key < k; });
    return it != entries_.end() && it->key == key ? it->hits : KeywordHits{};
}

KeywordIndex::Nearest KeywordIndex::nearest(std::string_view typed) const
{
    const std::string key = typed_key(typed);
    auto exact =
        std::lower_bound(entries_.begin(), entries_.end(), key,
                         [](const IndexEntry &e, const std::string &k) { return e.key < k; });
    const size_t at = size_t(exact - entries_.begin());
    if (key.empty())
        return {at, false};
    if (exact != entries_.end() && exact->key.starts_with(key))
        return {at, true};
    const std::string plain = without_accents(key);
    auto loose = std::lower_bound(by_plain_.begin(), by_plain_.end(), plain,
                                  [this](size_t i, const std::string &p) { return plain_[i] < p; });
    if (loose != by_plain_.end() && plain_[*loose].starts_with(plain))
        return {*loose, true};
    return {at, false};
}

const std::vector<size_t> &KeywordIndex::containing(std::string_view typed)
{
    const std::string needle = without_accents(typed_key(typed));
    const uint64_t letters = letters_of(needle), pairs = pairs_of(needle);
    found_.clear();
    more_ = false;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if ((letters_[i] & letters) != letters || (pairs_[i] & pairs) != pairs ||
            plain_[i].find(needle) == std::string::npos)
            continue;
        if (found_.size() == kMostContaining) {
            more_ = true;
            break;
        }
        found_.push_back(i);
    }
    return found_;
}

}  // namespace quorvel
