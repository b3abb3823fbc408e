// quorvel check on a large generated title: 200,000 article keys, with
// illustration and glossary files beside them, is to be checked in under a
// second.  The title is clean, so the time is that of reading and judging,
// not of writing findings.
#include "check.h"
#include "fixture.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kArticleKeys = 200000;
constexpr int kMapLines = 10000;
// Each of these keys names two pictures, one from ids 0 to 999 and its partner 1000 higher, which
// is why imgtit.map and the bitmaps cover 2 * kImages ids.
constexpr int kImageKeys = 20000;
constexpr int kImages = 1000;
constexpr int kGlossaryKeys = 20000;

fs::path make_title()
{
    fs::path root = fs::temp_directory_path() / ("quorvel_bench_check_" + std::to_string(getpid()));
    fs::create_directories(root / "INDEX");
    // Each temporary stream creates an empty link file and closes it at once, so the other four
    // letters have all three kinds present but without keys.
    for (const char *x : {"d", "m", "r", "u"})
        for (const char *kind : {"txt", "img", "gls"})
            std::ofstream(root / "INDEX" / (std::string(x) + kind + ".lnk"));
    std::ofstream txt(root / "INDEX" / "ntxt.lnk", std::ios::binary);
    // The remainders keep all three numbers below kMapLines, so each one has its line "n0" to
    // "n9999" in mapfile. Key 12345 gets 2345, 6415 and 485.
    for (int i = 0; i < kArticleKeys; ++i)
        txt << large_title_key(i) << "," << i % kMapLines << "," << (i * 7) % kMapLines << ","
            << (i * 13) % kMapLines << "\r\n";
    std::ofstream map(root / "INDEX" / "mapfile", std::ios::binary);
    for (int i = 0; i < kMapLines; ++i)
        map << "n" << i << "," << 1000 + i << ",Article number " << i << "\r\n";
    std::ofstream img(root / "INDEX" / "nimg.lnk", std::ios::binary);
    for (int i = 0; i < kImageKeys; ++i)
        img << large_title_key(i) << "," << i % kImages << "," << kImages + i % kImages << "\r\n";
    std::ofstream imgtit(root / "INDEX" / "imgtit.map", std::ios::binary);
    std::string bitmap = tiny_bitmap();
    for (int id = 0; id < 2 * kImages; ++id) {
        imgtit << id << ",Picture number " << id << "\r\n";
        char seven[16];
        std::snprintf(seven, sizeof(seven), "%07d", id);
        // The first four of the seven digits name the folder: id 1234 becomes "0001234" and lands
        // in dp/0001/0001234.bmp. The 2000 ids thus fill two folders of 1000 files.
        fs::path file = root / "dp" / std::string(seven, 4) / (std::string(seven) + ".bmp");
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bitmap;
    }
    std::ofstream gls(root / "INDEX" / "ngls.lnk", std::ios::binary);
    for (int i = 0; i < kGlossaryKeys; ++i)
        gls << large_title_key(i) << ",The definition of the term number " << i << ".\r\n";
    // The streams are locals, so returning closes them and flushes their last buffered lines
    // before the caller has the title checked.
    return root;
}

void BM_CheckLargeTitle(benchmark::State &state)
{
    // Built before the loop and removed after it, so neither the writing nor the deleting is
    // timed.
    fs::path root = make_title();
    size_t findings = 0;
    for (auto _ : state) {
        quorvel::CheckReport report = quorvel::check_title(root, "E:\\INDEX\\");
        findings = report.findings.size();
        benchmark::DoNotOptimize(findings);
    }
    state.counters["findings"] = static_cast<double>(findings);
    state.counters["keys"] = kArticleKeys;
    fs::remove_all(root);
}
BENCHMARK(BM_CheckLargeTitle)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
