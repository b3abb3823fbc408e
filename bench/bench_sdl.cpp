// The window front end's drawing, each against one plain copy of a
// 640 x 480 surface (SDL_BlitSurface) in the same run: a repaint of a dialog
// the size of the hit list into the window's frame buffer, and a 640 x 480
// 8-bit bitmap shown through StretchDIBits.  The ratios are printed after
// the runs.  Needs the fonts of fonts-wine.
#include <win16/sdl.h>

#include "hit_list.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

win16::SdlFrontEnd *g_fe = nullptr;

void BM_PlainCopy(benchmark::State &state)
{
    SDL_Surface *from = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface *to = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(from, nullptr, 0xFF336699u);
    for (auto _ : state) {
        SDL_BlitSurface(from, nullptr, to, nullptr);
        benchmark::DoNotOptimize(to->pixels);
    }
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);
}
BENCHMARK(BM_PlainCopy);

void BM_DialogRepaint(benchmark::State &state)
{
    for (auto _ : state) {
        bench::paint_hit_list(*g_fe);
        benchmark::DoNotOptimize(g_fe->pixel(40, 100));
    }
}
BENCHMARK(BM_DialogRepaint);

// A 640 x 480 bitmap of 256 colours, every index used, through GDI as the
// viewer shows one.
void BM_Bitmap8(benchmark::State &state)
{
    struct {
        BITMAPINFOHEADER head;
        RGBQUAD colours[256];
    } info{};
    info.head.biSize = sizeof(BITMAPINFOHEADER);
    info.head.biWidth = 640;
    info.head.biHeight = 480;
    info.head.biPlanes = 1;
    info.head.biBitCount = 8;
    info.head.biCompression = BI_RGB;
    for (int i = 0; i < 256; ++i)
        info.colours[i] = RGBQUAD{BYTE(i), BYTE(255 - i), BYTE(i * 7), 0};
    std::vector<BYTE> bits(size_t(640) * 480);
    for (size_t i = 0; i < bits.size(); ++i)
        bits[i] = BYTE(i * 2654435761u >> 24);
    HWND w = CreateWindow("Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, 0, 0, 0, nullptr);
    HDC dc = GetDC(w);
    for (auto _ : state) {
        StretchDIBits(dc, 0, 0, 640, 480, 0, 0, 640, 480, bits.data(),
                      reinterpret_cast<const BITMAPINFO *>(&info), DIB_RGB_COLORS, SRCCOPY);
        benchmark::DoNotOptimize(g_fe->pixel(320, 240));
    }
    ReleaseDC(w, dc);
    DestroyWindow(w);
}
BENCHMARK(BM_Bitmap8);

// Keeps the time of each benchmark to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration)
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    win16::SdlFrontEnd fe;
    win16::SdlFrontEnd::Options options;
    options.window = false;
    std::string error;
    if (!fe.open(options, error)) {
        std::fprintf(stderr, "bench_sdl: %s\n", error.c_str());
        return 2;
    }
    g_fe = &fe;
    win16::set_front_end(&fe);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double copy = reporter.times["BM_PlainCopy"];
    if (copy > 0) {
        std::printf("hit list repaint / plain copy of the screen: %.2f (aim: under 20)\n",
                    reporter.times["BM_DialogRepaint"] / copy);
        std::printf("640 x 480 8-bit bitmap / plain copy of the screen: %.2f (aim: under 5)\n",
                    reporter.times["BM_Bitmap8"] / copy);
    }
    win16::set_front_end(nullptr);
    benchmark::Shutdown();
    return 0;
}
