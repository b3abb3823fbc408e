// `quorvel lookup`'s own work on the sample title, in one process: the
// dialog played on the headless front end with what it shows taken from the
// layer's journal (the program's way), against the way it went before,
// three scripted sessions a body system whose JSON Lines transcripts are
// parsed back.  Both give the same hits; the ratio is printed after the runs.
#include "lookup.h"
#include "run.h"
#include "script.h"

#include <nlohmann/json.hpp>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

struct Case {
    const char *name;
    const char *keyword;
    std::vector<int> systems;
};
const Case kCases[] = {
    {"stomach_digestive", "stomach", {1}},  // four articles, a picture
    {"heart_and_lungs_all", "heart & lungs", {1, 2, 3, 4, 5}},
    {"miss_all", "xyzzy", {1, 2, 3, 4, 5}},
};

quorvel::LookupOptions options(const Case &c)
{
    quorvel::LookupOptions o;
    o.title = QUORVEL_TITLE;
    o.module_dir = QUORVEL_MODULE_DIR;
    o.systems = c.systems;
    o.keyword.utf8 = o.keyword.ansi = c.keyword;
    return o;
}

// ---- the way before: sessions and their transcripts ----

std::optional<std::vector<json>> play(const std::string &script)
{
    std::ostringstream transcript;
    if (quorvel::run_session(script, "lookup", transcript, QUORVEL_MODULE_DIR) != 0)
        return std::nullopt;
    std::vector<json> events;
    std::istringstream lines(transcript.str());
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            events.push_back(json::parse(line));
    return events;
}

const json *first_dialog(const std::vector<json> &events, const char *after)
{
    for (const json &e : events)
        if (e["event"] == "dialog" && e["after"] == after)
            return &e;
    return nullptr;
}

// The hits' count of one body system (articles, pictures, a definition).
size_t by_transcripts(const std::string &keyword, int system)
{
    const std::string mount = "mount E: " + quorvel::script_arg(QUORVEL_TITLE) + "\n";
    const std::string call = "call " + std::to_string(system) + " " + quorvel::script_arg(keyword) +
                             " " + quorvel::script_arg("E:\\INDEX\\") + "\n";
    auto shown = play(mount + call);
    const json *opened = shown ? first_dialog(*shown, "open") : nullptr;
    if (!opened)
        return 0;
    const bool articles = (*opened)["articles"]["checked"].get<bool>();
    const bool pictures = (*opened)["illustrations"]["enabled"].get<bool>();
    const bool glossary = (*opened)["glossary"]["enabled"].get<bool>();
    size_t article_count = 0, picture_count = 0, found = 0;
    (articles ? article_count : picture_count) = (*opened)["list"].size();
    const char *show_pictures = articles && pictures ? "illustrations\n" : "";
    if ((articles && pictures) || glossary) {
        auto more = play(mount + call + show_pictures + (glossary ? "glossary\n" : ""));
        if (const json *listed = more ? first_dialog(*more, "illustrations") : nullptr)
            picture_count = (*listed)["list"].size();
        for (const json &e : more ? *more : std::vector<json>{})
            found += e["event"] == "popup" && e["text"].is_string();
    }
    std::string choices = mount;
    if (picture_count) {
        choices += call + show_pictures;
        for (size_t i = 0; i < picture_count; ++i)
            choices += "select " + std::to_string(i) + "\nok\n";
    }
    for (size_t i = 0; i < article_count; ++i)
        choices += call + "select " + std::to_string(i) + "\nok\n";
    auto chosen = play(choices);
    for (const json &e : chosen ? *chosen : std::vector<json>{})
        found += e["event"] == "viewer" || e["event"] == "return";
    return found;
}

// ---- the runs ----

std::map<std::string, double> g_ns;  // the mean of each run, by its name

void BM_InProcess(benchmark::State &state, const Case *c)
{
    const quorvel::LookupOptions o = options(*c);
    std::string error;
    for (auto _ : state) {
        auto hits = quorvel::look_up(o, error);
        benchmark::DoNotOptimize(hits);
        if (!hits)
            state.SkipWithError(error.c_str());
    }
}

void BM_Transcripts(benchmark::State &state, const Case *c)
{
    for (auto _ : state) {
        size_t found = 0;
        for (int system : c->systems)
            found += by_transcripts(c->keyword, system);
        benchmark::DoNotOptimize(found);
    }
}

// Collects each run's real time per iteration, to print the ratios.
class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs)
            if (r.iterations)
                g_ns[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char **argv)
{
    // The sessions first: a session registers the book's window class once
    // for the process, which the lookup then finds there.
    for (const Case &c : kCases)
        benchmark::RegisterBenchmark((std::string("transcripts/") + c.name).c_str(), BM_Transcripts,
                                     &c)
            ->Unit(benchmark::kMillisecond);
    for (const Case &c : kCases)
        benchmark::RegisterBenchmark((std::string("in_process/") + c.name).c_str(), BM_InProcess,
                                     &c)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const Case &c : kCases) {
        const double now = g_ns[std::string("in_process/") + c.name];
        const double before = g_ns[std::string("transcripts/") + c.name];
        if (now > 0 && before > 0)
            std::printf("%-22s in process %.2f ms, by transcripts %.2f ms: %.1f times as fast\n",
                        c.name, now, before, before / now);
    }
    benchmark::Shutdown();
    return 0;
}
