// large_title DIR: writes the benchmarks' large title (large_title.h) into
// DIR/INDEX, for benchmarks of whole programs on it (lookup_vs_grep.sh).
// large_title --source KEYS DIR: writes a title's source of KEYS keys into
// DIR instead, for the benchmark of `quorvel build` (build_memory.sh).
#include "large_title.h"

#include "fixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

int main(int argc, char **argv)
{
    const bool source = argc == 4 && std::strcmp(argv[1], "--source") == 0;
    if (argc != 2 && !source) {
        std::fprintf(stderr, "usage: large_title DIR\n       large_title --source KEYS DIR\n");
        return 2;
    }
    const int keys = source ? std::atoi(argv[2]) : 0;
    if (source && keys < 1000) {
        std::fprintf(stderr, "large_title: KEYS is a number of at least 1000\n");
        return 2;
    }
    const std::filesystem::path dir = argv[argc - 1];
    const std::filesystem::path made = source ? dir : dir / "INDEX";
    std::error_code ec;
    std::filesystem::create_directories(made, ec);
    if (ec) {
        std::fprintf(stderr, "large_title: cannot make %s: %s\n", made.c_str(),
                     ec.message().c_str());
        return 1;
    }
    if (source)
        bench::write_large_source(dir, keys, tiny_bitmap());
    else
        bench::write_large_index(made);
    return 0;
}
