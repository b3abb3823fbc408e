// The book's help in finding a keyword, from the title's own link files.
#include "keywords.h"

#include <win16/cp1252.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// A title of its own for the index: body system 3's three link files (CR LF,
// Windows ANSI) and nothing else.
class SmallIndex : public testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = (fs::temp_directory_path() / "keywords_test.XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root_ = tmpl;
        fs::create_directories(root_ / "INDEX");
        // "heart" is in all three files, "lung" in two; a key's second line
        // does not count, and "Capital" is out of the lowered order.
        write("ntxt.lnk",
              "atrium of the heart,1\r\nheart,2,3\r\nheart,9\r\n"
              "p\xE9trissage,4\r\npharynx,5\r\nsweetheart,6\r\n");
        write("nimg.lnk", "heart,7\r\nlung,8,9,10\r\n");
        write("NGLS.LNK", "Capital,A word.\r\nheart,The pump.\r\nlung,Air.\r\n");
    }
    void TearDown() override { fs::remove_all(root_); }
    void write(const char *name, const std::string &bytes)
    {
        std::ofstream(root_ / "INDEX" / name, std::ios::binary) << bytes;
    }
    std::vector<std::string> keys(const std::vector<size_t> &at, const quorvel::KeywordIndex &x)
    {
        std::vector<std::string> out;
        for (size_t i : at)
            out.push_back(x.entries()[i].key);
        return out;
    }
    fs::path root_;
};

// A file that is there but cannot be read leaves its keys out and says
// why; the other files' keys stay.
TEST_F(SmallIndex, AFolderInAFilesPlaceIsNamedAndPassedBy)
{
    fs::remove(root_ / "INDEX" / "nimg.lnk");
    fs::create_directory(root_ / "INDEX" / "nimg.lnk");
    quorvel::KeywordIndex x(root_, 3);
    ASSERT_EQ(x.unread().size(), 1u);
    EXPECT_EQ(x.unread()[0].file, "INDEX/nimg.lnk");
    EXPECT_EQ(x.unread()[0].why, "is a folder, not a file");
    EXPECT_EQ(x.hits("heart").articles, 2u);
    EXPECT_FALSE(x.hits("lung").illustrations);
    EXPECT_TRUE(x.hits("lung").glossary);
}

TEST_F(SmallIndex, EveryKeyOnceInByteOrderWithWhatItHolds)
{
    quorvel::KeywordIndex x(root_, 3);
    const struct {
        const char *key;
        size_t articles, illustrations;
        bool glossary;
    } table[] = {
        {"Capital", 0, 0, true},     {"atrium of the heart", 1, 0, false},
        {"heart", 2, 1, true},       {"lung", 0, 3, true},
        {"pharynx", 1, 0, false},    {"p\xE9trissage", 1, 0, false},
        {"sweetheart", 1, 0, false},
    };
    ASSERT_EQ(x.entries().size(), std::size(table));
    for (size_t i = 0; i < std::size(table); ++i) {
        SCOPED_TRACE(table[i].key);
        EXPECT_EQ(x.entries()[i].key, table[i].key);
        EXPECT_EQ(x.entries()[i].hits.articles, table[i].articles);
        EXPECT_EQ(x.entries()[i].hits.illustrations, table[i].illustrations);
        EXPECT_EQ(x.entries()[i].hits.glossary, table[i].glossary);
    }
    EXPECT_TRUE(quorvel::KeywordIndex(root_, 4).entries().empty());
}

TEST_F(SmallIndex, NearestKeyAtOrAfterWhatIsTyped)
{
    quorvel::KeywordIndex x(root_, 3);
    const struct {
        const char *typed;
        const char *key;  // nullptr: past the last key
        bool begins;
    } table[] = {
        {"he", "heart", true},
        {"heart", "heart", true},
        {"  HEART\t", "heart", true},  // blanks at the ends and case do not count
        {"hf", "lung", false},         // no key begins so: the next one
        {"petr", "p\xE9trissage", true},
        {"P\xC9TR", "p\xE9trissage", true},  // the code page's own capital
        {"ph", "pharynx", true},             // with its accents before without
        {"pi", "p\xE9trissage", false},      // by bytes \xE9 sorts after 'i'
        {"zz", nullptr, false},
    };
    for (const auto &c : table) {
        SCOPED_TRACE(c.typed);
        quorvel::KeywordIndex::Nearest n = x.nearest(c.typed);
        EXPECT_EQ(n.begins, c.begins);
        if (!c.key) {
            EXPECT_EQ(n.at, x.entries().size());
            continue;
        }
        ASSERT_LT(n.at, x.entries().size());
        EXPECT_EQ(x.entries()[n.at].key, c.key);
    }
}

TEST_F(SmallIndex, ContainsFilterAsTypingGoesOn)
{
    quorvel::KeywordIndex x(root_, 3);
    using V = std::vector<std::string>;
    const struct {
        const char *typed;
        V keys;
    } steps[] = {
        {"h", {"atrium of the heart", "heart", "pharynx", "sweetheart"}},
        {"he", {"atrium of the heart", "heart", "sweetheart"}},
        {"hea", {"atrium of the heart", "heart", "sweetheart"}},
        {"heart ", {"atrium of the heart", "heart", "sweetheart"}},
        {"weet", {"sweetheart"}},     // not a longer text: searched anew
        {"ETRI", {"p\xE9trissage"}},  // without accents, in any case
        {"xyz", {}},
        {"",
         {"Capital", "atrium of the heart", "heart", "lung", "pharynx", "p\xE9trissage",
          "sweetheart"}},
        {"a",
         {"Capital", "atrium of the heart", "heart", "pharynx", "p\xE9trissage", "sweetheart"}},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.typed);
        EXPECT_EQ(keys(x.containing(s.typed), x), s.keys);
    }
}

TEST(Keywords, WhatAKeywordHoldsInEachBodySystem)
{
    const struct {
        int system;
        const char *keyword;
        size_t articles, illustrations;
        bool glossary;
    } table[] =
        {
            {4, "heart", 1, 0, false},        {3, "heart", 0, 0, false},
            {4, "heart & lungs", 1, 1, true}, {1, "stomach", 4, 1, false},
            {1, "Stomach", 0, 0, false},  // keys are lower case: a capital finds nothing
        };
    for (const auto &c : table) {
        SCOPED_TRACE(c.keyword);
        quorvel::KeywordHits h = quorvel::KeywordIndex(QUORVEL_TITLE, c.system).hits(c.keyword);
        EXPECT_EQ(h.articles, c.articles);
        EXPECT_EQ(h.illustrations, c.illustrations);
        EXPECT_EQ(h.glossary, c.glossary);
    }
}

TEST(Keywords, NearestKeysMatchWithoutAccents)
{
    EXPECT_EQ(quorvel::without_accents("p\xE9trissage"), "petrissage");
    EXPECT_EQ(quorvel::without_accents("m\xFCllerian"), "mullerian");
    const struct {
        const char *typed;
        const char *first;
    } table[] = {
        {"petrissage", "p\xE9trissage"},
        {"musle", "muscle"},
        {"stomack", "stomach"},
    };
    const std::vector<std::string> keys = quorvel::keyword_index(QUORVEL_TITLE, {1, 2, 3, 4, 5});
    for (const auto &c : table) {
        SCOPED_TRACE(c.typed);
        std::vector<std::string> near = quorvel::nearest_keys(keys, c.typed);
        ASSERT_FALSE(near.empty());
        EXPECT_EQ(near.front(), c.first);
        EXPECT_LE(near.size(), 5u);
    }
    EXPECT_TRUE(quorvel::nearest_keys(keys, "xyzzyxyzzy").empty());
}

// Every letter with an accent that code page 1252 has, in both cases, is
// found by its base letter, as the book matches what is typed: lowered,
// then without its accent.  Each row's byte is also checked against the
// code page, so the table cannot drift from it.
TEST(Keywords, EveryAccentedLetterFoldsToItsBaseLetter)
{
    const struct {
        unsigned char byte;
        const char *utf8;
        char base;
    } letters[] = {
        {0x8A, "Š", 's'}, {0x8E, "Ž", 'z'}, {0x9A, "š", 's'}, {0x9E, "ž", 'z'}, {0x9F, "Ÿ", 'y'},
        {0xC0, "À", 'a'}, {0xC1, "Á", 'a'}, {0xC2, "Â", 'a'}, {0xC3, "Ã", 'a'}, {0xC4, "Ä", 'a'},
        {0xC5, "Å", 'a'}, {0xC7, "Ç", 'c'}, {0xC8, "È", 'e'}, {0xC9, "É", 'e'}, {0xCA, "Ê", 'e'},
        {0xCB, "Ë", 'e'}, {0xCC, "Ì", 'i'}, {0xCD, "Í", 'i'}, {0xCE, "Î", 'i'}, {0xCF, "Ï", 'i'},
        {0xD1, "Ñ", 'n'}, {0xD2, "Ò", 'o'}, {0xD3, "Ó", 'o'}, {0xD4, "Ô", 'o'}, {0xD5, "Õ", 'o'},
        {0xD6, "Ö", 'o'}, {0xD8, "Ø", 'o'}, {0xD9, "Ù", 'u'}, {0xDA, "Ú", 'u'}, {0xDB, "Û", 'u'},
        {0xDC, "Ü", 'u'}, {0xDD, "Ý", 'y'}, {0xE0, "à", 'a'}, {0xE1, "á", 'a'}, {0xE2, "â", 'a'},
        {0xE3, "ã", 'a'}, {0xE4, "ä", 'a'}, {0xE5, "å", 'a'}, {0xE7, "ç", 'c'}, {0xE8, "è", 'e'},
        {0xE9, "é", 'e'}, {0xEA, "ê", 'e'}, {0xEB, "ë", 'e'}, {0xEC, "ì", 'i'}, {0xED, "í", 'i'},
        {0xEE, "î", 'i'}, {0xEF, "ï", 'i'}, {0xF1, "ñ", 'n'}, {0xF2, "ò", 'o'}, {0xF3, "ó", 'o'},
        {0xF4, "ô", 'o'}, {0xF5, "õ", 'o'}, {0xF6, "ö", 'o'}, {0xF8, "ø", 'o'}, {0xF9, "ù", 'u'},
        {0xFA, "ú", 'u'}, {0xFB, "û", 'u'}, {0xFC, "ü", 'u'}, {0xFD, "ý", 'y'}, {0xFF, "ÿ", 'y'},
    };
    for (const auto &l : letters) {
        const std::string ansi(1, static_cast<char>(l.byte));
        SCOPED_TRACE(l.utf8);
        EXPECT_EQ(win16::cp1252::to_utf8(ansi), l.utf8);
        EXPECT_EQ(quorvel::without_accents(quorvel::typed_key(ansi)), std::string(1, l.base));
        EXPECT_EQ(quorvel::without_accents(quorvel::typed_key("x" + ansi + "x")),
                  "x" + std::string(1, l.base) + "x");
    }
}

}  // namespace
