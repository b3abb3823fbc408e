// The module as the loader sees it: its start-up, exit, exports, import
// and resources.
#include "support.h"

#include <optional>
#include <string>
#include <vector>

namespace {

// The start-ups and exits of QUORVEL alone (the viewer has its own).
class Counter : public win16::Journal {
public:
    // Counts start-ups, not loads: a load that finds the module already in memory must leave it as
    // it was.
    int libmains = 0;
    std::vector<INT> weps;
    // The bool adds 1 for QUORVEL and 0 for any other module, so the viewer's start-up leaves the
    // count alone.
    void libmain(HINSTANCE h, INT) override { libmains += is_quorvel(h); }
    void wep(HINSTANCE h, INT result) override
    {
        if (is_quorvel(h))
            weps.push_back(result);
    }

private:
    static bool is_quorvel(HINSTANCE h)
    {
        // A handle without an image gives null here, and the test for it must come before the name
        // is read.
        const win16::ModuleImage *m = win16::module_image(h);
        return m && lstrcmp(m->module_name, "QUORVEL") == 0;
    }
};

// Tests load the module themselves, so faults and the journal can be in place before its start-up
// runs.
class Frame : public ::testing::Test {
protected:
    void SetUp() override
    {
        win16::faults::heal();
        win16::set_journal(&journal);
        win16::set_module_path({STUB_MODULE_DIR, QUORVEL_MODULE_DIR});
    }
    void TearDown() override
    {
        // FreeLibrary drops one use at a time, so this repeats until the handle is gone. A test
        // that stops at a failed ASSERT with two uses outstanding takes two passes, and the next
        // test still gets a fresh start-up.
        while (HINSTANCE h = GetModuleHandle("QUORVEL"))
            FreeLibrary(h);
        win16::faults::heal();
        // The journal is a member of the fixture, so the pointer to it must be withdrawn before
        // the fixture is destroyed, but only after the unloading above, whose exits it records.
        win16::set_journal(nullptr);
    }
    Counter journal;
};

}  // namespace

TEST_F(Frame, EveryExportIsFoundByNameAndByOrdinal)
{
    struct Export {
        const char *name;
        WORD ordinal;
        const char *symbol;
        bool resident;
    };
    const Export exports[] = {
        {"LIBMAIN", 1, "LibMain", false},
        {"WEP", 2, "WEP", true},
        {"QUORVELDLGPROC", 3, "quorvelDlgProc", false},
        {"GLOSSWNDPROC", 4, "glossWndProc", false},
        {"DISPLAYDIALOG", 5, "displayDialog", false},
        {"___EXPORTEDSTUB", 6, "___EXPORTEDSTUB", true},
    };
    HINSTANCE h = LoadLibrary("QUORVEL");
    // A failed load returns an error code below HINSTANCE_ERROR, not necessarily 0, so a test for
    // null would miss it.
    ASSERT_GE(h, HINSTANCE_ERROR) << win16::last_load_error();
    const win16::ModuleImage *image = win16::module_image(h);
    ASSERT_NE(image, nullptr);
    // With the count fixed at six and each ordinal below required to be present, an extra export
    // fails the test as well as a lost one.
    ASSERT_EQ(image->export_count, 6);
    for (const Export &e : exports) {
        SCOPED_TRACE(e.name);
        FARPROC by_name = GetProcAddress(h, e.name);
        EXPECT_NE(by_name, nullptr);
        EXPECT_EQ(by_name, GetProcAddress(h, MAKEINTRESOURCE(e.ordinal)));
        // Name and ordinal could agree and still lead to the wrong function, so the address is
        // also held against the symbol's own.
        EXPECT_EQ((void *)by_name, win16::module_symbol(h, e.symbol));
        bool found = false;
        // Entries are matched by ordinal, so their order in the table does not matter.
        for (WORD i = 0; i < image->export_count; ++i) {
            const win16::ExportEntry &x = image->exports[i];
            if (x.ordinal == e.ordinal) {
                found = true;
                EXPECT_STREQ(x.name, e.name);
                EXPECT_EQ(x.resident, e.resident);
            }
        }
        EXPECT_TRUE(found);
    }
    // The viewer's export 4 is what the module calls.
    HMODULE viewer = GetModuleHandle("BITVUE");
    // The test never loads the viewer itself: it must be in memory once QUORVEL is loaded.
    ASSERT_NE(viewer, 0);
    EXPECT_EQ(qtest::module_state<void *>(h, "BitVueShow"),
              (void *)GetProcAddress(viewer, MAKEINTRESOURCE(4)));
}

TEST_F(Frame, ModuleDefinitionAndDialogTemplate)
{
    HINSTANCE h = LoadLibrary("QUORVEL");
    ASSERT_GE(h, HINSTANCE_ERROR) << win16::last_load_error();
    const win16::ModuleImage *m = win16::module_image(h);
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m->module_name, "QUORVEL");
    EXPECT_STREQ(m->exetype, "WINDOWS 3.10");
    EXPECT_TRUE(m->library);
    EXPECT_TRUE(m->single_data);
    EXPECT_EQ(m->heap_size, 2048);

    const win16::DialogTemplate *d = nullptr;
    // A template known by number has no name, so the name must be null as well as the id 100.
    for (WORD i = 0; i < m->dialog_count; ++i)
        if (!m->dialogs[i].name && m->dialogs[i].id == 100)
            d = &m->dialogs[i];
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->style, 0x90C800C0u);
    EXPECT_STREQ(d->caption, "Zavizur ed aza Didez Adoz");
    EXPECT_STREQ(d->font_name, "Helv");
    EXPECT_EQ(d->font_size, 8);
    // Position and size are in dialog units, which scale with the font checked above, not in
    // pixels.
    EXPECT_EQ((std::vector<int>{d->x, d->y, d->cx, d->cy}), (std::vector<int>{6, 18, 244, 144}));
    struct Item {
        // Ids 1 and 2 are IDOK and IDCANCEL, which the dialog manager sends for Enter and Escape.
        // The labels with -1 share that id, so they are told apart by position in the list alone.
        INT id;
        const char *cls, *text;
        DWORD style;
        INT x, y, cx, cy;
    };
    // The order is the tab order; "Articles" and "Illustrations" are one
    // group without tab stops.
    const Item items[] = {
        {104, "listbox", "", 0x50B10001, 2, 28, 240, 97},
        {2, "button", "CANCEL", 0x50010000, 199, 129, 40, 12},
        {1, "button", "OK", 0x50010001, 155, 129, 40, 12},
        {108, "static", "QuorvelIcon", 0x50000003, 215, 3, 16, 20},
        {-1, "static", "Topic:", 0x50020000, 11, 10, 23, 10},
        {107, "static", "", 0x50020000, 37, 10, 115, 10},
        {-1, "static", "Hits:", 0x50020000, 158, 11, 16, 10},
        {102, "static", "", 0x50020000, 176, 11, 20, 8},
        {106, "button", "Glossary", 0x50010000, 4, 129, 39, 12},
        {109, "button", "Articles", 0x50000009, 52, 130, 39, 10},
        {110, "button", "Illustrations", 0x50000009, 95, 130, 49, 10},
    };
    // This must stop the test on a mismatch, as the loop indexes both arrays up to 10.
    ASSERT_EQ(d->item_count, 11);
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(i);
        const win16::DialogItem &got = d->items[i];
        const Item &want = items[i];
        EXPECT_EQ(got.id, want.id);
        EXPECT_EQ(lstrcmpi(got.class_name, want.cls), 0) << got.class_name;
        EXPECT_STREQ(got.text, want.text);
        EXPECT_EQ(got.style, want.style);
        EXPECT_EQ((std::vector<int>{got.x, got.y, got.cx, got.cy}),
                  (std::vector<int>{want.x, want.y, want.cx, want.cy}));
    }

    const win16::IconImage *icon = nullptr;
    for (WORD i = 0; i < m->icon_count; ++i)
        if (m->icons[i].name && lstrcmpi(m->icons[i].name, "QuorvelIcon") == 0)
            icon = &m->icons[i];
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->width, 32);
    EXPECT_EQ(icon->height, 32);
    EXPECT_EQ(icon->bits_per_pixel, 4);
}

TEST_F(Frame, LoadKeepsTheInstanceAndReleasesTheDataSegment)
{
    struct Case {
        // Empty keeps the heap size of the module definition; 0 overrides it, so the start-up runs
        // without a local heap.
        std::optional<WORD> heap;
    };
    for (const Case &c : {Case{std::nullopt}, Case{WORD(0)}}) {
        SCOPED_TRACE(c.heap ? "no heap" : "the heap of the definition");
        HINSTANCE h = win16::load_module("QUORVEL", c.heap);
        ASSERT_GE(h, HINSTANCE_ERROR) << win16::last_load_error();
        EXPECT_EQ(qtest::module_state<HINSTANCE>(h, "ghInst"), h);
        // LocalInit leaves the data segment locked, so a start-up with a heap has a lock to
        // release and one without has none. Both must end at 0.
        EXPECT_EQ(win16::data_segment_locks(h), 0);
        EXPECT_STREQ(qtest::module_state<LPCSTR>(h, "szPopupName"), "GlossWndClass");
        EXPECT_EQ(qtest::module_state<char>(h, "kWord"), '\0');
        // OR gives 0 only if all three are 0; a sum could hide values such as 1 and -1.
        EXPECT_EQ(qtest::module_state<INT>(h, "nUniqIds") |
                      qtest::module_state<INT>(h, "nImageIds") |
                      qtest::module_state<INT>(h, "nGlossary"),
                  0);
        EXPECT_EQ(
            qtest::module_state<HGLOBAL>(h, "hText") | qtest::module_state<HGLOBAL>(h, "hImage"),
            0);
        // Without this the second case would only raise the use count, and its heap size would
        // never reach a start-up.
        FreeLibrary(h);
    }
}

TEST_F(Frame, SecondLoadRunsNoStartUp)
{
    HINSTANCE h = LoadLibrary("QUORVEL");
    ASSERT_GE(h, HINSTANCE_ERROR) << win16::last_load_error();
    // A second registration would fail now, and with it the load.
    win16::faults::fail_next_register();
    EXPECT_EQ(LoadLibrary("QUORVEL"), h);
    // The armed failure is still pending if no class was registered, so it is cleared before it
    // can hit something later.
    win16::faults::heal();
    EXPECT_EQ(GetModuleUsage(h), 2);
    EXPECT_EQ(journal.libmains, 1);
    EXPECT_EQ(qtest::module_state<HINSTANCE>(h, "ghInst"), h);
    FreeLibrary(h);
    // The first release takes the usage from 2 to 1, which must not run the exit; the second takes
    // it to 0 and does.
    EXPECT_TRUE(journal.weps.empty());
    FreeLibrary(h);
    EXPECT_EQ(journal.weps, std::vector<INT>{1});
    EXPECT_EQ(GetModuleHandle("QUORVEL"), 0);
}

TEST_F(Frame, FailedClassRegistrationRefusesTheLoad)
{
    win16::faults::fail_next_register();
    HINSTANCE h = win16::load_module("QUORVEL");
    // 20 is below HINSTANCE_ERROR, so the caller sees a failed load and not a handle.
    EXPECT_EQ(h, 20);
    EXPECT_EQ(GetModuleHandle("QUORVEL"), 0);
    win16::faults::heal();
    // A refused load must leave nothing behind that blocks the next one; TearDown releases this
    // one.
    EXPECT_GE(LoadLibrary("QUORVEL"), HINSTANCE_ERROR) << win16::last_load_error();
}

TEST_F(Frame, ExitReturnsOneForEitherReason)
{
    HINSTANCE h = LoadLibrary("QUORVEL");
    ASSERT_GE(h, HINSTANCE_ERROR) << win16::last_load_error();
    // The cast goes through a plain function pointer because some compilers warn about a direct
    // cast between unlike function types. The final type must keep FAR PASCAL, the calling
    // convention of the export.
    auto wep = reinterpret_cast<INT(FAR PASCAL *)(INT)>(
        reinterpret_cast<void (*)()>(GetProcAddress(h, "WEP")));
    ASSERT_NE(wep, nullptr);
    // These direct calls do not unload the module, so its exit runs once more in TearDown and has
    // to bear being repeated.
    for (INT reason : {0, 1})
        EXPECT_EQ(wep(reason), 1) << reason;
}
