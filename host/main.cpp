// quorvel: the book stand-in.
//
//   quorvel [--title DIR] [--system N] [--ui window|terminal] [--scale N] [KEYWORD]
//                                                  the interactive book
//   quorvel run SCRIPT [--transcript FILE] [--screens DIR [--scale N]]
//                                                  a scripted session
//   quorvel lookup [--title DIR] [--system N|NAME|all] [--json] KEYWORD
//                                                  the hits, printed
//   quorvel index [--title DIR] [--system N|NAME|all] [PREFIX]
//                                                  the keys, one a line
//   quorvel check [TITLE] [--prefix DIR] [--json]  what the module would miss in a title
//   quorvel build SOURCE DISC [--bitmaps DIR]      a title's index files from its source
//
// The program finds its modules and the sample title relative to its own
// executable, in the build tree and after installation alike.
#include "book.h"
#include "build.h"
#include "check.h"
#include "keywords.h"
#include "lookup.h"
#include "run.h"
#include "systems.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

namespace fs = std::filesystem;

namespace {

// Gives the folder one level above the one that holds the executable: for /opt/q/bin/quorvel the
// first parent_path gives /opt/q/bin and the second /opt/q. main hangs both the module folder and
// the sample title on it, so the two must keep their places relative to the executable's folder.
fs::path prefix()
{
    std::error_code ec;
    // The link names the running executable itself, so neither PATH nor the current folder
    // matters. Taking the error code instead of an exception lets a system without /proc fall back
    // to the current folder.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path() : exe.parent_path().parent_path();
}

// Picks the stream that run_script writes its transcript to, standard output or a file, and passes
// the script's status through. The file stream lives in this function, so it stays open for the
// whole session and is closed on return.
int run_command(const fs::path &script, const std::string &transcript, const fs::path &modules,
                const fs::path &screens, int scale)
{
    if (transcript.empty() || transcript == "-") {
        return quorvel::run_script(script, std::cout, modules, screens, scale);
    }
    // Opening truncates, so an earlier transcript of that name is emptied before the script is
    // even read, and stays empty if the script then cannot be.
    std::ofstream out(transcript, std::ios::binary | std::ios::trunc);
    if (!out) {
        // The reason comes from errno, so nothing that could change it may run between the failed
        // open and this message.
        std::cerr << "quorvel: cannot write the transcript " << transcript << ": "
                  << std::strerror(errno) << "\n";
        return 1;
    }
    return quorvel::run_script(script, out, modules, screens, scale);
}

// `--system`: one body system (a number or a name), or with `all` also
// every one.
CLI::Option *add_system_option(CLI::App *app, std::string &value, bool all, const char *help)
{
    // The option only stores the text; the validator parses it just to accept or refuse it, and
    // main parses it again after the command line is read. That is why main can dereference the
    // later result without a test. CLI11 keeps a reference to `value`, which must therefore
    // outlive the parse.
    return app->add_option("--system", value, help)
        ->type_name(all ? "N|NAME|all" : "N|NAME")
        ->check(CLI::Validator(
            [all](std::string &v) -> std::string {
                // In a CLI11 validator an empty string means accepted; other text becomes the
                // error message, here the usage followed by the value that was refused.
                return quorvel::parse_systems(v, all)
                           ? ""
                           : quorvel::systems_usage(all) + ", not '" + v + "'";
            },
            ""));
}

// The option is returned so that main can ask later whether it was given. No folder check is
// attached here: main does it once for every --title, after keywords and prefixes have been
// examined.
CLI::Option *add_title_option(CLI::App *app, fs::path &value)
{
    return app->add_option("--title", value, "the title's root folder (holds INDEX and DP)")
        ->type_name("DIR");
}

// What the book's --help ends with: what it exits with and its keys.
constexpr const char *kBookFooter =
    "Exit status:\n"
    "  0  the book was closed, or with KEYWORD an article was chosen (its page id is\n"
    "     printed)\n"
    "  1  with KEYWORD: nothing was found, or the dialog was closed without a choice\n"
    "  2  a wrong command line, no title, or neither window nor terminal can be used\n"
    "\n"
    "Keys:\n"
    "  Enter                 look the keyword up; in the hit list, choose (OK)\n"
    "  Tab, Shift+Tab        the next, the previous control\n"
    "  arrows, Home, End     move in a list, Page Up and Page Down by a page; a\n"
    "                        letter jumps to the next entry that begins with it\n"
    "  Space                 press the focused button\n"
    "  Escape                cancel the dialog, close the glossary or a picture;\n"
    "                        in the book, clear the keyword (it never quits)\n"
    "  Alt+Left, Alt+Right   Back and Forward through the pages read\n"
    "  F1                    show the keys\n"
    "  F3                    after a miss, look where the title has the keyword\n"
    "  Ctrl+Q, Alt+F4        quit (Ctrl+C quits when pressed twice)\n"
    "\n"
    "Run 'quorvel COMMAND --help' for a command's own options.";

// The message for the extra arguments of `app` (whose keyword or prefix was
// `first`), or "" when there are none.  Words tell the user to quote the
// keyword; anything else is refused as CLI11 would.
std::string extras_message(const CLI::App *app, const std::string &first, const char *what)
{
    // With extras allowed, CLI11 keeps the "--" that ends the options.
    std::vector<std::string> extra = app->remaining();
    std::erase(extra, "--");
    if (extra.empty())
        return "";
    // An empty argument counts as a word, since arg[0] of an empty string is the terminating null
    // and not a dash. One argument with a leading dash is enough to make the whole list count as a
    // mistake.
    const bool words = std::none_of(extra.begin(), extra.end(),
                                    [](const std::string &arg) { return arg[0] == '-'; });
    // Without a first word there is nothing to build the quoted example from, so the arguments are
    // merely listed. `lookup heart --jsn` also ends here, with "these arguments were not expected:
    // --jsn".
    if (!words || first.empty()) {
        std::string list;
        for (const std::string &arg : extra)
            list += (list.empty() ? "" : " ") + arg;
        return "these arguments were not expected: " + list;
    }
    // For `lookup spinal cord`, `first` is "spinal" and the extras hold "cord", so the example
    // shown is "spinal cord" in quotes.
    std::string quoted = first;
    for (const std::string &w : extra)
        quoted += " " + w;
    return std::string("a ") + what + " of several words is one argument: put it in quotes, " +
           "as in \"" + quoted + "\"";
}

}  // namespace

// Works in a fixed order: declare the options, parse, refuse unusable text, settle and check the
// title folder, then run the first command found or, without one, the book. The options write into
// locals of this function, so those must be declared before parsing and are complete only after
// it. Usage errors return 2; otherwise the command's own status is returned.
int main(int argc, char **argv)
{
    const fs::path root = prefix();
    const fs::path modules = root / QUORVEL_MODULE_SUBDIR;
    const fs::path sample = root / QUORVEL_TITLE_SUBDIR;

    CLI::App app{
        "Quorvel: the anatomy title's keyword lookup, with a stand-in for its book.\n"
        "Without a command it opens the book on a title (the sample title unless\n"
        "--title names another).",
        "quorvel"};
    // Wide enough that the longest option stands apart from its text, as
    // help2man needs it for the manual page.
    app.get_formatter()->column_width(34);
    app.set_version_flag("--version", std::string("quorvel ") + QUORVEL_VERSION);

    // Every message of the program begins with its name, the command line's too.
    app.failure_message([](const CLI::App *a, const CLI::Error &e) {
        return "quorvel: " + CLI::FailureMessage::simple(a, e);
    });

    quorvel::BookOptions book;
    // The defaults go in before the options are bound to these fields: CLI11 writes a field only
    // when its option is given, so the sample title stays unless --title replaces it.
    book.title = sample;
    book.module_dir = modules;
    std::string keyword;
    CLI::Option *title = add_title_option(&app, book.title);
    std::string system;
    add_system_option(&app, system, false,
                      "body system: 1 digestive, 2 musculoskeletal, 3 nervous, 4 respiratory, "
                      "5 urinary; a name or its beginning will do (default: 3, nervous)");
    app.add_option("--ui", book.ui,
                   "where the book shows: window or terminal (default: QUORVEL_UI, else the window "
                   "where a display is named)")
        ->type_name("NAME")
        ->check(CLI::IsMember({"window", "terminal"}));
    app.add_option("--scale", book.scale,
                   "the window's pixels per screen pixel (default: the largest that fits)")
        ->type_name("N")
        ->check(CLI::Range(1, 16));
    app.add_option("keyword", keyword,
                   "look this keyword up at once, print the page id of the article chosen")
        ->type_name("KEYWORD");

    CLI::App *run = app.add_subcommand("run", "Play a session script and write its transcript");
    std::string script, transcript;
    run->add_option("script", script, "the session script")->required();
    run->add_option("--transcript", transcript, "where the transcript goes ('-': standard output)");
    std::string screens;
    run->add_option("--screens", screens,
                    "also show the session on the window offscreen and write its screens here "
                    "as PNG files")
        ->type_name("DIR");
    // Kept apart from book.scale, so the scale of `run` and that of the interactive window have
    // separate defaults.
    int screen_scale = 1;
    run->add_option("--scale", screen_scale, "the screens' pixels per screen pixel (default 1)")
        ->type_name("N")
        ->check(CLI::Range(1, 16));

    CLI::App *lookup = app.add_subcommand(
        "lookup", "Print the hits of a keyword: exit 0 with hits, 1 without, 2 for bad input");
    // Leftover arguments are kept instead of making the parse fail, so that extras_message can
    // tell an unquoted keyword of several words from a mistyped option.
    lookup->allow_extras();
    lookup->footer(
        "Exit status: 0 when some body system has hits, 1 when none has, 2 for a wrong\n"
        "command line, a keyword the title cannot hold or no title.");
    quorvel::LookupOptions found;
    found.module_dir = modules;
    // A default does not pass through the option's validator, so this text must itself be one that
    // parse_systems accepts with `all` allowed; its result is dereferenced below without a test.
    std::string lookup_systems = "all";
    add_system_option(lookup, lookup_systems, true, "the body systems to look in (default: all)");
    // A variable of its own, copied over book.title only when the option was given: `quorvel
    // --title A lookup --title B heart` looks in B, and without the second --title in A.
    fs::path lookup_title;
    CLI::Option *lookup_title_given = add_title_option(lookup, lookup_title);
    lookup->add_flag("--json", found.json, "one JSON document instead of a table");
    lookup
        ->add_option("keyword", found.keyword,
                     "the keyword (UTF-8; in quotes when of several words)")
        ->required()
        ->type_name("KEYWORD");

    CLI::App *keys =
        app.add_subcommand("index", "Print the title's keywords, one a line (for completion)");
    // As for lookup, the words of an unquoted prefix are collected for extras_message.
    keys->allow_extras();
    keys->footer(
        "Exit status: 0, also when no key begins with PREFIX; 2 for a wrong command line,\n"
        "a prefix the title cannot hold or no title.");
    std::string keys_systems = "all", keys_prefix;
    add_system_option(keys, keys_systems, true, "the body systems whose keys (default: all)");
    fs::path keys_title;
    CLI::Option *keys_title_given = add_title_option(keys, keys_title);
    keys->add_option("prefix", keys_prefix, "only the keys that begin with this (case aside)")
        ->type_name("PREFIX");

    CLI::App *check =
        app.add_subcommand("check", "Read a title as the module would and report what it misses");
    std::string check_title = sample.string();
    std::string check_prefix = "E:\\INDEX\\";
    bool check_json = false;
    check
        ->add_option("title", check_title,
                     "the title's root folder (the sample title unless given)")
        ->type_name("TITLE")
        ->check(CLI::ExistingDirectory.description(""));
    check
        ->add_option("--prefix", check_prefix,
                     "the index folder that the title will be installed in, as the book passes it")
        ->type_name("DIR")
        ->check(CLI::Validator(
            [](std::string &value) -> std::string {
                // The empty test comes first because back() on an empty string is undefined.
                // `E:\INDEX\` passes, `E:\INDEX` is refused.
                if (!value.empty() && value.back() == '\\')
                    return "";
                return "the prefix ends with a backslash, as the module puts the file name right "
                       "after it: '" +
                       value + "'";
            },
            ""));
    check->add_flag("--json", check_json, "the findings as one JSON document");

    CLI::App *build = app.add_subcommand(
        "build", "Write a title's INDEX, dp and BOOK folders from its plain-text source");
    std::string build_source, build_disc, build_bitmaps;
    build
        ->add_option("source", build_source,
                     "the folder of articles.txt, illustrations.txt and glossary.txt")
        ->required()
        ->check(CLI::ExistingDirectory.description(""))
        ->type_name("SOURCE");
    // Unlike the source, the disc folder is not required to exist, since a build may create it.
    build->add_option("disc", build_disc, "the title's root folder, written")
        ->required()
        ->type_name("DISC");
    build
        ->add_option("--bitmaps", build_bitmaps,
                     "where the bitmap files that illustration lines name are (the source folder "
                     "unless given)")
        ->check(CLI::ExistingDirectory.description(""))
        ->type_name("DIR");

    // The words of an unquoted keyword are told apart from other mistakes;
    // set after the subcommands, which would inherit them, as the footer.
    app.allow_extras();
    app.footer(kBookFooter);
    run->footer(
        "Exit status: 0 when the script ran to its end; 1 when the script cannot be read,\n"
        "the transcript cannot be written or the module cannot be loaded; 2 when the\n"
        "script is wrong (its line and the reason go to standard error).");
    check->footer("Exit status: 2 with errors, 1 with warnings only, 0 otherwise.");
    build->footer(
        "DISC gets INDEX, dp, BOOK and .quorvel-build.json, the record of what was written,\n"
        "and only when DISC is missing, empty or holds an earlier build, whose files are\n"
        "replaced all at once; nothing else in DISC is ever touched.\n"
        "Exit status: 0 when the title was written, 1 when it was not (the source's\n"
        "faults, or what stopped it, on standard error; DISC is as it was), 2 for a wrong\n"
        "command line, 3 when DISC holds what quorvel build did not write (named on\n"
        "standard error; nothing touched).");
    try {
        // Help and version requests also leave parse as exceptions, so the handler below serves
        // them as well as real mistakes.
        app.parse(argc, argv);
    } catch (const CLI::ParseError &e) {
        // --help and --version end here with 0; a wrong command line with 2.
        int status = app.exit(e);
        // CLI11 has its own numbers for the different errors; all but 0 are folded into 2, the
        // status the help texts promise for a wrong command line.
        return status == 0 ? 0 : 2;
    }

    // What the title cannot hold is refused before anything is opened,
    // the same way in every command.
    struct Given {
        const CLI::App *app;
        // A reference, not a copy: it is bound to strings of main that outlive the loop.
        const std::string &text;
        const char *what;
    };
    for (const Given &g : {Given{&app, keyword, "keyword"}, Given{lookup, found.keyword, "keyword"},
                           Given{keys, keys_prefix, "prefix"}}) {
        // The top-level entry is examined whichever command runs; the other two only when their
        // command was given, as their texts mean nothing otherwise.
        if (g.app != &app && !*g.app)
            continue;
        std::string why = extras_message(g.app, g.text, g.what);
        // Leftover arguments are reported first; only when there are none is the text tested
        // against the title's character set. An empty keyword or prefix passes that test, having
        // no character to lack.
        if (why.empty())
            why = quorvel::unholdable(g.text, g.what);
        if (!why.empty()) {
            std::cerr << "quorvel: " << why << "\n";
            return 2;
        }
    }

    // From here on book.title holds the chosen folder for lookup and index as well as for the
    // book, so one check below covers all three.
    if (*lookup_title_given) {
        book.title = lookup_title;
    }
    if (*keys_title_given) {
        book.title = keys_title;
    }
    // Only a folder that the user named is checked here, so the message can blame --title; the
    // sample title is not tested at this point.
    if (*title || *lookup_title_given || *keys_title_given) {
        std::error_code ec;
        // With the error code, a path that cannot be examined counts as no folder instead of
        // throwing. The second query only chooses the wording: an ordinary file gives "not a
        // folder".
        if (!fs::is_directory(book.title, ec)) {
            std::cerr << "quorvel: --title " << book.title.string() << ": "
                      << (fs::exists(book.title, ec) ? "not a folder" : "no such folder") << "\n"
                      << "Run with --help for more information.\n";
            return 2;
        }
    }
    if (*run) {
        return run_command(script, transcript, modules, screens, screen_scale);
    }
    if (*keys) {
        // The validator or the default "all" guarantees that this parse succeeds, so the result is
        // dereferenced directly.
        return quorvel::print_keyword_index(book.title, *quorvel::parse_systems(keys_systems, true),
                                            keys_prefix);
    }
    if (*lookup) {
        // The title and the systems can be filled in only now, since both depend on the parsed
        // options; the other fields were set or bound before the parse.
        found.title = book.title;
        found.systems = *quorvel::parse_systems(lookup_systems, true);
        return quorvel::run_lookup(found);
    }
    if (*build) {
        // Without --bitmaps, the source folder is passed as the bitmap folder too.
        return quorvel::build_title(build_source, build_disc,
                                    build_bitmaps.empty() ? build_source : build_bitmaps,
                                    std::cerr, std::cout);
    }
    if (*check) {
        quorvel::CheckReport report = quorvel::check_title(check_title, check_prefix);
        if (check_json)
            quorvel::print_report_json(report, std::cout);
        else
            quorvel::print_report(report, std::cout);
        // The status comes from the findings alone, so a script gets the same one with --json as
        // without.
        return report.status();
    }
    // With `all` refused, the option names one system, hence the first entry of the list. The
    // empty text must be caught before parsing, as it stands for an option that was not given.
    book.system =
        system.empty() ? quorvel::kDefaultSystem : quorvel::parse_systems(system, false)->front();
    // Without a keyword the field keeps its default, and the book opens without looking anything
    // up.
    if (!keyword.empty()) {
        book.keyword = keyword;
    }
    return quorvel::run_book(book);
}
