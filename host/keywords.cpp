/*
 * Reads keys out of a title's link files and answers three questions on them: which keys there
 * are, what one keyword holds in a body system, and which keys lie nearest to a mistyped one. The
 * listing and the nearest search both start from the same merged, sorted key set, while the hit
 * count reads the files of its one system again. Nothing is kept between calls, and a file that is
 * absent or unreadable counts as one without keys.
 */
#include "keywords.h"

#include "title_index.h"

#include <win16/cp1252.h>

#include <algorithm>
#include <iostream>
#include <optional>
#include <set>

namespace quorvel {

std::vector<std::string> keyword_index(const std::filesystem::path &root,
                                       const std::vector<int> &systems)
{
    // std::string orders by unsigned bytes, the module's order.
    std::set<std::string> keys;
    index::TitleFolder title(root);
    for (int system : systems) {
        for (int kind : {LNK_TEXT, LNK_IMAGE, LNK_GLOSSARY}) {
            index::FoundFile file = title.index_file(index::link_file_name(system, kind));
            if (!file.path)
                continue;
            // A file may be found and still not be read; it is skipped, so the result holds what
            // the other files gave.
            auto bytes = index::read_bytes(*file.path);
            if (!bytes)
                continue;
            for (const index::Line &line : index::binary_lines(*bytes)) {
                index::KeyLine k = index::split_key(line.text);
                if (!k.key.empty())
                    keys.emplace(k.key);
            }
        }
    }
    return {keys.begin(), keys.end()};
}

// The keyword is compared byte for byte, accents included, so it must come in lowered already.
KeywordHits keyword_hits(const std::filesystem::path &root, int system, std::string_view keyword)
{
    KeywordHits hits;
    index::TitleFolder title(root);
    for (int kind : {LNK_TEXT, LNK_IMAGE, LNK_GLOSSARY}) {
        index::FoundFile file = title.index_file(index::link_file_name(system, kind));
        auto bytes = file.path ? index::read_bytes(*file.path) : std::nullopt;
        if (!bytes)
            continue;
        for (const index::Line &line : index::binary_lines(*bytes)) {
            index::KeyLine k = index::split_key(line.text);
            if (k.key != keyword)
                continue;
            // Only the first line of a key counts, as in the module's search.
            size_t ids = index::id_fields(k.rest).size();
            if (kind == LNK_TEXT)
                hits.articles = ids;
            else if (kind == LNK_IMAGE)
                hits.illustrations = ids;
            else
                hits.glossary = true;
            // Leaves this file's lines only; the next kind is still searched.
            break;
        }
    }
    return hits;
}

// Gives one byte for each byte, so the length stays: 0xE9 is entry 9, "e", and the ligature 0x9C
// becomes a single "o". Capitals pass through unchanged.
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
    // One row of the distance table is enough: after round i, row[j] is the distance from the
    // first i bytes of `a` to the first j of `b`. "cat" against "chat" ends at 1.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        // The previous row's value at j - 1, saved because row[j - 1] is overwritten before it is
        // needed.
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

std::vector<std::string> nearest_keys(const std::filesystem::path &root, std::string_view keyword,
                                      size_t most)
{
    const std::string plain = without_accents(keyword);
    // A keyword of 5 letters allows 2 edits, one of 12 allows 4.
    const size_t limit = std::max<size_t>(2, plain.size() / 3);
    std::vector<std::pair<size_t, std::string>> near;
    for (const std::string &key : keyword_index(root, {1, 2, 3, 4, 5})) {
        size_t d = edit_distance(plain, without_accents(key));
        if (d <= limit)
            near.emplace_back(d, key);
    }
    // Stable, so that keys at the same distance stay in the byte order of the index.
    std::stable_sort(near.begin(), near.end(),
                     [](const auto &x, const auto &y) { return x.first < y.first; });
    std::vector<std::string> out;
    for (size_t i = 0; i < near.size() && i < most; ++i)
        out.push_back(near[i].second);
    return out;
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
    // A key shorter than the prefix never matches; no match at all prints nothing and still
    // returns 0.
    for (const std::string &key : keyword_index(root, systems))
        if (key.compare(0, lowered.size(), lowered) == 0)
            std::cout << win16::cp1252::to_utf8(key) << "\n";
    return 0;
}

}  // namespace quorvel
