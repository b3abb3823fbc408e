// Reference readers of the index files, written from the formats' rules as
// the module documents them and sharing no code with it, for the readers'
// fuzz targets to check every field against.  They work on whole strings:
// the file split into its lines, each line with its line end told apart.
//
// - A link or glossary file is read byte for byte; a map file as text:
//   CR LF reads as LF, and a byte 0x1A ends the file.
// - A line ends after its LF.  The line end that is there is cut: LF, and
//   in a file read byte for byte CR LF; a CR elsewhere is a byte of the
//   line.  As the string routines see a line, it ends at its first NUL
//   byte, and then has no line end.
// - A stream read with a fault that lets N reads of a line's piece succeed
//   holds only what those N reads give: pieces of at most `piece` bytes,
//   each ending at the latest after an LF.
// - An id or page id: blanks and tabs, one sign, then the digits up to the
//   first other byte; the low 16 bits of the value, signed.
// - A key is the first field of a line after the commas at its start, up
//   to the next comma; the lower-cased keyword is compared with it byte by
//   byte, and a key that sorts after the keyword (over the keyword's
//   length, unsigned) ends the search.
#pragma once

#include "quorvel.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace reference {

struct Line {
    std::string_view text;  // up to the line end or the first NUL, in the bytes given
    int end = 0;            // bytes of line end cut: 0, 1 (LF) or 2 (CR LF)
    bool nul = false;       // the line held a NUL byte
    size_t raw = 0;         // the line's bytes in the stream, LF included
};

// The stream's bytes as a reader sees them.
std::string as_text(std::string_view file);
// What `reads` piece reads of `piece` bytes each give of `bytes`; all of it
// when `reads` is negative.
std::string_view readable(std::string_view bytes, size_t piece, int reads);
// The piece reads that take all of `bytes`.
int pieces(std::string_view bytes, size_t piece);
std::vector<Line> lines(std::string_view bytes, bool cr_lf);

int16_t id_value(std::string_view field);
std::string ansi_lower(std::string_view s);

// The first line from line `from` on of a sorted link or glossary file
// whose key is the keyword (lower-cased already), and where in its text the
// field after the key starts (past the key's comma); or nothing.  `alone`
// says the key's line ended right after it.
struct KeyLine {
    size_t line;
    size_t after;
    bool alone;
};
std::optional<KeyLine> find_key(const std::vector<Line> &ls, std::string_view keyword,
                                size_t from = 0);

// The readers, each on the whole file or what `reads` piece reads give
// (all when negative).
// The ids of a link file's line for the keyword (as the module is given
// it): its fields after the key, each a run of bytes other than commas, at
// most 500.
std::vector<IDNUM> link_ids(std::string_view file, const std::string &keyword, int reads);
// The glossary definition of the keyword, or nothing when it has none: the
// rest of the line after the key's comma, cut at 1023 bytes, with its line
// end only when that fits whole; a key alone on the file's last line, with
// no line end, gives an empty one.
std::optional<std::string> definition(std::string_view file, const std::string &keyword, int reads);
// Fill `out` (zeroed, one record per id) as the map readers do; give their
// result.  An article's line is selected by its number from 0: its first
// field skipped with the commas around it, the page id up to the next
// comma, the title the rest of the line, cut to 149 characters (the first
// two fields see the line end as a byte).  The illustration map is merged
// in one forward pass with the ids in the order given: a line's id before
// its first comma, its title after it cut to 74 characters; a line whose id
// is larger than the one sought is kept for the next id (the result is then
// 0); an id not found leaves its record empty.
INT article_records(std::string_view file, const std::vector<INT> &ids, int reads, TSTRUCT *out);
INT image_records(std::string_view file, const std::vector<INT> &ids, int reads, ISTRUCT *out);

}  // namespace reference
