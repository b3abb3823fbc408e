// What the README shows is what the program does: its table of the book's
// keys is the book's own table, and its sample transcript is what
// `quorvel run` writes for the demo, line for line (a line that ends in
// `,...}` is shortened: the fields it shows have the values shown).
#include "book_keys.h"
#include "readme_blocks.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string output_of(const std::string &command)
{
    std::string out;
    if (FILE *p = popen(command.c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof(buf), p)) > 0;)
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

TEST(Readme, KeysAreTheBooksTable)
{
    std::vector<std::string> expected = {"| Keys | What they do |", "|---|---|"};
    for (const quorvel::BookKey &k : quorvel::book_keys())
        expected.push_back(std::string("| ") + k.keys + " | " + k.does + " |");
    EXPECT_EQ(readme::block(QUORVEL_README, "keys"), expected)
        << "the README's table should read:\n"
        << readme::shown(expected, false);
}

TEST(Readme, SampleTranscriptIsWhatRunWrites)
{
    const std::vector<std::string> shown = readme::block(QUORVEL_README, "demo transcript");
    const std::vector<std::string> written = readme::lines_of(
        output_of(std::string("'") + QUORVEL_BIN + "' run '" + QUORVEL_DEMO + "'"));
    ASSERT_FALSE(shown.empty()) << "the README has no demo transcript";
    ASSERT_EQ(shown.size(), written.size()) << readme::shown(written);
    const std::string shortened = ",...}";
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + written[i]);
        if (!shown[i].ends_with(shortened)) {
            EXPECT_EQ(shown[i], written[i]);
            continue;
        }
        const nlohmann::json part =
            nlohmann::json::parse(shown[i].substr(0, shown[i].size() - shortened.size()) + "}");
        const nlohmann::json whole = nlohmann::json::parse(written[i]);
        for (const auto &[field, value] : part.items())
            EXPECT_EQ(whole.value(field, nlohmann::json()), value) << field;
    }
}

}  // namespace
