/*
 * Works out lookup results from a file's whole contents in memory, with no state kept between
 * calls. Link and glossary lookups cut the raw bytes with readable, split them with lines, and
 * search with find_key for the lower-cased keyword. Map lookups first convert with as_text, so
 * pieces are counted on the converted text, then pick lines by position or merge them by id. Line
 * holds views, so the buffer given to lines must outlive the result.
 */
#include "reference.h"

#include <algorithm>
#include <cstring>

namespace reference {

// Only the CR directly before an LF goes: CR CR LF becomes CR LF, and the CR left over stays in
// the line's text because the map readers call lines with cr_lf false.
std::string as_text(std::string_view file)
{
    std::string text;
    for (size_t i = 0; i < file.size() && file[i] != '\x1A'; ++i) {
        if (file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n')
            continue;
        text += file[i];
    }
    return text;
}

// Returns a prefix that is a view into bytes. With piece 4, "abcdef" and an LF take two reads:
// "abcd", then "ef" with its LF. piece must be above zero, or a negative reads would loop forever.
std::string_view readable(std::string_view bytes, size_t piece, int reads)
{
    size_t at = 0;
    for (int n = 0; (reads < 0 || n < reads) && at < bytes.size(); ++n) {
        size_t lf = bytes.find('\n', at);
        size_t len = lf == std::string_view::npos ? bytes.size() - at : lf + 1 - at;
        at += len < piece ? len : piece;
    }
    return bytes.substr(0, at);
}

// Each single read takes at least one byte of what is left, so the loop ends; empty input gives 0.
int pieces(std::string_view bytes, size_t piece)
{
    int n = 0;
    for (size_t at = 0; at < bytes.size(); ++n)
        at = readable(bytes.substr(at), piece, 1).size() + at;
    return n;
}

std::vector<Line> lines(std::string_view bytes, bool cr_lf)
{
    std::vector<Line> out;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t lf = bytes.find('\n', start);
        size_t stop = lf == std::string_view::npos ? bytes.size() : lf + 1;
        std::string_view raw = bytes.substr(start, stop - start);
        Line l;
        l.raw = raw.size();
        size_t nul = raw.find('\0');
        // A NUL hides whatever follows it, so end stays 0 even when the line has an LF. Code that
        // needs to know whether the file ends in an LF must look at the file itself, as definition
        // does.
        if (nul != std::string_view::npos) {
            l.nul = true;
            l.text = raw.substr(0, nul);
        } else if (raw.back() == '\n') {
            l.end = cr_lf && raw.size() >= 2 && raw[raw.size() - 2] == '\r' ? 2 : 1;
            l.text = raw.substr(0, raw.size() - size_t(l.end));
        } else {
            l.text = raw;
        }
        out.push_back(l);
        start = stop;
    }
    return out;
}

int16_t id_value(std::string_view field)
{
    size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || field[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-'))
        negative = field[i++] == '-';
    // Wrapping at 16 bits after every digit gives the low 16 bits of the full value: "70000" gives
    // 4464 and "65535" gives -1. A field without digits gives 0.
    uint16_t v = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i)
        v = uint16_t(v * 10 + (field[i] - '0'));
    return int16_t(negative ? uint16_t(0 - v) : v);
}

std::string ansi_lower(std::string_view s)
{
    std::string out(s);
    for (char &ch : out) {
        auto c = static_cast<unsigned char>(ch);
        // In Windows-1252 the capitals from 0xC0 to 0xDE lie 0x20 below their small letters,
        // except that 0xD7 is the multiplication sign. The three capitals at 0x8A, 0x8C and 0x8E
        // lie 0x10 below theirs.
        if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
            c = static_cast<unsigned char>(c + 0x20);
        else if (c == 0x8A || c == 0x8C || c == 0x8E)
            c = static_cast<unsigned char>(c + 0x10);
        else if (c == 0x9F)
            c = 0xFF;
        ch = static_cast<char>(c);
    }
    return out;
}

std::optional<KeyLine> find_key(const std::vector<Line> &ls, std::string_view keyword, size_t from)
{
    for (size_t i = from; i < ls.size(); ++i) {
        std::string_view t = ls[i].text;
        size_t start = t.find_first_not_of(',');
        if (start == std::string::npos)
            continue;
        size_t comma = t.find(',', start);
        std::string_view key = std::string_view(t).substr(
            start, comma == std::string::npos ? std::string::npos : comma - start);
        if (key == keyword)
            return KeyLine{i, comma == std::string::npos ? t.size() : comma + 1,
                           comma == std::string::npos};
        // The first differing byte decides. For keyword "abc", key "abd" ends the search and "abb"
        // moves to the next line; "ab" and "abcd" show no difference within the shared length, so
        // the search goes on past them too.
        for (size_t k = 0; k < key.size() && k < keyword.size(); ++k) {
            auto a = static_cast<unsigned char>(key[k]), b = static_cast<unsigned char>(keyword[k]);
            if (a > b)
                return std::nullopt;
            if (a < b)
                break;
        }
    }
    return std::nullopt;
}

std::vector<IDNUM> link_ids(std::string_view file, const std::string &keyword, int reads)
{
    std::vector<Line> ls = lines(readable(file, LNKLINESIZE - 1, reads), true);
    std::optional<KeyLine> k = find_key(ls, ansi_lower(keyword));
    std::vector<IDNUM> ids;
    if (!k || k->alone)
        return ids;
    std::string_view fields = std::string_view(ls[k->line].text).substr(k->after);
    for (size_t at = 0; at < fields.size() && ids.size() < MAXIDS;) {
        size_t comma = std::min(fields.find(',', at), fields.size());
        // Empty fields between commas are skipped and do not count towards MAXIDS.
        if (comma > at)
            ids.push_back(id_value(fields.substr(at, comma - at)));
        at = comma + 1;
    }
    return ids;
}

std::optional<std::string> definition(std::string_view file, const std::string &keyword, int reads)
{
    std::string_view seen = readable(file, LNKLINESIZE - 1, reads);
    std::vector<Line> ls = lines(seen, true);
    const size_t piece = LNKLINESIZE - 1;
    for (size_t from = 0;;) {
        std::optional<KeyLine> k = find_key(ls, ansi_lower(keyword), from);
        if (!k)
            return std::nullopt;
        const Line &l = ls[k->line];
        if (!k->alone) {
            std::string def(l.text.substr(k->after));
            bool whole = def.size() < GLOSSSIZE;
            def.resize(std::min(def.size(), size_t(GLOSSSIZE - 1)));
            // The line end goes in whole or not at all, with a byte left for the terminator: if
            // GLOSSSIZE is 1024, 1022 bytes of text still take an LF but not a CR LF.
            if (whole && def.size() + size_t(l.end) < GLOSSSIZE)
                def += l.end == 2 ? "\r\n" : l.end == 1 ? "\n" : "";
            return def;
        }
        // A key alone counts only on the last line of the file, and only
        // when the stream has met the file's end, which a last piece that
        // filled the buffer, or a NUL that left the rest unread, does not.
        if (l.end == 0 && k->line + 1 == ls.size() && seen.size() == file.size() &&
            file.back() != '\n') {
            size_t raw = l.raw;
            bool full = raw % piece == 0;
            // With pieces of 10 bytes and a last line of 25, a NUL at offset 12 is in piece 1
            // while the line ends in piece 2, so the end was not met; a NUL at offset 22 is in the
            // last piece. Without a NUL, a last piece that is exactly full needs one more
            // successful read to meet the end, hence pieces must be below reads.
            bool ended;
            if (l.nul)
                ended = l.text.size() / piece == (raw - 1) / piece && !full;
            else
                ended = !full || reads < 0 || pieces(file, piece) < reads;
            if (ended)
                return std::string();
        }
        // A key alone elsewhere is passed over, since a later line may repeat the key with a
        // definition.
        from = k->line + 1;
    }
}

namespace {

TSTRUCT article_record(const Line &l)
{
    TSTRUCT r{};
    std::string line(l.text);
    if (l.end > 0)
        line += '\n';
    size_t at = line.find_first_not_of(',');
    if (at == std::string::npos)
        return r;
    at = line.find(',', at);
    if (at == std::string::npos)
        return r;
    // Skips a run of commas, so "x,,12,Heart" still gives page 12 and title "Heart". Commas after
    // the one that ends the page id belong to the title.
    at = line.find_first_not_of(',', at);
    if (at == std::string::npos)
        return r;
    size_t end = std::min(line.find(',', at), line.size());
    r.pageId = id_value(std::string_view(line).substr(at, end - at));
    if (end < line.size()) {
        std::string title(l.text.substr(std::min(end + 1, l.text.size())));
        title.resize(std::min(title.size(), sizeof(r.title) - 1));
        std::memcpy(r.title, title.data(), title.size());
    }
    return r;
}

}  // namespace

INT article_records(std::string_view file, const std::vector<INT> &ids, int reads, TSTRUCT *out)
{
    std::string text = as_text(file);
    std::vector<Line> ls = lines(readable(text, MAPLINESIZE - 1, reads), false);
    INT result = 1;
    for (size_t i = 0; i < ids.size(); ++i) {
        // An id outside the lines read leaves its record untouched and makes the result 0, but the
        // ids after it are still filled.
        if (ids[i] < 0 || size_t(ids[i]) >= ls.size())
            result = 0;
        else
            out[i] = article_record(ls[size_t(ids[i])]);
    }
    return result;
}

INT image_records(std::string_view file, const std::vector<INT> &ids, int reads, ISTRUCT *out)
{
    std::string text = as_text(file);
    std::vector<Line> ls = lines(readable(text, MAPLINESIZE - 1, reads), false);
    INT result = 1;
    size_t next = 0;
    bool held = false;
    INT id = 0;
    std::string_view title;
    bool titled = false;
    for (size_t i = 0; i < ids.size(); ++i) {
        for (;;) {
            if (!held) {
                // Running out of lines leaves the remaining records untouched and does not itself
                // make the result 0.
                if (next == ls.size())
                    return result;
                std::string_view t = ls[next++].text;
                size_t start = std::min(t.find_first_not_of(','), t.size());
                size_t comma = t.find(',', start);
                id = id_value(std::string_view(t).substr(start, comma - start));
                titled = comma != std::string::npos;
                title = titled ? t.substr(comma + 1, sizeof(out->title) - 1) : std::string_view();
                held = true;
            }
            if (id == ids[i]) {
                // No terminator is written, so the record must come in zeroed.
                title.copy(out[i].title, title.size());
                held = false;
                break;
            }
            if (id > ids[i]) {
                result = 0;
                break;
            }
            held = false;
        }
    }
    return result;
}

}  // namespace reference
