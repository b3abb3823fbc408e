// The viewer's bitmap reading: every kind of Windows 3.x bitmap file, built
// byte by byte, decoded to the same 2 x 2 picture.
#include "bvdecode.h"

#include <win16/dos.h>
#include <win16/faults.h>
#include <win16/headless.h>
#include <win16/journal.h>
#include <win16/loader.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

void put16(std::string &s, unsigned v)
{
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}

void put32(std::string &s, uint32_t v)
{
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

// A bitmap file of 2 x 2 pixels: `palette` as 0xRRGGBB, `bits` the rows
// bottom first as the file holds them.
std::string bmp(int bpp, int compression, const std::vector<uint32_t> &palette,
                const std::string &bits, bool os2 = false)
{
    std::string head, pal;
    for (uint32_t c : palette) {
        pal += char(c & 0xFF);
        pal += char((c >> 8) & 0xFF);
        pal += char((c >> 16) & 0xFF);
        if (!os2)
            pal += '\0';
    }
    if (os2) {
        put32(head, 12);
        put16(head, 2);
        put16(head, 2);
        put16(head, 1);
        put16(head, unsigned(bpp));
    } else {
        put32(head, 40);
        put32(head, 2);
        put32(head, 2);
        put16(head, 1);
        put16(head, unsigned(bpp));
        put32(head, uint32_t(compression));
        put32(head, uint32_t(bits.size()));
        put32(head, 2835);
        put32(head, 2835);
        put32(head, uint32_t(palette.size()));
        put32(head, 0);
    }
    std::string file = "BM";
    uint32_t offset = uint32_t(14 + head.size() + pal.size());
    put32(file, uint32_t(offset + bits.size()));
    put32(file, 0);
    put32(file, offset);
    return file + head + pal + bits;
}

std::string bytes(std::initializer_list<int> b)
{
    std::string s;
    for (int v : b)
        s += char(v);
    return s;
}

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;
const std::vector<uint32_t> kFour = {kRed, kGreen, kBlue, kWhite};
const std::vector<uint32_t> kSixteen = {kRed, kGreen, kBlue, kWhite, 0, 0, 0, 0,
                                        0,    0,      0,     0,      0, 0, 0, 0};

class BitVueDecode : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("bitvue_test_" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "DP" / "0001");
        win16::dos::mount('E', dir_);
    }
    void TearDown() override
    {
        win16::dos::unmount('E');
        fs::remove_all(dir_);
    }
    void write(const std::string &name, const std::string &data)
    {
        std::ofstream(dir_ / "DP" / "0001" / name, std::ios::binary) << data;
    }
    fs::path dir_;
};

TEST_F(BitVueDecode, EveryKindOfBitmap)
{
    struct Case {
        const char *name;
        std::string file;
    } table[] = {
        // top row red, green; bottom row blue, white
        {"24 bits",
         bmp(24, 0, {}, bytes({0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0, 0xFF, 0, 0, 0}))},
        {"8 bits", bmp(8, 0, kFour, bytes({2, 3, 0, 0, 0, 1, 0, 0}))},
        {"4 bits", bmp(4, 0, kFour, bytes({0x23, 0, 0, 0, 0x01, 0, 0, 0}))},
        {"RLE8", bmp(8, 1, kFour, bytes({1, 2, 1, 3, 0, 0, 1, 0, 1, 1, 0, 0, 0, 1}))},
        {"RLE4", bmp(4, 2, kSixteen, bytes({2, 0x23, 0, 0, 2, 0x01, 0, 0, 0, 1}))},
        {"OS/2 4 bits", bmp(4, 0, kSixteen, bytes({0x23, 0, 0, 0, 0x01, 0, 0, 0}), true)},
    };
    for (const Case &c : table) {
        SCOPED_TRACE(c.name);
        write("0001234.bmp", c.file);
        HGLOBAL h = 0;
        INT cx = 0, cy = 0;
        ASSERT_EQ(bvDecode("E:\\dp\\0001\\0001234.bmp", &h, &cx, &cy), BV_OK);
        ASSERT_EQ(cx, 2);
        ASSERT_EQ(cy, 2);
        const uint32_t *px = static_cast<const uint32_t *>(GlobalLock(h));
        ASSERT_NE(px, nullptr);
        EXPECT_EQ(px[0], 0xFF000000 | kRed);
        EXPECT_EQ(px[1], 0xFF000000 | kGreen);
        EXPECT_EQ(px[2], 0xFF000000 | kBlue);
        EXPECT_EQ(px[3], 0xFF000000 | kWhite);
        GlobalUnlock(h);
        GlobalFree(h);
    }
}

TEST_F(BitVueDecode, OneBitUsesItsPalette)
{
    write("0001000.bmp", bmp(1, 0, {0x000000, 0xFFFFFF}, bytes({0x80, 0, 0, 0, 0x40, 0, 0, 0})));
    HGLOBAL h = 0;
    INT cx = 0, cy = 0;
    ASSERT_EQ(bvDecode("e:\\DP\\0001\\0001000.BMP", &h, &cx, &cy), BV_OK);
    const uint32_t *px = static_cast<const uint32_t *>(GlobalLock(h));
    EXPECT_EQ(px[0], 0xFF000000u);
    EXPECT_EQ(px[1], 0xFFFFFFFFu);
    EXPECT_EQ(px[2], 0xFFFFFFFFu);
    EXPECT_EQ(px[3], 0xFF000000u);
    GlobalUnlock(h);
    GlobalFree(h);
}

TEST_F(BitVueDecode, WhatCannotBeShown)
{
    write("text.bmp", "This is not a picture.\r\n");
    write("short.bmp", bmp(24, 0, {}, "").substr(0, 20));
    fs::create_directories(dir_ / "DP" / "0001" / "folder.bmp");
    struct Case {
        const char *path;
        INT result;
    } table[] = {
        {"E:\\dp\\0001\\0009999.bmp", BV_NOFILE},
        {"E:\\dp\\0002\\0002000.bmp", BV_NOFILE},
        {"Q:\\dp\\0001\\0001234.bmp", BV_NOFILE},  // no such drive
        {"", BV_NOFILE},
        {"E:\\dp\\0001\\text.bmp", BV_NOTBITMAP},
        {"E:\\dp\\0001\\short.bmp", BV_NOTBITMAP},
        {"E:\\dp\\0001\\folder.bmp", BV_NOTBITMAP},
    };
    for (const Case &c : table) {
        HGLOBAL h = HGLOBAL(1);
        INT cx = 1, cy = 1;
        EXPECT_EQ(bvDecode(c.path, &h, &cx, &cy), c.result) << c.path;
        EXPECT_EQ(h, 0) << c.path;
    }
}

}  // namespace

namespace {

// The viewer as the module meets it: loaded by the loader, export 4 called
// with a path and an owner.  Headless, it only tells the journal.
struct ViewerCall {
    std::string path;
    HWND owner;
    bool bitmap;
};

class ViewerJournal : public win16::Journal {
public:
    void viewer(std::string_view dos_path, HWND owner, bool bitmap) override
    {
        calls.push_back(ViewerCall{std::string(dos_path), owner, bitmap});
    }
    void window_created(HWND) override { ++windows; }
    std::vector<ViewerCall> calls;
    int windows = 0;
};

using ShowBitmapFn = void(FAR PASCAL *)(LPSTR, HWND);

TEST_F(BitVueDecode, HeadlessViewerTellsTheJournalAndShowsNothing)
{
    write("0001234.bmp", bmp(8, 0, kFour, bytes({2, 3, 0, 0, 0, 1, 0, 0})));
    write("text.bmp", "not a picture");
    win16::set_module_path({QUORVEL_MODULE_DIR});
    HINSTANCE viewer = LoadLibrary("BITVUE");
    ASSERT_GE(viewer, HINSTANCE_ERROR) << win16::last_load_error();
    FARPROC by_ordinal = GetProcAddress(viewer, MAKEINTRESOURCE(4));
    ASSERT_NE(by_ordinal, nullptr);
    EXPECT_EQ(by_ordinal, GetProcAddress(viewer, "SHOWBITMAP"));
    auto show = reinterpret_cast<ShowBitmapFn>(reinterpret_cast<void (*)()>(by_ordinal));

    win16::HeadlessFrontEnd fe;
    win16::set_front_end(&fe);
    ViewerJournal j;
    win16::set_journal(&j);
    struct Case {
        const char *path;
        bool bitmap;
    } table[] = {
        {"E:\\dp\\0001\\0001234.bmp", true},
        {"E:\\dp\\0001\\0009999.bmp", false},
        {"E:\\dp\\0001\\text.bmp", false},
    };
    for (const Case &c : table) {
        char path[80];
        std::snprintf(path, sizeof(path), "%s", c.path);
        show(path, HWND(0x1234));
    }
    win16::set_journal(nullptr);
    win16::set_front_end(nullptr);
    ASSERT_EQ(j.calls.size(), std::size(table));
    for (size_t i = 0; i < std::size(table); ++i) {
        EXPECT_EQ(j.calls[i].path, table[i].path);
        EXPECT_EQ(j.calls[i].owner, HWND(0x1234));
        EXPECT_EQ(j.calls[i].bitmap, table[i].bitmap) << table[i].path;
    }
    EXPECT_EQ(j.windows, 0);
    FreeLibrary(viewer);
}

// A front end that someone looks at, without a terminal: its input ends at once.
struct LookedAt : win16::HeadlessFrontEnd {
    bool shows_pictures() override { return true; }
};

// The viewer registers its window class when it first shows a picture, so a
// registration that fails is the class's of whoever registers next, and a
// viewer that shows nothing has registered nothing.  When it cannot
// register, it shows nothing and returns.
TEST_F(BitVueDecode, ClassIsRegisteredWhenAPictureFirstShows)
{
    write("0001234.bmp", bmp(8, 0, kFour, bytes({2, 3, 0, 0, 0, 1, 0, 0})));
    char path[] = "E:\\dp\\0001\\0001234.bmp";
    win16::set_module_path({QUORVEL_MODULE_DIR});
    win16::faults::fail_next_register();
    HINSTANCE viewer = LoadLibrary("BITVUE");
    ASSERT_GE(viewer, HINSTANCE_ERROR) << "the load registers nothing";
    auto show = reinterpret_cast<ShowBitmapFn>(
        reinterpret_cast<void (*)()>(GetProcAddress(viewer, MAKEINTRESOURCE(4))));
    ViewerJournal j;
    win16::set_journal(&j);

    win16::HeadlessFrontEnd headless;
    win16::set_front_end(&headless);
    show(path, 0);
    EXPECT_TRUE(win16::faults::take_register())
        << "nothing was registered on the headless front end";

    LookedAt screen;
    win16::set_front_end(&screen);
    win16::faults::fail_next_register();
    show(path, 0);
    EXPECT_EQ(j.windows, 0) << "no class, no window";
    show(path, 0);
    EXPECT_EQ(j.windows, 1) << "registered at the next show";
    show(path, 0);
    EXPECT_EQ(j.windows, 2) << "and once only";
    EXPECT_EQ(j.calls.size(), 4u);

    win16::faults::heal();
    win16::set_journal(nullptr);
    win16::set_front_end(nullptr);
    FreeLibrary(viewer);
}

}  // namespace
