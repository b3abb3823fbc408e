// quorvel build into every state a DISC folder may be in, run as the
// program: each folder's tree, contents and modification times compared
// before and after.  A build writes only where the folder is missing, empty
// or holds its own earlier build; a refusal touches nothing, and a build
// that fails or is stopped halfway leaves the earlier disc whole and no
// scratch folder behind.
#include "fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Every entry under a folder (or the file itself): its kind, bytes and
// modification time.
struct Node {
    char kind;  // 'f' file, 'd' folder, 'l' link
    std::string bytes;
    long long mtime_ns;
    bool operator==(const Node &) const = default;
};
using Tree = std::map<std::string, Node>;

Node node_of(const fs::path &p)
{
    struct stat st {};
    lstat(p.c_str(), &st);
    char kind = S_ISDIR(st.st_mode) ? 'd' : S_ISLNK(st.st_mode) ? 'l' : 'f';
    return {kind, kind == 'f' ? slurp(p) : "",
            st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
}

Tree tree_of(const fs::path &root)
{
    Tree t;
    if (!fs::exists(fs::symlink_status(root)))
        return t;
    t["."] = node_of(root);
    if (fs::is_directory(fs::symlink_status(root))) {
        for (const auto &e : fs::recursive_directory_iterator(root))
            t[fs::relative(e.path(), root).string()] = node_of(e.path());
    }
    return t;
}

// The tree without the folder's own entry, whose time changes when a
// scratch folder was made and removed in it.
Tree below(Tree t)
{
    t.erase(".");
    return t;
}

bool is_build_part(const std::string &rel)
{
    std::string first = rel.substr(0, rel.find('/'));
    for (char &c : first)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return first == "index" || first == "dp" || first == "book" || rel == ".quorvel-build.json";
}

// The disc's own files, contents alone.
std::map<std::string, std::string> disc_files(const fs::path &root)
{
    std::map<std::string, std::string> files;
    for (const auto &[rel, n] : tree_of(root)) {
        if (rel != "." && is_build_part(rel) && rel != ".quorvel-build.json" && n.kind == 'f')
            files[rel] = n.bytes;
    }
    return files;
}

// Scratch folders of the build's left in a folder.
std::vector<std::string> scratches(const fs::path &root)
{
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto &e : fs::directory_iterator(root, ec)) {
        std::string name = e.path().filename().string();
        if (name.rfind(".quorvel-build-", 0) == 0 && fs::exists(e.path() / ".quorvel-scratch"))
            found.push_back(name);
    }
    return found;
}

// What the test's child exits with where root's override of permissions
// cannot be dropped (a container without CAP_SETPCAP).
constexpr int kCannotDropOverride = 97;

enum class As {
    Plain,
    ReadOnlyFolder,  // the disc folder cannot be written by the build
    SmallFiles,      // a file-size limit: the disc is full halfway
};

struct Ran {
    int status = -1;  // exit status, or -1 when ended by a signal
    int signal = 0;
    std::string out, err;
};

class DiscStates : public ::testing::Test {
public:
    fs::path dir_ = fs::temp_directory_path() / ("quorvel_disc_" + std::to_string(getpid()));
    fs::path disc_ = dir_ / "disc";

    void SetUp() override
    {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // This build's source, and an earlier one with one more illustration
        // (so a rebuild must also take a bitmap away) and more keys than
        // the small file-size limit lets through.
        std::string articles;
        for (int i = 1; i <= 40; ++i) {
            articles += "n " + std::to_string(i) + " | Article " + std::to_string(i) + " | ";
            for (int k = 0; k < 20; ++k)
                articles += (k ? "; key " : "key ") + std::to_string(i * 100 + k);
            articles += " | The text of article " + std::to_string(i) + ".\n";
        }
        write_source("src", articles, "n 1 | One | key 101 | a.bmp\nn 2 | Two | key 102 | b.bmp\n");
        write_source(
            "earlier", "n 1 | Earlier | old | Old text.\n",
            "n 1 | One | old | a.bmp\nn 2 | Two | old | b.bmp\nn 3 | Three | old | a.bmp\n");
        // Its second bitmap missing: the build fails with its first bitmap
        // and every index file written.
        write_source("missing_bitmap", articles,
                     "n 1 | One | key 101 | a.bmp\nn 2 | Two | key 102 | gone.bmp\n");
        // Its second bitmap a pipe: the build waits there, halfway, until
        // the test opens it.
        write_source("waits", articles,
                     "n 1 | One | key 101 | a.bmp\nn 2 | Two | key 102 | pipe.bmp\n");
        ASSERT_EQ(mkfifo((dir_ / "waits" / "pipe.bmp").c_str(), 0644), 0);
        ASSERT_EQ(run(dir_ / "src", dir_ / "reference").status, 0);
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::permissions(disc_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_);
    }

    void write_source(const std::string &name, const std::string &articles,
                      const std::string &illustrations)
    {
        fs::create_directories(dir_ / name);
        std::ofstream(dir_ / name / "articles.txt") << articles;
        std::ofstream(dir_ / name / "illustrations.txt") << illustrations;
        std::ofstream(dir_ / name / "glossary.txt") << "n | key 101 | A meaning.\n";
        std::ofstream(dir_ / name / "a.bmp", std::ios::binary) << tiny_bitmap();
        std::ofstream(dir_ / name / "b.bmp", std::ios::binary) << tiny_bitmap() + "more";
    }

    // Starts `quorvel build SOURCE DISC` as its own process.
    pid_t start(const fs::path &source, const fs::path &disc, As as = As::Plain)
    {
        int out = open((dir_ / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open((dir_ / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = fork();
        if (pid == 0) {
            dup2(out, 1);
            dup2(err, 2);
            if (as == As::ReadOnlyFolder && geteuid() == 0) {
                // Root writes anywhere: the build runs without root's
                // override of the folders' permissions.
                if (prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) != 0)
                    _exit(kCannotDropOverride);
            }
            if (as == As::SmallFiles) {
                rlimit limit{4096, 4096};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            execl(QUORVEL_BIN, "quorvel", "build", source.c_str(), disc.c_str(), nullptr);
            _exit(98);
        }
        close(out);
        close(err);
        return pid;
    }
    Ran finish(pid_t pid)
    {
        int status = 0;
        waitpid(pid, &status, 0);
        Ran r;
        if (WIFEXITED(status))
            r.status = WEXITSTATUS(status);
        else
            r.signal = WTERMSIG(status);
        r.out = slurp(dir_ / "out");
        r.err = slurp(dir_ / "err");
        return r;
    }
    Ran run(const fs::path &source, const fs::path &disc, As as = As::Plain)
    {
        return finish(start(source, disc, as));
    }

    // The disc that the earlier source gives, with what a user keeps beside
    // it.
    void earlier_build()
    {
        ASSERT_EQ(run(dir_ / "earlier", disc_).status, 0) << slurp(dir_ / "err");
        std::ofstream(disc_ / "demo.qvs") << "# the user's own script\n";
        fs::create_directories(disc_ / "notes");
        std::ofstream(disc_ / "notes" / "todo.txt") << "mine\n";
    }

    // What the reference build wrote is in the disc; everything else of
    // `before` is as it was.
    void expect_replaced(const Tree &before)
    {
        EXPECT_EQ(disc_files(disc_), disc_files(dir_ / "reference"));
        Tree others_before, others_after;
        for (const auto &[rel, n] : below(before))
            if (!is_build_part(rel))
                others_before[rel] = n;
        for (const auto &[rel, n] : below(tree_of(disc_)))
            if (!is_build_part(rel))
                others_after[rel] = n;
        EXPECT_EQ(others_after, others_before);
        EXPECT_TRUE(scratches(disc_).empty());
    }
};

enum class Outcome {
    Replaced,   // the new disc in place, nothing else changed
    Untouched,  // not one entry changed, the folder's own time included
    Kept,       // every entry as it was; a scratch folder came and went
};

struct State {
    const char *name;
    std::function<void(DiscStates &)> make;
    const char *source;
    As as;
    int status;
    Outcome outcome;
    const char *message;  // in what the build says
};

TEST_F(DiscStates, EachStateGetsItsOutcome)
{
    const State states[] = {
        {"missing", [](DiscStates &) {}, "src", As::Plain, 0, Outcome::Replaced, "written: "},
        {"empty", [](DiscStates &t) { fs::create_directories(t.disc_); }, "src", As::Plain, 0,
         Outcome::Replaced, "written: "},
        {"an earlier build", [](DiscStates &t) { t.earlier_build(); }, "src", As::Plain, 0,
         Outcome::Replaced,
         "rewritten: 802 keys, 40 articles, 2 illustrations, 1 definition, 2 bitmaps"},
        {"an earlier build and a look-alike of a scratch folder",
         [](DiscStates &t) {
             t.earlier_build();
             fs::create_directories(t.disc_ / ".quorvel-build-abcdef");
             std::ofstream(t.disc_ / ".quorvel-build-abcdef" / "mine.txt") << "mine\n";
         },
         "src", As::Plain, 0, Outcome::Replaced, "rewritten: "},
        {"an earlier build with a file added in dp",
         [](DiscStates &t) {
             t.earlier_build();
             std::ofstream(t.disc_ / "dp" / "0000" / "extra.bmp") << "mine";
         },
         "src", As::Plain, 3, Outcome::Untouched,
         "dp/0000/extra.bmp (not written by quorvel build)"},
        {"an earlier build with a file changed",
         [](DiscStates &t) {
             t.earlier_build();
             std::ofstream(t.disc_ / "INDEX" / "mapfile", std::ios::app) << "n001,9,Mine\r\n";
         },
         "src", As::Plain, 3, Outcome::Untouched, "INDEX/mapfile (changed since it was written)"},
        {"an earlier build with a folder renamed",
         [](DiscStates &t) {
             t.earlier_build();
             fs::rename(t.disc_ / "BOOK", t.disc_ / "Book");
         },
         "src", As::Plain, 3, Outcome::Untouched, "Book/ (a folder not written by quorvel build)"},
        {"a user's folder with Book and DP",
         [](DiscStates &t) {
             fs::create_directories(t.disc_ / "Book");
             fs::create_directories(t.disc_ / "DP");
             std::ofstream(t.disc_ / "Book" / "chapter1.txt") << "It was a dark night.\n";
             std::ofstream(t.disc_ / "DP" / "holiday.jpg") << "JFIF";
             std::ofstream(t.disc_ / "letter.txt") << "Dear reader\n";
         },
         "src", As::Plain, 3, Outcome::Untouched,
         "Book/ (a folder not written by quorvel build), DP/"},
        {"a user's folder without a disc's names",
         [](DiscStates &t) {
             fs::create_directories(t.disc_);
             std::ofstream(t.disc_ / "letter.txt") << "Dear reader\n";
         },
         "src", As::Plain, 3, Outcome::Untouched,
         "holds nothing that quorvel build wrote (it holds letter.txt)"},
        {"a record of another program's",
         [](DiscStates &t) {
             fs::create_directories(t.disc_ / "INDEX");
             std::ofstream(t.disc_ / "INDEX" / "mapfile") << "mine\n";
             std::ofstream(t.disc_ / ".quorvel-build.json") << "{\"files\": {}}";
         },
         "src", As::Plain, 3, Outcome::Untouched, "INDEX/ (a folder not written by quorvel build)"},
        {"a file", [](DiscStates &t) { std::ofstream(t.disc_) << "not a folder\n"; }, "src",
         As::Plain, 3, Outcome::Untouched, "is not a folder"},
        {"a folder the build cannot write in",
         [](DiscStates &t) {
             t.earlier_build();
             fs::permissions(
                 t.disc_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                 fs::perm_options::remove);
         },
         "src", As::ReadOnlyFolder, 1, Outcome::Untouched, ": Permission denied; "},
        {"an earlier build, a bitmap missing halfway", [](DiscStates &t) { t.earlier_build(); },
         "missing_bitmap", As::Plain, 1, Outcome::Kept, "the bitmap gone.bmp cannot be read"},
        {"an earlier build, the disc full halfway", [](DiscStates &t) { t.earlier_build(); }, "src",
         As::SmallFiles, 1, Outcome::Kept, "File too large"},
    };
    for (const State &s : states) {
        SCOPED_TRACE(s.name);
        std::error_code ec;
        fs::permissions(disc_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(disc_);
        s.make(*this);
        const Tree before = tree_of(disc_);
        Ran r = run(dir_ / s.source, disc_, s.as);
        if (r.status == kCannotDropOverride) {
            std::cerr << "skipped \"" << s.name
                      << "\": root's override of permissions cannot be dropped here\n";
            continue;
        }
        EXPECT_EQ(r.status, s.status) << r.err;
        EXPECT_NE((r.err + r.out).find(s.message), std::string::npos) << r.err << r.out;
        switch (s.outcome) {
        case Outcome::Replaced:
            expect_replaced(before);
            EXPECT_TRUE(r.err.empty()) << r.err;
            break;
        case Outcome::Untouched:
            EXPECT_EQ(tree_of(disc_), before);
            break;
        case Outcome::Kept:
            EXPECT_EQ(below(tree_of(disc_)), below(before));
            EXPECT_TRUE(scratches(disc_).empty());
            break;
        }
        if (s.status != 0) {
            EXPECT_TRUE(r.out.empty()) << r.out;
        }
    }
}

// A build stopped while it waits halfway (its second bitmap a pipe that
// the test holds): SIGINT and SIGTERM leave the earlier disc as it was and
// no scratch folder; SIGKILL leaves its scratch folder, which the next
// build removes.  A second build meanwhile is refused.
TEST_F(DiscStates, StoppedHalfway)
{
    for (int sig : {SIGINT, SIGTERM, SIGKILL}) {
        SCOPED_TRACE(strsignal(sig));
        fs::remove_all(disc_);
        earlier_build();
        const Tree before = tree_of(disc_);
        pid_t pid = start(dir_ / "waits", disc_);
        int pipe_fd = -1;
        int status = 0;
        while ((pipe_fd = open((dir_ / "waits" / "pipe.bmp").c_str(), O_WRONLY | O_NONBLOCK)) < 0) {
            ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the build ended before its bitmaps";
            usleep(2000);
        }
        // Halfway now: every index file is in the scratch folder.
        ASSERT_EQ(scratches(disc_).size(), 1u);
        EXPECT_TRUE(fs::exists(disc_ / scratches(disc_)[0] / "new" / "INDEX" / "ntxt.lnk"));
        Ran second = run(dir_ / "src", disc_);
        EXPECT_EQ(second.status, 3);
        EXPECT_NE(second.err.find("another quorvel build is writing"), std::string::npos)
            << second.err;

        kill(pid, sig);
        Ran r = finish(pid);
        close(pipe_fd);
        EXPECT_EQ(r.signal, sig) << r.err;
        if (sig == SIGKILL) {
            ASSERT_EQ(scratches(disc_).size(), 1u);
            const std::string left = scratches(disc_)[0];
            Tree after = below(tree_of(disc_));
            std::erase_if(after, [&](const auto &e) { return e.first.rfind(left, 0) == 0; });
            EXPECT_EQ(after, below(before));
            r = run(dir_ / "src", disc_);
            EXPECT_EQ(r.status, 0) << r.err;
            expect_replaced(before);
        } else {
            EXPECT_EQ(below(tree_of(disc_)), below(before));
            EXPECT_TRUE(scratches(disc_).empty());
            EXPECT_NE(
                r.err.find(std::string("stopped by ") + (sig == SIGINT ? "SIGINT" : "SIGTERM")),
                std::string::npos)
                << r.err;
        }
    }
}

}  // namespace
