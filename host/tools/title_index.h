// A title's index files as the module's readers see them: which files a
// body system reads, their lines as each reader splits them, the keys and
// ids of the link files, and the fields of the two map files.  The tools for
// title makers (`quorvel check`, `quorvel build`) read and write a title
// through this, so that they follow the module's own capacities and names.
#pragma once

#include <windows.h>

#include "index_format.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::index {

// What a reader's buffer or record holds, without its terminator.
inline constexpr size_t kMaxKeyword = KWORDSIZE - 1;
inline constexpr size_t kMaxLinkLine = LNKLINESIZE - 1;  // line end included
inline constexpr size_t kMaxMapLine = MAPLINESIZE - 2;   // before the line end
inline constexpr size_t kMaxArticleTitle = sizeof(TSTRUCT::title) - 1;
inline constexpr size_t kMaxImageTitle = sizeof(ISTRUCT::title) - 1;
inline constexpr size_t kMaxDefinition = GLOSSSIZE - 1;
inline constexpr size_t kMaxPath = PATHSIZE - 1;
inline constexpr size_t kMaxIds = MAXIDS;
inline constexpr int kBodySystems = NBODYSYSTEMS;

inline constexpr unsigned char kMarks[] = {TITLEMARK1, TITLEMARK2};

// The file names that the module asks for.
const char *link_file_name(int system, int kind);  // system 1..5, kind LNK_TEXT..LNK_GLOSSARY
inline constexpr char kTextMap[] = SZ_TEXTMAPFILE;
inline constexpr char kImageMap[] = SZ_IMAGEMAPFILE;
// The bitmap of an illustration id, from the title's root, as the module
// forms it: "dp\0000\0001234.bmp".
std::string bitmap_path(IDNUM id);
// The folder under which the module looks for "dp", as it forms it from the
// prefix: the path of "mapfile" cut at its second backslash from the end,
// "E:\TITLE\INDEX\" giving "E:\TITLE".
std::string bitmap_root(const std::string &prefix);

// The id that a field gives, converted as every reader converts it: blanks
// and tabs skipped, one optional sign, the digits up to the first other
// byte; of a longer number only the low 16 bits remain.
struct IdField {
    IDNUM value = 0;
    bool number = false;  // blanks, a sign and digits, and nothing after them
    bool kept = true;     // the number fits 16 signed bits: it reads as written
};
IdField convert_id(std::string_view field);

// One line of a file: its number from 1, its bytes without the line end,
// and the line end the reader cut.
struct Line {
    size_t number = 0;
    std::string_view text;
    enum End { None, Lf, CrLf } end = None;
};

// The lines of a link or glossary file, read byte for byte: a line ends at
// its LF, and a CR right before the LF belongs to the line end.
std::vector<Line> binary_lines(std::string_view bytes);
// The lines of a map file, read as text: CR LF or LF ends a line, a lone CR
// is an ordinary byte, and a byte 0x1A ends the file.
std::vector<Line> text_lines(std::string_view bytes);

// A link or glossary line: the key, after any commas at the start of the
// line, up to the next comma; then the rest of the line behind that comma.
struct KeyLine {
    std::string_view key;  // empty: the line has no key, and matches nothing
    bool comma = false;    // a comma ends the key
    std::string_view rest;
};
KeyLine split_key(std::string_view text);
// The id fields of a link line's rest: a run of commas is one separator.
std::vector<std::string_view> id_fields(std::string_view rest);

// The keyword that the module compares with the keys: the key as
// AnsiLower gives it, by the code page's own case rules.
std::string lowered(std::string_view key);
// The module's search for `keyword` stops at `key`, a key that stands before
// the keyword's own line: compared over the keyword's length, it sorts after
// the keyword.
bool stops_search(std::string_view key, std::string_view keyword);

// An article line of "mapfile": the page id and the title, as the reader
// takes them.
struct ArticleLine {
    bool page = false;  // a page id field is there; without it the reader complains
    IdField page_id;
    bool title = false;  // a comma ends the page id: the title follows
    std::string_view title_text;
};
ArticleLine split_article(std::string_view text, bool line_end);
// An illustration line of "imgtit.map": the id, then the title.
struct ImageLine {
    IdField id;
    bool title = false;
    std::string_view title_text;
};
ImageLine split_image(std::string_view text);

// A title's folder: the files are found under it, names matched without
// regard to case as the drive rules match them.  `index` is the index
// folder's name as the module's prefix gives it.
struct FoundFile {
    std::string asked;  // the path the module asks for, from the title's root, "INDEX/mapfile"
    std::optional<std::filesystem::path> path;  // the file on the host, when there is one
    std::string on_disc;                        // its path from the title's root, as named there
};
class TitleFolder {
public:
    TitleFolder(std::filesystem::path root, std::string index = "INDEX");
    ~TitleFolder();
    TitleFolder(const TitleFolder &) = delete;
    TitleFolder &operator=(const TitleFolder &) = delete;

    FoundFile index_file(std::string_view name) const;
    FoundFile root_file(std::string_view dos_path) const;  // "dp\0000\0001234.bmp"

private:
    std::filesystem::path root_;
    std::string index_;
};

// A whole file's bytes, or nothing when it cannot be read.
std::optional<std::string> read_bytes(const std::filesystem::path &path);

// The largest index file that a reader takes: a CD-ROM holds 700 MB, so no
// title's file reaches it, and a larger one is refused before it is read.
inline constexpr uint64_t kMaxFileBytes = uint64_t(700) << 20;
// The longest line that a reader holds whole: a link line of this length
// names a hundred thousand ids, of which a lookup keeps 500.
inline constexpr size_t kMaxLineBytes = size_t(16) << 20;

// An index file's lines, read as a stream: memory holds one line and a
// buffer, whatever the file's size.  The file is opened as the module's
// runtime opens it: only a regular file is read, and nothing in its place
// (a FIFO, a device) makes the open wait.  Lines are cut as binary_lines
// or, in text mode, as text_lines cuts them.
class LineReader {
public:
    LineReader(const std::filesystem::path &path, bool text_mode);
    ~LineReader();
    LineReader(const LineReader &) = delete;
    LineReader &operator=(const LineReader &) = delete;

    // The next line, whose text stays valid until the next call; false at
    // the end, or when the file cannot be read on (failed() then says why).
    bool next(Line &line);
    // Why the file could not be opened or read to its end: "is a folder",
    // "is not a regular file", the system's own words; empty when it could.
    const std::string &failed() const { return failed_; }
    bool ok() const { return failed_.empty(); }
    // It failed at its open where the module's runtime fails too: nothing
    // or no regular file is there, or it may not be opened.
    bool refused() const { return refused_; }

    // In text mode, after the last line: a byte 0x1A ended the text, and
    // whether only line ends and 0x1A bytes follow it.
    bool ctrl_z() const { return ctrl_z_; }
    bool only_line_ends_after() const { return clean_tail_; }

private:
    bool fill();
    void fail(std::string why);
    void scan_tail();

    int fd_ = -1;
    bool text_;
    std::string failed_;
    std::vector<char> buffer_;
    size_t begin_ = 0, end_ = 0;  // the bytes of buffer_ not yet cut into lines
    bool at_end_ = false;         // read() gave its last byte
    bool done_ = false;           // no line follows
    size_t number_ = 0;
    uint64_t read_ = 0;
    bool ctrl_z_ = false, clean_tail_ = true;
    bool refused_ = false;
    bool tail_ = false;  // the bytes after a 0x1A are still to be looked at
};

}  // namespace quorvel::index
