// quorvel check: reads a title as the module would and reports what its
// readers would silently miss.
#pragma once

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace quorvel {

struct Finding {
    enum Level { Note, Warning, Error };
    std::string file;  // from the title's root, as named on the disc: "INDEX/ntxt.lnk"
    size_t line = 0;   // from 1; 0 for the file as a whole
    Level level = Note;
    std::string text;
};

struct CheckReport {
    std::vector<Finding> findings;  // by file, in the order the module reads them, then by line
    size_t count(Finding::Level level) const;
    // 2 with errors, 1 with warnings, 0 when clean or with notes only.
    int status() const;
};

// `title`: the title's root folder (it holds INDEX and dp); `prefix`: the
// index folder the module will be given once the title is installed.
CheckReport check_title(const std::filesystem::path &title, const std::string &prefix);

// Compiler style, one finding a line, then the summary line.
void print_report(const CheckReport &report, std::ostream &out);
// The findings and the counts as one JSON document.
void print_report_json(const CheckReport &report, std::ostream &out);

}  // namespace quorvel
