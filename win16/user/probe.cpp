// The probe: the window tree as tests and the book's transcript see it.
#include "wnd.h"
#include "internal.h"

#include <win16/probe.h>

#include <strings.h>

namespace win16::probe {
namespace {

using user::probe_send;

// Collects what can be seen of one window into a WindowInfo, and lists the handles of the window
// tree. Facts held in the window's record are read directly, while texts, list entries and edit
// lines are asked of the window's own procedure through probe_send, so they show what that
// procedure answers. info chooses the control-specific questions by class name, compared without
// regard to case. An unknown handle gives a WindowInfo with nothing filled in, no children, or
// false.
bool is_class(const user::Wnd &w, const char *name)
{
    return strcasecmp(w.cls->name.c_str(), name) == 0;
}

std::string text_of(HWND hwnd)
{
    const LRESULT n = probe_send(hwnd, WM_GETTEXTLENGTH, 0, 0);
    if (n <= 0)
        return {};
    // One byte more than the length leaves room for the terminator: a text of 5 characters gets a
    // buffer of 6.
    std::string s(size_t(n) + 1, '\0');
    const LRESULT got = probe_send(hwnd, WM_GETTEXT, WPARAM(s.size()), LPARAM(s.data()));
    // A reply that is negative or does not fit below the buffer's size counts as no text, so the
    // resize only ever shortens.
    s.resize(size_t(got > 0 && size_t(got) < s.size() ? got : 0));
    return s;
}

void list_facts(HWND hwnd, WindowInfo &info)
{
    const LRESULT count = probe_send(hwnd, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT len = probe_send(hwnd, LB_GETTEXTLEN, WPARAM(i), 0);
        std::string s(size_t(len > 0 ? len : 0) + 1, '\0');
        const LRESULT got = probe_send(hwnd, LB_GETTEXT, WPARAM(i), LPARAM(s.data()));
        s.resize(size_t(got > 0 && size_t(got) < s.size() ? got : 0));
        info.list.push_back(std::move(s));
    }
    info.selection = int(probe_send(hwnd, LB_GETCURSEL, 0, 0));
    // Any negative reply, such as LB_ERR when nothing is selected, is reported as -1.
    if (info.selection < 0)
        info.selection = -1;
    info.top_index = int(probe_send(hwnd, LB_GETTOPINDEX, 0, 0));
}

void edit_facts(HWND hwnd, WindowInfo &info)
{
    probe_send(hwnd, EM_GETRECT, 0, LPARAM(&info.format_rect));
    const LRESULT lines = probe_send(hwnd, EM_GETLINECOUNT, 0, 0);
    for (LRESULT i = 0; i < lines; ++i) {
        // EM_GETLINE takes the buffer's size in its first word.
        char buf[1024 + 2];
        *reinterpret_cast<WORD *>(buf) = WORD(sizeof(buf) - 1);
        const LRESULT got = probe_send(hwnd, EM_GETLINE, WPARAM(i), LPARAM(buf));
        // The line is cut by the returned length. An unusable reply still adds an empty entry, so
        // entry i stays line i.
        info.lines.emplace_back(buf, size_t(got > 0 && size_t(got) < sizeof(buf) ? got : 0));
    }
    info.first_line = int(probe_send(hwnd, EM_GETFIRSTVISIBLELINE, 0, 0));
}

}  // namespace

bool exists(HWND hwnd)
{
    return user::find(hwnd) != nullptr;
}

WindowInfo info(HWND hwnd)
{
    WindowInfo info;
    user::Wnd *w = user::find(hwnd);
    if (!w)
        return info;
    info.hwnd = hwnd;
    info.class_name = w->cls->name;
    info.text = text_of(hwnd);
    // Asking for the text ran the window's procedure, which may have destroyed the window: the
    // record is looked up again, and a half-filled result is dropped.
    if (!(w = user::find(hwnd)))
        return WindowInfo{};
    info.style = w->style;
    info.id = user::is_child_style(*w) ? w->id : 0;
    info.window = user::window_screen_rect(*w);
    info.client = user::client_screen_rect(*w);
    info.parent = user::is_child_style(*w) ? w->parent : 0;
    info.owner = user::is_child_style(*w) ? 0 : w->owner;
    info.instance = w->instance;
    info.visible = user::truly_visible(*w);
    info.enabled = !(w->style & WS_DISABLED);
    info.readonly = (w->style & ES_READONLY) != 0 && is_class(*w, "Edit");
    if (is_class(*w, "Button"))
        info.checked = probe_send(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
    else if (is_class(*w, "ListBox"))
        list_facts(hwnd, info);
    else if (is_class(*w, "Edit"))
        edit_facts(hwnd, info);
    const user::DialogFacts f = user::dialog_facts(hwnd);
    info.is_dialog = f.is_dialog;
    info.is_message_box = f.is_message_box;
    info.dialog_template = f.template_name;
    return info;
}

std::vector<HWND> top_level()
{
    // The caller gets a copy, bottom window first, not the live order.
    return user::z_order();
}

std::vector<HWND> children(HWND parent)
{
    user::Wnd *w = user::find(parent);
    return w ? w->children : std::vector<HWND>{};
}

HWND modal()
{
    return user::modal_window();
}

}  // namespace win16::probe
