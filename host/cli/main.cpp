// quorvel: the book stand-in.
//
//   quorvel [--title DIR] [--system N|NAME] [--ui window|terminal] [--scale N] [KEYWORD]
//                                                  the interactive book
//   quorvel run SCRIPT [--transcript FILE] [--screens DIR [--scale N]]
//                                                  a scripted session
//   quorvel lookup [--title DIR] [--system N|NAME|all] [--json | --quiet] KEYWORD
//                                                  the hits, printed
//   quorvel index [--title DIR] [--system N|NAME|all] [PREFIX]
//                                                  the keys, one a line
//   quorvel check [TITLE] [--prefix DIR] [--json]  what the module would miss in a title
//   quorvel build SOURCE DISC [--bitmaps DIR]      a title's disc from its source
//   quorvel web [--title DIR] OUTDIR               the title as a static site for a browser
//
// Each command is a row of kCommands: its options and its run.  What is
// common to them (the title's folder, the body systems, the keyword or
// prefix, the words of a mistake) is checked here once, before a command
// runs.  The program finds its modules and the sample title relative to
// its own executable, in the build tree and after installation alike.
#include "arguments.h"
#include "book.h"
#include "book_keys.h"
#include "build.h"
#include "check.h"
#include "lookup.h"
#include "run.h"
#include "systems.h"
#include "visible.h"
#include "web.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

namespace fs = std::filesystem;

namespace {

// What the command line gives, for every command; each fills what it takes.
struct Given {
    fs::path modules, sample;  // beside the program
    // --title (book, lookup, index) or check's TITLE: a folder that must hold a title
    fs::path title;
    bool title_given = false;
    std::vector<int> systems;  // --system, parsed once
    // The keyword (book, lookup) or prefix (index), checked once
    std::string text;
    bool text_given = false;
    quorvel::Word word;
    // The command's own
    quorvel::BookOptions book;
    bool json = false;
    bool quiet = false;
    std::string script, transcript, screens;
    int scale = 1;
    std::string check_prefix = "E:\\INDEX\\";
    std::string source, disc, bitmaps;
    bool single_file = false;  // web --single-file
};

// ---- options that several commands take ----

// A validator with our own words and no description of its own in --help.
CLI::Validator validator(std::function<std::string(std::string &)> check)
{
    return CLI::Validator(std::move(check), "");
}

// `--title DIR`, or check's TITLE: the title's folder, checked after the parse.
void add_title(CLI::App &app, Given &g, const char *name = "--title",
               const char *help = "the title's root folder (holds INDEX and DP)")
{
    app.add_option_function<std::string>(
           name,
           [&g](const std::string &dir) {
               g.title = dir;
               g.title_given = true;
           },
           help)
        ->type_name(name[0] == '-' ? "DIR" : "TITLE");
}

// `--system`: one body system (a number or a name), or with `all` also
// every one.
void add_systems(CLI::App &app, Given &g, bool all, const char *help)
{
    app.add_option("--system")
        ->description(help)
        ->type_name(all ? "N|NAME|all" : "N|NAME")
        ->check(validator([&g, all](std::string &v) -> std::string {
            auto systems = quorvel::parse_systems(v, all);
            if (!systems)
                return quorvel::systems_usage(all) + ", not '" + v + "'";
            g.systems = *systems;
            return "";
        }));
}

void add_scale(CLI::App &app, int &scale, const char *help)
{
    app.add_option("--scale")->description(help)->type_name("N")->check(
        validator([&scale](std::string &v) -> std::string {
            int n = 0;
            const bool digits =
                !v.empty() && v.size() <= 2 &&
                std::all_of(v.begin(), v.end(), [](char c) { return std::isdigit(uint8_t(c)); });
            if (digits)
                n = std::stoi(v);
            if (n < 1 || n > 16)
                return "the scale is a number from 1 to 16, not '" + v + "'";
            scale = n;
            return "";
        }));
}

// The keyword or prefix: checked after the parse, the same in every command.
CLI::Option *add_word(CLI::App &app, Given &g, const char *name, const char *help)
{
    std::string type = name;
    for (char &c : type)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return app
        .add_option_function<std::string>(
            name,
            [&g](const std::string &text) {
                g.text = text;
                g.text_given = true;
            },
            help)
        ->type_name(type);
}

CLI::Option *add_folder(CLI::App &app, const char *name, std::string &value, const char *help)
{
    return app.add_option(name, value, help)->check(validator([](std::string &v) -> std::string {
        std::error_code ec;
        if (fs::is_directory(v, ec))
            return "";
        return fs::exists(v, ec) ? "'" + v + "' is not a folder" : "there is no folder '" + v + "'";
    }));
}

// ---- the commands ----

void declare_book(CLI::App &app, Given &g)
{
    add_title(app, g);
    add_systems(app, g, false,
                "body system: 1 digestive, 2 musculoskeletal, 3 nervous, 4 respiratory, "
                "5 urinary; a name or its beginning will do (default: 3, nervous)");
    // The layer names the front ends and refuses any other, QUORVEL_UI's too.
    app.add_option("--ui", g.book.ui,
                   "where the book shows: window or terminal (default: QUORVEL_UI, else the window "
                   "where a display is named)")
        ->type_name("NAME");
    add_scale(app, g.book.scale,
              "the window's pixels per screen pixel (default: the largest that fits)");
    add_word(app, g, "keyword",
             "look this keyword up at once, print the page id of the article chosen");
    g.book.scale = 0;
}

int run_book(Given &g)
{
    g.book.title = g.title;
    g.book.module_dir = g.modules;
    g.book.system = g.systems.empty() ? quorvel::kDefaultSystem : g.systems.front();
    if (g.text_given)
        g.book.keyword = g.word.ansi;
    return quorvel::run_book(g.book);
}

void declare_run(CLI::App &app, Given &g)
{
    app.add_option("script", g.script, "the session script")->required()->type_name("SCRIPT");
    app.add_option("--transcript", g.transcript, "where the transcript goes ('-': standard output)")
        ->type_name("FILE");
    app.add_option("--screens", g.screens,
                   "also show the session on the window offscreen and write its screens here "
                   "as PNG files")
        ->type_name("DIR");
    add_scale(app, g.scale, "the screens' pixels per screen pixel (default 1)");
}

int run_run(Given &g)
{
    if (g.transcript.empty() || g.transcript == "-")
        return quorvel::run_script(g.script, std::cout, g.modules, g.screens, g.scale);
    std::ofstream out(g.transcript, std::ios::binary | std::ios::trunc);
    if (!out) {
        std::cerr << "quorvel: cannot write the transcript " << g.transcript << ": "
                  << std::strerror(errno) << "\n";
        return 1;
    }
    return quorvel::run_script(g.script, out, g.modules, g.screens, g.scale);
}

void declare_lookup(CLI::App &app, Given &g)
{
    add_systems(app, g, true, "the body systems to look in (default: all)");
    add_title(app, g);
    app.add_flag("--json", g.json, "one JSON document instead of a table");
    app.add_flag("-q,--quiet", g.quiet,
                 "print no hits and no hints after a miss: the exit status alone tells");
    add_word(app, g, "keyword", "the keyword (UTF-8; in quotes when of several words)")->required();
}

int run_lookup(Given &g)
{
    if (g.json && g.quiet) {
        std::cerr << "quorvel: --json and --quiet do not go together\n";
        return 2;
    }
    quorvel::LookupOptions o;
    o.title = g.title;
    o.systems = g.systems;
    o.keyword = g.word;
    o.json = g.json;
    o.quiet = g.quiet;
    o.module_dir = g.modules;
    return quorvel::run_lookup(o);
}

void declare_index(CLI::App &app, Given &g)
{
    add_systems(app, g, true, "the body systems whose keys (default: all)");
    add_title(app, g);
    add_word(app, g, "prefix",
             "only the keys that begin with this (case, accents, blanks and quotes aside)");
}

int run_index(Given &g)
{
    return quorvel::run_index(g.title, g.systems, g.word);
}

void declare_check(CLI::App &app, Given &g)
{
    add_title(app, g, "title", "the title's root folder (the sample title unless given)");
    app.add_option("--prefix", g.check_prefix,
                   "the index folder that the title will be installed in, as the book passes it")
        ->type_name("DIR")
        ->check(validator([](std::string &value) -> std::string {
            if (!value.empty() && value.back() == '\\')
                return "";
            return "the prefix ends with a backslash, as the module puts the file name right "
                   "after it: '" +
                   value + "'";
        }));
    app.add_flag("--json", g.json, "the findings as one JSON document");
}

int run_check(Given &g)
{
    quorvel::CheckReport report = quorvel::check_title(g.title, g.check_prefix);
    if (g.json)
        quorvel::print_report_json(report, std::cout);
    else
        quorvel::print_report(report, std::cout);
    return report.status();
}

void declare_build(CLI::App &app, Given &g)
{
    add_folder(app, "source", g.source,
               "the folder of articles.txt, illustrations.txt and glossary.txt")
        ->required()
        ->type_name("SOURCE");
    app.add_option("disc", g.disc, "the title's root folder, written")
        ->required()
        ->type_name("DISC");
    add_folder(app, "--bitmaps", g.bitmaps,
               "where the bitmap files that illustration lines name are (the source folder "
               "unless given)")
        ->type_name("DIR");
}

int run_build(Given &g)
{
    return quorvel::build_title(g.source, g.disc, g.bitmaps.empty() ? g.source : g.bitmaps,
                                std::cerr, std::cout);
}

void declare_web(CLI::App &app, Given &g)
{
    add_title(app, g);
    app.add_flag("--single-file", g.single_file,
                 "write one HTML file OUTDIR that opens from the disc (titles up to 64 MB)");
    app.add_option("outdir", g.disc, "the site's folder, written")->required()->type_name("OUTDIR");
}

int run_web(Given &g)
{
    // The browser build's files lie beside the sample title's folder.
    const fs::path page = g.sample.parent_path() / "web";
    if (g.single_file)
        return quorvel::write_single(g.title, g.disc, page, std::cerr, std::cout);
    return quorvel::write_site(g.title, g.disc, page, std::cerr, std::cout);
}

struct Command {
    const char *name;  // the book has none
    const char *summary;
    const char *footer;  // what it exits with
    void (*declare)(CLI::App &app, Given &g);
    int (*run)(Given &g);
    bool takes_title;  // --title or TITLE: a folder that must hold a title
    // The keyword or prefix it takes ("keyword", "prefix"), or nullptr;
    // whether it may be left out (given, it is checked all the same), and
    // whether it may be empty or blank.
    const char *word;
    bool word_optional, word_may_be_empty;
};

const Command kCommands[] = {
    {nullptr, nullptr,
     "Exit status:\n"
     "  0  the book was closed, or with KEYWORD an article was chosen (its page id is\n"
     "     printed)\n"
     "  1  with KEYWORD: nothing was found, or the dialog was closed without a choice\n"
     "  2  a wrong command line, no title, or neither window nor terminal can be used\n",
     declare_book, run_book, true, "keyword", true, false},
    {"run", "Play a session script and write its transcript",
     "Exit status: 0 when the script ran to its end; 1 when the script cannot be read,\n"
     "the transcript cannot be written or the module cannot be loaded; 2 when the\n"
     "script is wrong (its line and the reason go to standard error).",
     declare_run, run_run, false, nullptr, false, false},
    {"lookup",
     "Print the hits of a keyword: exit 0 with hits, 1 without, 2 for bad input, 3 when "
     "incomplete",
     "Exit status: 0 when some body system has hits, 1 when none has, 2 for a wrong\n"
     "command line, a keyword the title cannot hold or no title, 3 when the module\n"
     "showed a message (its text goes to standard error): the answer is incomplete.",
     declare_lookup, run_lookup, true, "keyword", false, false},
    {"index", "Print the title's keywords, one a line (for completion)",
     "Exit status: 0, also when no key begins with PREFIX; 2 for a wrong command line,\n"
     "a prefix the title cannot hold, no title, or an index file that is there but\n"
     "cannot be read (named on standard error).",
     declare_index, run_index, true, "prefix", true, true},
    {"check", "Read a title as the module would and report what it misses",
     "Exit status: 2 with errors, 1 with warnings only, 0 otherwise; 2 also for a wrong\n"
     "command line or no title.",
     declare_check, run_check, true, nullptr, false, false},
    {"build", "Write a title's INDEX, dp and BOOK folders from its plain-text source",
     "DISC gets INDEX, dp, BOOK and .quorvel-build.json, the record of what was written,\n"
     "and only when DISC is missing, empty or holds an earlier build, whose files are\n"
     "replaced all at once; nothing else in DISC is ever touched.\n"
     "Exit status: 0 when the title was written, 1 when it was not (the source's\n"
     "faults, or what stopped it, on standard error; DISC is as it was), 2 for a wrong\n"
     "command line, 3 when DISC holds what quorvel build did not write (named on\n"
     "standard error; nothing touched).",
     declare_build, run_build, false, nullptr, false, false},
    {"web", "Write the title as a static site that a web browser opens",
     "OUTDIR gets index.html, the page's script and WebAssembly, the title's files\n"
     "under title/ and their listing files.json, and .quorvel-web.json, the record of\n"
     "what was written, only when OUTDIR is missing, empty or holds an earlier site;\n"
     "nothing else in OUTDIR is ever touched.  Any static web server serves it, e.g.\n"
     "python3 -m http.server -d OUTDIR.  With --single-file, OUTDIR is instead one HTML\n"
     "file holding everything, which opens from the disc; it must not exist yet.\n"
     "Exit status: 0 when the site was written, 1 when it was not (OUTDIR is as it\n"
     "was), 2 for a wrong command line or no title, 3 when OUTDIR holds what quorvel\n"
     "web did not write (named on standard error; nothing touched).",
     declare_web, run_web, true, nullptr, false, false},
};

// ---- the words of a mistake ----

// The message for the extra arguments of `app` (whose keyword or prefix was
// `first`), or "" when there are none.  Words tell the user to quote the
// keyword; anything else is refused by name.
std::string extras_message(const CLI::App &app, const std::string &first, const char *what)
{
    // With extras allowed, CLI11 keeps the "--" that ends the options.
    std::vector<std::string> extra = app.remaining();
    std::erase(extra, "--");
    if (extra.empty())
        return "";
    const bool words = std::none_of(extra.begin(), extra.end(),
                                    [](const std::string &arg) { return arg[0] == '-'; });
    if (!words || first.empty() || !what) {
        std::string list;
        for (const std::string &arg : extra)
            list += (list.empty() ? "" : " ") + arg;
        return "these arguments were not expected: " + list;
    }
    std::string quoted = first;
    for (const std::string &w : extra)
        quoted += " " + w;
    return std::string("a ") + what + " of several words is one argument: put it in quotes, " +
           "as in \"" + quoted + "\"";
}

// A parse error of CLI11 in the program's own words.
std::string parse_message(const CLI::App *app, const CLI::Error &e)
{
    const std::string name = e.get_name();
    std::string what = e.what();
    if (name == "RequiredError") {
        for (const CLI::Option *o : app->get_options())
            if (o->get_required() && o->count() == 0)
                return "the " + o->get_type_name() + " is missing";
    }
    if (name == "ArgumentMismatch") {
        for (const CLI::Option *o : app->get_options()) {
            const std::string option = o->get_name();
            if (!option.empty() && what.rfind(option + ":", 0) == 0)
                return what.find("received") != std::string::npos &&
                               what.find("received 0") == std::string::npos
                           ? option + " is given more than once"
                           : option + " needs its " + o->get_type_name();
        }
    }
    if (name == "ValidationError") {
        // CLI11 puts the option's name and a colon before our own words.
        const size_t colon = what.find(": ");
        return colon == std::string::npos ? what : what.substr(colon + 2);
    }
    return what;
}

// Where a title's folder falls short; "" when it holds a title.  The INDEX
// folder is found without regard to case, as the runtime finds names.
std::string no_title(const fs::path &dir)
{
    std::error_code ec;
    if (!fs::exists(dir, ec))
        return "there is no folder '" + dir.string() + "'";
    if (!fs::is_directory(dir, ec))
        return "'" + dir.string() + "' is not a folder";
    for (const fs::directory_entry &e : fs::directory_iterator(dir, ec)) {
        std::string n = e.path().filename().string();
        for (char &c : n)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (n == "index" && e.is_directory(ec))
            return "";
    }
    return "no title at " + dir.string() + " (it has no INDEX folder)";
}

fs::path prefix()
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path() : exe.parent_path().parent_path();
}

}  // namespace

int main(int argc, char **argv)
{
    Given g;
    const fs::path root = prefix();
    g.modules = root / QUORVEL_MODULE_SUBDIR;
    g.sample = root / QUORVEL_TITLE_SUBDIR;

    CLI::App app{
        "Quorvel: the anatomy title's keyword lookup, with a stand-in for its book.\n"
        "Without a command it opens the book on a title (the sample title unless\n"
        "--title names another).",
        "quorvel"};
    // Wide enough that the longest option stands apart from its text, as
    // help2man needs it for the manual page.
    app.get_formatter()->column_width(34);
    // Our own word for what must be given, in --help as in the manual page.
    app.get_formatter()->label("REQUIRED", "(needed)");
    // In the program's own words, which every command's help takes.
    app.set_help_flag("-h,--help", "print this help and end");
    app.set_version_flag("--version", std::string("quorvel ") + QUORVEL_VERSION,
                         "print the program's version and end");
    app.failure_message([](const CLI::App *a, const CLI::Error &e) {
        // The command being parsed, where there is one.
        std::string command;
        for (const CLI::App *sub : a->get_subcommands()) {
            a = sub;
            command = " " + sub->get_name();
        }
        return "quorvel: " + parse_message(a, e) + "\nquorvel: 'quorvel" + command +
               " --help' tells the options\n";
    });

    // Each command's App; the book's is the program's own.
    std::vector<CLI::App *> apps;
    for (const Command &c : kCommands) {
        CLI::App *sub = c.name ? app.add_subcommand(c.name, c.summary) : &app;
        apps.push_back(sub);
    }
    // Every command's words of a mistake are the program's own: extras are
    // told apart after the parse.  Set after the subcommands, which would
    // inherit them.
    for (size_t i = 0; i < apps.size(); ++i) {
        kCommands[i].declare(*apps[i], g);
        apps[i]->allow_extras();
        std::string footer = kCommands[i].footer;
        if (!kCommands[i].name) {
            // The book's keys and what its index's counts mean, as its F1
            // box prints them too.
            footer += "\nKeys:\n" + quorvel::book_keys_text(2, 22, 80) + "\n" +
                      quorvel::kIndexCountsLegend +
                      "\n\nRun 'quorvel COMMAND --help' for a command's own options.";
        }
        apps[i]->footer(footer);
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &e) {
        // --help and --version end here with 0; a wrong command line with 2.
        int status = app.exit(e);
        return status == 0 ? 0 : 2;
    }
    const Command *chosen = &kCommands[0];
    for (size_t i = 1; i < apps.size(); ++i)
        if (*apps[i])
            chosen = &kCommands[i];
    const CLI::App &used = *apps[size_t(chosen - kCommands)];

    // What the title cannot hold is refused before anything is opened,
    // the same way in every command.
    std::string why = extras_message(used, g.text, chosen->word);
    if (why.empty() && chosen->word && !(chosen->word_optional && !g.text_given))
        why = quorvel::check_word(g.text, chosen->word, chosen->word_may_be_empty, g.word);
    if (why.empty() && chosen->takes_title) {
        if (!g.title_given)
            g.title = g.sample;
        else
            why = no_title(g.title);
    }
    if (!why.empty()) {
        std::cerr << "quorvel: " << quorvel::visible(why) << "\n";
        return 2;
    }
    if (g.systems.empty() && chosen->run != run_book)
        g.systems = *quorvel::parse_systems("all", true);
    return chosen->run(g);
}
