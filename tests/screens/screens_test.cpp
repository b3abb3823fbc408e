// `quorvel run SCRIPT --screens DIR` on the demo: one PNG after each action,
// named in the transcript's order, each the size of the screen times the
// scale, and pixel for pixel the screens that the README shows.
#include "../common/arrows.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Played {
    int status;
    std::vector<std::string> screens;  // the action events' screen fields, in order
    std::vector<std::string> files;    // what the folder holds, sorted
};

Played run(const fs::path &dir, int scale, const std::string &script = QUORVEL_DEMO)
{
    fs::remove_all(dir);
    const fs::path transcript = dir.string() + ".jsonl";
    const std::string command = std::string(QUORVEL_BIN) + " run " + script + " --screens " +
                                dir.string() + " --scale " + std::to_string(scale) +
                                " --transcript " + transcript.string();
    Played r{std::system(command.c_str()), {}, {}};
    std::ifstream in(transcript);
    std::string line;
    while (std::getline(in, line)) {
        const auto event = nlohmann::json::parse(line);
        if (event["event"] == "action") {
            EXPECT_TRUE(event.contains("screen")) << line;
            r.screens.push_back(event.value("screen", ""));
        }
    }
    std::error_code ec;
    for (const auto &entry : fs::directory_iterator(dir, ec))
        r.files.push_back(entry.path().filename().string());
    std::sort(r.files.begin(), r.files.end());
    fs::remove(transcript);
    return r;
}

// The picture in a file as 0xRRGGBB, row by row; empty when it cannot be read.
std::vector<uint32_t> pixels(const fs::path &file, int *w, int *h)
{
    std::vector<uint32_t> out;
    SDL_Surface *s = IMG_Load(file.c_str());
    if (!s)
        return out;
    SDL_Surface *argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!argb)
        return out;
    *w = argb->w;
    *h = argb->h;
    for (int y = 0; y < argb->h; ++y) {
        const auto *row = reinterpret_cast<const uint32_t *>(
            static_cast<const char *>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x)
            out.push_back(row[x] & 0xFFFFFF);
    }
    SDL_FreeSurface(argb);
    return out;
}

const fs::path kDir = fs::temp_directory_path() / ("quorvel-screens-" + std::to_string(::getpid()));

TEST(Screens, OneAfterEachActionInTranscriptOrder)
{
    const Played r = run(kDir, 1);
    ASSERT_EQ(r.status, 0);
    const std::vector<std::string> want = {
        "001-illustrations.png", "002-select-0.png", "003-ok.png",       "004-glossary.png",
        "005-popup-close.png",   "006-articles.png", "007-select-0.png", "008-ok.png",
    };
    EXPECT_EQ(r.screens, want);
    EXPECT_EQ(r.files, want);
    fs::remove_all(kDir);
}

TEST(Screens, SizedByTheScale)
{
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        const Played r = run(kDir, scale);
        ASSERT_EQ(r.status, 0);
        ASSERT_FALSE(r.files.empty());
        for (const std::string &f : r.files) {
            int w = 0, h = 0;
            EXPECT_FALSE(pixels(kDir / f, &w, &h).empty()) << f;
            EXPECT_EQ(w, 640 * scale) << f;
            EXPECT_EQ(h, 480 * scale) << f;
        }
    }
    fs::remove_all(kDir);
}

// A message box has a screen of its own, numbered among the actions'.
TEST(Screens, EachMessageBox)
{
    const fs::path script = kDir.string() + ".qvs";
    std::ofstream(script) << "mount E: " << QUORVEL_TITLE << "\n"
                          << "call 9 brain E:\\INDEX\\\n"  // no such body system: a box
                          << "call 3 brain E:\\INDEX\\\n"
                          << "  cancel\n";
    const Played r = run(kDir, 1, script.string());
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.screens, std::vector<std::string>{"002-cancel.png"});
    EXPECT_EQ(r.files, (std::vector<std::string>{"001-box.png", "002-cancel.png"}));
    fs::remove(script);
    fs::remove_all(kDir);
}

// The glossary's popup has a scroll bar: on each bar, the top arrow points
// up and the bottom one down.
TEST(Screens, ScrollBarArrowsPointTheWayTheyScroll)
{
    const Played r = run(kDir, 1);
    ASSERT_EQ(r.status, 0);
    int w = 0, h = 0;
    const auto image = pixels(kDir / "004-glossary.png", &w, &h);
    ASSERT_FALSE(image.empty());
    std::map<int, std::vector<arrows::Arrow>> bars;  // by the tips' column
    for (const arrows::Arrow &a :
         arrows::vertical(w, h, [&](int x, int y) { return image[size_t(y) * w + x]; }))
        bars[a.x].push_back(a);
    ASSERT_FALSE(bars.empty()) << "no arrow found";
    for (const auto &[x, found] : bars) {
        SCOPED_TRACE("the bar at x = " + std::to_string(x));
        ASSERT_EQ(found.size(), 2u);
        EXPECT_TRUE(found.front().up) << "the top arrow, at y = " << found.front().y;
        EXPECT_FALSE(found.back().up) << "the bottom arrow, at y = " << found.back().y;
    }
    fs::remove_all(kDir);
}

// The README's screens are remade by
//   quorvel run share/quorvel/title/demo.qvs --screens docs/screens
TEST(Screens, AreTheReadmeScreens)
{
    const Played r = run(kDir, 1);
    ASSERT_EQ(r.status, 0);
    std::vector<std::string> readme;
    for (const auto &entry : fs::directory_iterator(README_SCREENS))
        readme.push_back(entry.path().filename().string());
    std::sort(readme.begin(), readme.end());
    EXPECT_EQ(r.files, readme);
    for (const std::string &f : r.files) {
        SCOPED_TRACE(f);
        int w = 0, h = 0, rw = 0, rh = 0;
        const auto made = pixels(kDir / f, &w, &h);
        const auto shown = pixels(fs::path(README_SCREENS) / f, &rw, &rh);
        ASSERT_FALSE(made.empty());
        EXPECT_EQ(w, rw);
        EXPECT_EQ(h, rh);
        size_t differ = 0;
        for (size_t i = 0; i < std::min(made.size(), shown.size()); ++i)
            differ += made[i] != shown[i];
        EXPECT_EQ(differ, 0u) << "pixels differ; remake the README's screens if the look changed";
    }
    fs::remove_all(kDir);
}

}  // namespace
