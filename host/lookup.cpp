#include "lookup.h"

#include "run.h"
#include "script.h"
#include "systems.h"

#include "index_format.h"

#include <windows.h>
#include <win16/cp1252.h>
#include <win16/dos.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <iostream>
#include <optional>
#include <sstream>

namespace quorvel {

namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

struct Article {
    std::string title;
    int page = 0;
};

struct Illustration {
    std::string title;
    std::string dos_path;  // as the module handed it to the viewer
    fs::path path;         // the file on this machine, where the drive table finds it
    bool exists = false;
};

struct Hits {
    int system = 0;
    std::vector<Article> articles;
    std::vector<Illustration> illustrations;
    std::optional<std::string> glossary;
    bool any() const { return !articles.empty() || !illustrations.empty() || glossary; }
};

// Plays `script` and gives its transcript's events, or nothing when the
// session did not run to its end.
std::optional<std::vector<json>> play(const std::string &script, const fs::path &module_dir)
{
    std::ostringstream transcript;
    if (run_session(script, "lookup", transcript, module_dir) != 0)
        return std::nullopt;
    std::vector<json> events;
    std::istringstream lines(transcript.str());
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            events.push_back(json::parse(line));
    return events;
}

// The first dialog event of a transcript, or null when no dialog opened.
const json *first_dialog(const std::vector<json> &events, const char *after)
{
    for (const json &e : events)
        if (e["event"] == "dialog" && e["after"] == after)
            return &e;
    return nullptr;
}

std::vector<std::string> list_of(const json &dialog)
{
    std::vector<std::string> out;
    for (const json &entry : dialog["list"])
        out.push_back(entry.get<std::string>());
    return out;
}

// Looks the keyword up in one body system in three sessions against the
// module: a call that shows what the dialog holds; a call that lists the
// illustrations and opens the glossary; then a call that chooses every
// illustration and one call for each article, which the module's cache
// answers without reading a file.
std::optional<Hits> look_up(const LookupOptions &o, int system)
{
    const std::string mount = "mount E: " + script_arg(fs::absolute(o.title).string()) + "\n";
    const std::string call = "call " + std::to_string(system) + " " + script_arg(o.keyword) + " " +
                             script_arg("E:\\INDEX\\") + "\n";
    Hits hits;
    hits.system = system;

    auto shown = play(mount + call, o.module_dir);
    if (!shown)
        return std::nullopt;
    const json *opened = first_dialog(*shown, "open");
    if (!opened)
        return hits;  // a beep: nothing at all
    const bool articles = (*opened)["articles"]["checked"].get<bool>();
    const bool pictures = (*opened)["illustrations"]["enabled"].get<bool>();
    const bool glossary = (*opened)["glossary"]["enabled"].get<bool>();
    std::vector<std::string> article_titles, picture_titles;
    (articles ? article_titles : picture_titles) = list_of(*opened);

    // A disabled button takes no click, so asking for what is not there is harmless.
    const char *show_pictures = articles && pictures ? "illustrations\n" : "";
    if ((articles && pictures) || glossary) {
        auto more =
            play(mount + call + show_pictures + (glossary ? "glossary\n" : ""), o.module_dir);
        if (!more)
            return std::nullopt;
        if (const json *listed = first_dialog(*more, "illustrations"))
            picture_titles = list_of(*listed);
        for (const json &e : *more)
            if (e["event"] == "popup" && e["text"].is_string())
                hits.glossary = e["text"].get<std::string>();
    }

    std::string choices = mount;
    if (!picture_titles.empty()) {
        choices += call + show_pictures;
        for (size_t i = 0; i < picture_titles.size(); ++i)
            choices += "select " + std::to_string(i) + "\nok\n";
    }
    for (size_t i = 0; i < article_titles.size(); ++i)
        choices += call + "select " + std::to_string(i) + "\nok\n";
    auto chosen = play(choices, o.module_dir);
    if (!chosen)
        return std::nullopt;
    // Each call of the last session returns once; after the call that
    // chose the illustrations, the n-th return is the n-th article's page.
    size_t picture = 0, calls = 0;
    const size_t first_article = picture_titles.empty() ? 0 : 1;
    for (const json &e : *chosen) {
        if (e["event"] == "viewer" && picture < picture_titles.size()) {
            Illustration ill;
            ill.title = picture_titles[picture++];
            ill.dos_path = e["path"].get<std::string>();
            hits.illustrations.push_back(ill);
        } else if (e["event"] == "return") {
            size_t n = calls++;
            if (n >= first_article && n - first_article < article_titles.size())
                hits.articles.push_back(
                    Article{article_titles[n - first_article], e["value"].get<int>()});
        }
    }
    return hits;
}

// Where an illustration's bitmap lies on this machine: the file the drive
// table (the title mounted as E:) finds, or, when there is none, where the
// title would hold it.
void place(Illustration &ill, const fs::path &title)
{
    auto ansi = win16::cp1252::from_utf8(ill.dos_path);
    auto found = ansi ? win16::dos::resolve(*ansi) : std::nullopt;
    ill.exists = found.has_value();
    if (found) {
        ill.path = *found;
        return;
    }
    std::string rest = ill.dos_path.size() > 3 ? ill.dos_path.substr(3) : "";
    for (char &c : rest)
        if (c == '\\')
            c = '/';
    ill.path = fs::absolute(title) / rest;
}

std::string count(size_t n, const char *one, const char *many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

void print_table(const std::vector<Hits> &all)
{
    for (const Hits &h : all) {
        std::cout << system_title(h.system) << ": ";
        if (!h.any()) {
            std::cout << "nothing\n";
            continue;
        }
        std::cout << count(h.articles.size(), "article", "articles") << ", "
                  << count(h.illustrations.size(), "illustration", "illustrations")
                  << (h.glossary ? ", a glossary definition" : "") << "\n";
        for (const Article &a : h.articles)
            std::cout << "  page " << a.page << "\t" << a.title << "\n";
        for (const Illustration &i : h.illustrations)
            std::cout << "  picture\t" << i.title << "\t" << i.path.string()
                      << (i.exists ? "" : " (missing)") << "\n";
        if (h.glossary) {
            std::string text = *h.glossary;
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
                text.pop_back();
            for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos;)
                text.replace(at, 2, "\n           ");
            std::cout << "  glossary\t" << text << "\n";
        }
    }
}

void print_json(const LookupOptions &o, const std::vector<Hits> &all)
{
    json systems = json::array();
    for (const Hits &h : all) {
        json articles = json::array(), pictures = json::array();
        for (const Article &a : h.articles)
            articles.push_back({{"title", a.title}, {"page", a.page}});
        for (const Illustration &i : h.illustrations)
            pictures.push_back({{"title", i.title},
                                {"dos_path", i.dos_path},
                                {"path", i.path.string()},
                                {"exists", i.exists}});
        systems.push_back({{"system", h.system},
                           {"name", kSystemNames[h.system - 1]},
                           {"articles", articles},
                           {"illustrations", pictures},
                           {"glossary", h.glossary ? json(*h.glossary) : json(nullptr)}});
    }
    json doc = {{"keyword", o.keyword}, {"systems", systems}};
    std::cout << doc.dump(2, ' ', false, json::error_handler_t::replace) << "\n";
}

int fail(const std::string &message)
{
    std::cerr << "quorvel: " << message << "\n";
    return 2;
}

}  // namespace

std::string unholdable(std::string_view utf8, const char *what)
{
    size_t bad = 0;
    if (win16::cp1252::from_utf8(utf8, &bad))
        return "";
    size_t end = bad + 1;
    while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
        ++end;
    const std::string character(utf8.substr(bad, end - bad));
    // The code point too: a character that looks like one the title has
    // (a typographic apostrophe, a non-breaking space) is told apart.
    char code[16] = "";
    char32_t cp = 0;
    const auto lead = static_cast<unsigned char>(character[0]);
    const size_t n = character.size();
    if ((n == 2 && (lead & 0xE0) == 0xC0) || (n == 3 && (lead & 0xF0) == 0xE0) ||
        (n == 4 && (lead & 0xF8) == 0xF0)) {
        cp = lead & (0x7F >> n);
        for (size_t i = 1; i < n; ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(character[i]) & 0x3F);
        std::snprintf(code, sizeof(code), " (U+%04X)", unsigned(cp));
    }
    if (!cp)
        return std::string("the ") + what + " is not UTF-8 text";
    return std::string("the ") + what + " holds \"" + character + "\"" + code +
           ", which the title cannot hold (it holds only the Windows ANSI characters)";
}

int run_lookup(const LookupOptions &options)
{
    if (std::string why = unholdable(options.keyword, "keyword"); !why.empty())
        return fail(why);
    auto ansi = win16::cp1252::from_utf8(options.keyword);
    if (ansi->empty())
        return fail("the keyword is empty");
    if (ansi->size() >= KWORDSIZE)
        return fail("the keyword is longer than " + std::to_string(KWORDSIZE - 1) + " characters");
    std::error_code ec;
    if (!fs::is_regular_file(options.title / "INDEX" / "mapfile", ec) &&
        !fs::is_regular_file(options.title / "INDEX" / "MAPFILE", ec))
        return fail("no title at " + options.title.string() + " (it has no INDEX\\mapfile)");

    std::vector<Hits> all;
    bool found = false;
    for (int system : options.systems) {
        auto hits = look_up(options, system);
        if (!hits)
            return fail("the module could not look \"" + options.keyword + "\" up in " +
                        system_title(system));
        found = found || hits->any();
        all.push_back(std::move(*hits));
    }
    // Each session gives the drive table back when it ends.
    win16::dos::mount('E', fs::absolute(options.title));
    for (Hits &h : all)
        for (Illustration &ill : h.illustrations)
            place(ill, options.title);
    win16::dos::unmount('E');
    if (options.json)
        print_json(options, all);
    else
        print_table(all);
    return found ? 0 : 1;
}

}  // namespace quorvel
