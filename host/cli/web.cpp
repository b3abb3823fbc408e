#include "web.h"

#include "folder_writer.h"

#include <win16/base64.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <string>
#include <vector>

namespace quorvel {

namespace {

namespace fs = std::filesystem;

// The page's files, as the browser build writes them.
const char *const kPageFiles[] = {"index.html",  "page.js",    "page.css",
                                  "favicon.ico", "quorvel.js", "quorvel.wasm"};
constexpr const char *kListing = "files.json";
constexpr const char *kTitlePart = "title";

struct TitleFile {
    std::string path;  // under the title, "/" between names
    fs::path source;
    std::uintmax_t size = 0;
};

struct Tree {
    std::vector<std::string> folders;
    std::vector<TitleFile> files;
};

bool is_utf8(const std::string &s)
{
    try {
        (void)nlohmann::json(s).dump();
        return true;
    } catch (const nlohmann::json::type_error &) {
        return false;
    }
}

// Whether a link of the title leads to a file within it: a site holds
// only the title's own files, never one that a link would bring in from
// elsewhere on the machine.
bool links_within(const fs::path &root, const fs::path &link)
{
    std::error_code ec;
    const fs::path target = fs::canonical(link, ec);
    if (ec || !fs::is_regular_file(target, ec))
        return false;
    const fs::path rel = target.lexically_relative(root);
    return !rel.empty() && *rel.begin() != "..";
}

// The title's folders and files, in order of their paths.  What a folder
// writer keeps of its own (names that begin with a dot), what is neither a
// folder nor a file, and links but to a file within the title stay out,
// said on `err`.
Tree read_tree(const fs::path &title, std::ostream &err)
{
    Tree t;
    std::error_code ec;
    const fs::path root = fs::canonical(title, ec);
    fs::recursive_directory_iterator it(title, fs::directory_options::none, ec);
    if (ec)
        throw FolderFailed("cannot read the title " + title.string() + ": " + ec.message());
    for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec)
            throw FolderFailed("cannot read the title " + title.string() + ": " + ec.message());
        const fs::path &p = it->path();
        std::string rel = p.lexically_relative(title).generic_string();
        if (p.filename().string().front() == '.') {
            if (it->is_directory(ec))
                it.disable_recursion_pending();
            continue;
        }
        if (!is_utf8(rel)) {
            err << "quorvel: left out, its name is not UTF-8: " << p.string() << "\n";
            if (it->is_directory(ec))
                it.disable_recursion_pending();
            continue;
        }
        if (it->is_symlink(ec) && !links_within(root, p)) {
            err << "quorvel: left out, a link to what is not a file of the title: " << p.string()
                << "\n";
            continue;
        }
        if (it->is_directory(ec)) {
            t.folders.push_back(rel);
        } else if (it->is_regular_file(ec)) {
            t.files.push_back({rel, p, it->file_size(ec)});
        } else {
            err << "quorvel: left out, it is neither a folder nor a file: " << p.string() << "\n";
        }
    }
    std::sort(t.folders.begin(), t.folders.end());
    std::sort(t.files.begin(), t.files.end(),
              [](const TitleFile &a, const TitleFile &b) { return a.path < b.path; });
    return t;
}

// Copies a file into the writer in pieces, so that a large bitmap is never
// held whole.
std::uintmax_t copy_file(FolderWriter &site, const fs::path &from, const std::string &to)
{
    std::ifstream in(from, std::ios::binary);
    if (!in)
        throw FolderFailed("cannot read " + from.string());
    site.begin(to);
    std::vector<char> buffer(1 << 16);
    std::uintmax_t total = 0;
    while (in) {
        in.read(buffer.data(), std::streamsize(buffer.size()));
        std::streamsize n = in.gcount();
        if (n > 0) {
            site.write(std::string_view(buffer.data(), size_t(n)));
            total += std::uintmax_t(n);
        }
        site.check_interrupt();
    }
    if (in.bad())
        throw FolderFailed("cannot read " + from.string());
    site.end();
    return total;
}

nlohmann::ordered_json listing_of(const Tree &tree)
{
    nlohmann::ordered_json listing;
    listing["folders"] = tree.folders;
    listing["files"] = nlohmann::ordered_json::array();
    for (const TitleFile &f : tree.files)
        listing["files"].push_back({{"path", f.path}, {"size", f.size}});
    return listing;
}

struct Written {
    size_t files = 0;
    std::uintmax_t title_bytes = 0, page_bytes = 0;
    bool replaced = false;
};

Written write(const fs::path &title, const fs::path &out, const fs::path &page, std::ostream &err)
{
    for (const char *f : kPageFiles) {
        std::error_code ec;
        if (!fs::is_regular_file(page / f, ec))
            throw FolderFailed("the page's file " + (page / f).string() +
                               " is not there: the browser build makes it (./dev web)");
    }
    std::vector<std::string> parts(std::begin(kPageFiles), std::end(kPageFiles));
    parts.push_back(kListing);
    parts.push_back(kTitlePart);
    // What the folder holds is looked at first: a refusal costs no reading.
    FolderWriter site(out, "web", parts);
    Tree tree = read_tree(title, err);

    Written w;
    site.start();
    for (const char *f : kPageFiles)
        w.page_bytes += copy_file(site, page / f, f);
    for (const TitleFile &f : tree.files) {
        w.title_bytes += copy_file(site, f.source, std::string(kTitlePart) + "/" + f.path);
        ++w.files;
    }
    site.put(kListing, listing_of(tree).dump() + "\n");
    site.commit();
    if (!site.leftover().empty())
        err << "quorvel: " << site.leftover() << "\n";
    w.replaced = site.replaces();
    return w;
}

std::string read_whole(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad() || (!in.eof() && !in))
        throw FolderFailed("cannot read " + file.string());
    return bytes;
}

// The page as one file: the single page with the site in it, written under
// a name of its own beside `out` and renamed to it, so that no half file is
// ever left; a file already there is left alone.
void write_single_file(const fs::path &title, const fs::path &out, const fs::path &page,
                       std::ostream &err)
{
    std::error_code ec;
    if (fs::symlink_status(out, ec).type() != fs::file_type::not_found)
        throw FolderRefused(out.string() +
                            " is there: --single-file writes only a new file "
                            "(remove it or name another)");
    const fs::path single = page / "single.html";
    if (!fs::is_regular_file(single, ec) || !fs::is_regular_file(page / "quorvel.wasm", ec))
        throw FolderFailed("the page's file " + single.string() +
                           " is not there: the browser build makes it (./dev web)");
    Tree tree = read_tree(title, err);
    std::uintmax_t total = 0;
    for (const TitleFile &f : tree.files)
        total += f.size;
    if (total > kSingleFileLimit)
        throw FolderFailed("the title holds " + std::to_string(total >> 20) +
                           " MB: one file holds a title of up to " +
                           std::to_string(kSingleFileLimit >> 20) + " MB; write a site instead");
    nlohmann::ordered_json held;
    held["listing"] = listing_of(tree);
    held["wasm"] = win16::base64(read_whole(page / "quorvel.wasm"));
    held["files"] = nlohmann::ordered_json::object();
    for (const TitleFile &f : tree.files)
        held["files"][f.path] = win16::base64(read_whole(f.source));
    std::string json = held.dump();
    // Inside the page's <script> no "</script" may stand: "<" only in
    // strings, where JSON may write it as \u003c.
    std::string escaped;
    escaped.reserve(json.size());
    for (char c : json)
        escaped += c == '<' ? std::string("\\u003c") : std::string(1, c);
    std::string html = read_whole(single);
    const std::string mark = "@QUORVEL_SITE@";
    const size_t at = html.find(mark);
    if (at == std::string::npos)
        throw FolderFailed(single.string() + " has no place for the site");
    html.replace(at, mark.size(), escaped);

    fs::path partial = out;
    partial += ".quorvel-partial";
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file.write(html.data(), std::streamsize(html.size()));
        file.close();
        if (!file) {
            fs::remove(partial, ec);
            throw FolderFailed("cannot write " + partial.string());
        }
    }
    fs::rename(partial, out, ec);
    if (ec) {
        fs::remove(partial, ec);
        throw FolderFailed("cannot put " + out.string() + " in place");
    }
}

}  // namespace

int write_single(const fs::path &title, const fs::path &out, const fs::path &page,
                 std::ostream &err, std::ostream &said)
{
    try {
        write_single_file(title, out, page, err);
        said << "quorvel: " << out.string() << " written: the title in one page\n";
        return kSiteWritten;
    } catch (const FolderRefused &e) {
        err << "quorvel: " << e.what() << "\n";
        return kSiteRefused;
    } catch (const std::exception &e) {
        err << "quorvel: " << e.what() << "\n";
        return kSiteNotWritten;
    }
}

int write_site(const fs::path &title, const fs::path &out, const fs::path &page, std::ostream &err,
               std::ostream &said)
{
    int stopped_by = 0;
    try {
        Written w = write(title, out, page, err);
        said << "quorvel: " << out.string() << (w.replaced ? " rewritten: " : " written: ")
             << w.files << (w.files == 1 ? " file" : " files") << " of the title (" << w.title_bytes
             << " bytes) and the page (" << w.page_bytes << " bytes)\n";
        return kSiteWritten;
    } catch (const FolderRefused &e) {
        err << "quorvel: " << e.what() << "\n";
        return kSiteRefused;
    } catch (const FolderInterrupted &e) {
        err << "quorvel: " << e.what() << "; " << out.string() << " is as it was\n";
        stopped_by = e.signal;
    } catch (const std::exception &e) {
        err << "quorvel: " << e.what() << "; " << out.string() << " is as it was\n";
        return kSiteNotWritten;
    }
    // Ended as the signal ends a program, now that the scratch folder is gone.
    err.flush();
    std::signal(stopped_by, SIG_DFL);
    std::raise(stopped_by);
    return 128 + stopped_by;
}

}  // namespace quorvel
