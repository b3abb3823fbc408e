// The layer against an implementation of USER that nobody here wrote: each
// session script is played by `quorvel run` on our layer and by the Windows
// build's quorvel.exe under Wine, and the two transcripts are compared event
// by event.  Every difference must stand in the table of known differences
// in docs/wine-differences.md, and every row of that table must still be
// found; the scripts that are not played are listed there too, each with
// its reason.  The differences of a run are written in the table's own
// format to differences.md in the build folder, to paste from.
//
// Wine runs on an Xvfb and in a prefix of its own, made once for the run.
#include "xvfb.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

const fs::path kWork = QUORVEL_WORK_DIR;
const fs::path kDifferences = QUORVEL_DIFFERENCES;

std::string slurp(const fs::path &p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string quoted(const std::string &s)
{
    std::string q = "'";
    for (char c : s) {
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}

int shell(const std::string &command)
{
    int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128;
}

// A host path as Wine's drive Z: shows it.
std::string wine_path(const fs::path &p)
{
    std::string s = "Z:" + fs::absolute(p).string();
    std::replace(s.begin(), s.end(), '/', '\\');
    return s;
}

// ---- the table of known differences ----

struct Row {
    std::string script, event, field, layer, wine, reason;
    auto key() const { return std::tie(script, event, field, layer, wine); }
    bool operator<(const Row &o) const { return key() < o.key(); }
};

// A value in a cell: JSON in backquotes, with `|` written `\|`.
std::string cell(const std::string &value)
{
    std::string out = "`";
    for (char c : value) {
        out += c == '|' ? std::string("\\|") : std::string(1, c);
    }
    return out + "`";
}

std::string uncell(std::string s)
{
    size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    s = a == std::string::npos ? "" : s.substr(a, b - a + 1);
    if (s.size() >= 2 && s.front() == '`' && s.back() == '`') {
        s = s.substr(1, s.size() - 2);
    }
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '|') {
            ++i;
        }
        out += s[i];
    }
    return out;
}

std::string format(const Row &r)
{
    return "| " + r.script + " | " + r.event + " | " + r.field + " | " + cell(r.layer) + " | " +
           cell(r.wine) + " | " + (r.reason.empty() ? "?" : r.reason) + " |";
}

// The rows of the table under `heading`, each split into its cells.
std::vector<std::vector<std::string>> table(const std::string &text, const std::string &heading)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    std::string line;
    bool in_section = false;
    int row = 0;
    while (std::getline(in, line)) {
        if (line.rfind("## ", 0) == 0) {
            in_section = line == "## " + heading;
            row = 0;
            continue;
        }
        if (!in_section || line.empty() || line[0] != '|') {
            continue;
        }
        if (++row <= 2) {
            continue;  // the header and its rule
        }
        std::vector<std::string> cells;
        std::string current;
        for (size_t i = 1; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '|') {
                current += "\\|";
                ++i;
            } else if (line[i] == '|') {
                cells.push_back(uncell(current));
                current.clear();
            } else {
                current += line[i];
            }
        }
        rows.push_back(cells);
    }
    return rows;
}

struct Known {
    std::vector<Row> differences;
    std::map<std::string, std::string> not_played;  // script, reason
};

const Known &known()
{
    static const Known k = [] {
        Known k;
        const std::string text = slurp(kDifferences);
        for (const auto &c : table(text, "Known differences")) {
            if (c.size() >= 6) {
                k.differences.push_back({c[0], c[1], c[2], c[3], c[4], c[5]});
            }
        }
        for (const auto &c : table(text, "Scripts not played")) {
            if (c.size() >= 2) {
                k.not_played[c[0]] = c[1];
            }
        }
        return k;
    }();
    return k;
}

// ---- the scripts ----

struct Box {
    const char *text;
    json caption;  // null: the system's default caption
    const char *owner;
};

// Sessions of the cross-check's own: the 16-bit ids, one session per message
// box of the module's catalogue (all but "Unrecognized parameter for
// linkFile type", which no call can raise: the module asks for kinds 0 and
// 1 only), a failed rewind, and the hit list's keys where Windows and the
// layer part.  They play on the fixture `ids` unless they mount another.
struct Made {
    const char *name;
    const char *script;        // after "mount E: ids"
    std::vector<json> expect;  // events that both transcripts hold, in this order
};

json box(const char *text, json caption, const char *owner)
{
    return {{"event", "messagebox"},
            {"text", text},
            {"caption", caption},
            {"icon", "stop"},
            {"owner", owner}};
}

const json kModule = "Quorvel version .6";

const std::vector<Made> &made()
{
    static const std::vector<Made> m = {
        {"ids",
         "call 3 big E:\\INDEX\\\n select 0\n ok\n"
         "call 3 big E:\\INDEX\\\n select 1\n ok\n"
         "call 3 big E:\\INDEX\\\n illustrations\n select 0\n ok\n select 1\n ok\n",
         {{{"event", "return"}, {"value", -25536}},
          {{"event", "return"}, {"value", -7}},
          {{"event", "viewer"}, {"path", "E:\\dp\\0000\\00000-5.bmp"}},
          {{"event", "viewer"}, {"path", "E:\\dp\\0-25\\0-25536.bmp"}}}},
        {"box_link_file",
         "record boxes\nfail open E:\\INDEX\\ntxt.lnk\ncall 3 big E:\\INDEX\\\n",
         {box("Cannot open linkFile", kModule, "none")}},
        {"box_text_mapfile",
         "record boxes\nfail open E:\\INDEX\\mapfile\ncall 3 big E:\\INDEX\\\n",
         {box("Cannot open text mapfile", kModule, "none")}},
        {"box_invalid_page_id",
         "record boxes\ncall 3 bad E:\\INDEX\\\n",
         {box("Invalid PageID", kModule, "none")}},
        {"box_image_mapfile",
         "record boxes\nfail open E:\\INDEX\\imgtit.map\ncall 3 big E:\\INDEX\\\n",
         {box("Cannot open image mapfile", kModule, "none")}},
        {"box_body_system",
         "record boxes\ncall 9 big E:\\INDEX\\\n",
         {box("Unrecognized bodySytem passed from Toolbook", nullptr, "book")}},
        {"box_free_memory",
         "record boxes\ncall 3 big E:\\INDEX\\\nfail free\ncall 3 pics E:\\INDEX\\\n",
         {box("Free Memory Error", nullptr, "book")}},
        {"box_alloc_articles",
         "record boxes\nload\nfail alloc\ncall 3 big E:\\INDEX\\\n",
         {box("Memory Allocation Error -- 1", nullptr, "book")}},
        {"box_alloc_illustrations",
         "record boxes\nload\nfail alloc\ncall 3 pics E:\\INDEX\\\n",
         {box("Memory Allocation Error -- 2", nullptr, "book")}},
        {"box_popup",
         "record boxes\nfail class GlossWndClass\ncall 3 big E:\\INDEX\\\n glossary\n",
         {box("Creation of popUp window failed", nullptr, "none")}},
        {"box_text_control",
         "record boxes\nfail class Edit\ncall 3 big E:\\INDEX\\\n glossary\n",
         {box("Creation of child window failed", nullptr, "none")}},
        {"box_out_of_memory",
         "record boxes\nedit-limit 5\ncall 3 big E:\\INDEX\\\n glossary\n",
         {box("Out of memory", nullptr, "control:106")}},
        // The viewer's rewind fails: it shows no picture.
        {"fault_rewind",
         "mount E: title\nfail rewind\ncall 1 stomach E:\\INDEX\\\n illustrations\n select 0\n "
         "ok\n",
         {{{"event", "viewer"}, {"bitmap", false}}}},
        // Message boxes of every style, each answered by a key of its own:
        // the buttons' mnemonics, Escape, Enter, Alt with a mnemonic, and
        // keys that a box takes no notice of.
        {"box_keys",
         "record boxes\n"
         "answer y\nmessagebox 4 \"Yes or no?\" Ask\n"
         "answer n\nmessagebox 3 \"Yes, no or cancel?\" Ask\n"
         "answer escape\nmessagebox 3 \"Yes, no or cancel?\" Ask\n"
         "answer escape\nanswer n\nmessagebox 4 \"Escape, then no\" Ask\n"
         "answer escape\nmessagebox 0 \"Only OK\" Tell\n"
         "answer r\nmessagebox 2 \"Abort, retry or ignore?\"\n"
         "answer i\nmessagebox 0x12 \"Abort, retry or ignore?\"\n"
         "answer escape\nanswer a\nmessagebox 0x22 \"Escape, then abort\"\n"
         "answer escape\nmessagebox 5 \"Retry or cancel?\" \"\"\n"
         "answer c\nanswer r\nmessagebox 0x35 \"C, then retry\" Warn\n"
         "answer alt-y\nmessagebox 0x104 \"Default No\" Ask\n"
         "answer tab\nanswer enter\nmessagebox 0x41 \"Tab, then Enter\" Note\n"
         "answer space\nmessagebox 0x101 \"Space on Cancel\" Note\n"
         "answer k\nmessagebox 0x30 \"Neither k nor Shift+Tab\" Warn\n"
         "answer shift-tab\nanswer escape\nmessagebox 1 \"Shift+Tab, then Escape\" Ask\n"
         "answer escape\ncall 9 big E:\\INDEX\\\n",
         {{{"event", "box-closed"}, {"result", 6}},
          {{"event", "box-closed"}, {"result", 7}},
          {{"event", "box-closed"}, {"result", 2}}}},
        // A class's window fails whoever makes it: a control of the hit
        // list's template, so that the dialog cannot be made.
        {"fault_class_listbox",
         "fail class ListBox\ncall 3 big E:\\INDEX\\\n",
         {{{"event", "return"}, {"value", -1}}}},
        {"fault_class_button",
         "fail class button\ncall 3 big E:\\INDEX\\\n",
         {{{"event", "return"}, {"value", -1}}}},
        {"fault_class_static",
         "fail class Static\ncall 3 big E:\\INDEX\\\n",
         {{{"event", "return"}, {"value", -1}}}},
        {"fault_class_dialog",
         "fail class #32770\ncall 3 big E:\\INDEX\\\n",
         {{{"event", "return"}, {"value", -1}}}},
        // ... and a message box's: the box cannot show and answers 0.
        {"fault_class_box", "record boxes\nfail class Button\ncall 9 big E:\\INDEX\\\n", {}},
        // The keys of the hit list: Tab through the dialog where Glossary is
        // disabled, a typed letter and End with nothing selected, Page Down.
        {"keys_tab",
         "mount E: title\ncall 5 bladder E:\\INDEX\\\n key tab\n key tab\n key tab\n key tab\n",
         {}},
        {"keys_letter", "call 3 tees E:\\INDEX\\\n key t\n key enter\n", {}},
        {"keys_end", "call 3 tees E:\\INDEX\\\n key end\n key enter\n", {}},
        {"keys_page_down",
         "mount E: fixtures/upper\ncall 3 many E:\\INDEX\\\n key pagedown\n key pagedown\n key "
         "enter\n",
         {}},
        // Every key of every control of the hit list.
        {"keys_shift_tab",
         "call 3 big E:\\INDEX\\\n key shift-tab\n key shift-tab\n key shift-tab\n key "
         "shift-tab\n key shift-tab\n key shift-tab\n",
         {}},
        {"keys_list_moves",
         "mount E: fixtures/upper\ncall 3 many E:\\INDEX\\\n key down\n key end\n key "
         "home\n key down\n key down\n key up\n key pagedown\n key pageup\n key right\n key "
         "left\n key end\n key pageup\n key home\n key enter\n",
         {}},
        {"keys_letter_twice",
         "call 3 tees E:\\INDEX\\\n key t\n key t\n key T\n key t\n key e\n key enter\n",
         {{{"event", "return"}, {"value", 1002}}}},
        {"keys_letter_after_selection",
         "call 3 tees E:\\INDEX\\\n select 1\n key t\n key enter\n",
         {{{"event", "return"}, {"value", 1003}}}},
        {"keys_space",
         "call 3 tees E:\\INDEX\\\n key space\n key space\n key enter\n",
         {{{"event", "return"}, {"value", 1001}}}},
        {"keys_checked_radio",
         "call 3 big E:\\INDEX\\\n select 1\n key tab\n key tab\n key tab\n key tab\n key "
         "up\n key down\n key enter\n",
         {{{"event", "return"}, {"value", -7}}}},
        {"keys_radio_arrows",
         "call 3 big E:\\INDEX\\\n key tab\n key tab\n key tab\n key tab\n key right\n "
         "key left\n key down\n key space\n key tab\n key space\n key enter\n",
         {}},
        {"keys_group_wraps",
         "call 3 big E:\\INDEX\\\n key tab\n key tab\n key down\n key down\n key down\n "
         "key down\n key up\n key up\n key up\n key up\n key up\n key up\n key up\n key "
         "tab\n key enter\n",
         {}},
        {"keys_push_buttons",
         "call 3 big E:\\INDEX\\\n key tab\n key enter\n"
         "call 3 big E:\\INDEX\\\n select 0\n key tab\n key tab\n key space\n"
         "call 3 big E:\\INDEX\\\n key escape\n"
         "call 3 big E:\\INDEX\\\n key shift-tab\n key shift-tab\n key shift-tab\n key space\n "
         "popup close\n key enter\n",
         {{{"event", "return"}, {"value", 0}}, {{"event", "return"}, {"value", -25536}}}},
        {"keys_alt",
         "call 3 big E:\\INDEX\\\n key alt-o\n key alt-c\n key alt-g\n key alt-1\n",
         {}},
        {"keys_enter_after_popup",
         "fail class Edit\ncall 3 big E:\\INDEX\\\n select 0\n glossary\n popup click\n key "
         "enter\n",
         {}},
        {"keys_popup",
         "call 3 big E:\\INDEX\\\n glossary\n key down\n key end\n key home\n key tab\n key "
         "shift-tab\n key pagedown\n key pageup\n key right\n key left\n key up\n key space\n key "
         "alt-o\n key x\n key escape\n key enter\n popup close\n",
         {}},
        {"keys_accented",
         "call 3 accents E:\\INDEX\\\n key \u00e9\n key \u00e9\n key \u00e9\n key enter\n",
         {}},
        {"mouse_points",
         "call 3 big E:\\INDEX\\\n click-at 104 3 3\n click-at 0 1 1\n click-at 1 3 3\n"
         "call 3 big E:\\INDEX\\\n dblclick-at 104 3 3\n"
         "call 3 big E:\\INDEX\\\n select below\n select 1\n select below\n ok\n",
         {{{"event", "return"}, {"value", -25536}}, {{"event", "return"}, {"value", -25536}}}},
        {"mouse_dblclick_below", "call 3 big E:\\INDEX\\\n dblclick below\n", {}},
    };
    return m;
}

struct Case {
    std::string name;
    fs::path script;  // a script of the project's, or empty for a made one
    const Made *made = nullptr;
    bool in_place = false;  // played where it lies (the demo mounts its own folder)
};

std::vector<Case> cases()
{
    std::vector<Case> all;
    std::vector<fs::path> scripts;
    for (const auto &e : fs::directory_iterator(QUORVEL_SESSIONS_DIR)) {
        if (e.path().extension() == ".qvs") {
            scripts.push_back(e.path());
        }
    }
    std::sort(scripts.begin(), scripts.end());
    for (const fs::path &p : scripts) {
        all.push_back({p.stem().string(), p});
    }
    all.push_back({"demo", fs::path(QUORVEL_TITLE_DIR) / "demo.qvs", nullptr, true});
    for (const Made &m : made()) {
        all.push_back({m.name, {}, &m});
    }
    return all;
}

// ---- Wine, once for the run ----

class Wine : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;
    static std::string why_not;  // empty when Wine can play
    static std::string stale;    // the Windows build is older than a source of it
    static std::string env;      // the environment of a Wine command

private:
    std::unique_ptr<xvfb::Server> x_;
};

std::string Wine::why_not, Wine::stale, Wine::env;

// The Windows build's files against the sources each is made from: a
// source newer than the file that it goes into, or "".
std::string newer_source()
{
    const fs::path bin = fs::path(QUORVEL_EXE).parent_path();
    std::error_code ec;
    std::istringstream outputs(QUORVEL_WINDOWS_SOURCES);
    std::string output;
    while (std::getline(outputs, output, '+')) {
        const size_t colon = output.find(':');
        const fs::path file = bin / output.substr(0, colon);
        const auto built = fs::last_write_time(file, ec);
        if (ec) {
            return file.string() + " (which is missing)";
        }
        std::istringstream sources(output.substr(colon + 1));
        std::string entry;
        while (std::getline(sources, entry, ',')) {
            const fs::path p = fs::path(QUORVEL_SOURCE_DIR) / entry;
            if (!fs::exists(p, ec)) {
                return "its source list (tests/wine/CMakeLists.txt) names " + p.string() +
                       ", which is gone";
            }
            std::vector<fs::path> files{p};
            if (fs::is_directory(p, ec)) {
                for (const auto &e : fs::recursive_directory_iterator(p, ec)) {
                    files.push_back(e.path());
                }
            }
            for (const fs::path &f : files) {
                if (fs::is_regular_file(f, ec) && fs::last_write_time(f, ec) > built) {
                    return file.filename().string() + " is older than " + f.string();
                }
            }
        }
    }
    return "";
}

const fs::path kPrefix = kWork / "prefix";

void Wine::SetUp()
{
    if (!fs::exists(QUORVEL_WINE_LOADER)) {
        why_not = "no Wine loader at " QUORVEL_WINE_LOADER " (Debian's wine64)";
        return;
    }
    if (!fs::exists(QUORVEL_EXE)) {
        why_not = "no Windows build at " QUORVEL_EXE " (cmake --preset windows)";
        return;
    }
    if (std::string newer = newer_source(); !newer.empty()) {
        stale = "the Windows build is stale: " + newer +
                "; build it again (cmake --build --preset windows)";
        return;
    }
    if (!xvfb::have("Xvfb")) {
        why_not = "no Xvfb";
        return;
    }
    // The screen of the layer's front ends.
    x_ = std::make_unique<xvfb::Server>(640, 480);
    if (x_->display().empty()) {
        why_not = x_->error();
        return;
    }
    // No sound (a message box rings), no .NET or HTML engine to offer.
    env = "WINEPREFIX=" + quoted(kPrefix.string()) + " DISPLAY=" + x_->display() +
          " WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=;winealsa.drv,winepulse.drv,"
          "wineoss.drv=d' ";
    const std::string wine = env + QUORVEL_WINE_LOADER;
    fs::remove_all(kPrefix);
    fs::create_directories(kWork);
    if (shell(wine + " wineboot -i >/dev/null 2>&1") != 0) {
        why_not = "wineboot could not make the prefix";
        return;
    }
    // Without a window manager, Wine waits for one whenever a window it
    // manages hides: the windows are left to Wine alone.
    shell(wine + " reg add 'HKCU\\Software\\Wine\\X11 Driver' /v Managed /d N /f >/dev/null 2>&1");
    // The system's bitmap fonts, as Windows has them: "Helv", "MS Sans Serif".
    const fs::path fonts = kPrefix / "drive_c/windows/Fonts";
    fs::create_directories(fonts);
    std::error_code ec;
    for (const auto &e : fs::directory_iterator(QUORVEL_WINE_FONTS, ec)) {
        fs::create_symlink(e.path(), fonts / e.path().filename(), ec);
    }
    // One server for every run, stopped at the end.
    shell(env + QUORVEL_WINESERVER " -p >/dev/null 2>&1");
}

void Wine::TearDown()
{
    if (!env.empty()) {
        shell(env + QUORVEL_WINESERVER " -k >/dev/null 2>&1");
    }
    x_.reset();
}

// ---- the comparison ----

std::vector<json> transcript(const fs::path &p)
{
    std::vector<json> events;
    std::istringstream in(slurp(p));
    std::string line;
    while (std::getline(in, line)) {
        json j = json::parse(line, nullptr, false);
        events.push_back(j.is_discarded() ? json{{"event", "(not JSON)"}, {"line", line}} : j);
    }
    return events;
}

// What two events must share to be taken for the same one.
std::string shape(const json &e)
{
    std::string s = e.value("event", "");
    for (const char *field : {"text", "after", "keyword"}) {
        if (e.contains(field) && e[field].is_string()) {
            s += "|" + e[field].get<std::string>();
        }
    }
    return s;
}

std::string name_of(const json &e)
{
    return e.value("event", "");
}

// The events paired as the longest common run of shapes pairs them.
std::vector<std::pair<int, int>> pairs(const std::vector<json> &a, const std::vector<json> &b)
{
    const size_t n = a.size(), m = b.size();
    std::vector<std::vector<int>> l(n + 1, std::vector<int>(m + 1, 0));
    for (size_t i = n; i-- > 0;) {
        for (size_t j = m; j-- > 0;) {
            l[i][j] = shape(a[i]) == shape(b[j]) ? l[i + 1][j + 1] + 1
                                                 : std::max(l[i + 1][j], l[i][j + 1]);
        }
    }
    std::vector<std::pair<int, int>> out;
    size_t i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && shape(a[i]) == shape(b[j])) {
            out.push_back({int(i++), int(j++)});
        } else if (i < n && (j == m || l[i + 1][j] >= l[i][j + 1])) {
            out.push_back({int(i++), -1});
        } else {
            out.push_back({-1, int(j++)});
        }
    }
    return out;
}

const std::string kNone = "(none)";

std::vector<Row> differences(const std::string &script, const std::vector<json> &layer,
                             const std::vector<json> &wine, int layer_status, int wine_status)
{
    std::vector<Row> rows;
    for (auto [i, j] : pairs(layer, wine)) {
        if (j < 0) {
            rows.push_back({script, std::to_string(i + 1) + " " + name_of(layer[i]), "(event)",
                            layer[i].dump(), kNone, ""});
            continue;
        }
        if (i < 0) {
            rows.push_back({script, "+" + std::to_string(j + 1) + " " + name_of(wine[j]), "(event)",
                            kNone, wine[j].dump(), ""});
            continue;
        }
        const json &a = layer[i], &b = wine[j];
        std::vector<std::string> fields;
        for (const auto &[k, v] : a.items()) {
            fields.push_back(k);
        }
        for (const auto &[k, v] : b.items()) {
            if (!a.contains(k)) {
                fields.push_back(k);
            }
        }
        for (const std::string &f : fields) {
            std::string va = a.contains(f) ? a[f].dump() : kNone;
            std::string vb = b.contains(f) ? b[f].dump() : kNone;
            if (va != vb) {
                rows.push_back({script, std::to_string(i + 1) + " " + name_of(a), f, va, vb, ""});
            }
        }
    }
    if (layer_status != wine_status) {
        rows.push_back({script, "exit", "status", std::to_string(layer_status),
                        std::to_string(wine_status), ""});
    }
    return rows;
}

// Whether `have` holds every event of `want` in order, each with at least
// its fields.
bool holds(const std::vector<json> &have, const std::vector<json> &want, std::string &missing)
{
    size_t at = 0;
    for (const json &w : want) {
        bool found = false;
        while (at < have.size() && !found) {
            const json &h = have[at++];
            found = std::all_of(w.items().begin(), w.items().end(), [&](const auto &kv) {
                return h.contains(kv.key()) && h[kv.key()] == kv.value();
            });
        }
        if (!found) {
            missing = w.dump();
            return false;
        }
    }
    return true;
}

std::vector<Row> g_found;  // every difference of the run, for differences.md

void write_found()
{
    std::ofstream out(kWork / "differences.md", std::ios::binary);
    out << "| Script | Event | Field | Layer | Wine | Reason |\n|---|---|---|---|---|---|\n";
    for (const Row &r : g_found) {
        out << format(r) << "\n";
    }
}

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

class CrossCheck : public ::testing::TestWithParam<Case> {};

TEST_P(CrossCheck, TheLayerAndWineGiveTheSameTranscript)
{
    const Case &c = GetParam();
    if (known().not_played.count(c.name)) {
        GTEST_SKIP() << "not played: " << known().not_played.at(c.name);
    }
    ASSERT_EQ(Wine::stale, "");
    if (!Wine::why_not.empty()) {
        GTEST_SKIP() << Wine::why_not;
    }
    const fs::path work = kWork / c.name;
    fs::remove_all(work);
    fs::create_directories(work);
    fs::path script = work / (c.name + ".qvs");
    if (c.in_place) {
        script = c.script;
    } else {
        fs::create_directory_symlink(QUORVEL_TITLE_DIR, work / "title");
        fs::create_directory_symlink(QUORVEL_SESSIONS_DIR "/fixtures", work / "fixtures");
        fs::create_directory_symlink(QUORVEL_FIXTURES_DIR "/ids", work / "ids");
        if (c.made) {
            std::ofstream(script, std::ios::binary) << "mount E: ids\n" << c.made->script;
        } else {
            fs::copy_file(c.script, script);
        }
    }
    const fs::path layer_file = work / "layer.jsonl", wine_file = work / "wine.jsonl";
    int layer_status =
        shell("SDL_VIDEODRIVER=dummy " + quoted(QUORVEL_BIN) + " run " + quoted(script.string()) +
              " --transcript " + quoted(layer_file.string()) + " 2>" +
              quoted((work / "layer.err").string()));
    int wine_status =
        shell(Wine::env + "timeout 120 " QUORVEL_WINE_LOADER " " + quoted(QUORVEL_EXE) + " run " +
              quoted(wine_path(script)) + " --transcript " + quoted(wine_path(wine_file)) + " 2>" +
              quoted((work / "wine.err").string()));
    const std::vector<json> layer = transcript(layer_file), wine = transcript(wine_file);
    ASSERT_FALSE(wine.empty()) << "no transcript from Wine; its messages are in " << work;

    std::vector<Row> found = differences(c.name, layer, wine, layer_status, wine_status);
    std::set<Row> listed;
    for (const Row &r : known().differences) {
        if (r.script == c.name) {
            listed.insert(r);
        }
    }
    std::string unlisted;
    for (Row &r : found) {
        auto it = listed.find(r);
        if (it != listed.end()) {
            r.reason = it->reason;
            listed.erase(it);
        } else {
            unlisted += format(r) + "\n";
        }
        g_found.push_back(r);
    }
    write_found();
    EXPECT_EQ(unlisted, "") << "differences that " << kDifferences << " does not list";
    std::string gone;
    for (const Row &r : listed) {
        gone += format(r) + "\n";
    }
    EXPECT_EQ(gone, "") << "listed differences that are no longer found";
    if (c.made) {
        std::string missing;
        EXPECT_TRUE(holds(layer, c.made->expect, missing)) << "the layer lacks " << missing;
        EXPECT_TRUE(holds(wine, c.made->expect, missing)) << "Wine's run lacks " << missing;
    }
}

INSTANTIATE_TEST_SUITE_P(Sessions, CrossCheck, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case> &info) {
                             return info.param.name;
                         });

// The table names only scripts that are played, and every script it leaves
// out exists.
TEST(DifferencesTable, NamesOnlyScriptsThatExist)
{
    std::set<std::string> names;
    for (const Case &c : cases()) {
        names.insert(c.name);
    }
    for (const Row &r : known().differences) {
        EXPECT_TRUE(names.count(r.script) && !known().not_played.count(r.script)) << format(r);
    }
    for (const auto &[script, reason] : known().not_played) {
        EXPECT_TRUE(names.count(script)) << script << " is not a script";
    }
}

}  // namespace

constexpr int kSkipped = 77;  // the test's SKIP_RETURN_CODE

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new Wine);
    int status = RUN_ALL_TESTS();
    // Nothing compared is no pass: ctest shows the run as skipped.
    if (status == 0 && !Wine::why_not.empty()) {
        std::cerr << "wine.crosscheck: skipped: " << Wine::why_not << "\n";
        return kSkipped;
    }
    return status;
}
