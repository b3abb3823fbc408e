// A title's index files as the module's readers see them: which files a
// body system reads, their lines as each reader splits them, the keys and
// ids of the link files, and the fields of the two map files.  The tools for
// title makers (`quorvel check`, `quorvel build`) read and write a title
// through this, so that they follow the module's own capacities and names.
#pragma once

#include <windows.h>

#include "index_format.h"

#include <cstddef>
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

}  // namespace quorvel::index
