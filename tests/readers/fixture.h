// A title folder of the readers' tests: a temporary folder mounted as drive
// Q:, the module's five paths pointing into it, and a journal that keeps
// every message box and file open.
#pragma once

#include <windows.h>
#include <win16/journal.h>
#include <win16/probe.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace readers_test {

struct Box {
    std::string text;
    std::optional<std::string> caption;
    UINT style;
    HWND owner;
};

// A message box as the layer shows it: its caption, its text, the icon
// that its icon control holds (0 for none) and its buttons' ids and texts.
struct ShownBox {
    std::string caption;
    std::vector<std::string> texts;
    HICON icon = 0;
    std::vector<std::pair<INT, std::string>> buttons;
};

class RecordingJournal : public win16::Journal {
public:
    void window_shown(HWND hwnd, INT) override
    {
        const win16::probe::WindowInfo box = win16::probe::info(hwnd);
        if (!box.is_message_box)
            return;
        ShownBox shown{box.text, {}, 0, {}};
        for (HWND child : win16::probe::children(hwnd)) {
            const win16::probe::WindowInfo c = win16::probe::info(child);
            if (c.class_name == "Button")
                shown.buttons.emplace_back(c.id, c.text);
            else if ((c.style & 0x0F) == SS_ICON)
                shown.icon = HICON(SendMessage(child, STM_GETICON, 0, 0));
            else
                shown.texts.push_back(c.text);
        }
        shown_boxes.push_back(shown);
    }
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
    std::vector<ShownBox> shown_boxes;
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
