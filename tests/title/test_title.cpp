// The sample title's disc is in the formats that the module's readers take:
// line ends, byte order of keys, lower-case keys, ids that resolve to map
// lines, titles and bitmaps, pages for every page id.  And `quorvel build`
// refuses sources that would make a disc out of format.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The built disc under test. The build supplies the path as a macro.
const fs::path kDisc = QUORVEL_TITLE_DIR;
// One letter for each body system. A letter starts the names of that system's three link files in
// INDEX, such as dtxt.lnk, dimg.lnk and dgls.lnk.
const std::string kSystems = "dmnru";

// Binary mode keeps CR LF as it is on the disc. A file that can't be opened gives an empty string,
// not an error, so callers have to notice emptiness themselves.
std::string slurp(const fs::path &p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The lines of a disc file, without their CR LF.
std::vector<std::string> lines_of(const fs::path &p)
{
    std::string all = slurp(p);
    std::vector<std::string> out;
    size_t at = 0;
    while (at < all.size()) {
        // Only the pair CR LF ends a line here. A lone CR or LF stays inside the returned text.
        size_t lf = all.find("\r\n", at);
        if (lf == std::string::npos) {
            // Records the failure and drops the unfinished line, but still returns the lines
            // before it.
            ADD_FAILURE() << p << ": last line without CR LF";
            break;
        }
        out.push_back(all.substr(at, lf - at));
        at = lf + 2;
    }
    return out;
}

// Tells whether a key holds a capital of code page 1252. Beyond A to Z these are C0 to DE, except
// the multiplication sign D7, and the four strays 8A, 8C, 8E and 9F.
bool has_capital(const std::string &key)
{
    // The bytes must be unsigned: where char is signed, 0xC0 would be negative and miss the ranges
    // above 0x7F.
    for (unsigned char c : key) {
        if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || c == 0x8A ||
            c == 0x8C || c == 0x8E || c == 0x9F) {
            return true;
        }
    }
    return false;
}

bool is_id(const std::string &s)
{
    // The order matters. Length and digits are checked first, so stoi gets at most five digits and
    // can neither throw nor overflow. "32767" passes, "40000" fails on its value, and "-1" fails
    // on its sign.
    return !s.empty() && s.size() <= 5 && s.find_first_not_of("0123456789") == std::string::npos &&
           std::stoi(s) <= 32767;
}

// Splits at each comma without trimming. An empty line gives no fields at all, and "key," gives
// just "key", because getline reports no empty field after a final comma. Callers therefore check
// the count.
std::vector<std::string> split_commas(const std::string &line)
{
    std::vector<std::string> f;
    std::stringstream in(line);
    std::string part;
    while (std::getline(in, part, ',')) {
        f.push_back(part);
    }
    return f;
}

std::string seven(int id)
{
    char buf[16];
    std::snprintf(buf, sizeof(buf), "%07d", id);
    return buf;
}

// Builds the path from the id padded to seven digits, with the first four as the directory. Id
// 1010 becomes 0001010 and lies at dp/0001/0001010.bmp, so a directory covers a thousand ids.
fs::path bitmap_of(int id)
{
    std::string name = seven(id);
    return kDisc / "dp" / name.substr(0, 4) / (name + ".bmp");
}

// Three fixed files plus three link files for each of the five systems, 18 names relative to the
// disc.
std::vector<std::string> text_files()
{
    std::vector<std::string> files = {"INDEX/mapfile", "INDEX/imgtit.map", "BOOK/pages.txt"};
    for (char s : kSystems) {
        for (const char *kind : {"txt", "img", "gls"}) {
            files.push_back(std::string("INDEX/") + s + kind + ".lnk");
        }
    }
    return files;
}

TEST(Disc, TextFilesHoldWindowsAnsiLinesEndingInCrLf)
{
    for (const std::string &name : text_files()) {
        std::string all = slurp(kDisc / name);
        // Must be fatal: on an empty file, size() - 2 below would wrap around and make substr
        // throw.
        ASSERT_FALSE(all.empty()) << name;
        EXPECT_EQ(all.substr(all.size() - 2), "\r\n") << name;
        for (size_t i = 0; i < all.size(); ++i) {
            auto c = static_cast<unsigned char>(all[i]);
            if (c == '\r') {
                // CR and LF are accepted only as a pair, checked from both sides: a CR needs an LF
                // after it, and an LF needs a CR before it.
                ASSERT_TRUE(i + 1 < all.size() && all[i + 1] == '\n') << name << " @" << i;
            } else if (c == '\n') {
                ASSERT_TRUE(i > 0 && all[i - 1] == '\r') << name << " @" << i;
            } else {
                // Control bytes (0x1A would end a map file early) and the bytes
                // that code page 1252 leaves undefined have no place here.
                ASSERT_FALSE(c < 0x20 || c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F ||
                             c == 0x90 || c == 0x9D)
                    << name << " @" << i << " byte " << int(c);
            }
        }
    }
}

// One line of a text or image link file: a keyword and its ids. In a txt file the ids are
// positions in the mapfile, counted from 0; in an img file they are illustration ids.
struct LinkLine {
    std::string key;
    std::vector<int> ids;
};

// Checks the format while it reads, so both link tests get these checks for the files they load.
// The checks are EXPECTs because Google Test's fatal ASSERTs work only in functions that return
// void.
std::vector<LinkLine> link_file(const std::string &name)
{
    std::vector<LinkLine> out;
    // Starting from an empty string lets any first key that isn't empty pass the order check.
    std::string prev;
    for (const std::string &line : lines_of(kDisc / "INDEX" / name)) {
        // The 2 stands for the CR LF that lines_of removed, so a line with its end may take up to
        // 1022 bytes.
        EXPECT_LT(line.size() + 2, 1023u) << name;
        auto f = split_commas(line);
        EXPECT_GE(f.size(), 2u) << name << ": " << line;
        if (f.empty()) {
            continue;
        }
        LinkLine l{f[0], {}};
        EXPECT_FALSE(has_capital(l.key)) << name << ": " << l.key;
        // The emptiness test comes first, because front() and back() are undefined on an empty
        // string.
        EXPECT_FALSE(l.key.empty() || l.key.front() == ' ' || l.key.back() == ' ') << name;
        // Ascending as unsigned bytes, one line per key: strcmp's order.
        EXPECT_LT(std::strcmp(prev.c_str(), l.key.c_str()), 0)
            << name << ": " << prev << " / " << l.key;
        prev = l.key;
        for (size_t i = 1; i < f.size(); ++i) {
            EXPECT_TRUE(is_id(f[i])) << name << ": " << line;
            // A malformed id is stored as -1 and not passed to stoi, which could throw. The
            // mapfile range check then rejects it as well.
            l.ids.push_back(is_id(f[i]) ? std::stoi(f[i]) : -1);
        }
        EXPECT_LE(l.ids.size(), 500u);
        out.push_back(l);
    }
    return out;
}

// Returns the titles by id, and checks that the ids ascend strictly, which also rules out
// duplicates.
std::map<int, std::string> image_titles()
{
    std::map<int, std::string> titles;
    // Starts below 0 so that id 0 is accepted as the first.
    int prev = -1;
    for (const std::string &line : lines_of(kDisc / "INDEX" / "imgtit.map")) {
        size_t comma = line.find(',');
        EXPECT_NE(comma, std::string::npos) << line;
        std::string id = line.substr(0, comma);
        EXPECT_TRUE(is_id(id)) << line;
        int v = is_id(id) ? std::stoi(id) : -1;
        EXPECT_GT(v, prev) << "imgtit.map out of order at " << line;
        prev = v;
        // Cuts at the first comma only, so a title may hold commas itself. If there is none, npos
        // + 1 wraps to 0 and the whole line is taken, so substr doesn't throw.
        std::string title = line.substr(comma + 1);
        EXPECT_FALSE(title.empty()) << line;
        EXPECT_LE(title.size(), 74u) << line;
        titles[v] = title;
    }
    return titles;
}

TEST(Disc, ArticleLinksNameLinesOfTheMapfile)
{
    // An article's id is the position of its line in the mapfile, so with 150 lines the valid ids
    // are 0 to 149. Adding or removing a mapfile line shifts the ids of those after it.
    size_t articles = lines_of(kDisc / "INDEX" / "mapfile").size();
    for (char s : kSystems) {
        std::string name = std::string(1, s) + "txt.lnk";
        auto lines = link_file(name);
        EXPECT_GE(lines.size(), 40u) << name << ": fewer than 40 keywords";
        for (const LinkLine &l : lines) {
            for (int id : l.ids) {
                // The sign is tested before the cast, since -1 as a size_t would be a huge number.
                EXPECT_TRUE(id >= 0 && size_t(id) < articles) << name << ": " << l.key << " " << id;
            }
        }
    }
}

// Unlike article ids, illustration ids must also ascend strictly within a line, so no picture is
// listed twice under one keyword.
TEST(Disc, IllustrationLinksAscendAndNameTitledBitmaps)
{
    auto titles = image_titles();
    for (char s : kSystems) {
        std::string name = std::string(1, s) + "img.lnk";
        for (const LinkLine &l : link_file(name)) {
            for (size_t i = 0; i < l.ids.size(); ++i) {
                if (i > 0) {
                    EXPECT_LT(l.ids[i - 1], l.ids[i]) << name << ": " << l.key;
                }
                EXPECT_TRUE(titles.count(l.ids[i])) << name << ": no title for " << l.ids[i];
            }
        }
    }
}

TEST(Disc, EveryIllustrationHasABitmapThatLoads)
{
    // Collects the formats in use, to prove at the end that the title exercises each wanted one.
    std::set<std::pair<int, int>> kinds;  // (bits per pixel, compression)
    for (const auto &[id, title] : image_titles()) {
        fs::path p = bitmap_of(id);
        SDL_Surface *s = SDL_LoadBMP(p.c_str());
        // Fatal, because the lines below use the surface.
        ASSERT_NE(s, nullptr) << p << ": " << SDL_GetError();
        EXPECT_GT(s->w, 0);
        SDL_FreeSurface(s);
        // The bit depth is at byte 28 and the compression at byte 30 of a BMP file: 14 bytes of
        // file header, then offsets 14 and 16 of the info header. The fields are little-endian, so
        // the low byte is enough for these small values.
        std::string head = slurp(p).substr(0, 34);
        kinds.emplace(static_cast<unsigned char>(head[28]), static_cast<unsigned char>(head[30]));
    }
    // Uncompressed at 4, 8 and 24 bits, and run-length encoded at 8 bits. The sets must be equal,
    // so a missing format fails the test, and so does an additional one.
    std::set<std::pair<int, int>> wanted = {{4, 0}, {8, 0}, {8, 1}, {24, 0}};
    EXPECT_EQ(kinds, wanted);
}

// These files aren't read with link_file, since what follows the key is prose that may hold
// commas. Only the first comma separates.
TEST(Disc, GlossaryLinesAreSortedLowerCaseDefinitions)
{
    // Shared by the five systems, so a term defined in several of them counts once towards the 60.
    std::set<std::string> terms;
    for (char s : kSystems) {
        std::string name = std::string(1, s) + "gls.lnk";
        // Reset for each file: the keys ascend within one system's glossary, not across them.
        std::string prev;
        for (const std::string &line : lines_of(kDisc / "INDEX" / name)) {
            EXPECT_LT(line.size() + 2, 1023u);
            size_t comma = line.find(',');
            ASSERT_NE(comma, std::string::npos) << name << ": " << line;
            std::string key = line.substr(0, comma);
            EXPECT_FALSE(key.empty() || has_capital(key)) << name << ": " << key;
            EXPECT_LT(std::strcmp(prev.c_str(), key.c_str()), 0) << name << ": " << key;
            EXPECT_GT(line.size(), comma + 1) << name << ": empty definition of " << key;
            prev = key;
            terms.insert(key);
        }
    }
    EXPECT_GE(terms.size(), 60u);
}

// First gathers the page numbers from pages.txt, then checks that each mapfile line names one of
// them.
TEST(Disc, MapfileLinesFitTheirRecordsAndEveryPageExists)
{
    std::set<int> pages;
    // True when the next line opens a page. The heading begins with the page number and a comma,
    // and an empty line ends the page. Two empty lines in a row fail, because the second is then
    // taken for a heading without a comma.
    bool heading = true;
    for (const std::string &line : lines_of(kDisc / "BOOK" / "pages.txt")) {
        if (heading) {
            size_t comma = line.find(',');
            ASSERT_NE(comma, std::string::npos) << line;
            ASSERT_TRUE(is_id(line.substr(0, comma))) << line;
            // insert reports false in second for a number already present, so a repeated page
            // fails.
            EXPECT_TRUE(pages.insert(std::stoi(line.substr(0, comma))).second) << line;
            heading = false;
        } else if (line.empty()) {
            heading = true;
        }
    }
    auto map = lines_of(kDisc / "INDEX" / "mapfile");
    EXPECT_GE(map.size(), 150u);
    for (const std::string &line : map) {
        EXPECT_LE(line.size(), 198u) << line;
        // In "d000,1,Title" the commas are at 4 and 6, which gives page "1" and title "Title".
        // Later commas belong to the title. If the first comma is missing, c1 + 1 wraps to 0, the
        // second search finds nothing either, and the ASSERT below stops the test.
        size_t c1 = line.find(','), c2 = line.find(',', c1 + 1);
        ASSERT_TRUE(c1 != std::string::npos && c1 > 0 && c2 != std::string::npos) << line;
        std::string page = line.substr(c1 + 1, c2 - c1 - 1);
        ASSERT_TRUE(is_id(page)) << line;
        EXPECT_TRUE(pages.count(std::stoi(page))) << "no page for " << line;
        std::string title = line.substr(c2 + 1);
        EXPECT_FALSE(title.empty()) << line;
        EXPECT_LE(title.size(), 149u) << line;
    }
}

// Sources that would give a disc the readers cannot take: `quorvel build`
// stops with the source line named and writes nothing.
TEST(Build, RefusesSourcesOutOfFormat)
{
    // Three one-line sources that build correctly together. Each case below spoils one and keeps
    // the other two, so a refusal can be traced to that one change.
    const std::string good_article = "d 1 | Title | key | Text.\n";
    const std::string good_image = "d 5 | Picture | key | 5.bmp\n";
    const std::string good_gloss = "d | key | Meaning.\n";
    // The message needs only to occur somewhere in standard error, so some cases give just its
    // beginning. The leading letters of a source line can name several systems: "dm" defines the
    // term for d and m, which clashes with the good line's d.
    struct Case {
        const char *what;
        std::string articles, images, glossary;
        const char *message;
    } cases[] = {
        {"comma in a keyword", "d 1 | Title | heart, left | Text.\n", good_image, good_gloss,
         "articles.txt:1: keyword \"heart, left\" holds a comma"},
        {"keyword longer than a keyword may be",
         "d 1 | Title | " + std::string(50, 'k') + " | Text.\n", good_image, good_gloss,
         "articles.txt:1: keyword \"kkkkkkkkkk"},
        {"illustration title over 74", good_article,
         "d 5 | " + std::string(75, 'x') + " | key | 5.bmp\n", good_gloss,
         "illustrations.txt:1: the title is longer than 74 characters"},
        {"article title over 149", "d 1 | " + std::string(150, 'x') + " | key | Text.\n",
         good_image, good_gloss, "articles.txt:1: the title is longer than 149 characters"},
        {"character outside the code page", "d 1 | Title \xe2\x86\x92 | key | Text.\n", good_image,
         good_gloss,
         "articles.txt:1: the character \"\xe2\x86\x92\" (bytes E2 86 92) is not well-formed UTF-8 "
         "or "
         "has no place in Windows 1252"},
        {"over-long UTF-8", "d 1 | Title \xc1\x81 | key | Text.\n", good_image, good_gloss,
         "articles.txt:1: the character \"\xc1\x81\" (bytes C1 81)"},
        {"id beyond 16 bits", good_article, "d 40000 | P | key | 5.bmp\n", good_gloss,
         "illustrations.txt:1: ID 40000 is out of range (0 to 32767)"},
        {"page 0", "d 0 | Title | key | Text.\n", good_image, good_gloss,
         "articles.txt:1: PAGE 0 is out of range (1 to 32767)"},
        {"no page", "d | Title | key | Text.\n", good_image, good_gloss,
         "articles.txt:1: no PAGE (a number)"},
        {"illustration twice", good_article, good_image + good_image, good_gloss,
         "illustrations.txt:2: illustration 5 is there twice"},
        {"bitmap missing", good_article, "d 5 | Picture | key | 6.bmp\n", good_gloss,
         "illustrations.txt:1: the bitmap 6.bmp cannot be read"},
        {"bitmap the viewer cannot show", good_article, "d 5 | Picture | key | bad.bmp\n",
         good_gloss, "illustrations.txt:1: the bitmap bad.bmp is not one that the viewer shows"},
        {"term defined twice", good_article, good_image, good_gloss + "dm | key | Again.\n",
         "glossary.txt:2: term \"key\" is defined twice"},
        {"unknown body system", "x 1 | Title | key | Text.\n", good_image, good_gloss,
         "articles.txt:1: unknown body system 'x'"},
        {"more ids than a lookup keeps",
         [] {
             std::string many;
             for (int i = 0; i < 501; ++i)
                 many += "d " + std::to_string(i + 1) + " | T | key | Text.\n";
             return many;
         }(),
         good_image, good_gloss, "articles.txt:501: keyword \"key\" has more than 500 ids"},
    };
    // The process id keeps test processes that run at the same time out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("quorvel_build_test_" + std::to_string(getpid()));
    // Writes the three sources, builds a disc from them and returns the raw status of system(),
    // which is 0 on success. Standard error is left in dir/err for the caller.
    auto run = [&](const std::string &articles, const std::string &images,
                   const std::string &glossary) {
        // Starts from nothing each time. Otherwise the disc of the good build would still be there
        // when a refused case checks that none exists.
        fs::remove_all(dir);
        fs::create_directories(dir / "src");
        // Each stream is a temporary, closed at the end of its statement, so the file is complete
        // before the command reads it.
        std::ofstream(dir / "src" / "articles.txt") << articles;
        std::ofstream(dir / "src" / "illustrations.txt") << images;
        std::ofstream(dir / "src" / "glossary.txt") << glossary;
        // Borrows a bitmap from the sample disc, one that is known to load, under the name that
        // the good source line uses.
        fs::copy_file(bitmap_of(1010), dir / "src" / "5.bmp");
        std::ofstream(dir / "src" / "bad.bmp") << "BM not a bitmap";
        std::string cmd = std::string(QUORVEL_BIN) + " build " + (dir / "src").string() + " " +
                          (dir / "disc").string() + " 2>" + (dir / "err").string();
        return std::system(cmd.c_str());
    };
    // The good sources must build first. Otherwise the refusals below could come from something
    // common to all the runs.
    ASSERT_EQ(run(good_article, good_image, good_gloss), 0) << slurp(dir / "err");
    EXPECT_EQ(slurp(dir / "disc" / "INDEX" / "dtxt.lnk"), "key,0\r\n");
    EXPECT_EQ(slurp(dir / "disc" / "INDEX" / "mapfile"), "d000,1,Title\r\n");
    // Illustration 5 is stored under its padded name, with its bytes unchanged.
    EXPECT_EQ(slurp(dir / "disc" / "dp" / "0000" / "0000005.bmp"), slurp(bitmap_of(1010)));
    for (const Case &c : cases) {
        EXPECT_NE(run(c.articles, c.images, c.glossary), 0) << c.what;
        EXPECT_NE(slurp(dir / "err").find(c.message), std::string::npos)
            << c.what << ": " << slurp(dir / "err");
        // A refused build must not leave even an empty disc directory.
        EXPECT_FALSE(fs::exists(dir / "disc")) << c.what;
    }
    fs::remove_all(dir);
}

}  // namespace
