#include "keywords.h"

#include "title_index.h"

#include <win16/cp1252.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <optional>
#include <set>

namespace quorvel {

namespace {

// Each keyed line of a body system's three link files, with its file's
// kind; the files' bytes stay in `files` (by kind), where the lines are.
template <class Visit>
void each_key_line(const std::filesystem::path &root, int system, std::string (&files)[3],
                   Visit visit)
{
    index::TitleFolder title(root);
    for (int kind : {LNK_TEXT, LNK_IMAGE, LNK_GLOSSARY}) {
        index::FoundFile file = title.index_file(index::link_file_name(system, kind));
        auto bytes = file.path ? index::read_bytes(*file.path) : std::nullopt;
        if (!bytes)
            continue;
        files[kind] = std::move(*bytes);
        for (const index::Line &line : index::binary_lines(files[kind])) {
            index::KeyLine k = index::split_key(line.text);
            if (!k.key.empty())
                visit(kind, k);
        }
    }
}

// Counts a key's line into what it holds; only the first line of a key in
// each file counts, as in the module's search (`kinds` keeps the files seen).
void count_line(KeywordHits &hits, unsigned &kinds, int kind, const index::KeyLine &k)
{
    if (kinds & (1u << kind))
        return;
    kinds |= 1u << kind;
    if (kind == LNK_TEXT)
        hits.articles = index::id_fields(k.rest).size();
    else if (kind == LNK_IMAGE)
        hits.illustrations = index::id_fields(k.rest).size();
    else
        hits.glossary = true;
}

}  // namespace

std::vector<std::string> keyword_index(const std::filesystem::path &root,
                                       const std::vector<int> &systems)
{
    // std::string orders by unsigned bytes, the module's order.
    std::set<std::string> keys;
    for (int system : systems) {
        std::string files[3];
        each_key_line(root, system, files,
                      [&keys](int, const index::KeyLine &k) { keys.emplace(k.key); });
    }
    return {keys.begin(), keys.end()};
}

std::vector<KeywordPicture> keyword_pictures(const std::filesystem::path &root, int system,
                                             std::string_view keyword)
{
    std::vector<KeywordPicture> pictures;
    index::TitleFolder title(root);
    index::FoundFile links = title.index_file(index::link_file_name(system, LNK_IMAGE));
    auto bytes = links.path ? index::read_bytes(*links.path) : std::nullopt;
    if (!bytes)
        return pictures;
    for (const index::Line &line : index::binary_lines(*bytes)) {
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
    auto map_bytes = map.path && !pictures.empty() ? index::read_bytes(*map.path) : std::nullopt;
    if (!map_bytes)
        return pictures;
    std::map<int, std::string> titles;
    for (const index::Line &line : index::text_lines(*map_bytes)) {
        index::ImageLine l = index::split_image(line.text);
        if (!l.title)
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
    // Every keyed line, in the order of its file and kind; sorted by key
    // (std::string_view orders by unsigned bytes, the module's order) with
    // that order kept, each key's lines then come together, its first line
    // in each file first.
    struct KeyedLine {
        std::string_view key;
        int kind;
        index::KeyLine line;
    };
    std::vector<KeyedLine> lines;
    std::string files[3];
    each_key_line(root, system, files, [&lines](int kind, const index::KeyLine &k) {
        lines.push_back({k.key, kind, k});
    });
    std::stable_sort(lines.begin(), lines.end(),
                     [](const KeyedLine &a, const KeyedLine &b) { return a.key < b.key; });
    unsigned kinds = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i == 0 || lines[i].key != lines[i - 1].key) {
            entries_.push_back({std::string(lines[i].key), {}});
            kinds = 0;
        }
        count_line(entries_.back().hits, kinds, lines[i].kind, lines[i].line);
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

int print_keyword_index(const std::filesystem::path &root, const std::vector<int> &systems,
                        std::string_view prefix)
{
    size_t bad = 0;
    auto ansi = win16::cp1252::from_utf8(prefix, &bad);
    if (!ansi) {
        std::cerr << "quorvel: the prefix holds a character that the title cannot hold\n";
        return 2;
    }
    const std::string lowered = index::lowered(*ansi);
    for (const std::string &key : keyword_index(root, systems))
        if (key.compare(0, lowered.size(), lowered) == 0)
            std::cout << win16::cp1252::to_utf8(key) << "\n";
    return 0;
}

}  // namespace quorvel
