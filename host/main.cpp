// quorvel: the book stand-in.
//
//   quorvel [--title DIR] [--system N] [--ui window|terminal] [--scale N] [KEYWORD]
//                                                  the interactive book
//   quorvel run SCRIPT [--transcript FILE] [--screens DIR [--scale N]]
//                                                  a scripted session
//
// The program finds its modules and the sample title relative to its own
// executable, in the build tree and after installation alike.
#include "book.h"
#include "run.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

namespace fs = std::filesystem;

namespace {

fs::path prefix()
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path() : exe.parent_path().parent_path();
}

int run_command(const fs::path &script, const std::string &transcript, const fs::path &modules,
                const fs::path &screens, int scale)
{
    if (transcript.empty() || transcript == "-") {
        return quorvel::run_script(script, std::cout, modules, screens, scale);
    }
    std::ofstream out(transcript, std::ios::binary | std::ios::trunc);
    if (!out) {
        std::cerr << "quorvel: cannot write the transcript " << transcript << ": "
                  << std::strerror(errno) << "\n";
        return 1;
    }
    return quorvel::run_script(script, out, modules, screens, scale);
}

}  // namespace

int main(int argc, char **argv)
{
    const fs::path root = prefix();
    const fs::path modules = root / QUORVEL_MODULE_SUBDIR;
    const fs::path sample = root / QUORVEL_TITLE_SUBDIR;

    CLI::App app{
        "Quorvel: the anatomy title's keyword lookup, with a stand-in for its book.\n"
        "Without a command it opens the book on a title (the sample title unless\n"
        "--title names another)."};
    app.set_version_flag("--version", std::string("quorvel ") + QUORVEL_VERSION);

    quorvel::BookOptions book;
    book.title = sample;
    book.module_dir = modules;
    std::string keyword;
    CLI::Option *title =
        app.add_option("--title", book.title, "the title's root folder (holds INDEX and DP)")
            ->type_name("DIR");
    app.add_option("--system", book.system,
                   "body system: 1 digestive, 2 musculoskeletal, "
                   "3 nervous, 4 respiratory, 5 urinary")
        ->type_name("N")
        ->check(CLI::Validator(
            [](std::string &value) -> std::string {
                if (!value.empty() && value.size() < 4 &&
                    value.find_first_not_of("0123456789") == std::string::npos &&
                    std::stoi(value) >= 1 && std::stoi(value) <= 5)
                    return "";
                return "the body system is a number from 1 to 5, not '" + value + "'";
            },
            ""));
    app.add_option("--ui", book.ui,
                   "where the book shows: window or terminal (default: QUORVEL_UI, else the window "
                   "where a display is named)")
        ->type_name("NAME")
        ->check(CLI::IsMember({"window", "terminal"}));
    app.add_option("--scale", book.scale,
                   "the window's pixels per screen pixel (default: the largest that fits)")
        ->type_name("N")
        ->check(CLI::Range(1, 16));
    app.add_option("keyword", keyword, "look this keyword up at once")->type_name("KEYWORD");

    CLI::App *run = app.add_subcommand("run", "Play a session script and write its transcript");
    std::string script, transcript;
    run->add_option("script", script, "the session script")->required();
    run->add_option("--transcript", transcript, "where the transcript goes ('-': standard output)");
    std::string screens;
    run->add_option("--screens", screens,
                    "also show the session on the window offscreen and write its screens here "
                    "as PNG files")
        ->type_name("DIR");
    int screen_scale = 1;
    run->add_option("--scale", screen_scale, "the screens' pixels per screen pixel (default 1)")
        ->type_name("N")
        ->check(CLI::Range(1, 16));

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &e) {
        // --help and --version end here with 0; a wrong command line with 2.
        int status = app.exit(e);
        return status == 0 ? 0 : 2;
    }

    if (*title) {
        std::error_code ec;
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
    if (!keyword.empty()) {
        book.keyword = keyword;
    }
    return quorvel::run_book(book);
}
