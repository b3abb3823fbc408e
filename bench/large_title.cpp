// large_title DIR [KEYS]: writes the benchmarks' large title (large_title.h)
// into DIR/INDEX, for benchmarks of whole programs on it (lookup_vs_grep.sh,
// readers.sh); KEYS keys in each link file instead of 200,000.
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
    if (argc != 2 && argc != 3 && !source) {
        std::fprintf(stderr,
                     "usage: large_title DIR [KEYS]\n       large_title --source KEYS DIR\n");
        return 2;
    }
    const int keys = source      ? std::atoi(argv[2])
                     : argc == 3 ? std::atoi(argv[2])
                                 : bench::kLinkKeys;
    if (keys < 1000) {
        std::fprintf(stderr, "large_title: KEYS is a number of at least 1000\n");
        return 2;
    }
    const std::filesystem::path dir = argv[source ? 3 : 1];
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
        bench::write_large_index(made, keys);
    return 0;
}
