/*
 * Finds a title's files by their DOS paths, reads them as bytes or line by line, and splits the
 * lines into keys, ids and titles the way the module does. `TitleFolder` resolves a path to a file
 * on disc, `read_bytes` or `LineReader` reads it, and the `split_` functions and `convert_id` take
 * each line apart. Lines and fields are views into the bytes they came from, so those bytes must
 * outlive them. Each `TitleFolder` mounts its root on the same drive letter, so only one should be
 * alive at a time.
 */
#include "title_index.h"

#include <win16/cp1252.h>
#include <win16/dos.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace quorvel::index {

namespace {

// The drive on which a title is looked at.  Only the drive's rules for
// names matter here, so any letter does.
constexpr char kDrive = 'T';

}  // namespace

// `system` counts from 1 and `kind` runs from 0 to 2; neither is checked, so the caller must keep
// them in range.
const char *link_file_name(int system, int kind)
{
    static const char *const names[NBODYSYSTEMS][3] = SZ_LINKFILES;
    return names[system - 1][kind];
}

std::string bitmap_path(IDNUM id)
{
    // The module writes the id with %d and pads it with zeros to seven
    // places, whatever its sign.
    std::string digits = std::to_string(id);
    // 1234 becomes "0001234", whose first four characters, "0000", name the folder. A minus sign
    // takes a place of its own: -5 becomes "00000-5".
    std::string seven = std::string(digits.size() < 7 ? 7 - digits.size() : 0, '0') + digits;
    char path[BMPPATHSIZE * 2];
    std::snprintf(path, sizeof(path), SZ_BITMAPPATH, "", seven.substr(0, 4).c_str(), seven.c_str());
    return path + 1;  // the root's own backslash
}

// Cuts the path before its second backslash from the end, so "a\b\c" gives "a". With fewer than
// two backslashes found, the path comes back whole.
std::string bitmap_root(const std::string &prefix)
{
    std::string path = prefix + SZ_TEXTMAPFILE;
    int slashes = 0;
    // The first character is never looked at, as the module does not.
    for (size_t i = path.size() - 1; i > 0; --i) {
        if (path[i] == '\\' && ++slashes == 2)
            return path.substr(0, i);
    }
    return path;
}

// Reads blanks, a sign and digits, and stops at the first other byte: "12x" still has the value
// 12, but `number` is false because the field was not used up. A field without digits has the
// value 0.
IdField convert_id(std::string_view field)
{
    IdField id;
    size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || field[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-'))
        negative = field[i++] == '-';
    size_t digits = i;
    long long whole = 0;
    WORD low = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
        // The value wraps at 16 bits while `whole` keeps the true size. "65537" gives the value 1,
        // and as 65537 is not 1, `kept` is false.
        low = static_cast<WORD>(low * 10 + (field[i] - '0'));
        // Past a million `whole` stops growing, so a long run of digits can't overflow it, yet it
        // stays too large to equal a value that wrapped.
        if (whole <= 1000000)
            whole = whole * 10 + (field[i] - '0');
    }
    id.number = i > digits && i == field.size();
    id.value = static_cast<IDNUM>(negative ? static_cast<WORD>(0 - low) : low);
    id.kept = (negative ? -whole : whole) == id.value;
    return id;
}

// A line end closes a line and opens none, so "a\n" is one line and empty input has none. A CR is
// dropped only right before a LF; in a last line without LF it stays in the text.
std::vector<Line> binary_lines(std::string_view bytes)
{
    std::vector<Line> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t lf = bytes.find('\n', start);
        Line line;
        line.number = lines.size() + 1;
        if (lf == std::string_view::npos) {
            line.text = bytes.substr(start);
            start = bytes.size();
        } else {
            line.text = bytes.substr(start, lf - start);
            line.end = Line::Lf;
            if (!line.text.empty() && line.text.back() == '\r') {
                line.text.remove_suffix(1);
                line.end = Line::CrLf;
            }
            start = lf + 1;
        }
        lines.push_back(line);
    }
    return lines;
}

// In text mode the first Ctrl-Z byte ends the file, even in the middle of a line: "a", LF, "b",
// Ctrl-Z, "c" gives the lines "a" and "b".
std::vector<Line> text_lines(std::string_view bytes)
{
    size_t eof = bytes.find('\x1A');
    return binary_lines(eof == std::string_view::npos ? bytes : bytes.substr(0, eof));
}

// Leading commas are skipped, so ",,abc,1,,2" has the key "abc" and the rest "1,,2". A line of
// nothing but commas has no key.
KeyLine split_key(std::string_view text)
{
    KeyLine line;
    size_t start = text.find_first_not_of(',');
    if (start == std::string_view::npos)
        return line;
    size_t comma = text.find(',', start);
    line.key = text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
    if (comma != std::string_view::npos) {
        line.comma = true;
        line.rest = text.substr(comma + 1);
    }
    return line;
}

// Runs of commas count as one, so no field is empty: "1,,2," gives "1" and "2".
std::vector<std::string_view> id_fields(std::string_view rest)
{
    std::vector<std::string_view> fields;
    size_t i = 0;
    while ((i = rest.find_first_not_of(',', i)) != std::string_view::npos) {
        size_t comma = rest.find(',', i);
        fields.push_back(rest.substr(i, comma == std::string_view::npos ? rest.npos : comma - i));
        // After the last field this is npos, from which the next search finds nothing, and the
        // loop ends.
        i = comma;
    }
    return fields;
}

std::string lowered(std::string_view key)
{
    std::string out(key);
    for (char &c : out)
        c = static_cast<char>(win16::cp1252::to_lower(static_cast<unsigned char>(c)));
    return out;
}

// True once a search through ascending keys can find no more: for "art", "artery" goes on because
// it begins with the keyword, and "aspirin" stops it. The comparison is by unsigned bytes, so
// accented letters sort after the plain ones.
bool stops_search(std::string_view key, std::string_view keyword)
{
    return key > keyword && !key.starts_with(keyword);
}

ArticleLine split_article(std::string_view text, bool line_end)
{
    // The first two fields are tokens in which the line end counts as a
    // byte of its own: "12," gives a page id without digits, and the same
    // line without its line end none at all.
    ArticleLine line;
    size_t first = text.find_first_not_of(',');
    size_t comma = first == text.npos ? text.npos : text.find(',', first);
    size_t page = comma == text.npos ? text.npos : text.find_first_not_of(',', comma);
    if (comma == text.npos)
        return line;
    if (page == text.npos) {
        line.page = line_end;
        return line;
    }
    line.page = true;
    size_t end = text.find(',', page);
    line.page_id = convert_id(text.substr(page, end == text.npos ? text.npos : end - page));
    if (end != text.npos) {
        line.title = true;
        // Everything after the page id's comma is title, further commas included: "12,34,A, B"
        // gives page 34 and the title "A, B".
        line.title_text = text.substr(end + 1);
    }
    return line;
}

ImageLine split_image(std::string_view text)
{
    ImageLine line;
    KeyLine key = split_key(text);
    // A line without a key converts an empty field, which gives the id 0 with `number` false.
    line.id = convert_id(key.key);
    line.title = key.comma;
    line.title_text = key.rest;
    return line;
}

TitleFolder::TitleFolder(fs::path root, std::string index)
    : root_(std::move(root)), index_(std::move(index))
{
    // Paths resolve through this mount, so lookups work only until the destructor takes it away.
    win16::dos::mount(kDrive, root_);
}

TitleFolder::~TitleFolder()
{
    win16::dos::unmount(kDrive);
}

// `asked` is the path as requested with forward slashes, and `on_disc` the name actually found,
// relative to the root. When nothing is found, `path` stays empty and `on_disc` repeats `asked`.
FoundFile TitleFolder::root_file(std::string_view dos_path) const
{
    FoundFile file;
    file.asked = std::string(dos_path);
    for (char &c : file.asked) {
        if (c == '\\')
            c = '/';
    }
    file.path = win16::dos::resolve(std::string{kDrive, ':', '\\'} + std::string(dos_path));
    if (file.path) {
        std::error_code ec;
        file.on_disc =
            fs::relative(*file.path, fs::weakly_canonical(root_, ec), ec).generic_string();
        if (ec || file.on_disc.empty())
            file.on_disc = file.asked;
    } else {
        file.on_disc = file.asked;
    }
    return file;
}

FoundFile TitleFolder::index_file(std::string_view name) const
{
    return root_file(index_.empty() ? std::string(name) : index_ + "\\" + std::string(name));
}

namespace {

constexpr size_t kChunk = 64 * 1024;

std::string megabytes(uint64_t bytes)
{
    // Rounds down to whole megabytes.
    return std::to_string(bytes >> 20) + " MB";
}

// Opens a file as the module's runtime does: never waiting for what stands
// in its place, and only a regular file of a title's size.  -1 with the
// reason in `why`, and `refused` when the runtime would not open it either.
int open_regular(const fs::path &path, std::string &why, bool &refused)
{
    // Assumed until the checks prove otherwise; only a regular file clears it, even one that is
    // too large.
    refused = true;
    // O_NONBLOCK keeps the open from waiting for a writer when a FIFO stands there.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        why = std::string("cannot be opened: ") + std::strerror(errno);
        return -1;
    }
    // Asks the open descriptor, not the path, so the file checked is the one that will be read.
    struct stat st;
    if (::fstat(fd, &st) != 0)
        why = std::string("cannot be read: ") + std::strerror(errno);
    else if (S_ISDIR(st.st_mode))
        why = "is a folder, not a file";
    else if (!S_ISREG(st.st_mode))
        why = "is not a regular file (a FIFO, a device or a socket stands in its place)";
    else if (uint64_t(st.st_size) > kMaxFileBytes)
        refused = false, why = "has " + megabytes(uint64_t(st.st_size)) + ", more than the " +
                               megabytes(kMaxFileBytes) +
                               " that a CD-ROM holds: no title's file is that large";
    else {
        refused = false;
        return fd;
    }
    ::close(fd);
    return -1;
}

// Reads on from `fd` into p[0, n); -1 with `why` on a failure.
ssize_t read_some(int fd, char *p, size_t n, std::string &why)
{
    for (;;) {
        // A signal may interrupt the read before any byte arrives; that is no failure, so it is
        // tried again.
        ssize_t got = ::read(fd, p, n);
        if (got >= 0 || errno != EINTR) {
            if (got < 0)
                why = std::string("cannot be read: ") + std::strerror(errno);
            return got;
        }
    }
}

}  // namespace

// Gives the whole file or nothing; the reason for a failure is not passed on. An empty file gives
// an empty string.
std::optional<std::string> read_bytes(const fs::path &path)
{
    std::string why;
    bool refused = false;
    int fd = open_regular(path, why, refused);
    if (fd < 0)
        return std::nullopt;
    std::string bytes;
    for (;;) {
        size_t at = bytes.size();
        bytes.resize(at + kChunk);
        ssize_t got = read_some(fd, bytes.data() + at, kChunk, why);
        // Trims the chunk to what was read; a failed read returns -1, which must count as 0 here.
        bytes.resize(at + size_t(std::max<ssize_t>(got, 0)));
        // The size is checked again because the file may have grown since it was opened.
        if (got <= 0 || bytes.size() > kMaxFileBytes) {
            ::close(fd);
            if (got < 0 || bytes.size() > kMaxFileBytes)
                return std::nullopt;
            return bytes;
        }
    }
}

LineReader::LineReader(const fs::path &path, bool text_mode) : text_(text_mode)
{
    // On failure the reason stays in `failed_`, and with `done_` set the first `next` returns
    // false.
    fd_ = open_regular(path, failed_, refused_);
    if (fd_ < 0)
        done_ = true;
    else
        buffer_.resize(kChunk);
}

LineReader::~LineReader()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void LineReader::fail(std::string why)
{
    failed_ = std::move(why);
    done_ = true;
    if (fd_ >= 0)
        ::close(fd_);
    // Keeps the destructor from closing the descriptor a second time.
    fd_ = -1;
}

// Reads on behind the bytes held, making room first; false when nothing
// more comes (the end, or a failure).
bool LineReader::fill()
{
    if (at_end_ || fd_ < 0)
        return false;
    if (begin_ > 0) {
        // This moves the bytes under the last line's text, so a `Line` from `next` holds only
        // until the following call.
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    // The held bytes now start at 0, so a full buffer means one unfinished line fills it. Doubling
    // it also leaves room for the read below, where 0 bytes must mean the end of the file.
    if (end_ == buffer_.size()) {
        if (buffer_.size() >= kMaxLineBytes) {
            fail("cannot be read on: line " + std::to_string(number_ + 1) + " is longer than " +
                 megabytes(kMaxLineBytes) + ", which no title's line is");
            return false;
        }
        buffer_.resize(std::min(buffer_.size() * 2, kMaxLineBytes));
    }
    ssize_t n = read_some(fd_, buffer_.data() + end_, buffer_.size() - end_, failed_);
    if (n < 0) {
        fail(failed_);
        return false;
    }
    if (n == 0) {
        at_end_ = true;
        return false;
    }
    end_ += size_t(n);
    read_ += uint64_t(n);
    if (read_ > kMaxFileBytes) {
        fail("grew past the " + megabytes(kMaxFileBytes) +
             " that a CD-ROM holds while it was read");
        return false;
    }
    return true;
}

// Reads what follows the Ctrl-Z up to the first byte that is not CR, LF or another Ctrl-Z, which
// clears `clean_tail_`.
void LineReader::scan_tail()
{
    tail_ = false;
    for (;;) {
        for (size_t i = begin_; i < end_ && clean_tail_; ++i) {
            char c = buffer_[i];
            clean_tail_ = c == '\r' || c == '\n' || c == '\x1A';
        }
        // Drops the bytes already looked at, so a long tail never grows the buffer.
        begin_ = end_ = 0;
        if (!clean_tail_ || !fill())
            return;
    }
}

bool LineReader::next(Line &line)
{
    if (done_) {
        if (tail_)
            scan_tail();
        return false;
    }
    size_t scanned = begin_;  // bytes before this hold no line end
    for (;;) {
        const char *p = buffer_.data();
        const char *lf = static_cast<const char *>(std::memchr(p + scanned, '\n', end_ - scanned));
        size_t stop = lf ? size_t(lf - p) : end_;
        // Searched only up to the line end, so whichever comes first decides; a Ctrl-Z in a later
        // line waits for its own call.
        const char *z =
            text_ ? static_cast<const char *>(std::memchr(p + scanned, '\x1A', stop - scanned))
                  : nullptr;
        if (z) {
            // The text ends here: what stands before the byte is the last
            // line, when there is anything.  What follows is looked at
            // once the caller is done with that line.
            size_t at = size_t(z - p);
            ctrl_z_ = true;
            done_ = true;
            bool any = at > begin_;
            if (any)
                line = Line{++number_, std::string_view(p + begin_, at - begin_), Line::None};
            begin_ = at + 1;
            // Scanning now would overwrite the buffer that the returned line points into. The
            // verdict on the tail therefore stands only once `next` has returned false.
            tail_ = true;
            if (!any)
                scan_tail();
            return any;
        }
        if (lf) {
            line.number = ++number_;
            line.text = std::string_view(p + begin_, stop - begin_);
            line.end = Line::Lf;
            if (!line.text.empty() && line.text.back() == '\r') {
                line.text.remove_suffix(1);
                line.end = Line::CrLf;
            }
            begin_ = stop + 1;
            return true;
        }
        // Kept as a distance from `begin_`, since `fill` may move the bytes: with 100 and 65536 as
        // the bounds, the search resumes at 65436 and does not reread the line.
        scanned = end_ - begin_;
        if (!fill()) {
            // After a failed read the part of a line still held is not handed out.
            if (!ok())
                return false;
            done_ = true;
            if (end_ == begin_)
                return false;
            line = Line{++number_, std::string_view(buffer_.data() + begin_, end_ - begin_),
                        Line::None};
            begin_ = end_;
            return true;
        }
        scanned += begin_;  // fill moved the held bytes to the start
    }
}

}  // namespace quorvel::index
