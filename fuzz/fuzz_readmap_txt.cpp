// The article map reader on any "mapfile", id list and fault, every record checked
// against a reference reader written here from the format's rules as the
// reader documents them: the file read as text (CR LF a newline, 0x1A its
// end), a line selected by its number from 0 and read whole; commas before
// the first field skipped, the field up to a comma, the commas after it;
// the page id up to the next comma (blanks and tabs, a sign, digits, the
// low 16 bits); the title the rest of the line after that comma, cut to
// 149 characters.  A line without a page id gives 0 and no title; an id
// that selects no line leaves its record zero and the result 0.  Inputs
// whose file holds a NUL byte are not compared: the string routines see a
// line end there.
#include "map_target.h"

#include "quorvel.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<std::string> reference_lines(std::string_view file, std::vector<bool> &ended)
{
    std::string text;
    for (size_t i = 0; i < file.size() && file[i] != '\x1A'; ++i) {
        if (file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n')
            continue;
        text += file[i];
    }
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        ended.push_back(end != std::string::npos);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

TSTRUCT reference_record(std::string line, bool ended)
{
    TSTRUCT r{};
    if (ended)
        line += '\n';  // the first two fields see the line end as a byte
    size_t at = line.find_first_not_of(',');
    if (at == std::string::npos)
        return r;
    at = line.find(',', at);
    if (at == std::string::npos)
        return r;
    at = line.find_first_not_of(',', at);
    if (at == std::string::npos)
        return r;
    size_t end = std::min(line.find(',', at), line.size());
    enum { kBlanks, kNumber, kEnded } state = kBlanks;
    bool negative = false;
    uint16_t value = 0;
    for (size_t i = at; i < end; ++i) {
        char c = line[i];
        if (state == kBlanks && (c == ' ' || c == '\t'))
            continue;
        if (state == kBlanks && (c == '+' || c == '-')) {
            negative = c == '-';
            state = kNumber;
        } else if (state != kEnded && c >= '0' && c <= '9') {
            value = uint16_t(value * 10 + (c - '0'));
            state = kNumber;
        } else {
            state = kEnded;
        }
    }
    r.pageId = IDNUM(negative ? uint16_t(0 - value) : value);
    if (end < line.size()) {
        std::string title = line.substr(end + 1);
        if (ended)
            title.pop_back();
        title.resize(std::min(title.size(), sizeof(r.title) - 1));
        std::memcpy(r.title, title.data(), title.size());
    }
    return r;
}

void expect_records(std::string_view file, const std::vector<INT> &ids, const TSTRUCT *records,
                    INT result)
{
    if (file.find('\0') != std::string_view::npos)
        return;
    std::vector<bool> ended;
    std::vector<std::string> lines = reference_lines(file, ended);
    INT want_result = 1;
    for (size_t i = 0; i < ids.size(); ++i) {
        TSTRUCT want{};
        if (ids[i] < 0 || size_t(ids[i]) >= lines.size())
            want_result = 0;
        else
            want = reference_record(lines[size_t(ids[i])], ended[size_t(ids[i])]);
        if (records[i].pageId != want.pageId ||
            std::memcmp(records[i].title, want.title, sizeof(want.title)) != 0)
            std::abort();
    }
    if (result != want_result)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_title::read_map<TSTRUCT>("mapfile", data, size, _RetrieveTxtMapLine, expect_records);
    return 0;
}
