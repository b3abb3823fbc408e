// The dialog manager's and the controls' hot paths: a hit list of 500
// titles (the most a lookup finds), a glossary definition and a full edit
// control taken and laid out, and a whole hit list dialog built, run to its
// end and torn down.
#include <windows.h>
#include <win16/headless.h>
#include <win16/image.h>
#include <win16/loader.h>

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Any window will do as the parent; its notifications go unheard.
HWND make_parent()
{
    return CreateWindow("Static", "Parent", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 400, 300, 0,
                        0, 0, nullptr);
}

void BM_FillHitList(benchmark::State &state)
{
    HWND parent = make_parent();
    HWND list = CreateWindow("ListBox", nullptr, 0x50B10001, 3, 45, 360, 157, parent, HMENU(104), 0,
                             nullptr);
    char title[150];
    for (auto _ : state) {
        SendMessage(list, LB_RESETCONTENT, 0, 0);
        for (int k = 0; k < 500; ++k) {
            wsprintf(title, "Article title number %d of the anatomy of the heart", k);
            SendMessage(list, LB_ADDSTRING, 0, LPARAM(title));
        }
        benchmark::DoNotOptimize(SendMessage(list, LB_GETCURSEL, 0, 0));
    }
    DestroyWindow(parent);
}
BENCHMARK(BM_FillHitList);

void BM_EditTakesText(benchmark::State &state)
{
    HWND parent = make_parent();
    HWND edit =
        CreateWindow("Edit", nullptr, 0x50200044, 0, 0, 342, 160, parent, HMENU(401), 0, nullptr);
    std::string text;
    while (text.size() + 12 < size_t(state.range(0)))
        text += "pumps blood ";
    text += "\r\n";
    for (auto _ : state)
        SendMessage(edit, WM_SETTEXT, 0, LPARAM(text.c_str()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    DestroyWindow(parent);
}
// A glossary definition (at most 1023 bytes) and a full control (30000).
BENCHMARK(BM_EditTakesText)->Arg(1023)->Arg(30000);

const win16::DialogItem kItems[] = {
    {"", 104, "ListBox", 0x50B10001, 2, 28, 240, 97},
    {"CANCEL", IDCANCEL, "Button", 0x50010000, 199, 129, 40, 12},
    {"OK", IDOK, "Button", 0x50010001, 155, 129, 40, 12},
    {"", 108, "Static", 0x50000003, 215, 3, 16, 20},
    {"Topic:", -1, "Static", 0x50020000, 11, 10, 23, 10},
    {"", 107, "Static", 0x50020000, 37, 10, 115, 10},
    {"Hits:", -1, "Static", 0x50020000, 158, 11, 16, 10},
    {"", 102, "Static", 0x50020000, 176, 11, 20, 8},
    {"Glossary", 106, "Button", 0x50010000, 4, 129, 39, 12},
    {"Articles", 109, "Button", 0x50000009, 52, 130, 39, 10},
    {"Illustrations", 110, "Button", 0x50000009, 95, 130, 49, 10},
};
const win16::DialogTemplate kTemplate = {
    nullptr, 100,    0x90C800C0, 6,       18,      244,    144,
    "Hits",  "Helv", 8,          nullptr, nullptr, kItems, WORD(std::size(kItems))};
const win16::ModuleImage kImage = {"BENCHDLG", "",      "WINDOWS 3.10", true, true,    1024,
                                   nullptr,    nullptr, nullptr,        0,    nullptr, 0,
                                   &kTemplate, 1,       nullptr,        0};

BOOL CALLBACK EndAtOnce(HWND hDlg, UINT msg, WPARAM wParam, LPARAM)
{
    if (msg == WM_INITDIALOG) {
        SetDlgItemText(hDlg, 107, "heart and lungs");
        SetDlgItemInt(hDlg, 102, 12, FALSE);
        CheckRadioButton(hDlg, 109, 110, 109);
        return TRUE;
    }
    if (msg == WM_COMMAND && wParam == IDCANCEL) {
        EndDialog(hDlg, 0);
        return TRUE;
    }
    return FALSE;
}

// Built, shown, painted once, cancelled by the end of input, destroyed.
void BM_HitListDialog(benchmark::State &state)
{
    static HINSTANCE inst = win16::attach_image(kImage);
    HWND owner = make_parent();
    win16::HeadlessFrontEnd fe;
    for (auto _ : state) {
        win16::set_front_end(&fe);
        benchmark::DoNotOptimize(DialogBox(inst, MAKEINTRESOURCE(100), owner, EndAtOnce));
    }
    win16::set_front_end(nullptr);
    DestroyWindow(owner);
}
BENCHMARK(BM_HitListDialog);

}  // namespace

BENCHMARK_MAIN();
