// `quorvel lookup` prints what the module finds in the sample title.  The
// expected hits are the sample source's (title/src), not the program's.
#include "script.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Outcome {
    int status = -1;
    std::string out;  // standard output and standard error together
};

Outcome quorvel(const std::string &args, const std::string &env = "")
{
    Outcome r;
    std::string cmd = env + "'" + QUORVEL_BIN + "' " + args + " 2>&1";
    FILE *p = popen(cmd.c_str(), "r");
    if (!p)
        return r;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof(buf), p)) > 0;)
        r.out.append(buf, n);
    int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

struct Expected {
    const char *args;
    int system;
    std::vector<std::pair<std::string, int>> articles;  // title, page
    std::vector<std::string> pictures;                  // the end of each bitmap's path
    const char *glossary;                               // its beginning, or nullptr
};

TEST(Lookup, HitsAsTheTitleHoldsThem)
{
    const Expected table[] = {
        {"--system 1 stomach",
         1,
         {{"The stomach", 1008},
          {"Gastric glands", 1009},
          {"Peptic ulcers", 1010},
          {"Vomiting", 1029}},
         {"dp/0001/0001020.bmp"},
         nullptr},
        {"--system resp 'heart & lungs'",
         4,
         {{"Heart & lungs", 4028}},
         {"dp/0004/0004060.bmp"},
         "The heart and the lungs seen as one unit"},
        {"--system Digestive oesophagus",
         1,
         {{"The oesophagus", 1006}, {"Heartburn and reflux", 1007}},
         {},
         nullptr},
    };
    for (const Expected &e : table) {
        SCOPED_TRACE(e.args);
        Outcome r = quorvel(std::string("lookup --json ") + e.args);
        ASSERT_EQ(r.status, 0) << r.out;
        nlohmann::json doc = nlohmann::json::parse(r.out);
        ASSERT_EQ(doc["systems"].size(), 1u);
        const nlohmann::json &s = doc["systems"][0];
        EXPECT_EQ(s["system"], e.system);
        ASSERT_EQ(s["articles"].size(), e.articles.size());
        for (size_t i = 0; i < e.articles.size(); ++i) {
            EXPECT_EQ(s["articles"][i]["title"], e.articles[i].first);
            EXPECT_EQ(s["articles"][i]["page"], e.articles[i].second);
        }
        ASSERT_EQ(s["illustrations"].size(), e.pictures.size());
        for (size_t i = 0; i < e.pictures.size(); ++i) {
            std::string path = s["illustrations"][i]["path"];
            EXPECT_EQ(path.substr(path.size() - e.pictures[i].size()), e.pictures[i]);
            EXPECT_TRUE(s["illustrations"][i]["exists"].get<bool>());
        }
        if (e.glossary)
            EXPECT_EQ(s["glossary"].get<std::string>().rfind(e.glossary, 0), 0u);
        else
            EXPECT_TRUE(s["glossary"].is_null());
    }
}

TEST(Lookup, EveryBodySystemByDefault)
{
    Outcome r = quorvel("lookup 'heart & lungs'");
    ASSERT_EQ(r.status, 0) << r.out;
    for (const char *line : {"Digestive: nothing\n", "Nervous: nothing\n",
                             "Respiratory: 1 article, 1 illustration, a glossary definition\n",
                             "  page 4028\tHeart & lungs\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
}

TEST(Lookup, ExitStatusAndMessages)
{
    const struct {
        const char *args;
        int status;
        const char *says;
    } table[] = {
        {"lookup xyzzy", 1, "Urinary: nothing"},
        {"lookup --json xyzzy", 1, "\"articles\": []"},
        {"lookup ''", 2, "quorvel: the keyword is empty"},
        {"lookup 0123456789012345678901234567890123456789012345678901", 2,
         "quorvel: the keyword is longer than 49 characters"},
        {"lookup --system 9 heart", 2, "the body system is a number from 1 to 5 or a name"},
        {"lookup --system x heart", 2, "the body system is a number from 1 to 5 or a name"},
        {"lookup --title /nonexistent heart", 2, "no such folder"},
        {"lookup", 2, "keyword is required"},
    };
    for (const auto &c : table) {
        SCOPED_TRACE(c.args);
        Outcome r = quorvel(c.args);
        EXPECT_EQ(r.status, c.status) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    }
}

// A bitmap that the title lacks is still listed where the module would
// look for it, and both outputs say that it is missing; the same lookup on
// the whole title says nothing of the kind.
TEST(Lookup, AMissingBitmapIsReportedInBothOutputs)
{
    namespace fs = std::filesystem;
    const fs::path copy =
        fs::temp_directory_path() / ("lookup_missing_" + std::to_string(getpid()));
    fs::remove_all(copy);
    fs::copy(QUORVEL_TITLE, copy, fs::copy_options::recursive);
    const std::string bitmap = "dp/0001/0001020.bmp";  // the stomach's one illustration
    const std::string args = "--title '" + copy.string() + "' --system 1 stomach";
    const std::string line = "  picture\tThe stomach, opened\t" + (copy / bitmap).string();

    Outcome whole = quorvel("lookup " + args);
    EXPECT_NE(whole.out.find(line + "\n"), std::string::npos) << whole.out;

    ASSERT_TRUE(fs::remove(copy / bitmap));
    Outcome text = quorvel("lookup " + args);
    Outcome json = quorvel("lookup --json " + args);
    fs::remove_all(copy);

    EXPECT_EQ(text.status, 0) << text.out;
    EXPECT_NE(text.out.find(line + " (missing)\n"), std::string::npos) << text.out;
    ASSERT_EQ(json.status, 0) << json.out;
    const nlohmann::json doc = nlohmann::json::parse(json.out);
    const nlohmann::json &pictures = doc["systems"][0]["illustrations"];
    ASSERT_EQ(pictures.size(), 1u) << json.out;
    EXPECT_EQ(pictures[0]["path"], (copy / bitmap).string());
    EXPECT_EQ(pictures[0]["exists"], false);
}

// SDL, and all that it pulls in, is loaded only for a picture: the viewer
// opens it to decode the first bitmap, and nothing else of a lookup needs it.
TEST(Lookup, SdlIsLoadedOnlyForAPicture)
{
    const struct {
        const char *args;
        bool picture;
    } table[] = {
        {"lookup --system 1 oesophagus", false},
        {"lookup --json xyzzy", false},
        {"index he", false},
        {"lookup --system 1 stomach", true},
    };
    for (const auto &c : table) {
        SCOPED_TRACE(c.args);
        // The dynamic loader names each library it maps.
        Outcome r = quorvel(c.args, "LD_DEBUG=files ");
        EXPECT_EQ(r.out.find("file=libSDL2") != std::string::npos, c.picture) << r.out;
    }
}

// The same mistakes get the same message in each command: a character that
// Windows 1252 lacks is named, and the words of an unquoted keyword are
// told to go in quotes.  The book refuses them before it opens a screen.
TEST(CommandLine, KeywordMistakesInEveryCommand)
{
    const struct {
        const char *args;
        const char *says;
    } table[] = {
        {"lookup 'heart ✓'",
         "quorvel: the keyword holds \"✓\" (U+2713), which the title cannot hold"},
        {"--ui terminal 'heart ✓'", "quorvel: the keyword holds \"✓\" (U+2713)"},
        {"index 'h✓'", "quorvel: the prefix holds \"✓\" (U+2713)"},
        {"lookup \"$(printf 'caf\\351')\"", "quorvel: the keyword is not UTF-8 text"},
        {"lookup heart and lungs", "put it in quotes, as in \"heart and lungs\""},
        {"--ui terminal --system 4 heart lungs", "put it in quotes, as in \"heart lungs\""},
        {"index he lu", "a prefix of several words is one argument"},
        {"lookup heart --bogus", "quorvel: these arguments were not expected: --bogus"},
        {"run a b", "quorvel: The following argument was not expected: b"},
    };
    for (const auto &c : table) {
        SCOPED_TRACE(c.args);
        Outcome r = quorvel(std::string(c.args) + " </dev/null");
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    }
}

}  // namespace

namespace {

std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> out;
    size_t at = 0;
    for (size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
        out.push_back(text.substr(at, nl - at));
    return out;
}

// `text` as one word of the shell, in single quotes.
std::string shell_arg(const std::string &text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// What the hit list dialog showed for one keyword in one body system.
struct Shown {
    std::vector<std::string> articles, illustrations;
    nlohmann::json glossary;  // the popup's text, or null
};

// The events of `quorvel run` of a script that mounts the sample title and
// then has `body`.
std::vector<nlohmann::json> run_script(const std::string &body, const std::filesystem::path &file)
{
    std::ofstream(file, std::ios::binary)
        << "mount E: " << quorvel::script_arg(QUORVEL_TITLE) << "\n"
        << body;
    Outcome r = quorvel("run '" + file.string() + "'");
    EXPECT_EQ(r.status, 0) << r.out.substr(0, 2000);
    std::vector<nlohmann::json> events;
    for (const std::string &line : lines_of(r.out)) {
        nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
        if (!e.is_discarded() && e.contains("event"))
            events.push_back(e);
    }
    return events;
}

// Every keyword of the title looked up in one body system, in two runs of
// `quorvel run`: the first learns which keywords open the dialog (a user
// action after a call that only beeps is a mistake in a script); the
// second shows each of those dialogs as it opens, its illustrations and
// its glossary popup (a button that is disabled takes no click).
std::map<std::string, Shown> dialogs(int system, const std::vector<std::string> &keys,
                                     const std::filesystem::path &dir)
{
    const std::filesystem::path script = dir / ("system" + std::to_string(system) + ".qvs");
    auto call = [system](const std::string &key) {
        return "call " + std::to_string(system) + " " + quorvel::script_arg(key) + " E:\\INDEX\\\n";
    };
    std::string calls;
    for (const std::string &key : keys)
        calls += call(key);
    std::map<std::string, Shown> shown;
    std::string opened;
    std::string keyword;
    for (const nlohmann::json &e : run_script(calls, script)) {
        if (e["event"] == "call")
            keyword = e["keyword"];
        else if (e["event"] == "dialog" && e["after"] == "open")
            opened += call(keyword) + "  illustrations\n  glossary\n";
        shown[keyword].glossary = nullptr;
    }
    Shown *now = nullptr;
    for (const nlohmann::json &e : run_script(opened, script)) {
        if (e["event"] == "call") {
            now = &shown[e["keyword"].get<std::string>()];
        } else if (now && e["event"] == "dialog" && e["after"] == "open") {
            (e["articles"]["checked"].get<bool>() ? now->articles : now->illustrations) =
                e["list"].get<std::vector<std::string>>();
        } else if (now && e["event"] == "dialog" && e["after"] == "illustrations" &&
                   e["illustrations"]["checked"].get<bool>()) {
            now->illustrations = e["list"].get<std::vector<std::string>>();
        } else if (now && e["event"] == "popup" && e.contains("text")) {
            now->glossary = e["text"];
        }
    }
    return shown;
}

// `quorvel lookup --json` gives what the dialog shows, for every keyword of
// the sample title in every body system: the same articles and
// illustrations in the same order, and the same definition.
TEST(Lookup, SameAsTheDialogForEveryKeyword)
{
    Outcome index = quorvel("index");
    ASSERT_EQ(index.status, 0) << index.out;
    const std::vector<std::string> keys = lines_of(index.out);
    ASSERT_GT(keys.size(), 300u);

    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("lookup_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::map<std::string, Shown> shown[5];
    for (int system = 1; system <= 5; ++system)
        shown[system - 1] = dialogs(system, keys, dir);
    std::filesystem::remove_all(dir);

    // One lookup a keyword, a few at a time.
    std::vector<Outcome> found(keys.size());
    std::vector<std::thread> workers;
    const size_t kWorkers = 4;
    for (size_t w = 0; w < kWorkers; ++w)
        workers.emplace_back([&, w] {
            for (size_t i = w; i < keys.size(); i += kWorkers)
                found[i] = quorvel("lookup --json " + shell_arg(keys[i]));
        });
    for (std::thread &t : workers)
        t.join();

    for (size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(keys[i]);
        ASSERT_EQ(found[i].status, 0) << "every key of the index has a hit: " << found[i].out;
        nlohmann::json doc = nlohmann::json::parse(found[i].out);
        ASSERT_EQ(doc["systems"].size(), 5u);
        for (const nlohmann::json &s : doc["systems"]) {
            const int system = s["system"].get<int>();
            SCOPED_TRACE(system);
            ASSERT_TRUE(shown[system - 1].count(keys[i])) << "no call in the transcript";
            const Shown &d = shown[system - 1].at(keys[i]);
            std::vector<std::string> articles, illustrations;
            for (const nlohmann::json &a : s["articles"])
                articles.push_back(a["title"]);
            for (const nlohmann::json &p : s["illustrations"])
                illustrations.push_back(p["title"]);
            EXPECT_EQ(articles, d.articles);
            EXPECT_EQ(illustrations, d.illustrations);
            EXPECT_EQ(s["glossary"], d.glossary);
        }
    }
}

// The keyword index: every key once, in the title's byte order, the prefix
// lowered as the module lowers a keyword.
TEST(Index, KeysOnceInTheTitlesOrder)
{
    Outcome all = quorvel("index");
    ASSERT_EQ(all.status, 0) << all.out;
    std::vector<std::string> keys = lines_of(all.out);
    ASSERT_GT(keys.size(), 300u);
    for (size_t i = 1; i < keys.size(); ++i)
        EXPECT_LT(keys[i - 1], keys[i]) << "in byte order, each once";
    const struct {
        const char *args;
        std::vector<std::string> keys;
    } table[] = {
        {"index --system respiratory he", {"heart", "heart & lungs"}},
        {"index --system 4 HE", {"heart", "heart & lungs"}},
        {"index PÉT", {"pétrissage"}},
        {"index --system 1 heart", {"heartburn"}},
        {"index xyzzy", {}},
    };
    for (const auto &c : table) {
        SCOPED_TRACE(c.args);
        Outcome r = quorvel(c.args);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(lines_of(r.out), c.keys);
    }
    EXPECT_EQ(quorvel("index 'h✓'").status, 2);
}

}  // namespace
