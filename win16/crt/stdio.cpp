// The buffered streams of the DOS machine's C runtime: read-only files on
// the drives of the drive table, in text or binary mode.
#include "streams.h"

#include "../kernel/caller.h"

#include <win16/dos.h>
#include <win16/faults.h>
#include <win16/journal.h>

#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win16::crt {

namespace {

// Large enough that a whole index file usually arrives in a few reads.
constexpr size_t kBufferSize = 64 * 1024;
// In text mode this byte ends the file, as on DOS.
constexpr char kCtrlZ = 0x1A;

}  // namespace

struct Stream {
    int fd = -1;                             // a host file's, or -1
    std::shared_ptr<const std::string> mem;  // or a memory drive's file
    size_t mem_pos = 0;                      // mem: the next byte to read
    bool text = false;                       // CR LF reads as LF, 0x1A ends the file
    bool at_end = false;                     // a read found the end of the file
    bool failed = false;                     // a read failed (or a fault said so)
    bool ctrl_z = false;       // text mode met 0x1A: nothing more to read until a rewind
    int read_limit = -1;       // fgets calls allowed before they fail; -1: any
    long line_reads = 0;       // fgets calls so far
    size_t pos = 0;            // next unread byte of buf
    size_t len = 0;            // bytes in buf
    size_t cap = kBufferSize;  // the buffer's size: a memory file's own when smaller
    std::unique_ptr<char[]> buf;

    ~Stream()
    {
        if (fd >= 0) {
            ::close(fd);
        }
    }

    // Fills the buffer when it is used up; false at the end or on an error.
    bool fill()
    {
        if (pos < len) {
            return true;
        }
        if (ctrl_z) {
            return false;
        }
        ssize_t n;
        if (mem) {
            n = static_cast<ssize_t>(std::min(cap, mem->size() - mem_pos));
            std::memcpy(buf.get(), mem->data() + mem_pos, static_cast<size_t>(n));
            mem_pos += static_cast<size_t>(n);
        } else {
            do {
                n = ::read(fd, buf.get(), cap);
            } while (n < 0 && errno == EINTR);
        }
        if (n <= 0) {
            (n < 0 ? failed : at_end) = true;
            return false;
        }
        pos = 0;
        len = static_cast<size_t>(n);
        return true;
    }

    void end_at_ctrl_z()
    {
        ctrl_z = true;
        at_end = true;
        pos = len;
    }
};

namespace {

enum class Mode { kBad, kText, kBinary };

// "r" reads as text, the runtime's default.  Every mode that would write is
// refused: the layer has no way to change a file.
Mode parse_mode(std::string_view mode)
{
    if (mode == "r" || mode == "rt") {
        return Mode::kText;
    }
    if (mode == "rb") {
        return Mode::kBinary;
    }
    return Mode::kBad;
}

// A regular file of the drive table, or -1.  O_NONBLOCK keeps a FIFO on the
// disc from hanging the open; it changes nothing for a regular file.
int open_host_file(std::string_view dos_path)
{
    std::optional<std::filesystem::path> host = dos::resolve(dos_path);
    if (!host) {
        return -1;
    }
    int fd = ::open(host->c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The first byte of p[0, n) that ends or changes a line: an LF, and in text
// mode also a CR or 0x1A; nullptr when there is none.  Both modes look for
// their bytes in one pass, 16 bytes at a time where the machine has SSE2
// (binary mode simply looks for the LF three times over).
const char *find_line_byte(const char *p, size_t n, bool text)
{
    const char cr_byte = text ? '\r' : '\n';
    const char ctrl_z_byte = text ? kCtrlZ : '\n';
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8(cr_byte);
    const __m128i ctrl_z = _mm_set1_epi8(ctrl_z_byte);
    for (; i + 16 <= n; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)),
                                   _mm_cmpeq_epi8(v, ctrl_z));
        if (int bits = _mm_movemask_epi8(hit)) {
            return p + i + __builtin_ctz(static_cast<unsigned>(bits));
        }
    }
#endif
    for (; i < n; ++i) {
        if (p[i] == '\n' || p[i] == cr_byte || p[i] == ctrl_z_byte) {
            return p + i;
        }
    }
    return nullptr;
}

#if defined(__SSE2__)
// Copies n bytes, at most 16, with no call and without touching a byte
// past them.
inline void copy_short(char *out, const char *src, size_t n)
{
    if (n >= 8) {
        uint64_t a, b;
        std::memcpy(&a, src, 8);
        std::memcpy(&b, src + n - 8, 8);
        std::memcpy(out, &a, 8);
        std::memcpy(out + n - 8, &b, 8);
    } else if (n >= 4) {
        uint32_t a, b;
        std::memcpy(&a, src, 4);
        std::memcpy(&b, src + n - 4, 4);
        std::memcpy(out, &a, 4);
        std::memcpy(out + n - 4, &b, 4);
    } else {
        for (size_t i = 0; i < n; ++i) {
            out[i] = src[i];
        }
    }
}
#endif

// Binary mode's line: copies src[0, n) into `out` up to and including the
// first LF, looking and copying in one pass, 16 bytes at a time where the
// machine has SSE2, and writing no byte past those it copies.  Gives how
// many it copied; `ended` says whether the last was the LF.
size_t copy_to_lf(char *out, const char *src, size_t n, bool &ended)
{
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    for (; i + 16 <= n; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i));
        if (int bits = _mm_movemask_epi8(_mm_cmpeq_epi8(v, lf))) {
            size_t k = static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(bits))) + 1;
            copy_short(out + i, src + i, k);
            ended = true;
            return i + k;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), v);
    }
#endif
    for (; i < n; ++i) {
        out[i] = src[i];
        if (src[i] == '\n') {
            ended = true;
            return i + 1;
        }
    }
    return n;
}

// Copies from the buffer into `out` up to and including a line end, at most
// `room` bytes, and returns how many it stored.  Binary mode gives the bytes
// as stored.  Text mode drops a CR right before an LF, keeps a lone CR, and
// ends the file at 0x1A.
size_t read_line(Stream &fp, char *out, size_t room)
{
    size_t got = 0;
    while (got < room && fp.fill()) {
        const char *src = fp.buf.get() + fp.pos;
        size_t avail = std::min(fp.len - fp.pos, room - got);
        if (!fp.text) {
            bool ended = false;
            size_t take = copy_to_lf(out + got, src, avail, ended);
            got += take;
            fp.pos += take;
            if (ended) {
                break;
            }
            continue;
        }
        const char *stop = find_line_byte(src, avail, fp.text);
        size_t take = stop ? static_cast<size_t>(stop - src) : avail;
        if (stop && *stop == '\n') {
            ++take;
        }
        std::memcpy(out + got, src, take);
        got += take;
        fp.pos += take;
        if (!stop) {
            continue;
        }
        if (*stop == '\n') {
            break;
        }
        if (*stop == kCtrlZ) {
            fp.end_at_ctrl_z();
            break;
        }
        ++fp.pos;  // the CR; what follows decides what it reads as
        if (fp.fill() && fp.buf[fp.pos] == '\n') {
            ++fp.pos;
            out[got++] = '\n';
            break;
        }
        out[got++] = '\r';
    }
    return got;
}

}  // namespace

Stream *fopen(const char *path, const char *mode)
{
    std::string_view p = path ? path : "";
    std::string_view m = mode ? mode : "";
    Mode kind = parse_mode(m);
    int fd = -1;
    std::shared_ptr<const std::string> mem;
    if (path && kind != Mode::kBad && !faults::open_fails(p)) {
        mem = dos::memory_file(p);
        if (!mem) {
            fd = open_host_file(p);
        }
    }
    {
        CallerScope caller(__builtin_return_address(0));
        journal().file_open(p, m, fd >= 0 || mem);
    }
    if (fd < 0 && !mem) {
        return nullptr;
    }
    Stream *fp = new Stream;
    fp->fd = fd;
    fp->mem = std::move(mem);
    if (fp->mem)
        fp->cap = std::max<size_t>(1, std::min(kBufferSize, fp->mem->size()));
    fp->buf.reset(new char[fp->cap]);
    fp->text = kind == Mode::kText;
    fp->read_limit = faults::read_limit(p);
    return fp;
}

char *fgets(char *s, int n, Stream *fp)
{
    if (!s || !fp || n <= 0) {
        return nullptr;
    }
    if (fp->read_limit >= 0 && fp->line_reads >= fp->read_limit) {
        fp->failed = true;
        return nullptr;
    }
    ++fp->line_reads;
    size_t room = static_cast<size_t>(n) - 1;
    size_t got = read_line(*fp, s, room);
    if (got == 0 && room > 0) {
        return nullptr;
    }
    s[got] = '\0';
    return s;
}

int fgetc(Stream *fp)
{
    if (!fp || !fp->fill()) {
        return -1;
    }
    unsigned char c = static_cast<unsigned char>(fp->buf[fp->pos++]);
    if (fp->text && c == kCtrlZ) {
        fp->end_at_ctrl_z();
        return -1;
    }
    if (fp->text && c == '\r' && fp->fill() && fp->buf[fp->pos] == '\n') {
        ++fp->pos;
        return '\n';
    }
    return c;
}

// Binary mode hands out the buffer as it stands; text mode goes byte by byte
// through fgetc's rules.
size_t fread(void *ptr, size_t size, size_t n, Stream *fp)
{
    if (!ptr || !fp || size == 0 || n == 0 || n > SIZE_MAX / size) {
        return 0;
    }
    char *out = static_cast<char *>(ptr);
    size_t want = size * n, got = 0;
    if (fp->text) {
        for (int c; got < want && (c = fgetc(fp)) != -1;) {
            out[got++] = static_cast<char>(c);
        }
    } else {
        while (got < want && fp->fill()) {
            size_t take = std::min(fp->len - fp->pos, want - got);
            std::memcpy(out + got, fp->buf.get() + fp->pos, take);
            got += take;
            fp->pos += take;
        }
    }
    return got / size;
}

namespace {

int seek_to_start(Stream *fp)
{
    if (faults::take_rewind() || (!fp->mem && ::lseek(fp->fd, 0, SEEK_SET) != 0)) {
        return -1;
    }
    fp->mem_pos = 0;
    fp->pos = fp->len = 0;
    fp->at_end = false;
    fp->ctrl_z = false;
    return 0;
}

}  // namespace

// The readers only ever go back to the start of a file; the viewer also
// learns a file's size at its end and goes to its parts.  A place past the
// end reads as the end.
int fseek(Stream *fp, long offset, int origin)
{
    if (!fp || offset < 0 || (origin != SEEK_SET && origin != SEEK_END) ||
        (origin == SEEK_END && offset != 0)) {
        return -1;
    }
    if (origin == SEEK_SET && offset == 0) {
        return seek_to_start(fp);
    }
    // A seek fault fails any seek, as it fails a rewind.
    if (faults::take_rewind()) {
        return -1;
    }
    if (fp->mem) {
        fp->mem_pos = origin == SEEK_END ? fp->mem->size()
                                         : std::min(fp->mem->size(), static_cast<size_t>(offset));
    } else if (::lseek(fp->fd, origin == SEEK_END ? 0 : static_cast<off_t>(offset),
                       origin == SEEK_END ? SEEK_END : SEEK_SET) < 0) {
        return -1;
    }
    fp->pos = fp->len = 0;
    fp->at_end = false;
    fp->ctrl_z = false;
    return 0;
}

// The place of the next byte that a read delivers, in bytes of the file
// as stored (text mode too, as on DOS); -1 on an error.
long ftell(Stream *fp)
{
    if (!fp) {
        return -1;
    }
    off_t at = fp->mem ? static_cast<off_t>(fp->mem_pos) : ::lseek(fp->fd, 0, SEEK_CUR);
    if (at < 0) {
        return -1;
    }
    return static_cast<long>(at - static_cast<off_t>(fp->len - fp->pos));
}

void rewind(Stream *fp)
{
    if (!fp) {
        return;
    }
    if (seek_to_start(fp) == 0) {
        fp->failed = false;
    } else {
        fp->failed = true;
    }
}

int fclose(Stream *fp)
{
    if (!fp) {
        return -1;
    }
    int fd = fp->fd;
    fp->fd = -1;
    delete fp;
    return fd < 0 || ::close(fd) == 0 ? 0 : -1;
}

int feof(Stream *fp)
{
    return fp && fp->at_end ? 1 : 0;
}

int ferror(Stream *fp)
{
    return fp && fp->failed ? 1 : 0;
}

}  // namespace win16::crt
