// The book's keyword index on a large generated title: 200,000 keys in each
// of body system 3's three link files, the keys of the three overlapping
// (300,000 keys in all).  Each keystroke in the keyword field asks the index
// for the nearest key, or, filtered, for the keys that hold the text: each is
// to take well under a millisecond.  Reading the index, once per title and
// body system, is measured beside them.
#include "fixture.h"
#include "keywords.h"

#include <windows.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kLinkKeys = 200000;
// The illustration and glossary files start their keys this far on, so that
// the index takes keys from one, two and three files.
constexpr int kImageOffset = 100000;
constexpr int kGlossaryOffset = 50000;

const fs::path &title()
{
    static const fs::path root = [] {
        fs::path r =
            fs::temp_directory_path() / ("quorvel_bench_index_" + std::to_string(getpid()));
        fs::create_directories(r / "INDEX");
        std::ofstream txt(r / "INDEX" / "ntxt.lnk", std::ios::binary);
        std::ofstream img(r / "INDEX" / "nimg.lnk", std::ios::binary);
        std::ofstream gls(r / "INDEX" / "ngls.lnk", std::ios::binary);
        for (int i = 0; i < kLinkKeys; ++i) {
            txt << large_title_key(i) << "," << i % 32768 << "," << (i * 7) % 32768 << "\r\n";
            img << large_title_key(i + kImageOffset) << "," << i % 32768 << "\r\n";
            gls << large_title_key(i + kGlossaryOffset) << ",The definition of term " << i
                << ".\r\n";
        }
        std::atexit([] {
            fs::remove_all(fs::temp_directory_path() /
                           ("quorvel_bench_index_" + std::to_string(getpid())));
        });
        return r;
    }();
    return root;
}

quorvel::KeywordIndex &large_index()
{
    static quorvel::KeywordIndex index(title(), 3);
    return index;
}

void BM_ReadIndex(benchmark::State &state)
{
    title();  // written before the clock runs
    size_t keys = 0;
    for (auto _ : state) {
        quorvel::KeywordIndex index(title(), 3);
        keys = index.entries().size();
        benchmark::DoNotOptimize(keys);
    }
    state.counters["keys"] = double(keys);
}
BENCHMARK(BM_ReadIndex)->Unit(benchmark::kMillisecond);

// What typing a key letter by letter makes the field hold, one keystroke
// per iteration, round and round.
void type_along(benchmark::State &state, const std::vector<const char *> &texts, bool filtered)
{
    quorvel::KeywordIndex &index = large_index();
    size_t i = 0, found = 0;
    for (auto _ : state) {
        const char *typed = texts[i++ % texts.size()];
        if (filtered)
            found = index.containing(typed).size();
        else
            found = index.nearest(typed).at;
        benchmark::DoNotOptimize(found);
    }
}

void BM_NearestKeyPerKeystroke(benchmark::State &state)
{
    type_along(state, {"k", "k1", "k12", "k123", "k1234", "k12345", "p", "p\xE9", "zz"}, false);
}
BENCHMARK(BM_NearestKeyPerKeystroke)->Unit(benchmark::kMicrosecond);

// Typing a text that many keys hold: the search stops at the most that a
// list shows.
void BM_ContainsTypingOn(benchmark::State &state)
{
    type_along(state, {"2", "23", "234", "2345", "23456"}, true);
}
BENCHMARK(BM_ContainsTypingOn)->Unit(benchmark::kMicrosecond);

// The worst keystroke: a text that no key holds, so that every key is
// looked at; and one that nearly every key holds.
void BM_ContainsNoKeyHoldsIt(benchmark::State &state)
{
    type_along(state, {"zq", "qz"}, true);
}
BENCHMARK(BM_ContainsNoKeyHoldsIt)->Unit(benchmark::kMicrosecond);

void BM_ContainsNearlyEveryKeyHoldsIt(benchmark::State &state)
{
    type_along(state, {"0", "k"}, true);
}
BENCHMARK(BM_ContainsNearlyEveryKeyHoldsIt)->Unit(benchmark::kMicrosecond);

// Backspace, from a text that few keys hold to one that many hold.
void BM_ContainsBackspace(benchmark::State &state)
{
    type_along(state, {"1234", "123", "12", "1"}, true);
}
BENCHMARK(BM_ContainsBackspace)->Unit(benchmark::kMicrosecond);

// What the book's list does with the answer, filtered: emptied and filled
// with the most that the filter gives (the window manager with no front end).
void BM_FilteredListRefill(benchmark::State &state)
{
    quorvel::KeywordIndex &index = large_index();
    HWND parent =
        CreateWindow("Static", "Parent", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, 0, 0, 0, nullptr);
    HWND list = CreateWindow("ListBox", nullptr,
                             WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 8, 26,
                             140, 108, parent, HMENU(240), 0, nullptr);
    for (auto _ : state) {
        SendMessage(list, LB_RESETCONTENT, 0, 0);
        for (size_t i : index.containing("0"))
            SendMessage(list, LB_ADDSTRING, 0, LPARAM(index.entries()[i].key.c_str()));
        benchmark::DoNotOptimize(SendMessage(list, LB_GETCOUNT, 0, 0));
    }
    DestroyWindow(parent);
}
BENCHMARK(BM_FilteredListRefill)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
