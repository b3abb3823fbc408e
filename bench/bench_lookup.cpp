// The lookup on a large generated title: the worst-case lookup (a keyword
// that sorts after every key: both link files and the glossary read to
// their end) against a plain buffered read of the same files, and filling
// 500 random article ids against a plain read of "mapfile".  The two ratios
// are printed after the runs.
#include <windows.h>
#include <win16/dos.h>

#include "large_title.h"
#include "quorvel.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kArticleIds = 500;

char kWorstKeyword[] = "zzzz";  // sorts after every key "k..."

// The generated title, mounted as drive Q: for as long as the run lasts.
const fs::path &title()
{
    static const fs::path dir = [] {
        std::string tmpl = (fs::temp_directory_path() / "bench_lookup.XXXXXX").string();
        if (!mkdtemp(tmpl.data()))
            std::abort();
        fs::path d = tmpl;
        bench::write_large_index(d);
        win16::dos::mount('Q', d);
        std::strcpy(tLinkFile, "Q:\\ntxt.lnk");
        std::strcpy(iLinkFile, "Q:\\nimg.lnk");
        std::strcpy(gLinkFile, "Q:\\ngls.lnk");
        std::strcpy(tMapFile, "Q:\\mapfile");
        std::strcpy(iMapFile, "Q:\\imgtit.map");
        std::atexit([] {
            if (auto m = win16::dos::mounted_folder('Q'))
                fs::remove_all(*m);
        });
        return d;
    }();
    return dir;
}

// Reads a file line by line with the system's buffered streams.
long plain_read(const fs::path &file, int line_size)
{
    std::vector<char> line(line_size);
    long lines = 0;
    FILE *f = std::fopen(file.c_str(), "rb");
    if (!f)
        std::abort();
    while (std::fgets(line.data(), line_size, f))
        ++lines;
    std::fclose(f);
    return lines;
}

void BM_WorstLookup(benchmark::State &state)
{
    title();
    INT ids[MAXIDS];
    for (auto _ : state) {
        INT n = _ReadLnkFile(ids, kWorstKeyword, 0) + _ReadLnkFile(ids, kWorstKeyword, 1) +
                _ReadGlossary(kWorstKeyword);
        if (n != 0)
            std::abort();
    }
}
BENCHMARK(BM_WorstLookup)->Unit(benchmark::kMillisecond);

// The floor of any line reader: the files read in 64 KB with read(2), and
// each line end found with memchr.
long floor_read(const fs::path &file)
{
    static char buf[65536];
    long lines = 0;
    int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0)
        std::abort();
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) {
        for (const char *p = buf, *end = buf + n;
             (p = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)))) != nullptr; ++p)
            ++lines;
    }
    ::close(fd);
    return lines;
}

void BM_FloorReadOfLookupFiles(benchmark::State &state)
{
    const fs::path &d = title();
    for (auto _ : state) {
        long lines =
            floor_read(d / "ntxt.lnk") + floor_read(d / "nimg.lnk") + floor_read(d / "ngls.lnk");
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_FloorReadOfLookupFiles)->Unit(benchmark::kMillisecond);

void BM_PlainReadOfLookupFiles(benchmark::State &state)
{
    const fs::path &d = title();
    for (auto _ : state) {
        long lines = plain_read(d / "ntxt.lnk", 1024) + plain_read(d / "nimg.lnk", 1024) +
                     plain_read(d / "ngls.lnk", 1024);
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_PlainReadOfLookupFiles)->Unit(benchmark::kMillisecond);

void BM_Fill500RandomArticles(benchmark::State &state)
{
    title();
    std::mt19937 random(1991);
    std::uniform_int_distribution<int> id(0, 32767);
    INT uniq[kArticleIds];
    for (INT &u : uniq)
        u = INT(id(random));
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(TSTRUCT) * kArticleIds);
    for (auto _ : state) {
        if (_RetrieveTxtMapLine(h, uniq, kArticleIds) != 1)
            std::abort();
    }
    GlobalFree(h);
}
BENCHMARK(BM_Fill500RandomArticles)->Unit(benchmark::kMillisecond);

void BM_PlainReadOfMapfile(benchmark::State &state)
{
    const fs::path &d = title();
    for (auto _ : state) {
        long lines = plain_read(d / "mapfile", 200);
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_PlainReadOfMapfile)->Unit(benchmark::kMillisecond);

// Keeps the time of each benchmark to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration)
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

void print_ratio(const RatioReporter &r, const char *what, const char *slow, const char *plain)
{
    auto a = r.times.find(slow), b = r.times.find(plain);
    if (a != r.times.end() && b != r.times.end() && b->second > 0)
        std::printf("%s: %.2f\n", what, a->second / b->second);
}

}  // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    print_ratio(reporter, "worst-case lookup / plain read of its files", "BM_WorstLookup",
                "BM_PlainReadOfLookupFiles");
    print_ratio(reporter, "worst-case lookup / read()+memchr of its files (aim 1.3 at most)",
                "BM_WorstLookup", "BM_FloorReadOfLookupFiles");
    print_ratio(reporter, "500 random article ids / plain read of mapfile",
                "BM_Fill500RandomArticles", "BM_PlainReadOfMapfile");
    benchmark::Shutdown();
    return 0;
}
