// The text front end's drawing: a full-screen picture in half blocks and a
// repaint of a dialog the size of the hit list, into the cell grid.
#include <win16/tty.h>

#include "hit_list.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

const RECT kScreen{0, 0, 640, 480};

void BM_HalfBlockPicture(benchmark::State &state)
{
    const int w = int(state.range(0)), h = w * 3 / 4;
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    win16::TtyFrontEnd fe;
    fe.set_terminal_size(80, 25);
    for (auto _ : state)
        fe.picture(kScreen, px.data(), w, h, kScreen);
    state.SetItemsProcessed(state.iterations() * int64_t(px.size()));
}
BENCHMARK(BM_HalfBlockPicture)->Arg(320)->Arg(640);

void BM_DialogRepaint(benchmark::State &state)
{
    win16::TtyFrontEnd fe;
    for (auto _ : state) {
        bench::paint_hit_list(fe);
        benchmark::DoNotOptimize(fe.cell(40, 10));
    }
}
BENCHMARK(BM_DialogRepaint);

}  // namespace

BENCHMARK_MAIN();
