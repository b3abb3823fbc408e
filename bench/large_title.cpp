// large_title DIR [KEYS]: writes the benchmarks' large title (large_title.h)
// into DIR/INDEX, for benchmarks of whole programs on it (lookup_vs_grep.sh,
// readers.sh); KEYS keys in each link file instead of 200,000.
#include "large_title.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>

int main(int argc, char **argv)
{
    int keys = bench::kLinkKeys;
    if (argc == 3)
        keys = std::atoi(argv[2]);
    if ((argc != 2 && argc != 3) || keys <= 0) {
        std::fprintf(stderr, "usage: large_title DIR [KEYS]\n");
        return 2;
    }
    const std::filesystem::path index = std::filesystem::path(argv[1]) / "INDEX";
    std::error_code ec;
    std::filesystem::create_directories(index, ec);
    if (ec) {
        std::fprintf(stderr, "large_title: cannot make %s: %s\n", index.c_str(),
                     ec.message().c_str());
        return 1;
    }
    bench::write_large_index(index, keys);
    return 0;
}
