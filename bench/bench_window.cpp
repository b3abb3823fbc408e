// The window manager's hot paths: a message to a window procedure, a whole
// repaint of a dialog-sized window tree, and building and tearing down such
// a tree (the hit list dialog has 11 controls; the popup one).
#include <windows.h>

#include <benchmark/benchmark.h>

namespace {

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        TextOut(dc, 2, 2, "Zavizur ed aza Didez Adoz", 25);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

void register_class()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    WNDCLASS wc{};
    wc.lpfnWndProc = Proc;
    wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "BenchWnd";
    wc.style = CS_GLOBALCLASS;
    RegisterClass(&wc);
}

HWND make_tree()
{
    HWND dlg = CreateWindow("BenchWnd", "Dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                            9, 29, 366, 234, 0, 0, 0, nullptr);
    for (int i = 0; i < 11; ++i)
        CreateWindow("BenchWnd", "control", WS_CHILD | WS_VISIBLE | WS_BORDER, 10 + 30 * i, 10, 28,
                     20, dlg, HMENU(100 + i), 0, nullptr);
    return dlg;
}

void BM_SendMessage(benchmark::State &state)
{
    register_class();
    HWND w = make_tree();
    char text[32];
    for (auto _ : state)
        benchmark::DoNotOptimize(SendMessage(w, WM_GETTEXT, sizeof(text), LPARAM(text)));
    DestroyWindow(w);
}
BENCHMARK(BM_SendMessage);

void BM_RepaintDialogTree(benchmark::State &state)
{
    register_class();
    HWND w = make_tree();
    for (auto _ : state) {
        InvalidateRect(0, nullptr, TRUE);
        UpdateWindow(w);
    }
    DestroyWindow(w);
}
BENCHMARK(BM_RepaintDialogTree);

void BM_CreateAndDestroyDialogTree(benchmark::State &state)
{
    register_class();
    for (auto _ : state)
        DestroyWindow(make_tree());
}
BENCHMARK(BM_CreateAndDestroyDialogTree);

}  // namespace

BENCHMARK_MAIN();
