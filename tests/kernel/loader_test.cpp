/*
 * Exercises the module loader from outside: loads small test modules by name, calls their exports,
 * and reads their variables to see what start-up left there. The fixture points the loader at the
 * modules' directory and installs a journal that turns start-up and exit calls into strings, so
 * tests can compare their order as well as their results. Usage counts tie the tests together: a
 * load that succeeds must be matched by a free, since the loader's state outlives a single test.
 * Later tests check the contents of a module image, an image attached from memory, and the
 * listeners told of unloads.
 */
#include <windows.h>
#include <win16/faults.h>
#include <win16/journal.h>
#include <win16/loader.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Fn = INT (*)(INT);

// An export as the routine it is.
template <typename F = Fn>
F proc(HINSTANCE h, LPCSTR name)
{
    // The step through void * drops the declared function type, so F can be whatever the caller
    // names. Nothing checks that F matches the export's real signature. A null result stays null
    // and can be tested.
    return reinterpret_cast<F>(reinterpret_cast<void *>(GetProcAddress(h, name)));
}

// Keeps one string per call in the order heard, such as "KTEST libmain 1", so a single vector
// comparison checks the module, the routine, its result and the sequence.
struct Events : win16::Journal {
    std::vector<std::string> seen;
    void libmain(HINSTANCE m, INT result) override
    {
        seen.push_back(name(m) + " libmain " + std::to_string(result));
    }
    void wep(HINSTANCE m, INT result) override
    {
        seen.push_back(name(m) + " wep " + std::to_string(result));
    }
    static std::string name(HINSTANCE m)
    {
        // The image is looked up while the call is being reported. The tests expect "KTEST wep 1"
        // and not "? wep 1", so a module's image must still be there when its WEP is journalled.
        const win16::ModuleImage *image = win16::module_image(m);
        return image ? image->module_name : "?";
    }
};

class Loader : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The first directory is there to be passed over: a load succeeds only if the search goes
        // on to the second.
        win16::set_module_path({"/nonexistent", KERNEL_MODS});
        win16::set_journal(&events);
    }
    void TearDown() override
    {
        // The journal is a member of the fixture, which is destroyed after TearDown, so the loader
        // must let go of it first.
        win16::set_journal(nullptr);
        // Drops a fault still armed when a test ends early; otherwise it would strike a load in a
        // later test.
        win16::faults::heal();
    }
    // Gives a variable inside the loaded module, by its symbol. T must be the variable's real
    // type, as the cast checks nothing, and the reference is good only while the module stays
    // loaded.
    template <typename T>
    T &state(HINSTANCE h, const char *symbol)
    {
        void *p = win16::module_symbol(h, symbol);
        EXPECT_NE(p, nullptr) << symbol;
        return *static_cast<T *>(p);
    }
    Events events;
};

TEST_F(Loader, StartUpRunsOnceAndWepOnTheLastFree)
{
    HINSTANCE h = LoadLibrary("KTEST");
    // A handle below HINSTANCE_ERROR is an error code and not a module, hence the comparison by
    // size and not with zero.
    ASSERT_GE(h, HINSTANCE_ERROR) << win16::last_load_error();
    EXPECT_EQ(state<int>(h, "kLibMainCalls"), 1);
    EXPECT_EQ(state<HINSTANCE>(h, "kInstance"), h);
    EXPECT_EQ(state<WORD>(h, "kHeapSize"), 1024);
    EXPECT_EQ(state<int>(h, "kCmdLineEmpty"), 1);
    EXPECT_EQ(win16::data_segment_locks(h), 0) << "LibMain released the heap's lock";

    // Other names of the same module find it loaded; nothing runs again.
    for (const char *name : {"ktest", "KTEST.DLL", "C:\\BOOK\\ktest.dll"}) {
        // The names differ in case, extension and directory; each must lead to the same handle.
        EXPECT_EQ(LoadLibrary(name), h) << name;
        EXPECT_EQ(state<int>(h, "kLibMainCalls"), 1) << name;
    }
    // One load at the start and three in the loop make four.
    EXPECT_EQ(GetModuleUsage(h), 4);
    EXPECT_EQ(GetModuleHandle("KTest"), h);
    // KPEER comes first because KTEST imports from it: an import has started up before the module
    // that needs it.
    EXPECT_EQ(events.seen, (std::vector<std::string>{"KPEER libmain 1", "KTEST libmain 1"}));

    // Three frees take the count from 4 to 1, one short of unloading.
    for (int i = 0; i < 3; ++i)
        FreeLibrary(h);
    EXPECT_EQ(GetModuleUsage(h), 1);
    EXPECT_EQ(events.seen.size(), 2u) << "no WEP before the last free";
    FreeLibrary(h);
    EXPECT_EQ(GetModuleUsage(h), 0);
    EXPECT_EQ(GetModuleHandle("KTEST"), 0);
    EXPECT_EQ(GetModuleHandle("KPEER"), 0) << "its import is freed with it";
    // Exit runs in the reverse order of start-up, so KTEST's WEP still has its import loaded.
    EXPECT_EQ(events.seen, (std::vector<std::string>{"KPEER libmain 1", "KTEST libmain 1",
                                                     "KTEST wep 1", "KPEER wep 1"}));
    FreeLibrary(h);  // a stale handle changes nothing
    EXPECT_EQ(events.seen.size(), 4u);

    // Loaded again, the module starts with fresh data, as Windows gives it.
    h = LoadLibrary("KTEST");
    ASSERT_GE(h, HINSTANCE_ERROR);
    // The count is 1 again and not 2, which shows that the variable did not keep its value from
    // the first load.
    EXPECT_EQ(state<int>(h, "kLibMainCalls"), 1);
    FreeLibrary(h);
}

TEST_F(Loader, OwnDataSegmentIsTheCallingModules)
{
    HINSTANCE h = LoadLibrary("KTEST");
    ASSERT_GE(h, HINSTANCE_ERROR) << win16::last_load_error();
    HINSTANCE peer = GetModuleHandle("KPEER");
    auto lock = proc<INT (*)(BOOL)>(h, "LOCKDATA");
    ASSERT_NE(lock, nullptr);
    // The lock is taken by code inside KTEST, so it must count for KTEST's segment and leave its
    // import's at 0.
    lock(TRUE);
    lock(TRUE);
    EXPECT_EQ(win16::data_segment_locks(h), 2);
    EXPECT_EQ(win16::data_segment_locks(peer), 0);
    lock(FALSE);
    lock(FALSE);
    // The count goes 2, 1, 0 and then stays at 0.
    lock(FALSE);  // one unlock too many changes nothing
    EXPECT_EQ(win16::data_segment_locks(h), 0);
    // Unlocking at 0 must not go below it: a count of -1 would make the next lock give 0 where 1
    // is expected.
    UnlockSegment(h);  // a segment named by its number
    LockSegment(h);
    EXPECT_EQ(win16::data_segment_locks(h), 1);
    FreeLibrary(h);
}

TEST_F(Loader, HeapSizeZeroSkipsTheHeap)
{
    // The explicit 0 takes the place of the 1024 bytes in the module's definition, which
    // LoadLibrary passes to LibMain.
    HINSTANCE h = win16::load_module("KTEST", WORD(0));
    ASSERT_GE(h, HINSTANCE_ERROR) << win16::last_load_error();
    EXPECT_EQ(state<WORD>(h, "kHeapSize"), 0);
    EXPECT_EQ(win16::data_segment_locks(h), 0);
    FreeLibrary(h);
}

TEST_F(Loader, ExportsByNameAndOrdinalAndTheImport)
{
    HINSTANCE h = LoadLibrary("KTEST");
    ASSERT_GE(h, HINSTANCE_ERROR) << win16::last_load_error();
    auto add_one = proc(h, "AddOne");
    ASSERT_NE(add_one, nullptr);
    EXPECT_EQ(add_one(41), 42);
    EXPECT_EQ(proc(h, "ADDONE"), add_one) << "any case";
    // AddOne has ordinal 3, so the number and the name must give the same address.
    EXPECT_EQ(proc(h, MAKEINTRESOURCE(3)), add_one);
    EXPECT_EQ(GetProcAddress(h, "kAddOne"), nullptr) << "the routine's own name is not exported";
    // The module has six exports, so 7 is just past the last.
    EXPECT_EQ(GetProcAddress(h, MAKEINTRESOURCE(7)), nullptr);
    EXPECT_NE(GetProcAddress(h, MAKEINTRESOURCE(6)), nullptr) << "the start-up's stub";
    EXPECT_EQ(proc<INT (*)()>(h, "___EXPORTEDSTUB")(), 0);

    // The import by ordinal points at the other module's export.
    HINSTANCE peer = GetModuleHandle("KPEER");
    ASSERT_GE(peer, HINSTANCE_ERROR);
    EXPECT_EQ(GetModuleUsage(peer), 1);
    // The loader has filled this variable in KTEST's data with the address of KPEER's export 4.
    // Both sides are compared as plain addresses because their function types differ.
    EXPECT_EQ(reinterpret_cast<void *>(state<Fn>(h, "kPeerTwice")),
              reinterpret_cast<void *>(GetProcAddress(peer, MAKEINTRESOURCE(4))));
    EXPECT_EQ(proc(h, MAKEINTRESOURCE(4))(21), 42);

    // A module loaded by itself as well keeps both counts.
    EXPECT_EQ(LoadLibrary("KPEER"), peer);
    // KPEER's count is 2 here, one for KTEST's import and one for the load above. Freeing KTEST
    // gives back only the first.
    FreeLibrary(h);
    EXPECT_EQ(GetModuleUsage(peer), 1);
    FreeLibrary(peer);
    EXPECT_EQ(GetModuleHandle("KPEER"), 0);
}

TEST_F(Loader, FailedLoadsLeaveNothingLoaded)
{
    struct Case {
        const char *name;
        bool heap_fault;
        HINSTANCE code;
        const char *message;  // part of last_load_error
    } cases[] = {
        {"KNOWHERE", false, 2, "cannot find the module KNOWHERE"},
        {"KT?ST", false, 2, "not a module name"},
        {"", false, 2, "not a module name"},
        {"KNOTMOD", false, 11, "no module image"},
        {"KBROKEN", false, 11, "kMissing"},
        {"KLONELY", false, 2, "KGHOST"},
        {"KSLOT", false, 11, "kPeerTwice is no pointer variable"},
        {"KREFUSE", false, 20, "LibMain refused"},
        {"KTEST", true, 8, "local heap"},
        {"KCYCLEA", false, 11, "its imports lead back to itself"},
    };
    for (const Case &c : cases) {
        // Cleared for each case, so that the LibMain check below sees this load's calls alone.
        events.seen.clear();
        if (c.heap_fault)
            win16::faults::fail_next_alloc();
        // The codes are all below HINSTANCE_ERROR, so a caller that compares with it takes each
        // for a failure.
        EXPECT_EQ(LoadLibrary(c.name), c.code) << c.name;
        EXPECT_NE(win16::last_load_error().find(c.message), std::string::npos)
            << c.name << ": " << win16::last_load_error();
        EXPECT_EQ(GetModuleHandle(c.name), 0) << c.name;
        for (const char *import : {"KPEER", "KCYCLEA", "KCYCLEB"})
            EXPECT_EQ(GetModuleHandle(import), 0) << c.name << ": its imports are freed";
        // Code 20 is the refusal by LibMain itself, the one case in the table where LibMain has to
        // run.
        if (c.code != 20) {
            EXPECT_EQ(std::count_if(events.seen.begin(), events.seen.end(),
                                    [&](const std::string &e) {
                                        // rfind with position 0 can match only at the start of the
                                        // string, which makes this a test for a prefix.
                                        return e.rfind(std::string(c.name) + " libmain", 0) == 0;
                                    }),
                      0)
                << c.name << ": no LibMain";
        }
    }
    // KREFUSE's import was loaded for it and freed after the refusal.
    EXPECT_EQ(LoadLibrary("KREFUSE"), 20);
    // KPEER had started up, so it gets its WEP. As this is the last event, no WEP of KREFUSE
    // follows it.
    EXPECT_EQ(events.seen.back(), "KPEER wep 1");
}

// A memory fault that names a module is for that module alone: the loads
// of others and the program's own allocations pass it by.
TEST_F(Loader, NamedHeapFaultHitsThatModuleAlone)
{
    // The lower-case name must still hit KTEST. The fault for KOTHER never finds its module and
    // stays armed until it is healed.
    win16::faults::fail_next_alloc("ktest");
    win16::faults::fail_next_alloc("KOTHER");
    EXPECT_GE(LoadLibrary("KPEER"), HINSTANCE_ERROR) << "KPEER's load passes it by";
    HGLOBAL h = GlobalAlloc(GHND, 8);
    EXPECT_NE(h, 0) << "so does the program";
    GlobalFree(h);
    EXPECT_EQ(LoadLibrary("KTEST"), 8);
    EXPECT_NE(win16::last_load_error().find("KTEST: cannot create the local heap"),
              std::string::npos);
    HINSTANCE test = LoadLibrary("KTEST");
    EXPECT_GE(test, HINSTANCE_ERROR) << "the fault is one-shot";
    FreeLibrary(test);
    // Freeing KTEST released only its own hold on KPEER; this gives back the load made directly
    // above.
    FreeLibrary(GetModuleHandle("KPEER"));
    win16::faults::heal();
}

TEST_F(Loader, ImageCarriesTheDefinitionAndResources)
{
    HINSTANCE h = LoadLibrary("KTEST");
    ASSERT_GE(h, HINSTANCE_ERROR) << win16::last_load_error();
    const win16::ModuleImage *image = win16::module_image(h);
    ASSERT_NE(image, nullptr);
    EXPECT_STREQ(image->module_name, "KTEST");
    EXPECT_STREQ(image->description, "Loader test module, 'quoted'");
    EXPECT_STREQ(image->exetype, "WINDOWS 3.10");
    EXPECT_TRUE(image->library);
    EXPECT_TRUE(image->single_data);
    EXPECT_EQ(image->heap_size, 1024);
    EXPECT_STREQ(image->entry_symbol, "LibMain");
    EXPECT_STREQ(image->exit_symbol, "WEP");
    ASSERT_EQ(image->export_count, 6);
    // The array counts from 0 and the ordinals from 1, so entry 2 is ordinal 3.
    EXPECT_STREQ(image->exports[2].name, "AddOne");
    EXPECT_STREQ(image->exports[2].symbol, "kAddOne");
    EXPECT_EQ(image->exports[2].ordinal, 3);
    EXPECT_FALSE(image->exports[2].resident);
    EXPECT_TRUE(image->exports[1].resident);
    ASSERT_EQ(image->import_count, 1);
    EXPECT_STREQ(image->imports[0].symbol, "kPeerTwice");
    EXPECT_STREQ(image->imports[0].module, "KPEER");
    EXPECT_EQ(image->imports[0].ordinal, 4);
    // An import is given by ordinal or by name; with an ordinal the name is null.
    EXPECT_EQ(image->imports[0].name, nullptr);

    // The resource compiler keeps names in capitals, as the Windows 3.1 one
    // did; the loader finds them whatever their case.
    ASSERT_EQ(image->dialog_count, 2);
    // With a name, finds the template of that name. Without one, it takes only templates that have
    // no name and carry the id, so a named template can't be mistaken for a numbered one.
    auto find = [image](const char *name, WORD id) -> const win16::DialogTemplate * {
        for (WORD i = 0; i < image->dialog_count; ++i) {
            const win16::DialogTemplate &t = image->dialogs[i];
            if (name ? t.name && std::strcmp(t.name, name) == 0 : !t.name && t.id == id)
                return &t;
        }
        return nullptr;
    };
    const win16::DialogTemplate *found = find(nullptr, 100);
    ASSERT_NE(found, nullptr);
    const win16::DialogTemplate &d = *found;
    EXPECT_EQ(d.name, nullptr);
    EXPECT_EQ(d.id, 100);
    EXPECT_EQ(d.style, 0x90C800C0u);
    EXPECT_EQ((std::vector<int>{d.x, d.y, d.cx, d.cy}), (std::vector<int>{6, 18, 244, 144}));
    EXPECT_STREQ(d.caption, "Test \"dialog\" \"quoted\"");
    EXPECT_STREQ(d.font_name, "Helv");
    EXPECT_EQ(d.font_size, 8);
    EXPECT_EQ(d.menu, nullptr);
    EXPECT_EQ(d.class_name, nullptr);
    ASSERT_EQ(d.item_count, 5);
    struct Item {
        const char *text;
        int id;
        const char *class_name;
        DWORD style;
        int x, y, cx, cy;
    } items[] = {
        {"", 104, "ListBox", 0x50B10001, 2, 28, 240, 97},
        {"TestIcon", 108, "Static", 0x50000003, 215, 3, 16, 20},
        {"Topic:", -1, "Static", 0x50020000, 11, 10, 23, 10},
        {"OK", IDOK, "Button", 0x50010001, 155, 129, 40, 12},
        {"Off", 3, "Button", 0x50000000, 4, 129, 39, 12},
    };
    // The item count asserted above keeps this loop within the template's items.
    for (int i = 0; i < 5; ++i) {
        const win16::DialogItem &got = d.items[i];
        const Item &want = items[i];
        EXPECT_STREQ(got.text, want.text) << i;
        EXPECT_EQ(got.id, want.id) << i;
        EXPECT_STREQ(got.class_name, want.class_name) << i;
        EXPECT_EQ(got.style, want.style) << i;
        EXPECT_EQ((std::vector<int>{got.x, got.y, got.cx, got.cy}),
                  (std::vector<int>{want.x, want.y, want.cx, want.cy}))
            << i;
    }
    found = find("SECOND", 0);
    ASSERT_NE(found, nullptr);
    const win16::DialogTemplate &second = *found;
    EXPECT_STREQ(second.class_name, "MYCLASS");
    EXPECT_STREQ(second.menu, "MYMENU");
    EXPECT_EQ(second.style, 0x80880000u) << "WS_POPUP | WS_BORDER | WS_SYSMENU without STYLE";
    EXPECT_EQ(second.font_name, nullptr);
    EXPECT_EQ(second.item_count, 0);

    ASSERT_EQ(image->icon_count, 1);
    const win16::IconImage &icon = image->icons[0];
    EXPECT_STREQ(icon.name, "TESTICON");
    EXPECT_EQ(icon.width, 16);
    EXPECT_EQ(icon.height, 16);
    EXPECT_EQ(icon.bits_per_pixel, 4);
    // Pixels are 0xAARRGGBB, row by row from the top: column x of row y is at y * 16 + x, so 15 *
    // 16 = 240 is bottom left and 255 bottom right.
    EXPECT_EQ(icon.pixels[0], 0xFFFF0000u) << "top left red";
    EXPECT_EQ(icon.pixels[15], 0xFF00FF00u) << "top right green";
    EXPECT_EQ(icon.pixels[15 * 16], 0xFF0000FFu) << "bottom left blue";
    EXPECT_EQ(icon.pixels[15 * 16 + 15] >> 24, 0u) << "masked: transparent";
    EXPECT_EQ(icon.pixels[1], 0xFF000000u);
    FreeLibrary(h);
}

TEST_F(Loader, AttachedImageIsAModuleWithoutStartUp)
{
    // Static because the loader keeps the address and not a copy, as the comparison with &image
    // shows. The image must live as long as the module is attached.
    static const win16::ModuleImage image = {"INPROC",  "",      "WINDOWS 3.10", true, true,    0,
                                             "LibMain", nullptr, nullptr,        0,    nullptr, 0,
                                             nullptr,   0,       nullptr,        0};
    HINSTANCE h = win16::attach_image(image);
    ASSERT_GE(h, HINSTANCE_ERROR);
    EXPECT_EQ(win16::module_image(h), &image);
    EXPECT_EQ(GetModuleHandle("inproc"), h);
    // The image names an entry routine but has no way to look up symbols, so nothing is found and
    // no start-up is journalled.
    EXPECT_EQ(win16::module_symbol(h, "LibMain"), nullptr);
    EXPECT_TRUE(events.seen.empty());
    FreeLibrary(h);
    EXPECT_EQ(win16::module_image(h), nullptr);
}

}  // namespace

namespace {

// Where the listener writes, or null while no test is listening. The listener stays registered
// after its test, so it must cope with both.
std::vector<std::string> *unloaded = nullptr;

void note_unload(HINSTANCE h)
{
    if (unloaded) {
        // The handle must still lead to its image when the listeners are called, or "?" would be
        // recorded.
        const win16::ModuleImage *image = win16::module_image(h);
        unloaded->push_back(image ? image->module_name : "?");
    }
}

TEST_F(Loader, UnloadListenersHearEachModuleThatLeaves)
{
    std::vector<std::string> seen;
    unloaded = &seen;
    // Static, so that running the test again in one process does not register the listener twice
    // and record each module twice.
    static bool added = false;
    if (!added)
        win16::add_unload_listener(note_unload);
    added = true;

    HINSTANCE h = LoadLibrary("KTEST");
    ASSERT_GE(h, HINSTANCE_ERROR);
    LoadLibrary("KTEST");
    FreeLibrary(h);
    EXPECT_TRUE(seen.empty()) << "still in use";
    FreeLibrary(h);
    // The importing module is reported before its import, the same order as their WEPs.
    EXPECT_EQ(seen, (std::vector<std::string>{"KTEST", "KPEER"}));

    seen.clear();
    EXPECT_EQ(LoadLibrary("KREFUSE"), 20);
    EXPECT_EQ(seen, (std::vector<std::string>{"KREFUSE", "KPEER"}))
        << "a refused module may have registered classes too";
    // The vector is local to this test, so the pointer is cleared before it goes out of scope.
    unloaded = nullptr;
}

}  // namespace
