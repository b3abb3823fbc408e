// Line reading through the runtime's streams against a plain buffered read
// of the same file.  A generated index-like file of about 20 MB (lines of
// about 40 bytes ending in CR LF) is read with fgets in "rb" and "rt", and
// with std::fread into a 64 KiB buffer that counts the line feeds; the
// ratios to the plain read are printed at the end.
#include <win16/dos.h>

#include "../win16/crt/streams.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr size_t kFileBytes = 20u << 20;
const char *const kDosPath = "E:\\INDEX\\BIG.LNK";

// Set by make_file() before the benchmarks run. host_file and kDosPath name the same file, once
// for the host and once through drive E:.
fs::path folder;
fs::path host_file;

void make_file()
{
    // mkdtemp overwrites the six X's in place, so it needs a writable string, and pattern holds
    // the real folder name afterwards.
    std::string pattern = (fs::temp_directory_path() / "quorvel-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    folder = pattern;
    fs::create_directories(folder / "INDEX");
    host_file = folder / "INDEX" / "BIG.LNK";
    std::ofstream out(host_file, std::ios::binary);
    std::string line;
    for (size_t written = 0, i = 0; written < kFileBytes; ++i) {
        // For i = 1000 this gives "keyword1000,23," and 30 k's (18 + 1000 % 13), 47 bytes with CR
        // LF. The varying run of k's keeps line ends from falling at a fixed distance.
        line = "keyword" + std::to_string(i) + "," + std::to_string(i % 977) + "," +
               std::string(18 + i % 13, 'k') + "\r\n";
        out << line;
        written += line.size();
    }
    win16::dos::mount('E', folder);
}

// Shared body of both fgets benchmarks, which differ only in the mode. The generated lines are far
// shorter than buf, so one fgets call takes one whole line and the count can be compared with that
// of the plain read.
void fgets_lines(benchmark::State &state, const char *mode)
{
    size_t lines = 0;
    for (auto _ : state) {
        win16::crt::Stream *fp = win16::crt::fopen(kDosPath, mode);
        if (!fp) {
            state.SkipWithError("cannot open the generated file");
            return;
        }
        char buf[1024];
        lines = 0;
        while (win16::crt::fgets(buf, sizeof(buf), fp)) {
            ++lines;
        }
        win16::crt::fclose(fp);
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = static_cast<double>(lines);
    // Counts the bytes on disk whatever the mode, so the rates of all three benchmarks share one
    // basis.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fs::file_size(host_file)));
}

void BM_FgetsBinary(benchmark::State &state)
{
    fgets_lines(state, "rb");
}

void BM_FgetsText(benchmark::State &state)
{
    fgets_lines(state, "rt");
}

void BM_PlainRead(benchmark::State &state)
{
    size_t lines = 0;
    static char block[64 * 1024];
    for (auto _ : state) {
        std::FILE *f = std::fopen(host_file.c_str(), "rb");
        if (!f) {
            state.SkipWithError("cannot open the generated file");
            return;
        }
        lines = 0;
        for (size_t n; (n = std::fread(block, 1, sizeof(block), f)) > 0;) {
            // Each search starts just past the last line feed. When a block ends in one, p equals
            // end, the length is zero and memchr returns null, which ends the loop. A line split
            // between two blocks is counted once, where its line feed lies.
            for (const char *p = block, *end = block + n;
                 (p = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)))); ++p) {
                ++lines;
            }
        }
        std::fclose(f);
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fs::file_size(host_file)));
}

BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FgetsBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FgetsText)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs) {
            // Aggregate rows such as means are left out. With repetitions, the last one overwrites
            // the earlier times.
            if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
                // The accumulated time covers all iterations of the run, hence the division.
                seconds[r.benchmark_name()] = r.real_accumulated_time / double(r.iterations);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    make_file();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A benchmark filtered out on the command line leaves no entry, so this lookup yields 0 and
    // the test below skips the ratios instead of dividing by zero.
    double plain = reporter.seconds["BM_PlainRead"];
    if (plain > 0) {
        for (const char *name : {"BM_FgetsBinary", "BM_FgetsText"}) {
            if (reporter.seconds.count(name)) {
                std::printf("%s / BM_PlainRead: %.2f\n", name, reporter.seconds[name] / plain);
            }
        }
    }
    win16::dos::unmount('E');
    std::error_code ec;
    // With an error code passed, a failed removal is ignored rather than thrown after the results
    // are printed.
    fs::remove_all(folder, ec);
    return 0;
}
