// Runs one session script through `quorvel run` and compares its transcript
// with the events it must produce.
//
//   session_check QUORVEL SCRIPT EXPECTED TITLE FIXTURES WORKDIR
//
// The script is copied into WORKDIR next to `title` (the sample title) and
// `fixtures` (tests/sessions/fixtures), so that its mounts name them.  With
// TITLE and FIXTURES "-" it runs where it is, its transcript in WORKDIR.
//
// EXPECTED is JSON Lines.  Each object with an "event" field must match a
// transcript line, in order, with transcript lines between them allowed: it
// matches when each of its fields is in the transcript line with an equal
// value (objects compared field by field in the same way, everything else
// exactly), and a field whose name starts with "!" says that the line has
// no field of the rest of that name (its value is not looked at: write
// null), as in {"event":"load","!libmain":null}.  Objects without "event"
// are directives:
//   {"exit": N}          the exit status (default 0)
//   {"stderr": "text"}   standard error holds this text
//   {"no_more": true}    no transcript line follows the last match
//   {"adjacent": true}   the next event must match the line right after the
//                        last match
//   {"verbatim": true}   from here on each event must be the very next
//                        transcript line, byte for byte (fields in order, and
//                        no "!" fields)
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

std::string slurp(const fs::path &p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Line {
    json value;
    std::string text;
};

std::vector<Line> json_lines(const fs::path &p, bool &ok)
{
    std::vector<Line> out;
    std::istringstream in(slurp(p));
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (line.empty()) {
            continue;
        }
        try {
            out.push_back({json::parse(line), line});
        } catch (const json::exception &e) {
            std::cerr << p.string() << ":" << n << ": not JSON: " << e.what() << "\n";
            ok = false;
        }
    }
    return out;
}

bool matches(const json &want, const json &have)
{
    if (want.is_object()) {
        if (!have.is_object()) {
            return false;
        }
        for (const auto &[key, value] : want.items()) {
            if (key.starts_with('!')) {
                if (have.contains(key.substr(1))) {
                    return false;
                }
            } else if (!have.contains(key) || !matches(value, have[key])) {
                return false;
            }
        }
        return true;
    }
    return want == have;
}

std::string quoted(const fs::path &p)
{
    return "'" + p.string() + "'";
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 7) {
        std::cerr << "usage: session_check QUORVEL SCRIPT EXPECTED TITLE FIXTURES WORKDIR\n";
        return 2;
    }
    const fs::path quorvel = argv[1], script = argv[2], expected = argv[3], work = argv[6];
    fs::remove_all(work);
    fs::create_directories(work);
    fs::path run = script;
    if (std::string(argv[4]) != "-") {
        fs::create_directory_symlink(fs::absolute(argv[4]), work / "title");
        fs::create_directory_symlink(fs::absolute(argv[5]), work / "fixtures");
        fs::copy_file(script, work / script.filename());
        run = work / script.filename();
    }

    const fs::path transcript = work / "transcript.jsonl", errors = work / "stderr.txt";
    std::string cmd = quoted(quorvel) + " run " + quoted(run) + " --transcript " +
                      quoted(transcript) + " 2>" + quoted(errors);
    int raw = std::system(cmd.c_str());
    int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128;

    bool ok = true;
    std::vector<Line> have = json_lines(transcript, ok);
    std::vector<Line> want = json_lines(expected, ok);
    int exit_status = 0;
    size_t at = 0;      // the next transcript line to look at
    bool lost = false;  // an event was not found: the later ones are not sought
    bool adjacent = false;
    bool verbatim = false;
    for (const Line &line : want) {
        const json &w = line.value;
        if (!w.contains("event")) {
            if (w.contains("exit")) {
                exit_status = w["exit"].get<int>();
            }
            if (w.contains("stderr") &&
                slurp(errors).find(w["stderr"].get<std::string>()) == std::string::npos) {
                std::cerr << "standard error lacks " << w["stderr"] << "\n";
                ok = false;
            }
            adjacent = adjacent || w.value("adjacent", false);
            verbatim = verbatim || w.value("verbatim", false);
            if (w.value("no_more", false) && !lost && at < have.size()) {
                std::cerr << "more transcript than expected, from: " << have[at].text << "\n";
                ok = false;
            }
            continue;
        }
        if (lost) {
            continue;
        }
        auto fits = [&](const Line &h) {
            return verbatim ? h.text == line.text : matches(w, h.value);
        };
        adjacent = adjacent || verbatim;
        size_t found = at;
        while (found < have.size() && !fits(have[found]) && !adjacent) {
            ++found;
        }
        if (adjacent && found < have.size() && !fits(have[found])) {
            found = have.size();
        }
        adjacent = false;
        if (found == have.size()) {
            std::cerr << "no transcript line matches " << line.text << " after line " << at << "\n";
            ok = false;
            lost = true;
            continue;
        }
        at = found + 1;
    }
    if (status != exit_status) {
        std::cerr << "exit status " << status << ", expected " << exit_status << "\n";
        ok = false;
    }
    if (!ok) {
        std::cerr << "--- transcript ---\n"
                  << slurp(transcript) << "--- standard error ---\n"
                  << slurp(errors);
        return 1;
    }
    return 0;
}
