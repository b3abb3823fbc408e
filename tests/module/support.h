// What the module tests share: a title on a mounted drive, a journal that
// records what the module did, and a fixture that loads QUORVEL (with the
// stand-in viewer) as the book does, with a book window that has the focus.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>
#include <win16/faults.h>
#include <win16/headless.h>
#include <win16/journal.h>
#include <win16/loader.h>
#include <win16/probe.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qtest {

struct Box {
    std::string text;
    bool null_caption;
    std::string caption;
    UINT style;
    HWND owner;
    HWND focus;  // the window with the focus when the box was raised
};

struct ViewerCall {
    std::string path;
    HWND owner;
    HCURSOR cursor;  // the cursor that showed during the call
};

class Recorder : public win16::Journal {
public:
    std::vector<std::string> opens;  // every fopen, as the path was written
    std::vector<Box> boxes;
    std::vector<UINT> beeps;
    std::vector<HCURSOR> cursors;
    int dialogs = 0;
    std::vector<std::pair<HWND, INT>> shown;  // each ShowWindow

    void file_open(std::string_view path, std::string_view, bool) override
    {
        opens.emplace_back(path);
    }
    void message_box(std::string_view text, const char *caption, UINT style, HWND owner) override
    {
        boxes.push_back(Box{std::string(text), caption == nullptr, caption ? caption : "", style,
                            owner, win16::probe::focus()});
    }
    void beep(UINT type) override { beeps.push_back(type); }
    void cursor(HCURSOR c) override { cursors.push_back(c); }
    void dialog_shown(HWND, LPCSTR) override { dialogs++; }
    void window_shown(HWND h, INT cmd) override { shown.emplace_back(h, cmd); }
    void clear() { *this = Recorder(); }
};

// A variable of a loaded module's own state, found by its symbol.
template <typename T>
T &module_state(HINSTANCE module, const char *name)
{
    void *p = win16::module_symbol(module, name);
    EXPECT_NE(p, nullptr) << name;
    return *static_cast<T *>(p);
}

// The sample index: body systems 2 ("m") and 3 ("n") share these files.
// Keys and ids as the tests below use them; see support.cpp.
extern const char *const kPrefix;  // "E:\TITLE\INDEX\"

// A fresh folder holding an index (under `index_dir`, relative) and mounted
// as drive `drive`; removed at the end.
class Title {
public:
    explicit Title(const std::string &index_dir = "TITLE/INDEX", char drive = 'E');
    ~Title();
    void mount(char drive);
    void write(const std::string &name, const std::string &bytes);
    std::filesystem::path root;
    std::filesystem::path index;
    std::vector<char> drives;
};

// A radio button: disabled and unchecked, enabled, enabled and checked, or
// (never wanted) disabled yet checked.
enum Radio { kOff, kOn, kChecked, kDisabledChecked };

struct DialogState {
    std::string topic;
    std::string count;
    std::vector<std::string> list;
    int selection;
    Radio articles;
    Radio illustrations;
    bool glossary;  // "Glossary" enabled
    int focus;      // control id of the focus
};

// What a step does in the dialog.
enum class Act { None, Click, Select, DoubleClick, Key, Call };

struct Step {
    Act act;
    int arg = 0;                          // control id, list entry or virtual key
    std::function<void(HWND)> call = {};  // Act::Call: runs with the dialog
};

class ModuleTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    INT call(WORD body, const char *keyword, const char *prefix = kPrefix);
    // Calls DISPLAYDIALOG; whenever the hit list waits for input, `idle` is
    // given the dialog and pushes the next input (or nothing, which ends it).
    INT run(WORD body, const char *keyword, std::function<void(HWND)> idle,
            const char *prefix = kPrefix);
    // Runs the steps one after another, checking after each the state that
    // `expect` gives for it (skipped where the dialog has gone).
    INT steps(WORD body, const char *keyword, const std::vector<Step> &steps,
              const std::vector<DialogState> &expect, const char *prefix = kPrefix);

    DialogState state(HWND dlg);
    void push(HWND dlg, const Step &s);
    template <typename T>
    T &sym(const char *name)
    {
        return module_state<T>(module, name);
    }

    win16::HeadlessFrontEnd fe;
    Recorder rec;
    Title title;
    HINSTANCE module = 0;
    HWND book = 0;

public:
    std::vector<ViewerCall> viewer;  // the stand-in viewer's calls, in order
};

void expect_state(const DialogState &want, const DialogState &got);
void expect_box(const Box &b, const char *text, bool null_caption, UINT style, HWND owner);

}  // namespace qtest
