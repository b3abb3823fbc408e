// The records of a title's plain-text sources (docs/title-source.md), as
// `quorvel build` and the sample's picture generator read them: UTF-8 lines
// of fields separated by "|", blank lines and "#" comments left out.
#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorvel::source {

// A source that cannot be taken; its text begins with the place, "file:line".
struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};
[[noreturn]] void fail(const std::string &where, const std::string &what);

struct Record {
    std::string where;  // "SOURCE/articles.txt:12"
    std::string text;   // the line without the blanks around it
};
// The records of a file, one at a time as it is read, each with its line
// number; Error when it cannot be read.  A UTF-8 byte-order mark at its start is taken as an
// editor's mark of UTF-8, not as text.
void for_each_record(const std::filesystem::path &file,
                     const std::function<void(const Record &, int line)> &take);
// The records of a file, all at once.
std::vector<Record> records(const std::filesystem::path &file);

// The text without the blanks and tabs around it (and a CR at its end).
std::string trim(const std::string &s);
// The fields of a text between `sep`s, each trimmed; a `sep` at the end
// gives an empty last field.
std::vector<std::string> split(const std::string &s, char sep);
// A number of at most six digits from lo to hi; Error otherwise, naming the
// field (PAGE, ID) where it is given.
int number(const std::string &s, int lo, int hi, const std::string &where,
           const std::string &field = "");
// Writes a file, with its folders; Error when it cannot be written.
void write_file(const std::filesystem::path &path, const std::string &bytes);

}  // namespace quorvel::source
