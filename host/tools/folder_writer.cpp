/*
 * Writes a command's files into a folder by way of a scratch folder inside it, then swaps them in
 * by renames. A write runs start(), then begin(), write() and end() (or put()) for each file, then
 * commit(); the destructor clears up after a write that did not get that far. inspect() decides
 * whether the folder may be written and runs again before each swap, while swap_in() does the
 * moves for both commit() and recover(). Finished files are kept as a map of path to size and
 * hash, and the same map, stored as the record, lets a later run recognise them.
 */
#include "folder_writer.h"

#include <nlohmann/json.hpp>

#define XXH_INLINE_ALL
#include <xxhash.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace quorvel {

namespace {

// Stored by the handler and read by check_interrupt(); 0 means that no stop was asked for. A
// volatile sig_atomic_t is what a signal handler may portably write.
volatile std::sig_atomic_t g_signal = 0;
extern "C" void note_signal(int sig)
{
    g_signal = sig;
}
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
// The earlier action of each signal, at its index in kStopSignals: a signal added there needs a
// slot here too.
struct sigaction g_saved[3];
struct sigaction g_saved_xfsz;

// What the writer puts in each scratch folder, so that only its own are
// ever removed.
constexpr char kMarkName[] = ".quorvel-scratch";
// Compared byte for byte by is_our_scratch(), so after a change of this text the marked folders
// left under the earlier one are no longer recognised.
constexpr char kMark[] = "a scratch folder of quorvel: removed by its next write of this folder\n";
constexpr size_t kBufferSize = 1 << 16;

// Changes only ASCII A to Z, whatever the locale: "INDEX" gives "index", and the bytes of a UTF-8
// letter stay as they are.
std::string lowered(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : char(c); });
    return s;
}

// Pads to 16 digits so that equal hashes give equal text: 0x1f becomes "000000000000001f". The
// buffer holds those digits and the closing null.
std::string hex(XXH64_hash_t h)
{
    char s[20];
    std::snprintf(s, sizeof(s), "%016llx", static_cast<unsigned long long>(h));
    return s;
}

std::string reason(int err)
{
    return std::strerror(err);
}

// A file's size and hash, read in pieces; nullopt when it cannot be read.
std::optional<FolderWriter::Entry> entry_of(const fs::path &path)
{
    // O_NOFOLLOW makes the open fail on a link, so a file swapped for a link after the caller
    // looked at it is not hashed through it.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return std::nullopt;
    XXH3_state_t state;
    XXH3_64bits_reset(&state);
    std::string buf(kBufferSize, '\0');
    FolderWriter::Entry e;
    for (;;) {
        ssize_t n = ::read(fd, buf.data(), buf.size());
        // The stop handlers are installed without restart, so a signal can end a read early. It is
        // tried again, since giving up here would make inspect() report the file as changed.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        XXH3_64bits_update(&state, buf.data(), size_t(n));
        e.size += uint64_t(n);
    }
    ::close(fd);
    e.hash = hex(XXH3_64bits_digest(&state));
    return e;
}

std::string record_name(const std::string &tool)
{
    return ".quorvel-" + tool + ".json";
}

std::string scratch_prefix(const std::string &tool)
{
    return ".quorvel-" + tool + "-";
}

// Stored in the record and compared by read_record(), so that one command does not take another's
// record for its own.
std::string written_by(const std::string &tool)
{
    return "quorvel " + tool;
}

// The record of what the command wrote; nullopt when there is none or the
// file is not one.
std::optional<FolderWriter::Manifest> read_record(const fs::path &file, const std::string &tool)
{
    std::error_code ec;
    // symlink_status does not follow links, so a link by the record's name counts as no record.
    if (!fs::is_regular_file(fs::symlink_status(file, ec)))
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    // With exceptions turned off, text that is not JSON comes back as a discarded value, which the
    // next test turns into "no record".
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || doc.value("written by", "") != written_by(tool) ||
        !doc.contains("files") || !doc["files"].is_object())
        return std::nullopt;
    FolderWriter::Manifest m;
    for (const auto &[path, f] : doc["files"].items()) {
        // One malformed entry rejects the whole record: a partial list would make files that the
        // command did write look foreign.
        if (!f.is_object() || !f.contains("size") || !f["size"].is_number_unsigned() ||
            !f.contains("xxh3") || !f["xxh3"].is_string())
            return std::nullopt;
        m[path] = {f["size"].get<std::uint64_t>(), f["xxh3"].get<std::string>()};
    }
    return m;
}

std::string record_text(const FolderWriter::Manifest &m, const std::string &tool)
{
    // The ordered kind keeps the keys as they are put in, with the note ahead of the files; the
    // files themselves follow the map's order, by path.
    nlohmann::ordered_json doc;
    doc["written by"] = written_by(tool);
    doc["note"] = "What " + written_by(tool) +
                  " wrote here, which it replaces at its next write; it touches nothing else.";
    nlohmann::ordered_json files = nlohmann::ordered_json::object();
    for (const auto &[path, e] : m)
        files[path] = {{"size", e.size}, {"xxh3", e.hash}};
    doc["files"] = files;
    return doc.dump(1) + "\n";
}

bool is_scratch_name(const std::string &name, const std::string &tool)
{
    // mkdtemp replaces six X's, so the length is fixed: for "build" the prefix ".quorvel-build-"
    // has 15 characters and a scratch name 21.
    const std::string prefix = scratch_prefix(tool);
    return name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0;
}

// A scratch folder of this writer's: its name, and empty or holding the
// mark (or, alone, as much of the mark as a writer killed while it wrote it
// had written).
bool is_our_scratch(const fs::path &dir, const std::string &tool)
{
    std::error_code ec;
    if (!is_scratch_name(dir.filename().string(), tool) ||
        !fs::is_directory(fs::symlink_status(dir, ec)))
        return false;
    size_t entries = 0;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        ++entries;
    if (ec)
        return false;
    // A writer killed between mkdtemp and the writing of the mark leaves the folder empty.
    if (entries == 0)
        return true;
    const fs::path mark = dir / kMarkName;
    if (!fs::is_regular_file(fs::symlink_status(mark, ec)))
        return false;
    std::ifstream in(mark, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string got = text.str();
    // The shortened mark counts only when it is alone, because start() makes new/ and old/ after
    // it. A text longer than the mark fails too, as substr then gives the whole mark, which
    // differs.
    return got == kMark || (entries == 1 && std::string_view(kMark).substr(0, got.size()) == got);
}

// Removes a scratch folder, its mark last, so that a folder left half
// removed is still known as one.
void remove_scratch(const fs::path &dir, std::error_code &ec)
{
    // The names are gathered first, so that nothing is removed from a folder while it is being
    // iterated.
    std::vector<fs::path> children;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        children.push_back(it->path());
    for (const fs::path &child : children) {
        // The first failure ends the removal: `ec` stays set, the later steps are passed over, and
        // the mark stays for the next writer to find.
        if (child.filename() != kMarkName && !ec)
            fs::remove_all(child, ec);
    }
    if (!ec)
        fs::remove(dir / kMarkName, ec);
    if (!ec)
        fs::remove(dir, ec);
}

void sync_path(const fs::path &path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw FolderFailed("cannot open " + path.string() + ": " + reason(errno));
    int rc = ::fsync(fd);
    // Kept before close(), which may change errno.
    int err = errno;
    ::close(fd);
    // EINVAL means that this kind of file or file system has no fsync, which is no reason to stop
    // the write.
    if (rc != 0 && err != EINVAL)
        throw FolderFailed("cannot sync " + path.string() + ": " + reason(err));
}

// "INDEX/ntxt.lnk" gives "INDEX"; without a slash find() returns npos and the whole name comes
// back, as for a part that is itself a file.
std::string first_name(const std::string &relative)
{
    return relative.substr(0, relative.find('/'));
}

}  // namespace

FolderInterrupted::FolderInterrupted(int sig)
    : std::runtime_error(std::string("stopped by ") + (sig == SIGINT    ? "SIGINT"
                                                       : sig == SIGTERM ? "SIGTERM"
                                                       : sig == SIGHUP  ? "SIGHUP"
                                                                        : "a signal")),
      signal(sig)
{
}

struct FolderWriter::Inspection {
    bool exists = false;
    bool ours = false;  // holds the command's record
    // The root's own record and those in new/ and old/ of scratch folders. A file is the command's
    // when it matches any one of them.
    std::vector<Manifest> known;
};

FolderWriter::FolderWriter(fs::path root, std::string tool, std::vector<std::string> parts)
    : root_(std::move(root)), tool_(std::move(tool))
{
    for (const std::string &p : parts)
        parts_.insert(lowered(p));
    // A folder that exists is locked from here on, which also runs recover(); a missing one has
    // nothing to lock until start() has made it.
    std::error_code ec;
    if (fs::is_directory(root_, ec))
        lock();
    replaces_ = inspect().ours;
}

// Keeps out another writer of the folder, and takes care of what a killed
// one left.
void FolderWriter::lock()
{
    // start() calls this again after the constructor; an open descriptor means that the lock is
    // held and recovery has been done.
    if (lock_fd_ >= 0)
        return;
    lock_fd_ = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock_fd_ < 0)
        throw FolderFailed("cannot open the folder " + root_.string() + ": " + reason(errno));
    // The lock belongs to the open descriptor, so it ends with the process even when that is
    // killed. LOCK_NB refuses at once instead of waiting for the other writer.
    if (::flock(lock_fd_, LOCK_EX | LOCK_NB) != 0)
        throw FolderRefused("another " + written_by(tool_) + " is writing " + root_.string() +
                            "; nothing was touched");
    // Only under the lock: a scratch folder found now cannot belong to a writer of this command
    // that is still at work.
    recover();
}

FolderWriter::~FolderWriter()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (hash_state_)
        XXH3_freeState(static_cast<XXH3_state_t *>(hash_state_));
    // Errors are dropped, since a destructor has no one to report them to; a scratch folder that
    // stays is left to the next writer's recover().
    std::error_code ec;
    if (!scratch_.empty() && !committed_)
        remove_scratch(scratch_, ec);
    for (const fs::path &dir : made_)
        fs::remove(dir, ec);  // only when empty
    // Closing gives up the lock, so it comes after the scratch folder is gone. The handlers go
    // back last, so that a stop during the removal is noted and does not cut it short.
    if (lock_fd_ >= 0)
        ::close(lock_fd_);
    if (handlers_) {
        for (size_t i = 0; i < std::size(kStopSignals); ++i)
            sigaction(kStopSignals[i], &g_saved[i], nullptr);
        sigaction(SIGXFSZ, &g_saved_xfsz, nullptr);
    }
}

std::string FolderWriter::shown(const std::string &relative) const
{
    return (root_ / relative).string();
}

// What is in `root_`: FolderRefused when the command may not write there.
FolderWriter::Inspection FolderWriter::inspect() const
{
    Inspection in;
    std::error_code ec;
    // Unlike the looks at the entries below, this one follows links: the root itself may be a link
    // to a folder.
    fs::file_status st = fs::status(root_, ec);
    if (!fs::exists(st))
        return in;
    in.exists = true;
    if (!fs::is_directory(st))
        throw FolderRefused(root_.string() + " is not a folder; nothing was touched");
    const std::string record = record_name(tool_);
    if (auto m = read_record(root_ / record, tool_)) {
        in.ours = true;
        in.known.push_back(std::move(*m));
    }
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(*it);
    if (ec)
        throw FolderFailed("cannot read the folder " + root_.string() + ": " + ec.message());
    // A killed writer's files, every one written, count as the command's.
    for (const auto &entry : entries) {
        const fs::path dir = entry.path();
        if (!is_our_scratch(dir, tool_))
            continue;
        for (const char *side : {"new", "old"}) {
            if (auto m = read_record(dir / side / record, tool_)) {
                in.known.push_back(std::move(*m));
                in.ours = true;
            }
        }
    }
    // Each folder on the way to a listed file: "dp/a/b.bin" gives "dp" and "dp/a". The records
    // list files only, so this is how a folder is known as the command's.
    std::set<std::string> known_dirs;
    for (const Manifest &m : in.known) {
        for (const auto &[path, e] : m) {
            for (size_t slash = path.find('/'); slash != std::string::npos;
                 slash = path.find('/', slash + 1))
                known_dirs.insert(path.substr(0, slash));
        }
    }

    // `foreign` is what stands inside the parts and always stops the write; `others` is what
    // stands beside them and stops it only when nothing shows an earlier write.
    std::vector<std::string> foreign, others;
    // The lambda is handed itself as `self` because it cannot name itself to recurse.
    auto look = [&](auto &self, const fs::path &path, const std::string &rel) -> void {
        std::error_code e;
        fs::file_status s = fs::symlink_status(path, e);
        if (fs::is_symlink(s)) {
            foreign.push_back(rel + " (a link)");
        } else if (fs::is_regular_file(s)) {
            bool listed = false, same = false;
            std::optional<Entry> have;
            for (const Manifest &m : in.known) {
                auto it = m.find(rel);
                if (it == m.end())
                    continue;
                listed = true;
                // The file is read for its hash only once a record lists it, and the result serves
                // the other records as well.
                if (!have)
                    have = entry_of(path);
                // One match is enough: after a swap that was cut short, some files are as the old
                // record says and others as the new one does.
                if (have && have->size == it->second.size && have->hash == it->second.hash)
                    same = true;
            }
            if (!listed)
                foreign.push_back(rel + " (not written by " + written_by(tool_) + ")");
            else if (!same)
                foreign.push_back(rel + " (changed since it was written)");
        } else if (fs::is_directory(s)) {
            // An unknown folder is named once and not entered, even if it is empty.
            if (!known_dirs.count(rel)) {
                foreign.push_back(rel + "/ (a folder not written by " + written_by(tool_) + ")");
                return;
            }
            std::vector<fs::path> children;
            for (fs::directory_iterator it(path, e), end; !e && it != end; it.increment(e))
                children.push_back(it->path());
            if (e)
                foreign.push_back(rel + "/ (cannot be read: " + e.message() + ")");
            // Directory order is arbitrary; sorting gives the same message for the same content.
            std::sort(children.begin(), children.end());
            for (const fs::path &child : children)
                self(self, child, rel + "/" + child.filename().string());
        } else {
            foreign.push_back(rel + " (not a file or a folder)");
        }
    };
    std::sort(entries.begin(), entries.end());
    for (const auto &entry : entries) {
        const std::string name = entry.path().filename().string();
        if (parts_.count(lowered(name)))
            look(look, entry.path(), name);
        else if ((name != record || !in.ours) && !is_our_scratch(entry.path(), tool_))
            others.push_back(name);
    }
    auto listed = [](const std::vector<std::string> &names) {
        std::string text;
        // At most eight names are spelled out: eleven give eight and then " and 3 more".
        const size_t shown = std::min<size_t>(names.size(), 8);
        for (size_t i = 0; i < shown; ++i)
            text += (i ? ", " : "") + names[i];
        if (names.size() > shown)
            text += " and " + std::to_string(names.size() - shown) + " more";
        return text;
    };
    if (!foreign.empty())
        throw FolderRefused(root_.string() + " holds what " + written_by(tool_) +
                            " did not write: " + listed(foreign) +
                            "; nothing was touched (move these away, or give a new folder)");
    if (!in.ours && !others.empty())
        throw FolderRefused(root_.string() + " is not empty and holds nothing that " +
                            written_by(tool_) + " wrote (it holds " + listed(others) +
                            "); nothing was touched (give a new or empty folder)");
    return in;
}

void FolderWriter::check_interrupt() const
{
    // Before start() the handlers are not installed and g_signal may still hold what an earlier
    // writer noted, so it is not looked at.
    if (handlers_ && g_signal)
        throw FolderInterrupted(g_signal);
}

void FolderWriter::start()
{
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(root_, ec))) {
        // The folders that are missing, made from the outermost in.
        std::vector<fs::path> missing;
        // With only /a there, a root of /a/b/c gives c, then b. They are made in reverse, and
        // `made_` ends as c, b, the order in which they can be removed.
        for (fs::path p = fs::absolute(root_, ec); !p.empty() && !fs::exists(p, ec);
             p = p.parent_path()) {
            missing.push_back(p);
            if (p == p.parent_path())
                break;
        }
        for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
            if (::mkdir(it->c_str(), 0777) == 0)
                made_.insert(made_.begin(), *it);  // innermost first, for their removal
            else if (errno != EEXIST)
                throw FolderFailed("cannot make the folder " + it->string() + ": " + reason(errno));
        }
    }
    lock();
    // The folder may have changed since the constructor looked, or may only just have come under
    // the lock.
    replaces_ = inspect().ours;

    // From here on a stop asked for is noted and taken between two writes,
    // so that the scratch folder goes with it.
    g_signal = 0;
    struct sigaction sa {};
    sa.sa_handler = note_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no restart: a read that waits ends with EINTR
    for (size_t i = 0; i < std::size(kStopSignals); ++i)
        sigaction(kStopSignals[i], &sa, &g_saved[i]);
    // A file-size limit makes a write fail, with its reason, rather than
    // end the program with the scratch folder left behind.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &g_saved_xfsz);
    // Set once all the earlier actions are saved, since the destructor restores from them whenever
    // this is true.
    handlers_ = true;

    std::string templ = (root_ / (scratch_prefix(tool_) + "XXXXXX")).string();
    if (!::mkdtemp(templ.data()))
        throw FolderFailed("cannot write in " + root_.string() + ": " + reason(errno));
    // mkdtemp has put the real name into `templ`. From here the destructor removes the folder if
    // anything below fails.
    scratch_ = templ;
    std::ofstream(scratch_ / kMarkName, std::ios::binary) << kMark;
    if (::mkdir((scratch_ / "new").c_str(), 0777) != 0 ||
        ::mkdir((scratch_ / "old").c_str(), 0777) != 0)
        throw FolderFailed("cannot write in " + root_.string() + ": " + reason(errno));
    dirs_.insert(scratch_ / "new");
    hash_state_ = XXH3_createState();
}

// Scratch folders of this writer's that a killed one left: one whose files
// were all written (its record is there) is put in place, as it would have
// been; any other is removed.
void FolderWriter::recover()
{
    std::error_code ec;
    // Listed before any is handled, because swap_in() and the removal both change the folder being
    // read.
    std::vector<fs::path> scratches;
    for (fs::directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec)) {
        if (is_our_scratch(it->path(), tool_))
            scratches.push_back(it->path());
    }
    for (const fs::path &dir : scratches) {
        if (auto m = read_record(dir / "new" / record_name(tool_), tool_)) {
            // Called for its refusal alone: it throws if the parts were altered since the writer
            // was killed, and the scratch folder then stays as it is.
            inspect();
            swap_in(dir, *m);
        }
        // Without a record in new/, the files were not all written or the swap had already ended;
        // in both cases nothing in here is needed any more.
        remove_scratch(dir, ec);
        if (ec)
            throw FolderFailed("cannot remove " + dir.string() +
                               ", left by an earlier write that was stopped: " + ec.message());
    }
}

void FolderWriter::begin(const std::string &relative)
{
    check_interrupt();
    if (fd_ >= 0)
        end();
    // Any ".." is turned down, even within a name such as "a..b", so that no path can lead out of
    // the scratch folder.
    if (relative.empty() || relative[0] == '/' || relative.find("..") != std::string::npos ||
        !parts_.count(lowered(first_name(relative))))
        throw FolderFailed("no place for " + relative + " in " + root_.string());
    const fs::path path = scratch_ / "new" / relative;
    for (fs::path dir = path.parent_path(); dir != scratch_ / "new"; dir = dir.parent_path()) {
        // A folder already in the set had its parents put in with it, so the walk can end there.
        if (!dirs_.insert(dir).second)
            break;
    }
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec)
        throw FolderFailed("cannot write " + shown(relative) + ": " + ec.message());
    // O_EXCL makes a second file of the same path fail instead of overwriting the first.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0)
        throw FolderFailed("cannot write " + shown(relative) + ": " + reason(errno));
    relative_ = relative;
    buffer_.clear();
    size_ = 0;
    XXH3_64bits_reset(static_cast<XXH3_state_t *>(hash_state_));
}

void FolderWriter::flush()
{
    size_t done = 0;
    while (done < buffer_.size()) {
        // write() may take less than it is given: of 65536 bytes it may take 40000, and the next
        // turn sends the other 25536.
        ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0 && errno == EINTR) {
            check_interrupt();
            continue;
        }
        if (n < 0)
            throw FolderFailed("cannot write " + shown(relative_) + ": " + reason(errno));
        done += size_t(n);
    }
    buffer_.clear();
}

void FolderWriter::write(std::string_view bytes)
{
    // Hash and size follow the bytes as they come in, so they do not depend on how the buffer is
    // cut up.
    XXH3_64bits_update(static_cast<XXH3_state_t *>(hash_state_), bytes.data(), bytes.size());
    size_ += bytes.size();
    buffer_.append(bytes);
    // The buffer may pass the limit: 65000 bytes wait, and 1000 more make 66000, which go out
    // together.
    if (buffer_.size() >= kBufferSize) {
        check_interrupt();
        flush();
    }
}

void FolderWriter::end()
{
    flush();
    int rc = ::fsync(fd_);
    int err = errno;
    // A failed close counts too, but does not replace the reason of an fsync that failed before
    // it.
    if (::close(fd_) != 0 && rc == 0)
        rc = -1, err = errno;
    // Cleared before the throw, so that the destructor does not close the descriptor a second
    // time.
    fd_ = -1;
    if (rc != 0)
        throw FolderFailed("cannot write " + shown(relative_) + ": " + reason(err));
    // Entered only now, so that the record names no file that was not fully written and synced.
    written_[relative_] = {size_,
                           hex(XXH3_64bits_digest(static_cast<XXH3_state_t *>(hash_state_)))};
    check_interrupt();
}

void FolderWriter::put(const std::string &relative, std::string_view bytes)
{
    begin(relative);
    write(bytes);
    end();
}

// Moves the earlier parts (and record) into `scratch`/old and the written
// ones from `scratch`/new in; undone, as far as it got, when a move fails.
// Takes up where a killed writer stopped: a part that `written` names and
// that is no longer in new/ is in place already.
void FolderWriter::swap_in(const fs::path &scratch, const Manifest &written)
{
    const std::string record = record_name(tool_);
    std::set<std::string> new_parts;
    for (const auto &[path, e] : written)
        new_parts.insert(first_name(path));
    std::error_code ec;
    std::vector<std::string> earlier;
    for (fs::directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (!parts_.count(lowered(name)))
            continue;
        // Killed after INDEX was moved in and before dp was, a writer leaves INDEX in the root but
        // not in new/. Moving it to old/ would take the new part for an earlier one.
        if (new_parts.count(name) && !fs::exists(fs::symlink_status(scratch / "new" / name)))
            continue;
        earlier.push_back(name);
    }
    if (ec)
        throw FolderFailed("cannot read the folder " + root_.string() + ": " + ec.message());
    // Each rename made, as from and to, so that a failure can undo them last first.
    std::vector<std::pair<fs::path, fs::path>> done;
    auto move = [&](const fs::path &from, const fs::path &to) {
        if (std::rename(from.c_str(), to.c_str()) != 0) {
            int err = errno;
            for (auto it = done.rbegin(); it != done.rend(); ++it)
                std::rename(it->second.c_str(), it->first.c_str());
            throw FolderFailed("cannot put the new files in place (moving " + from.string() + ": " +
                               reason(err) + "); the earlier files are as they were");
        }
        done.emplace_back(from, to);
        if (after_move)
            after_move();
    };
    // All earlier parts leave before a new one comes in, since a folder cannot be renamed onto one
    // that is not empty. A part that the new write does not have goes as well.
    for (const std::string &name : earlier)
        move(root_ / name, scratch / "old" / name);
    if (fs::exists(fs::symlink_status(scratch / "new" / record, ec)) &&
        fs::exists(fs::symlink_status(root_ / record, ec)))
        move(root_ / record, scratch / "old" / record);
    for (const std::string &name : new_parts) {
        if (fs::exists(fs::symlink_status(scratch / "new" / name, ec)))
            move(scratch / "new" / name, root_ / name);
    }
    // The record moves last: as long as it is in new/, recover() knows that the swap is unfinished
    // and takes it up again.
    if (fs::exists(fs::symlink_status(scratch / "new" / record, ec)))
        move(scratch / "new" / record, root_ / record);
    // The new files are in place: a failure to sync the folder's names now
    // changes nothing of that.
    if (lock_fd_ >= 0)
        ::fsync(lock_fd_);
}

void FolderWriter::commit()
{
    if (fd_ >= 0)
        end();
    check_interrupt();
    // The folders' own entries are synced before the record is written, or the record could
    // outlast the names of files it lists.
    for (const fs::path &dir : dirs_)
        sync_path(dir);
    // The record written last: a scratch folder with one holds every file.
    const std::string record = record_name(tool_);
    {
        // Written by hand because begin() takes only names of parts, and end() would list the
        // record in itself.
        const fs::path path = scratch_ / "new" / record;
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0)
            throw FolderFailed("cannot write " + shown(record) + ": " + reason(errno));
        // flush() works on these members, and the destructor closes `fd_` should it throw.
        fd_ = fd;
        relative_ = record;
        buffer_ = record_text(written_, tool_);
        flush();
        int rc = ::fsync(fd_);
        int err = errno;
        ::close(fd_);
        fd_ = -1;
        if (rc != 0)
            throw FolderFailed("cannot write " + shown(record) + ": " + reason(err));
        sync_path(scratch_ / "new");
    }
    // The last point at which a stop still leaves the earlier folder in place.
    check_interrupt();

    // No stop between the moves: the folder is either the earlier one or
    // the new one when they are done.
    sigset_t stops, saved;
    sigemptyset(&stops);
    for (int sig : kStopSignals)
        sigaddset(&stops, sig);
    // Stops that come now stay pending and reach note_signal() when the mask is restored, so they
    // are held back but not lost.
    sigprocmask(SIG_BLOCK, &stops, &saved);
    try {
        inspect();  // nothing added to the earlier parts while the files were written
        swap_in(scratch_, written_);
    } catch (...) {
        sigprocmask(SIG_SETMASK, &saved, nullptr);
        throw;
    }
    // Set before the removal: what remains in the scratch folder is no longer the destructor's to
    // clear, and a failure to remove it is reported through leftover() instead of thrown.
    committed_ = true;
    std::error_code ec;
    remove_scratch(scratch_, ec);
    if (ec)
        leftover_ = "the earlier files could not all be removed (" + ec.message() +
                    "): they are in " + scratch_.string() +
                    ", which the next write of this folder removes";
    made_.clear();
    sigprocmask(SIG_SETMASK, &saved, nullptr);
}

}  // namespace quorvel
