// The folder writer killed at each rename that puts its files in place, as
// a power cut would: the next writer of the folder finds the earlier files
// or the new ones, every one of them whole, puts the new ones in place
// where every file had been written, leaves no scratch folder, and keeps
// what it never wrote.
#include "folder_writer.h"
#include "fixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kParts = {"INDEX", "dp", "BOOK", "index.html"};

using Files = std::map<std::string, std::string>;

void write_all(const fs::path &root, const Files &files, int kill_after = 0)
{
    quorvel::FolderWriter w(root, "build", kParts);
    w.start();
    for (const auto &[path, bytes] : files)
        w.put(path, bytes);
    int moves = 0;
    if (kill_after)
        w.after_move = [&] {
            if (++moves == kill_after)
                raise(SIGKILL);
        };
    w.commit();
}

Files files_in(const fs::path &root)
{
    Files files;
    for (const auto &e : fs::recursive_directory_iterator(root)) {
        if (e.is_regular_file())
            files[fs::relative(e.path(), root).string()] = slurp(e.path());
    }
    return files;
}

TEST(FolderWriter, KilledWhileItPutsItsFilesInPlace)
{
    const fs::path root =
        fs::temp_directory_path() / ("quorvel_folder_writer_" + std::to_string(getpid()));
    const Files earlier = {{"INDEX/mapfile", "old map"},
                           {"dp/0000/0000001.bmp", "old picture"},
                           {"BOOK/pages.txt", "old pages"},
                           {"index.html", "old page"}};
    const Files later = {{"INDEX/mapfile", "new map"},
                         {"INDEX/ntxt.lnk", "new keys"},
                         {"BOOK/pages.txt", "new pages"},
                         {"index.html", "new page"}};
    auto without_record = [](Files f) {
        f.erase(".quorvel-build.json");
        return f;
    };
    // Four parts and the record moved aside, three parts and the record
    // moved in.
    for (int kill_after = 1; kill_after <= 9; ++kill_after) {
        SCOPED_TRACE("killed after rename " + std::to_string(kill_after));
        fs::remove_all(root);
        write_all(root, earlier);
        std::ofstream(root / "mine.txt") << "the user's\n";
        pid_t pid = fork();
        if (pid == 0) {
            write_all(root, later, kill_after);
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        quorvel::FolderWriter next(root, "build", kParts);
        EXPECT_TRUE(next.replaces());
        Files expected = later;
        expected["mine.txt"] = "the user's\n";
        EXPECT_EQ(without_record(files_in(root)), expected);
        for (const auto &e : fs::directory_iterator(root))
            EXPECT_NE(e.path().filename().string().rfind(".quorvel-build-", 0), 0u) << e.path();
    }
    // Then written again as ever.
    write_all(root, earlier);
    Files expected = earlier;
    expected["mine.txt"] = "the user's\n";
    EXPECT_EQ(without_record(files_in(root)), expected);
    fs::remove_all(root);
}

}  // namespace
