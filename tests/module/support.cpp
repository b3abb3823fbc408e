/*
 * Drives the hit-list dialog without a user, feeding it input from a front-end callback and
 * reading back what it shows. A Title writes sample index files to a temporary folder and mounts
 * it; SetUp then loads the module, hooks the viewer and makes the owner window. A test calls
 * `steps`, which goes through `run` to `call`; the dialog blocks there, and whenever it runs out
 * of input the idle callback checks the last step and pushes the next. TearDown undoes the setup
 * while the recorder and front end still exist.
 */
#include "support.h"

#include <win16/dos.h>
#include <win16/frontend.h>

#include <algorithm>
#include <fstream>
#include <random>

#include "stub_bitvue.h"

namespace qtest {

// Fits the defaults of Title, drive 'E' and folder TITLE/INDEX; a test that mounts its title
// elsewhere has to pass its own prefix.
const char *const kPrefix = "E:\\TITLE\\INDEX\\";

namespace {

// Lines of a link or glossary file, sorted as the readers expect: whole
// lines in unsigned byte order.
std::string sorted(std::vector<std::string> lines)
{
    std::sort(lines.begin(), lines.end(), [](const std::string &a, const std::string &b) {
        // The casts matter where char is signed: 0xE9 would be negative there and put "\xe9clat"
        // first instead of last. Since whole lines are compared, the comma counts too: "heart &
        // lungs," (space, 0x20) comes before "heart&lungs," (0x26), and that before "heart,"
        // (0x2C).
        return std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(),
            [](char x, char y) { return (unsigned char)x < (unsigned char)y; });
    });
    std::string out;
    for (const auto &l : lines)
        out += l + "\r\n";
    return out;
}

// The names are 24 + 1 + 24 = 49 and 23 + 1 + 24 = 48 characters long, with one ampersand inside.
const std::string kLongAmp49 = std::string(24, 'x') + "&" + std::string(24, 'y');
const std::string kLongAmp48 = std::string(23, 'x') + "&" + std::string(24, 'y');

// Needs the index folder to exist already, as `write` does not create it.
void write_index(Title &t)
{
    // Article ids are line numbers of "mapfile", counted from 0; a line
    // holds a name, the page id and the title.
    std::string mapfile =
        "a0,101,Heart\r\n"                 // 0
        "a1,202,Liver\r\n"                 // 1
        "a2,303,\x82Heart valves\r\n"      // 2
        "a3,404,\x82\x83Marked twice\r\n"  // 3
        "a4,505,\x82\r\n"                  // 4
        "a5,0,Page zero\r\n"               // 5
        "a6,-7,Negative page\r\n";         // 6
    // The numbers after a keyword point into "mapfile": "marks,2,3,4,1," names Heart valves,
    // Marked twice, the entry with nothing after its mark, and Liver, in that unsorted order.
    std::string txt = sorted({"heart,0,2,", "liver,1,", "marks,2,3,4,1,", "zero,5,6,", "both,0,"});
    // Ids 10, 56 and 1234 have a title in "imgtit.map"; those of "pics" have none.
    std::string img =
        sorted({"heart,56,1234,", "lungs,10,", "both,56,", "pics,0,999,1000,9999,10000,32767,-5,"});
    std::string imgtit = "10,Lung lobes\r\n56,Small heart\r\n1234,\x83Heart section\r\n";
    std::string gls = sorted({"heart,The muscle that pumps the blood.",
                              "spleen,An organ of the blood.", "heart&lungs,Both.",
                              "heart & lungs,Both, spaced.", "a&b&c,Three.", "&,Only an ampersand.",
                              "\xe9"
                              "clat,An accented word.",
                              "both,Both kinds.", kLongAmp49 + ",Long.", kLongAmp48 + ",Long."});
    for (const char *sys : {"m", "n"}) {
        t.write(std::string(sys) + "txt.lnk", txt);
        t.write(std::string(sys) + "img.lnk", img);
        t.write(std::string(sys) + "gls.lnk", gls);
    }
    t.write("mapfile", mapfile);
    t.write("imgtit.map", imgtit);
}

// The hook is a plain function pointer without a context argument, so it finds the running fixture
// here. Null between tests, when calls go unrecorded.
ModuleTest *current = nullptr;

void viewer_hook(LPSTR path, HWND owner)
{
    if (current)
        current->viewer.push_back(ViewerCall{path, owner, win16::probe::cursor()});
}

LRESULT CALLBACK book_proc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    return DefWindowProc(h, m, w, l);
}

// A message box can be modal too, so the template number 100 and the message-box flag together
// tell the hit list apart.
bool is_hit_list(HWND h)
{
    if (!h || !win16::probe::exists(h))
        return false;
    win16::probe::WindowInfo i = win16::probe::info(h);
    return i.is_dialog && !i.is_message_box && i.dialog_template == MAKEINTRESOURCE(100);
}

void centre_click(win16::HeadlessFrontEnd &fe, const RECT &r, bool twice)
{
    int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    if (twice)
        fe.double_click(x, y);
    else
        fe.click(x, y);
}

}  // namespace

Title::Title(const std::string &index_dir, char drive)
{
    // One generator serves all titles of the process, so each draws a new folder name; the random
    // seed keeps separate processes apart.
    static std::mt19937_64 rng{std::random_device{}()};
    root = std::filesystem::temp_directory_path() / ("quorvel-module-" + std::to_string(rng()));
    index = root / index_dir;
    std::filesystem::create_directories(index);
    write_index(*this);
    mount(drive);
}

Title::~Title()
{
    // Drives go before the folder they map to. The error_code overload keeps a failed removal from
    // throwing out of the destructor.
    for (char d : drives)
        win16::dos::unmount(d);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

void Title::mount(char drive)
{
    win16::dos::mount(drive, root);
    drives.push_back(drive);
}

void Title::write(const std::string &name, const std::string &bytes)
{
    // Binary mode keeps "\r\n" as written on hosts that translate line ends. An existing file is
    // replaced, so a test can swap out a sample file.
    std::ofstream(index / name, std::ios::binary) << bytes;
}

void ModuleTest::SetUp()
{
    // Clears faults that an earlier test may have left armed, before the load can trip over them.
    win16::faults::heal();
    win16::set_front_end(&fe);
    win16::set_journal(&rec);
    win16::set_module_path({STUB_MODULE_DIR, QUORVEL_MODULE_DIR});
    module = LoadLibrary("QUORVEL");
    ASSERT_GE(module, HINSTANCE_ERROR) << win16::last_load_error();
    // Every test starts from a module just loaded.
    ASSERT_EQ(sym<char>("kWord"), '\0');
    // GetModuleHandle loads nothing; it finds BITVUE because loading QUORVEL has already brought
    // it in.
    HMODULE viewer_module = GetModuleHandle("BITVUE");
    ASSERT_NE(viewer_module, 0);
    *static_cast<STUBVIEWERHOOK *>(win16::module_symbol(viewer_module, "stubViewerHook")) =
        viewer_hook;
    current = this;

    // The window class outlives a single test, so it is registered once per process; after a
    // failure the next test tries again.
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc{};
        wc.lpfnWndProc = book_proc;
        wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
        wc.lpszClassName = "QuorvelTestBook";
        registered = RegisterClass(&wc) != 0;
    }
    book = CreateWindow("QuorvelTestBook", "Book", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480,
                        0, 0, 0, nullptr);
    ASSERT_NE(book, 0);
    SetFocus(book);
    // Drops what the setup itself recorded, such as showing the book window, so that tests count
    // from zero.
    rec.clear();
}

void ModuleTest::TearDown()
{
    current = nullptr;
    // Windows owned by the book are destroyed with it, so this comes before FreeLibrary, while the
    // module's window procedures are still loaded. Both checks cover a SetUp that stopped early,
    // since TearDown runs even then.
    if (book)
        DestroyWindow(book);
    if (module >= HINSTANCE_ERROR)
        FreeLibrary(module);
    win16::faults::heal();
    win16::set_journal(nullptr);
    win16::set_front_end(nullptr);
}

INT ModuleTest::call(WORD body, const char *keyword, const char *prefix)
{
    using Display = INT(FAR PASCAL *)(HWND, WORD, LPSTR, LPSTR);
    auto display = reinterpret_cast<Display>(
        reinterpret_cast<void (*)()>(GetProcAddress(module, "DISPLAYDIALOG")));
    EXPECT_NE(display, nullptr);
    if (!display)
        return -2;
    // A Quit of an earlier call ended the input for good; this call's
    // dialog gets input again.
    win16::set_front_end(&fe);
    // The parameters are writable LPSTRs, so the module gets copies that live until the dialog
    // returns.
    std::string k = keyword, p = prefix;
    return display(book, body, k.data(), p.data());
}

INT ModuleTest::run(WORD body, const char *keyword, std::function<void(HWND)> idle,
                    const char *prefix)
{
    fe.on_idle([idle](win16::HeadlessFrontEnd &f) {
        HWND modal = win16::probe::modal();
        if (is_hit_list(modal))
            idle(modal);
        else if (modal)
            f.key(VK_RETURN);  // a message box: OK
    });
    INT result = call(body, keyword, prefix);
    // The callback may refer to locals of the caller, as the one from `steps` does, so it must not
    // outlast this call.
    fe.on_idle(nullptr);
    return result;
}

// For the steps Click, None, Key: the first idle pushes the click; the second checks state 0, then
// state 1 for None, and pushes the key; the third checks state 2. `expect` may be shorter than
// `steps`; the rest go unchecked.
INT ModuleTest::steps(WORD body, const char *keyword, const std::vector<Step> &steps,
                      const std::vector<DialogState> &expect, const char *prefix)
{
    size_t next = 0;
    bool pending = false;
    auto check = [&](size_t i) {
        if (i < expect.size()) {
            SCOPED_TRACE("after step " + std::to_string(i));
            expect_state(expect[i], state(win16::probe::modal()));
        }
    };
    return run(
        body, keyword,
        [&](HWND dlg) {
            if (pending)
                check(next - 1);
            // Keeps later idles from checking the last step again once the steps have run out.
            pending = false;
            while (next < steps.size()) {
                const Step &s = steps[next++];
                if (s.act == Act::None) {
                    check(next - 1);
                    continue;
                }
                push(dlg, s);
                pending = true;
                return;
            }
        },
        prefix);
}

void ModuleTest::push(HWND dlg, const Step &s)
{
    switch (s.act) {
    case Act::None:
        break;
    case Act::Click:
        centre_click(fe, win16::probe::info(GetDlgItem(dlg, s.arg)).window, false);
        break;
    case Act::Select:
    case Act::DoubleClick: {
        HWND list = GetDlgItem(dlg, 104);
        RECT r{};
        // The rectangle comes in the list's client coordinates, while clicks are given in screen
        // coordinates, hence the two conversions.
        SendMessage(list, LB_GETITEMRECT, (WPARAM)s.arg, (LPARAM)(LPRECT)&r);
        POINT a{r.left, r.top}, b{r.right, r.bottom};
        ClientToScreen(list, &a);
        ClientToScreen(list, &b);
        centre_click(fe, RECT{a.x, a.y, b.x, b.y}, s.act == Act::DoubleClick);
        break;
    }
    case Act::Key:
        fe.key((WORD)s.arg);
        break;
    case Act::Call: {
        s.call(dlg);
        // An event that nothing minds turns the loop once, so that what
        // the call posted is handled before the next step.
        win16::InputEvent move;
        move.kind = win16::InputEvent::MouseMove;
        // (639, 479) is the last pixel inside the 640 by 480 book window at the origin.
        move.x = 639;
        move.y = 479;
        fe.push(move);
        break;
    }
    }
}

DialogState ModuleTest::state(HWND dlg)
{
    using win16::probe::info;
    auto radio = [&](int id) {
        win16::probe::WindowInfo i = info(GetDlgItem(dlg, id));
        // Disabled is tested first, so a button that is disabled yet checked gets its own value
        // and cannot pass for kOff or kChecked.
        if (!i.enabled)
            return i.checked ? kDisabledChecked : kOff;
        return i.checked ? kChecked : kOn;
    };
    win16::probe::WindowInfo list = info(GetDlgItem(dlg, 104));
    HWND focus = win16::probe::focus();
    return DialogState{info(GetDlgItem(dlg, 107)).text,
                       info(GetDlgItem(dlg, 102)).text,
                       list.list,
                       list.selection,
                       radio(109),
                       radio(110),
                       info(GetDlgItem(dlg, 106)).enabled,
                       focus ? info(focus).id : 0};
}

// Uses EXPECT throughout, so one wrong step reports all its differing fields and the dialog still
// runs to its end.
void expect_state(const DialogState &want, const DialogState &got)
{
    EXPECT_EQ(got.topic, want.topic);
    EXPECT_EQ(got.count, want.count);
    EXPECT_EQ(got.list, want.list);
    EXPECT_EQ(got.selection, want.selection);
    EXPECT_EQ(got.articles, want.articles)
        << "Articles (0 off, 1 on, 2 checked, 3 disabled but checked)";
    EXPECT_EQ(got.illustrations, want.illustrations)
        << "Illustrations (0 off, 1 on, 2 checked, 3 disabled but checked)";
    EXPECT_EQ(got.glossary, want.glossary) << "Glossary enabled";
    EXPECT_EQ(got.focus, want.focus) << "focus";
}

// Compares whether the caption was null, not its text; the focus recorded in the box is left to
// the caller.
void expect_box(const Box &b, const char *text, bool null_caption, UINT style, HWND owner)
{
    EXPECT_EQ(b.text, text);
    EXPECT_EQ(b.null_caption, null_caption) << b.text;
    EXPECT_EQ(b.style, style) << b.text;
    EXPECT_EQ(b.owner, owner) << b.text;
}

}  // namespace qtest
