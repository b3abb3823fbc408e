// The book's help in finding a keyword, from the title's own link files.
#include "keywords.h"

#include <gtest/gtest.h>

namespace {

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
        quorvel::KeywordHits h = quorvel::keyword_hits(QUORVEL_TITLE, c.system, c.keyword);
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
    for (const auto &c : table) {
        SCOPED_TRACE(c.typed);
        std::vector<std::string> near = quorvel::nearest_keys(QUORVEL_TITLE, c.typed);
        ASSERT_FALSE(near.empty());
        EXPECT_EQ(near.front(), c.first);
        EXPECT_LE(near.size(), 5u);
    }
    EXPECT_TRUE(quorvel::nearest_keys(QUORVEL_TITLE, "xyzzyxyzzy").empty());
}

}  // namespace
