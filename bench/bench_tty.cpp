// The text front end's drawing: a full-screen picture in half blocks and a
// repaint of a dialog the size of the hit list, into the cell grid.
#include <win16/tty.h>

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
    const SIZE helv{6, 13};
    const RECT dialog{10, 50, 384, 312}, list{17, 119, 377, 277};
    std::vector<std::string> titles;
    for (int i = 0; i < 12; ++i)
        titles.push_back("Article number " + std::to_string(i) + " of the hit list");
    for (auto _ : state) {
        fe.part(
            dialog,
            win16::PartInfo{win16::Part::DialogFrame, win16::kActive, "Zavizur ed aza Didez Adoz"},
            kScreen);
        fe.fill(RECT{14, 74, 380, 308}, RGB(192, 192, 192), dialog);
        fe.part(list, win16::PartInfo{win16::Part::Border, win16::kNormal, {}}, list);
        fe.fill(RECT{18, 120, 360, 276}, RGB(255, 255, 255), list);
        for (int i = 0; i < 12; ++i)
            fe.text(18, 120 + 13 * i, titles[size_t(i)], helv, 0, RGB(255, 255, 255), true, list);
        fe.part(RECT{360, 120, 376, 276},
                win16::PartInfo{win16::Part::VScrollBar, win16::kNormal, {}, 0, 30, 12}, list);
        for (int b = 0; b < 3; ++b) {
            RECT r{INT(20 + 120 * b), 280, INT(80 + 120 * b), 300};
            fe.part(r, win16::PartInfo{win16::Part::PushButton, win16::kNormal, "Button"}, r);
            fe.text(r.left + 12, 284, "Button", helv, 0, RGB(192, 192, 192), false, r);
        }
        benchmark::DoNotOptimize(fe.cell(40, 10));
    }
}
BENCHMARK(BM_DialogRepaint);

}  // namespace

BENCHMARK_MAIN();
