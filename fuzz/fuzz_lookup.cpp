// A whole lookup: the book calls DISPLAYDIALOG of the loaded module with a
// disc, a keyword and a body system from the input, and a user takes the
// input's actions in the hit list (list moves, clicks on the two kinds, the
// glossary, OK, Cancel, a double-click), answering every message box.
// Input: the body system (a byte, 0 to 6), the number of actions (a byte, 0
// to 8) and the actions (a byte each), the keyword, a newline, then the
// body system's article, illustration and glossary link files, "mapfile"
// and "imgtit.map", apart by a byte 0x1E; then, after one more 0x1E, the
// steps on that index folder, two bytes each (at most kMaxSteps): the call,
// a fault (a file's open, a file's reads after some lines, with one more
// byte, the next lock, the module's next allocation; the second byte
// chooses the file), or a heal of every fault.  Without a call among the
// steps, the call is made once after them.
//
// Whenever the hit list waits for input, its list, its count and its
// Glossary button must be what the reference readers (reference.h) give for
// the disc: the article titles while Articles is checked, the illustration
// titles while Illustrations is, each without its leading mark.  The call
// gives 0 unless the user chose an article, and then that article's page
// id.  Each input has an index folder of its own, so that the module never
// reuses the answer of an earlier disc; its calls share it, and a call made
// with no fault set since the last heal must show the whole answer, so an
// answer that a failure left incomplete is never reused.
#include "quorvel.h"
#include "reference.h"

#include <windows.h>
#include <win16/dos.h>
#include <win16/faults.h>
#include <win16/headless.h>
#include <win16/journal.h>
#include <win16/loader.h>
#include <win16/probe.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using Display = INT(FAR PASCAL *)(HWND, WORD, LPSTR, LPSTR);

enum Action {
    kDown,
    kUp,
    kArticles,
    kIllustrations,
    kGlossary,
    kOk,
    kCancel,
    kDoubleClick,
    kClick,
    kActions
};

// Keys and clicks per call before the target gives up and lets the input
// end (every modal loop then ends as on Cancel).
constexpr int kMaxInputs = 64;

// The steps after the first call.
enum Step { kCall, kFailOpen, kFailRead, kFailLock, kFailAlloc, kHeal, kSteps };
constexpr size_t kMaxSteps = 12;

class Silent : public win16::Journal {};

win16::HeadlessFrontEnd fe;
Display display;
HWND book;

void require(bool ok)
{
    if (!ok)
        std::abort();
}

LRESULT CALLBACK book_proc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    return DefWindowProc(h, m, w, l);
}

struct Expected {
    std::vector<std::string> articles, illustrations;  // as listed
    std::vector<IDNUM> page_ids;
    bool glossary = false;
};

std::string listed(const char *title)
{
    auto first = static_cast<unsigned char>(title[0]);
    return title + (first == TITLEMARK1 || first == TITLEMARK2 ? 1 : 0);
}

std::vector<INT> widened(const std::vector<IDNUM> &ids)
{
    return std::vector<INT>(ids.begin(), ids.end());
}

void centre(HWND control, bool twice)
{
    RECT r = win16::probe::info(control).window;
    int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    if (twice)
        fe.double_click(x, y);
    else
        fe.click(x, y);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    static Silent silent;
    win16::set_journal(&silent);
    win16::set_front_end(&fe);
    win16::set_module_path({QUORVEL_MODULE_DIR});
    HINSTANCE module = LoadLibrary("QUORVEL");
    require(module >= HINSTANCE_ERROR);
    display = reinterpret_cast<Display>(
        reinterpret_cast<void (*)()>(GetProcAddress(module, "DISPLAYDIALOG")));
    require(display != nullptr);
    WNDCLASS wc{};
    wc.lpfnWndProc = book_proc;
    wc.lpszClassName = "FuzzBook";
    require(RegisterClass(&wc) != 0);
    book = CreateWindow("FuzzBook", "Book", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, 0, 0,
                        0, nullptr);
    require(book != 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const char *const kLinkNames[NBODYSYSTEMS][3] = SZ_LINKFILES;
    static unsigned long calls = 0;
    std::string_view input(reinterpret_cast<const char *>(data), size);
    auto byte = [&input]() {
        int b = input.empty() ? 0 : uint8_t(input[0]);
        input.remove_prefix(input.empty() ? 0 : 1);
        return b;
    };
    WORD system = WORD(byte() % 7);
    std::vector<int> actions(size_t(byte() % 9));
    for (int &a : actions)
        a = byte() % kActions;
    size_t nl = input.find('\n');
    std::string keyword(input.substr(0, nl));
    input.remove_prefix(nl == std::string_view::npos ? input.size() : nl + 1);
    keyword = keyword.c_str();  // as the module sees it
    std::vector<std::string_view> files;
    for (int i = 0; i < 5; ++i) {
        size_t sep = input.find('\x1e');
        files.push_back(input.substr(0, sep));
        input.remove_prefix(sep == std::string_view::npos ? input.size() : sep + 1);
    }

    require(win16::dos::mount_memory('Q'));
    std::string folder = "I" + std::to_string(calls++);
    std::string index = "Q:\\" + folder + "\\";
    Expected want;
    bool shown = false;
    if (system >= 1 && system <= NBODYSYSTEMS) {
        const char *const *names = kLinkNames[system - 1];
        const char *all[5] = {names[LNK_TEXT], names[LNK_IMAGE], names[LNK_GLOSSARY],
                              SZ_TEXTMAPFILE, SZ_IMAGEMAPFILE};
        for (int i = 0; i < 5; ++i)
            require(win16::dos::put_file('Q', folder + "\\" + all[i], files[size_t(i)]));
        if (keyword.size() < KWORDSIZE) {
            std::vector<IDNUM> text = reference::link_ids(files[0], keyword, -1);
            std::vector<IDNUM> images = reference::link_ids(files[1], keyword, -1);
            std::vector<TSTRUCT> articles(text.size());
            std::vector<ISTRUCT> pictures(images.size());
            reference::article_records(files[3], widened(text), -1, articles.data());
            reference::image_records(files[4], widened(images), -1, pictures.data());
            for (const TSTRUCT &t : articles) {
                want.articles.push_back(listed(t.title));
                want.page_ids.push_back(t.pageId);
            }
            for (const ISTRUCT &i : pictures)
                want.illustrations.push_back(listed(i.title));
            want.glossary = reference::definition(files[2], keyword, -1).has_value();
            shown = !text.empty() || !images.empty() || want.glossary;
        }
    }

    // Each call plays the same actions; `checked`: no fault has been set
    // since the last heal, so the hit list must be the whole answer.
    bool checked = true;
    auto call = [&]() {
        bool dialog_seen = false;
        size_t next = 0;
        int inputs = 0;
        std::optional<IDNUM> chosen;  // OK on a selected article
        bool double_clicked = false;
        fe.on_idle([&](win16::HeadlessFrontEnd &f) {
            HWND modal = win16::probe::modal();
            if (!modal || ++inputs > kMaxInputs)
                return;
            win16::probe::WindowInfo w = win16::probe::info(modal);
            if (!w.is_dialog || w.is_message_box ||
                w.dialog_template != MAKEINTRESOURCE(DLG_HITLIST)) {
                f.key(w.is_message_box ? VK_RETURN : VK_ESCAPE);
                return;
            }
            dialog_seen = true;
            if (!checked) {
                f.key(VK_ESCAPE);
                return;
            }
            win16::probe::WindowInfo list = win16::probe::info(GetDlgItem(modal, IDC_HITLIST));
            bool articles = win16::probe::info(GetDlgItem(modal, IDC_ARTICLES)).checked;
            bool pictures = win16::probe::info(GetDlgItem(modal, IDC_ILLUSTRATIONS)).checked;
            require(!(articles && pictures));
            if (articles)
                require(list.list == want.articles);
            if (pictures)
                require(list.list == want.illustrations);
            if (articles || pictures)
                require(win16::probe::info(GetDlgItem(modal, IDC_HITCOUNT)).text ==
                        std::to_string(list.list.size()));
            require(win16::probe::info(GetDlgItem(modal, IDC_GLOSSARY)).enabled == want.glossary);
            if (next == actions.size())
                return;
            // The control that each action clicks.
            static const int kControls[kActions] = {
                0,    0,        IDC_ARTICLES, IDC_ILLUSTRATIONS, IDC_GLOSSARY,
                IDOK, IDCANCEL, IDC_HITLIST,  IDC_HITLIST};
            int a = actions[next++];
            if (a == kDown || a == kUp) {
                f.key(a == kDown ? VK_DOWN : VK_UP);
                return;
            }
            if (a == kOk && articles && list.selection >= 0 &&
                size_t(list.selection) < want.page_ids.size())
                chosen = want.page_ids[size_t(list.selection)];
            double_clicked = double_clicked || a == kDoubleClick;
            centre(GetDlgItem(modal, kControls[a]), a == kDoubleClick);
        });
        win16::set_front_end(&fe);  // a Quit of the last call ended its input for good
        INT result = display(book, system, keyword.data(), index.data());
        fe.on_idle(nullptr);
        fe.clear();
        // The book's own loop takes what the call left in the queue: a WM_QUIT
        // that ended a modal loop when the input ran out stays there until it
        // is got, and would end the next call's dialog at once.  With no input
        // left, GetMessage ends at the latest when the front end says so.
        MSG msg;
        while (GetMessage(&msg, 0, 0, 0))
            DispatchMessage(&msg);

        if (!checked)
            return;
        require(dialog_seen == shown || inputs > kMaxInputs);
        if (result != 0) {
            bool page_of_an_article = false;
            for (IDNUM id : want.page_ids)
                page_of_an_article = page_of_an_article || id == result;
            require((chosen && result == *chosen) || (double_clicked && page_of_an_article));
        }
    };

    // The files that a step's fault names: the body system's and the maps.
    const char *files_of_system[5] = {"ntxt.lnk", "nimg.lnk", "ngls.lnk", SZ_TEXTMAPFILE,
                                      SZ_IMAGEMAPFILE};
    if (system >= 1 && system <= NBODYSYSTEMS) {
        for (int i = 0; i < 3; ++i)
            files_of_system[i] = kLinkNames[system - 1][i];
    }
    bool called = false;
    for (size_t n = 0; n < kMaxSteps && !input.empty(); ++n) {
        int step = byte() % kSteps;
        std::string path = index + files_of_system[byte() % 5];
        switch (step) {
        case kCall:
            call();
            called = true;
            break;
        case kFailOpen:
            win16::faults::fail_open(path);
            break;
        case kFailRead:
            win16::faults::fail_read(path, byte() % 8);
            break;
        case kFailLock:
            win16::faults::fail_next_lock();
            break;
        case kFailAlloc:
            win16::faults::fail_next_alloc("QUORVEL");
            break;
        case kHeal:
            win16::faults::heal();
            break;
        }
        if (step == kHeal)
            checked = true;
        else if (step != kCall)
            checked = false;
    }
    if (!called)
        call();
    win16::faults::heal();
    return 0;
}
