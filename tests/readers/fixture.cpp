/*
 * Gives each test a fresh temporary folder as drive Q: and removes it afterwards. SetUp copies the
 * five Q: paths into the module's own path buffers, so the readers open what `write` put in the
 * folder. The boxes they raise land in `journal_`, where `expect_module_boxes` compares and then
 * forgets them.
 */
#include "fixture.h"

#include "quorvel.h"
#include "names.h"

#include <win16/dos.h>
#include <win16/faults.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <type_traits>

// The book calls the export through a type of its own: it must be the
// module's.
static_assert(std::is_same_v<decltype(&displayDialog), quorvel::DisplayDialogProc>);

namespace readers_test {

void TitleFolder::SetUp()
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "readers.XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    ASSERT_TRUE(win16::dos::mount('Q', dir_));
    std::strcpy(tLinkFile, kTextLink);
    std::strcpy(iLinkFile, kImageLink);
    std::strcpy(gLinkFile, kGlossLink);
    std::strcpy(tMapFile, kTextMap);
    std::strcpy(iMapFile, kImageMap);
    win16::set_journal(&journal_);
}

void TitleFolder::TearDown()
{
    // The journal, the faults and the mount are set outside the fixture object, so they would
    // outlast this test if not undone here.
    win16::set_journal(nullptr);
    win16::faults::heal();
    win16::dos::unmount('Q');
    std::filesystem::remove_all(dir_);
}

void TitleFolder::write(const char *name, std::string_view bytes)
{
    std::ofstream out(dir_ / name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good());
}

void TitleFolder::expect_module_boxes(const std::vector<std::string> &texts)
{
    // A wrong count returns here, before the loop could index past the recorded boxes.
    ASSERT_EQ(journal_.boxes.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        const Box &box = journal_.boxes[i];
        EXPECT_EQ(box.text, texts[i]);
        EXPECT_EQ(box.caption, std::optional<std::string>("Quorvel version .6"));
        EXPECT_EQ(box.style, MB_ICONSTOP | MB_OK);
        EXPECT_EQ(box.owner, 0);
    }
    journal_.boxes.clear();
}

}  // namespace readers_test
