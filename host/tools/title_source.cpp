/*
 * Reads line-based source text and writes result files, turning whatever goes wrong into an Error
 * that names the place. for_each_record streams a file's lines through trim and hands on those
 * with content; records gathers the same into a vector. Callers then cut a record's text with
 * split and check numeric fields with number, passing the record's where along for the message.
 */
#include "title_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace quorvel::source {

void fail(const std::string &where, const std::string &what)
{
    throw Error(where + ": " + what);
}

std::string trim(const std::string &s)
{
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

std::vector<std::string> split(const std::string &s, char sep)
{
    std::vector<std::string> parts;
    std::string cur;
    std::istringstream in(s);
    while (std::getline(in, cur, sep))
        parts.push_back(trim(cur));
    // getline reports no empty piece after a final separator: "a|" would give one field, and this
    // adds the second. An empty text gives no fields at all.
    if (!s.empty() && s.back() == sep)
        parts.push_back("");
    return parts;
}

void for_each_record(const fs::path &file,
                     const std::function<void(const Record &, int line)> &take)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw Error(file.string() + ": cannot be read (" + std::strerror(errno) + ")");
    Record r;
    std::string line;
    // n counts skipped lines too, so where matches the line number an editor shows.
    for (int n = 1; std::getline(in, line); ++n) {
        if (n == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0)
            line.erase(0, 3);
        r.text = trim(line);
        if (r.text.empty() || r.text[0] == '#')
            continue;
        r.where = file.string() + ":" + std::to_string(n);
        take(r, n);
    }
    // getline stops alike at the end and on a read error; only bad() tells them apart.
    if (in.bad())
        throw Error(file.string() + ": cannot be read");
}

std::vector<Record> records(const fs::path &file)
{
    std::vector<Record> out;
    for_each_record(file, [&](const Record &r, int) { out.push_back(r); });
    return out;
}

int number(const std::string &s, int lo, int hi, const std::string &where, const std::string &field)
{
    const std::string named = field.empty() ? "" : field + " ";
    if (s.empty())
        fail(where, field.empty() ? "a number is missing" : "no " + field + " (a number)");
    // Six digits at most keep stoi from overflowing, and the digit test refuses signs.
    if (s.size() > 6 ||
        !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
        fail(where, named + "\"" + s + "\" is not a number");
    int v = std::stoi(s);
    if (v < lo || v > hi)
        fail(where, named + s + " is out of range (" + std::to_string(lo) + " to " +
                        std::to_string(hi) + ")");
    return v;
}

void write_file(const fs::path &path, const std::string &bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing here brings out a failed open or write, which the destructor would swallow.
    if (!out.flush())
        throw Error(path.string() + ": cannot be written");
}

}  // namespace quorvel::source
