// The names that the parts of the book stand-in share: the module, the
// window classes of the book, the popup and the viewer, and the words of
// session scripts that stand for keys and for the dialog's buttons.
#pragma once

#include <windows.h>

// The hit list dialog's control ids come from the module's own header.
#include "quorvel_res.h"

#include <cctype>
#include <cstddef>
#include <string_view>

namespace quorvel {

inline constexpr char kModuleName[] = "QUORVEL";
inline constexpr char kViewerModuleName[] = "BITVUE";      // the bitmap viewer that QUORVEL imports
inline constexpr char kDisplayDialog[] = "DISPLAYDIALOG";  // the export the book calls
// The export's type; the module's declaration of it is checked against this
// where both are seen (tests/readers).
using DisplayDialogProc = INT(FAR PASCAL *)(HWND hWnd, WORD bodySystem, LPSTR keyWord,
                                            LPSTR indexPath);

inline constexpr char kBookClass[] = "QuorvelBook";
inline constexpr char kPopupClass[] = "GlossWndClass";    // the module's glossary popup
inline constexpr char kViewerClass[] = "BitVueWndClass";  // the bitmap viewer's window

// Module and class names are matched without regard to case, as the
// platform matches them.
inline bool same_name(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// `key NAME`: the named keys; `alt-X` presses the letter or digit X with
// Alt held; any other name is a single character typed.
struct KeyName {
    const char *name;
    WORD vk;
    bool shift;
};
inline constexpr KeyName kKeyNames[] = {
    {"enter", VK_RETURN, false},  {"escape", VK_ESCAPE, false}, {"tab", VK_TAB, false},
    {"shift-tab", VK_TAB, true},  {"up", VK_UP, false},         {"down", VK_DOWN, false},
    {"home", VK_HOME, false},     {"end", VK_END, false},       {"pageup", VK_PRIOR, false},
    {"pagedown", VK_NEXT, false}, {"space", VK_SPACE, false},   {"left", VK_LEFT, false},
    {"right", VK_RIGHT, false},
};
inline constexpr char kAltPrefix[] = "alt-";

// A key as a script names it, once read: a key that goes down and up
// (`vk` with Shift or Alt held), or a character typed (`vk` 0).
struct KeyPress {
    WORD vk = 0;
    bool shift = false;
    bool alt = false;
    char ch = 0;
};

// The row of a table whose `name` is this, or null.
template <typename Row, size_t N>
const Row *find_named(const Row (&rows)[N], std::string_view name)
{
    for (const Row &row : rows) {
        if (name == row.name) {
            return &row;
        }
    }
    return nullptr;
}

// The key that a read key name (Command::name of `key`, `answer`) stands for.
inline KeyPress key_press(std::string_view name)
{
    KeyPress k;
    for (const KeyName &row : kKeyNames) {
        if (name == row.name) {
            k.vk = row.vk;
            k.shift = row.shift;
            return k;
        }
    }
    if (name.size() == sizeof(kAltPrefix) && name.rfind(kAltPrefix, 0) == 0) {
        k.vk = static_cast<WORD>(std::toupper(static_cast<unsigned char>(name.back())));
        k.alt = true;
        return k;
    }
    k.ch = name.empty() ? '\0' : name[0];
    return k;
}

// The short actions: each clicks one control of the hit list dialog.
struct ShortClick {
    const char *name;
    INT id;
};
inline constexpr ShortClick kShortClicks[] = {
    {"ok", IDOK},
    {"cancel", IDCANCEL},
    {"glossary", IDC_GLOSSARY},
    {"articles", IDC_ARTICLES},
    {"illustrations", IDC_ILLUSTRATIONS},
};

}  // namespace quorvel
