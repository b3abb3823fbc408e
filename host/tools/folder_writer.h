// A folder that a command writes for the user (a title's disc, a browser
// build), written so that nothing the command did not write is ever lost.
//
// The command owns a few top-level names in the folder, its parts (a disc's
// INDEX, dp and BOOK), compared without regard to case.  It writes them
// only where the folder is missing, empty, or holds what the same command
// wrote before: a record in the folder, ".quorvel-TOOL.json", lists every
// file it wrote with its size and hash, and a part holding any file that
// the record does not list as it is (added, changed, a link) stops it
// before anything is touched.  Everything else in the folder is left alone.
//
// The files go into a scratch folder in the folder itself (so on the same
// file system), ".quorvel-TOOL-XXXXXX", each synced as it is closed; only
// when all are written are the earlier parts moved aside and the new ones
// renamed in, and the earlier ones removed.  An error or SIGINT, SIGTERM or
// SIGHUP while the files are written removes the scratch folder and leaves
// the earlier folder as it was.  A scratch folder that a killed writer left
// is removed by the next writer of the folder (or, when every file of it
// had been written, put in place first); a folder that only looks like
// one, without the writer's mark in it, is never touched.  One writer at a
// time in a program: it holds the program's handlers of those signals
// from start() until it is gone.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// The folder holds what the command did not write (or is not a folder):
// nothing was touched.  The text names what is there.
struct FolderRefused : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// A file could not be written or put in place: the folder is as it was.
struct FolderFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// A signal asked the program to stop: the folder is as it was.
struct FolderInterrupted : std::runtime_error {
    explicit FolderInterrupted(int sig);
    int signal;
};

class FolderWriter {
public:
    // `tool` names the command ("build" for `quorvel build`); `parts` the
    // top-level names it writes.  Looks at `root` without changing anything:
    // FolderRefused when the command may not write there.
    FolderWriter(std::filesystem::path root, std::string tool, std::vector<std::string> parts);
    // Removes the scratch folder (and `root` when this writer made it and it
    // is empty again) unless the files were put in place.
    ~FolderWriter();
    FolderWriter(const FolderWriter &) = delete;
    FolderWriter &operator=(const FolderWriter &) = delete;

    // Makes `root` when it is missing and the scratch folder in it, under a
    // lock that keeps out another writer of the same folder; takes care of
    // what a killed writer left, and looks at the folder again.
    void start();
    // One file, by its path under `root` with "/" between names; its first
    // name one of the parts (a part may be a file itself).  Written in pieces, each file after the
    // last.
    void begin(const std::string &relative);
    void write(std::string_view bytes);
    void end();
    void put(const std::string &relative, std::string_view bytes);
    // Puts every file written in place of the earlier parts.
    void commit();
    // FolderInterrupted when SIGINT, SIGTERM or SIGHUP came since start().
    void check_interrupt() const;

    // Whether the folder held an earlier write of the command.
    bool replaces() const { return replaces_; }
    // After commit(): what could not be removed of the earlier parts, or "".
    const std::string &leftover() const { return leftover_; }

    // Called after each rename that puts the files in place: a test stops
    // the program there, as a power cut would.
    std::function<void()> after_move;

    struct Entry {
        std::uint64_t size = 0;
        std::string hash;
    };
    using Manifest = std::map<std::string, Entry>;

private:
    struct Inspection;
    Inspection inspect() const;
    void lock();
    void recover();
    void swap_in(const std::filesystem::path &scratch, const Manifest &written);
    void flush();
    std::string shown(const std::string &relative) const;

    std::filesystem::path root_;
    std::string tool_;
    std::set<std::string> parts_;  // lowered
    bool replaces_ = false;
    std::vector<std::filesystem::path> made_;  // folders up to `root_` this writer made
    int lock_fd_ = -1;
    bool handlers_ = false;
    std::filesystem::path scratch_;
    std::set<std::filesystem::path> dirs_;  // folders under scratch/new to sync
    Manifest written_;
    bool committed_ = false;
    std::string leftover_;

    // The file being written.
    int fd_ = -1;
    std::string relative_;
    std::string buffer_;
    std::uint64_t size_ = 0;
    void *hash_state_ = nullptr;
};

}  // namespace quorvel
