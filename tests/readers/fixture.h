// A title folder of the readers' tests: a temporary folder mounted as drive
// Q:, the module's five paths pointing into it, and a journal that keeps
// every message box and file open.
#pragma once

#include <windows.h>
#include <win16/journal.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace readers_test {

struct Box {
    std::string text;
    std::optional<std::string> caption;
    UINT style;
    HWND owner;
};

class RecordingJournal : public win16::Journal {
public:
    void file_open(std::string_view dos_path, std::string_view, bool) override
    {
        opens.emplace_back(dos_path);
    }
    void message_box(std::string_view text, const char *caption, UINT style, HWND owner) override
    {
        boxes.push_back({std::string(text),
                         caption ? std::optional<std::string>(caption) : std::nullopt, style,
                         owner});
    }
    std::vector<std::string> opens;
    std::vector<Box> boxes;
};

// The DOS paths that the fixture sets.
inline constexpr const char *kTextLink = "Q:\\dtxt.lnk";
inline constexpr const char *kImageLink = "Q:\\dimg.lnk";
inline constexpr const char *kGlossLink = "Q:\\dgls.lnk";
inline constexpr const char *kTextMap = "Q:\\mapfile";
inline constexpr const char *kImageMap = "Q:\\imgtit.map";

// A first line that fills the link and glossary readers' line buffer of
// 1024 chars, followed on the same line by `rest`.
inline std::string overlong_line(const std::string &rest)
{
    return "aaa," + std::string(1019, 'x') + rest;
}

class TitleFolder : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes `bytes` as the file `name` of the folder.
    void write(const char *name, std::string_view bytes);
    // Expects exactly these boxes so far, each with the module's caption,
    // the stop icon, an OK button and no owner; then forgets them.
    void expect_module_boxes(const std::vector<std::string> &texts);

    std::filesystem::path dir_;
    RecordingJournal journal_;
};

}  // namespace readers_test
