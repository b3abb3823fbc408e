// The glossary reader.
#include "fixture.h"

#include "quorvel.h"

#include <win16/faults.h>

#include <cstring>
#include <string>

namespace readers_test {
namespace {

constexpr const char *kEarlier = "an earlier definition";

class Glossary : public TitleFolder {
protected:
    // Looks `keyword` up in a glossary holding `file`, after an earlier
    // lookup left a definition behind.
    INT read(const std::string &file, const char *keyword)
    {
        write("dgls.lnk", file);
        // Every lookup made through this helper starts from a known definition, so a row that
        // expects result 0 can also show that the buffer was left as it was.
        std::strcpy(sGlossary, kEarlier);
        return _ReadGlossary(const_cast<LPSTR>(keyword));
    }
};

// The search relies on keys that ascend through the file and gives up at the first one greater
// than the keyword. Bytes compare unsigned: the key 'a' 0xE9 is greater than "ab", so "ab" is not
// found although its line follows. As signed bytes, 0xE9 would be below 'b' and the search would
// go on to it.
TEST_F(Glossary, Lookup)
{
    // The long rows follow from a line buffer of 1023 chars and a NUL. "heart," takes 6, so 1015
    // d's and CR LF fill it exactly; with 1016 the CR is the last char that fits and the LF
    // arrives with the next piece. The stored definition is held to 1023 chars as well: 1022 d's
    // and an LF fit, but with CR LF they would need 1024, so both chars of the line end are
    // dropped.
    struct Case {
        const char *name;
        std::string file;
        std::string keyword;
        INT result;
        std::string definition;
    } cases[] = {
        {"keyword is lower-cased", "heart,The pump.\r\n", "Heart", 1, "The pump.\r\n"},
        {"a key in capitals is never found", "Heart,x\r\n", "heart", 0, kEarlier},
        {"a longer key neither matches nor stops", "heart attack,A\r\nheart,B\r\n", "heart", 1,
         "B\r\n"},
        {"the key before a longer one", "heart,B\r\nheart attack,A\r\n", "heart", 1, "B\r\n"},
        {"a definition keeps its commas", "heart,a, b,, c\r\n", "heart", 1, "a, b,, c\r\n"},
        {"a blank before the comma is part of the key", "heart ,x\r\n", "heart", 0, kEarlier},
        {"a greater first key stops the search", "zebra,z\r\nheart,h\r\n", "heart", 0, kEarlier},
        {"bytes after the key compare unsigned", "a\xe9,x\r\nab,y\r\n", "ab", 0, kEarlier},
        {"keyword after every key", "a,1\r\nb,2\r\n", "zz", 0, kEarlier},
        {"empty keyword", "a,x\r\n", "", 0, kEarlier},
        {"a keyword with a comma", "heart,x\r\n", "heart,x", 0, kEarlier},
        {"leading commas are skipped", ",,heart,h\r\n", "heart", 1, "h\r\n"},
        {"the first of two lines", "heart,1\r\nheart,2\r\n", "heart", 1, "1\r\n"},
        {"0x1a is an ordinary byte", "heart,a\x1a b\r\n", "heart", 1, "a\x1a b\r\n"},
        {"LF line ends are kept as read", "ar,1\nheart,h\n", "heart", 1, "h\n"},
        {"last line without a line end", "ar,1\r\nheart,h", "heart", 1, "h"},
        {"a line without a comma has no definition", "heart\r\n", "heart", 0, kEarlier},
        {"a last line of the key alone is found, with an empty definition", "ar,1\r\nheart",
         "heart", 1, ""},
        {"a NUL byte after a key alone is no end of the file",
         "heart" + std::string(1, '\0') + "x\r\nzebra", "heart", 0, kEarlier},
        {"an empty definition", "heart,\r\n", "heart", 1, "\r\n"},
        {"a line that just fits keeps its line end", "heart," + std::string(1015, 'd') + "\r\n",
         "heart", 1, std::string(1015, 'd') + "\r\n"},
        {"a definition past the line buffer was cut short, its line end lost",
         "heart," + std::string(1021, 'd') + "\r\n", "heart", 1, std::string(1021, 'd') + "\r\n"},
        {"a line end split by the buffer's end is kept whole",
         "heart," + std::string(1016, 'd') + "\r\n", "heart", 1, std::string(1016, 'd') + "\r\n"},
        {"an LF that just fits is kept", "heart," + std::string(1022, 'd') + "\n", "heart", 1,
         std::string(1022, 'd') + "\n"},
        {"a line end that does not fit is left out whole",
         "heart," + std::string(1022, 'd') + "\r\n", "heart", 1, std::string(1022, 'd')},
        {"a definition of 1100 bytes with a long key was cut to what the buffer left",
         std::string(49, 'k') + "," + std::string(1100, 'd') + "\r\n", std::string(49, 'k'), 1,
         std::string(1023, 'd')},
        {"a lone CR split by the buffer's end stays in the definition",
         "heart," + std::string(1016, 'd') + "\rx\r\n", "heart", 1,
         std::string(1016, 'd') + "\rx\r\n"},
        {"the rest of a long line does not stop the search",
         overlong_line("zzz,stop\r\n") + "heart,h\r\n", "heart", 1, "h\r\n"},
        {"the rest of a long line does not match",
         overlong_line("heart,fake\r\n") + "heart,real\r\n", "heart", 1, "real\r\n"},
        {"a keyword too long for the reader", std::string(60, 'k') + ",x\r\n", std::string(60, 'k'),
         0, kEarlier},
        {"a keyword whose length fills no 16-bit count", "kkkkk,x\r\n", std::string(65536 + 5, 'k'),
         0, kEarlier},
    };
    // In the last row the keyword has 65541 chars, which is 5 in a 16-bit count, and the file
    // holds a key of five k's. A length that wrapped would therefore give a false match.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(c.file, c.keyword.c_str()), c.result);
        EXPECT_EQ(std::string(sGlossary), c.definition);
    }
    // A keyword that is not found is an ordinary result and raises no box.
    EXPECT_TRUE(journal_.boxes.empty());
}

// The key was taken from the line's first piece alone: behind 1019 or more
// leading commas it was cut short or missing, and the line was passed over.
TEST_F(Glossary, AKeyBehindALongRunOfLeadingCommasWasNotFound)
{
    // After 1019 commas the buffer has room for "hear", and the 't' comes with the next piece.
    // 1023 commas fill it, so the whole key lies in the second piece. The key has to be put
    // together across pieces before it is compared, both to match and to decide whether the search
    // stops.
    const std::string commas1019(1019, ','), commas1023(1023, ',');
    struct Case {
        const char *name;
        std::string file;
        INT result;
        std::string definition;
    } cases[] = {
        {"the buffer's end splits the key", commas1019 + "heart,The pump.\r\n", 1, "The pump.\r\n"},
        {"the key in the line's second piece", commas1023 + "heart,The pump.\r\n", 1,
         "The pump.\r\n"},
        {"a greater key there stops the search", commas1023 + "zzz,z\r\nheart,h\r\n", 0, kEarlier},
        {"a lower key there does not", commas1023 + "abc,a\r\nheart,h\r\n", 1, "h\r\n"},
        {"a last line of the key alone", "ar,1\r\n" + std::string(1500, ',') + "heart", 1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(c.file, "heart"), c.result);
        EXPECT_EQ(std::string(sGlossary), c.definition);
    }
    EXPECT_TRUE(journal_.boxes.empty());
}

TEST_F(Glossary, Failures)
{
    std::strcpy(sGlossary, kEarlier);
    // The folder is still empty here, so the open fails. The box check that follows also clears
    // the journal, which lets the later check with an empty list speak for the second lookup
    // alone.
    EXPECT_EQ(_ReadGlossary(const_cast<LPSTR>("heart")), 0);
    expect_module_boxes({"Cannot open linkFile"});
    EXPECT_STREQ(sGlossary, kEarlier);

    write("dgls.lnk", "a,1\r\nheart,h\r\n");
    // The heart line is in the file but the read fails before it is reached. The caller sees the
    // same 0 as for a missing key, with no box to tell them apart.
    win16::faults::fail_read(kGlossLink, 1);
    EXPECT_EQ(_ReadGlossary(const_cast<LPSTR>("heart")), 0);
    expect_module_boxes({});
    EXPECT_STREQ(sGlossary, kEarlier);
}

}  // namespace
}  // namespace readers_test
