// `quorvel lookup` prints what the module finds in the sample title.  The
// expected hits are the sample source's (title/src), not the program's.
#include "script.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
        {"lookup --json --quiet heart", 2, "quorvel: --json and --quiet do not go together"},
        {"lookup ''", 2, "quorvel: the keyword is empty"},
        {"lookup 0123456789012345678901234567890123456789012345678901", 2,
         "quorvel: the keyword is longer than 49 characters"},
        {"lookup --system 9 heart", 2, "the body system is a number from 1 to 5 or a name"},
        {"lookup --system x heart", 2, "the body system is a number from 1 to 5 or a name"},
        {"lookup --title /nonexistent heart", 2, "there is no folder"},
        {"lookup", 2, "quorvel: the KEYWORD is missing"},
    };
    for (const auto &c : table) {
        SCOPED_TRACE(c.args);
        Outcome r = quorvel(c.args);
        EXPECT_EQ(r.status, c.status) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    }
}

// --quiet: the exit status alone, for a hit, a miss and a miss that the
// hints would explain (the key is "pétrissage").
TEST(Lookup, QuietSaysNothing)
{
    const struct {
        const char *args;
        int status;
    } table[] = {
        {"lookup -q 'heart & lungs'", 0},
        {"lookup --quiet --system 3 'heart & lungs'", 1},
        {"lookup --quiet xyzzy", 1},
        {"lookup -q petrissage", 1},
    };
    for (const auto &c : table) {
        SCOPED_TRACE(c.args);
        Outcome r = quorvel(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
    }
}

// SDL, and all that it pulls in, is the window's alone: a lookup without a
// window never maps it, not even for a picture, which GDI decodes itself.
TEST(Lookup, SdlIsLoadedOnlyForAWindow)
{
    for (const char *args : {"lookup --system 1 oesophagus", "lookup --json xyzzy", "index he",
                             "lookup --system 1 stomach"}) {
        SCOPED_TRACE(args);
        // The dynamic loader names each library it maps.
        Outcome r = quorvel(args, "LD_DEBUG=files ");
        EXPECT_EQ(r.out.find("file=libSDL2"), std::string::npos) << r.out;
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
        {"run a b", "quorvel: these arguments were not expected: b"},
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
        } else if (now && e["event"] == "popup" && e["text"].is_string()) {
            // The definition as the popup shows it, without the disc's line end.
            std::string text = e["text"];
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
                text.pop_back();
            now->glossary = text;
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
// compared as the book compares what is typed.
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
        // Folded as the book's keyword field folds what is typed.
        {"index pet", {"pétrissage"}},
        {"index '  PETRI'", {"pétrissage"}},
        {"index 'bowman’s c'", {"bowman's capsule"}},
        {"index --system 4 'heart '", {"heart & lungs"}},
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

namespace {

std::string read_all(const std::filesystem::path &p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the first `from` of a title's file with `to`.
void patch(const std::filesystem::path &file, const std::string &from, const std::string &to)
{
    std::string text = read_all(file);
    size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << file << ": " << from;
    text.replace(at, from.size(), to);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Whether `text` holds a byte that a terminal acts upon: C0 but the line
// end and the tab that parts columns, DEL, or C1 in UTF-8.
bool has_raw_control(const std::string &text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F)
            return true;
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0)
            return true;
    }
    return false;
}

// A disc's text may hold any byte: in an article's title, an illustration's
// title, a key and a definition, every command shows it escaped, never raw,
// and --json gives it exactly.
TEST(HostileDisc, ControlsShownEscapedInEveryCommand)
{
    const struct {
        const char *name;
        std::string bytes;  // Windows ANSI, as the disc holds them
        std::string shown;  // as plain output shows them
        std::string utf8;   // as JSON carries them
        // The module's strings are C strings: its texts end at a NUL,
        // where the title tools read the whole line.
        bool ends_text = false;
    } table[] = {
        {"OSC 0", "\x1B]0;PWNED\x07", "\\x1B]0;PWNED\\x07", "\x1B]0;PWNED\x07"},
        {"OSC 2", "\x1B]2;PWNED\x07", "\\x1B]2;PWNED\\x07", "\x1B]2;PWNED\x07"},
        {"OSC 52", "\x1B]52;c;cm0gLXJm\x07", "\\x1B]52;c;cm0gLXJm\\x07", "\x1B]52;c;cm0gLXJm\x07"},
        {"CSI", "\x1B[31m", "\\x1B[31m", "\x1B[31m"},
        {"BEL", "\x07", "\\x07", "\x07"},
        {"CR", "\r", "\\x0D", "\r"},
        {"BS", "\x08", "\\x08", "\x08"},
        {"DEL", "\x7F", "\\x7F", "\x7F"},
        {"NUL", std::string("\0", 1), "\\x00", std::string("\0", 1), true},
        {"tab", "\t", "\\x09", "\t"},
        {"0x81", "\x81", "\\x81", "\xC2\x81"},
        {"0x8D", "\x8D", "\\x8D", "\xC2\x8D"},
        {"0x8F", "\x8F", "\\x8F", "\xC2\x8F"},
        {"0x90", "\x90", "\\x90", "\xC2\x90"},
        {"0x9D", "\x9D", "\\x9D", "\xC2\x9D"},
    };
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("hostile_" + std::to_string(::getpid()));
    for (const auto &c : table) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::copy(QUORVEL_TITLE, dir, fs::copy_options::recursive);
        const fs::path index = dir / "INDEX";
        patch(index / "mapfile", "Heart & lungs", "Heart " + c.bytes + "& lungs");
        patch(index / "imgtit.map", "The heart between", "The heart " + c.bytes + "between");
        patch(index / "rgls.lnk", "The heart and", "The heart " + c.bytes + "and");
        patch(index / "rtxt.lnk", "heart & lungs,121\r\n",
              "heart & lungs,121\r\nheart & lungs" + c.bytes + ",121\r\n");
        const std::string title = " --title '" + dir.string() + "' ";

        Outcome plain = quorvel("lookup --system 4" + title + "'heart & lungs'");
        EXPECT_EQ(plain.status, 0) << plain.out;
        EXPECT_FALSE(has_raw_control(plain.out)) << plain.out;
        const std::vector<std::string> lines =
            c.ends_text ? std::vector<std::string>{"\tHeart \n", "\tThe heart \t", "\tThe heart \n"}
                        : std::vector<std::string>{"\tHeart " + c.shown + "& lungs\n",
                                                   "\tThe heart " + c.shown + "between the lungs\t",
                                                   "\tThe heart " + c.shown + "and the lungs"};
        for (const std::string &line : lines)
            EXPECT_NE(plain.out.find(line), std::string::npos) << line << "\n" << plain.out;
        // Each column stays apart: a page line has one tab, a picture line two.
        for (const std::string &line : lines_of(plain.out)) {
            const auto tabs = std::count(line.begin(), line.end(), '\t');
            if (line.starts_with("  page ")) {
                EXPECT_EQ(tabs, 1) << line;
            } else if (line.starts_with("  picture")) {
                EXPECT_EQ(tabs, 2) << line;
            }
        }

        Outcome json = quorvel("lookup --json --system 4" + title + "'heart & lungs'");
        ASSERT_EQ(json.status, 0) << json.out;
        nlohmann::json doc = nlohmann::json::parse(json.out);
        const nlohmann::json &s = doc["systems"][0];
        if (c.ends_text) {
            EXPECT_EQ(s["articles"][0]["title"], "Heart ");
            EXPECT_EQ(s["illustrations"][0]["title"], "The heart ");
            EXPECT_EQ(s["glossary"], "The heart ");
        } else {
            EXPECT_EQ(s["articles"][0]["title"], "Heart " + c.utf8 + "& lungs");
            EXPECT_EQ(s["illustrations"][0]["title"], "The heart " + c.utf8 + "between the lungs");
            EXPECT_EQ(s["glossary"].get<std::string>().rfind("The heart " + c.utf8 + "and", 0), 0u);
        }

        Outcome keys = quorvel("index --system 4" + title + "'heart &'");
        EXPECT_EQ(keys.status, 0) << keys.out;
        EXPECT_FALSE(has_raw_control(keys.out)) << keys.out;
        EXPECT_NE(keys.out.find("heart & lungs" + c.shown + "\n"), std::string::npos) << keys.out;

        // A miss's hints quote the title's keys.
        Outcome miss = quorvel("lookup --system 4" + title + "'heart & lungz'");
        EXPECT_FALSE(has_raw_control(miss.out)) << miss.out;

        Outcome check = quorvel("check '" + dir.string() + "'");
        EXPECT_FALSE(has_raw_control(check.out)) << check.out;

        // Completion offers the plain key, never the hostile one.
        Outcome completion = quorvel(
            "--version >/dev/null; bash -c 'source " QUORVEL_COMPLETION "; COMP_WORDS=(" QUORVEL_BIN
            " lookup --title \"$0\" --system 4 \"heart\\ \\&\"); "
            "COMP_CWORD=6; _quorvel; printf \"[%s]\\n\" \"${COMPREPLY[@]}\"' '" +
            dir.string() + "'");
        EXPECT_FALSE(has_raw_control(completion.out)) << completion.out;
        EXPECT_EQ(completion.out, "[heart\\ \\&\\ lungs]\n");
    }
    fs::remove_all(dir);
}

}  // namespace

namespace {

// A message box of the module means that the answer lacks what it could
// not read: its text goes to standard error and into --json, and the
// lookup exits 3.
TEST(Lookup, TheModulesMessagesMakeTheAnswerIncomplete)
{
    namespace fs = std::filesystem;
    const struct {
        const char *removed;  // from INDEX
        const char *says;
    } table[] = {
        {"imgtit.map", "Cannot open image mapfile"},
        {"rtxt.lnk", "Cannot open linkFile"},
    };
    const fs::path dir = fs::temp_directory_path() / ("boxes_" + std::to_string(::getpid()));
    for (const auto &c : table) {
        SCOPED_TRACE(c.removed);
        fs::remove_all(dir);
        fs::copy(QUORVEL_TITLE, dir, fs::copy_options::recursive);
        fs::remove(dir / "INDEX" / c.removed);
        const std::string args = " --system 4 --title '" + dir.string() + "' 'heart & lungs'";
        Outcome plain = quorvel("lookup" + args);
        EXPECT_EQ(plain.status, 3) << plain.out;
        EXPECT_NE(plain.out.find(std::string("quorvel: the module says: ") + c.says),
                  std::string::npos)
            << plain.out;
        Outcome json = quorvel("lookup --json" + args);
        EXPECT_EQ(json.status, 3) << json.out;
        // After the messages on standard error.
        nlohmann::json doc = nlohmann::json::parse(json.out.substr(json.out.find('{')));
        EXPECT_EQ(doc["systems"][0]["messages"], nlohmann::json::array({c.says})) << json.out;
    }
    fs::remove_all(dir);
    EXPECT_EQ(quorvel("lookup --json --system 4 'heart & lungs'").status, 0);
}

// Each mistake on the command line has one message in every command that
// can make it, in the program's own words, and exit status 2.
TEST(CommandLine, OneMessageForEachMistake)
{
    const struct {
        const char *mistake;
        std::vector<std::string> commands;  // each given the mistake's arguments
        const char *args;
        const char *says;
    } table[] = {
        {"no such folder",
         {"lookup x --title", "index x --title", "check", "--ui terminal x --title"},
         "/nonexistent",
         "quorvel: there is no folder '/nonexistent'"},
        {"not a folder",
         {"lookup x --title", "index x --title", "check"},
         "/dev/null",
         "quorvel: '/dev/null' is not a folder"},
        {"no title",
         {"lookup x --title", "index x --title", "check", "--ui terminal x --title"},
         "/tmp",
         "quorvel: no title at /tmp (it has no INDEX folder)"},
        {"system twice",
         {"lookup", "index", "--ui terminal"},
         "--system 4 --system 5 x",
         "quorvel: --system is given more than once"},
        {"system without its value",
         {"lookup x", "index x"},
         "--system",
         "quorvel: --system needs its N|NAME|all"},
        {"unknown option",
         {"lookup x", "index x", "run s", "check", "build . out"},
         "--bogus",
         "quorvel: these arguments were not expected: --bogus"},
        {"blank keyword",
         {"lookup", "--ui terminal"},
         "'   '",
         "quorvel: the keyword is only blanks"},
        {"empty keyword", {"lookup", "--ui terminal"}, "''", "quorvel: the keyword is empty"},
        {"no such front end",
         {"--ui"},
         "nonsense x",
         "quorvel: there is no front end 'nonsense' (there are: window, terminal)"},
        {"line break",
         {"lookup", "--ui terminal", "index"},
         "\"$(printf 'a\\nb')\"",
         "holds a line break, which no key of a title holds"},
        {"bad scale",
         {"--ui window", "run s"},
         "--scale 20",
         "quorvel: the scale is a number from 1 to 16, not '20'"},
    };
    for (const auto &m : table) {
        for (const std::string &command : m.commands) {
            const std::string args = command + " " + m.args + " </dev/null";
            SCOPED_TRACE(args);
            Outcome r = quorvel(args, "QUORVEL_UI= DISPLAY= ");
            EXPECT_EQ(r.status, 2) << r.out;
            EXPECT_NE(r.out.find(m.says), std::string::npos) << r.out;
            EXPECT_EQ(r.out.find("quorvel: ", 0), 0u) << r.out;
            for (const std::string &line : lines_of(r.out))
                EXPECT_EQ(line.rfind("quorvel: ", 0), 0u)
                    << "every line is the program's: " << line;
        }
    }
}

}  // namespace

namespace {

// A miss says on standard error where the title has the keyword, or what
// it holds that is near; the hits stay the module's own.
TEST(Lookup, AMissTellsWhereTheKeywordIs)
{
    const struct {
        const char *args;
        const char *says;
    } table[] = {
        {"lookup petrissage", "quorvel: the title has \"pétrissage\" in Musculoskeletal"},
        {"lookup '  heart  '", "quorvel: the title has \"heart\" in Respiratory"},
        {"lookup 'bowman’s capsule'", "quorvel: the title has \"bowman's capsule\" in Urinary"},
        {"lookup --system 1 'heart & lungs'", "the title has \"heart & lungs\" in Respiratory"},
        {"lookup stomac",
         "quorvel: no body system has this keyword; the nearest keys: \"stomach\" "
         "(Digestive)"},
        {"lookup xyzzyq", "quorvel: no body system has this keyword\n"},
    };
    for (const auto &c : table) {
        SCOPED_TRACE(c.args);
        Outcome r = quorvel(c.args);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    }
}

// The title's files are found without regard to case, as the runtime
// finds them.
TEST(Lookup, TheTitlesNamesInAnyCase)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("cases_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::copy(QUORVEL_TITLE, dir, fs::copy_options::recursive);
    fs::rename(dir / "INDEX" / "mapfile", dir / "INDEX" / "Mapfile");
    fs::rename(dir / "INDEX", dir / "index");
    Outcome r = quorvel("lookup --json --system 4 --title '" + dir.string() + "' 'heart & lungs'");
    fs::remove_all(dir);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(nlohmann::json::parse(r.out)["systems"][0]["articles"][0]["page"], 4028);
}

}  // namespace

namespace {

// A bitmap that the title lacks is still an illustration of the keyword:
// both outputs name where it would be and say that it is not there; while
// it is there, they do not.
TEST(Lookup, AMissingBitmapIsSaidInBothOutputs)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("bitmap_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::copy(QUORVEL_TITLE, dir, fs::copy_options::recursive);
    const fs::path bitmap = dir / "dp" / "0004" / "0004060.bmp";
    const std::string args = " --system 4 --title '" + dir.string() + "' 'heart & lungs'";
    // While the bitmap is there, nothing is said of it.
    Outcome whole = quorvel("lookup" + args);
    EXPECT_NE(whole.out.find("\t" + bitmap.string() + "\n"), std::string::npos) << whole.out;
    fs::remove(bitmap);
    Outcome plain = quorvel("lookup" + args);
    Outcome json = quorvel("lookup --json" + args);
    fs::remove_all(dir);
    EXPECT_EQ(plain.status, 0) << plain.out;
    EXPECT_NE(plain.out.find("\t" + bitmap.string() + " (missing)\n"), std::string::npos)
        << plain.out;
    ASSERT_EQ(json.status, 0) << json.out;
    const nlohmann::json picture =
        nlohmann::json::parse(json.out)["systems"][0]["illustrations"][0];
    EXPECT_EQ(picture["path"], bitmap.string());
    EXPECT_EQ(picture["exists"], false);
    EXPECT_EQ(picture["dos_path"], "E:\\dp\\0004\\0004060.bmp");
}

}  // namespace
