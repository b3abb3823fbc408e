// The viewer: every kind of Windows 3.x bitmap file, built byte by byte,
// decoded to the same 2 x 2 picture; and the module as the lookup module
// meets it, reading the file and showing it in its window.
#include "bvdecode.h"

#include <win16/dos.h>
#include <win16/faults.h>
#include <win16/headless.h>
#include <win16/journal.h>
#include <win16/loader.h>
#include <win16/probe.h>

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

// The colour of pixel (x, y) of a 24-bit DIB as 0xRRGGBB, y from the top.
uint32_t dib_pixel(HGLOBAL dib, int x, int y)
{
    const BITMAPINFOHEADER *bi = static_cast<const BITMAPINFOHEADER *>(GlobalLock(dib));
    const BYTE *rows = reinterpret_cast<const BYTE *>(bi + 1);
    const long stride = (bi->biWidth * 3 + 3) / 4 * 4;
    const BYTE *p = rows + (bi->biHeight - 1 - y) * stride + x * 3;
    uint32_t c = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    GlobalUnlock(dib);
    return c;
}

TEST(BitVueDecode, EveryKindOfBitmap)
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
        {"1 bit", bmp(1, 0, {kRed, kBlue}, bytes({0x40, 0, 0, 0, 0x80, 0, 0, 0}))},
    };
    for (const Case &c : table) {
        SCOPED_TRACE(c.name);
        HGLOBAL h = 0;
        ASSERT_EQ(bvDecode(c.file.data(), DWORD(c.file.size()), &h), BV_OK);
        const BITMAPINFOHEADER *bi = static_cast<const BITMAPINFOHEADER *>(GlobalLock(h));
        ASSERT_NE(bi, nullptr);
        EXPECT_EQ(bi->biWidth, 2);
        EXPECT_EQ(bi->biHeight, 2);
        EXPECT_EQ(bi->biBitCount, 24);
        EXPECT_EQ(bi->biCompression, DWORD(BI_RGB));
        GlobalUnlock(h);
        if (std::string(c.name) == "1 bit") {
            EXPECT_EQ(dib_pixel(h, 0, 0), kBlue);
            EXPECT_EQ(dib_pixel(h, 1, 0), kRed);
            EXPECT_EQ(dib_pixel(h, 0, 1), kRed);
            EXPECT_EQ(dib_pixel(h, 1, 1), kBlue);
        } else {
            EXPECT_EQ(dib_pixel(h, 0, 0), kRed);
            EXPECT_EQ(dib_pixel(h, 1, 0), kGreen);
            EXPECT_EQ(dib_pixel(h, 0, 1), kBlue);
            EXPECT_EQ(dib_pixel(h, 1, 1), kWhite);
        }
        GlobalFree(h);
    }
}

TEST(BitVueDecode, WhatIsNoBitmap)
{
    const std::string text = "This is not a picture.\r\n";
    const std::string shortened = bmp(24, 0, {}, "").substr(0, 20);
    struct Case {
        const char *what;
        const std::string &file;
    } table[] = {{"text", text}, {"a header cut short", shortened}};
    for (const Case &c : table) {
        HGLOBAL h = HGLOBAL(1);
        EXPECT_EQ(bvDecode(c.file.data(), DWORD(c.file.size()), &h), BV_NOTBITMAP) << c.what;
        EXPECT_EQ(h, 0) << c.what;
    }
    HGLOBAL h = HGLOBAL(1);
    EXPECT_EQ(bvDecode(nullptr, 0, &h), BV_NOTBITMAP);
}

// The viewer as the lookup module meets it: loaded by the loader, export 4
// called with a path and an owner.  It shows its window until a key, which
// the user here gives as soon as the window waits for one.
class Viewer : public testing::Test, public win16::Journal {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("bitvue_test_" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "DP" / "0001");
        win16::dos::mount('E', dir_);
        win16::set_module_path({QUORVEL_MODULE_DIR});
        viewer_ = LoadLibrary("BITVUE");
        ASSERT_GE(viewer_, HINSTANCE_ERROR) << win16::last_load_error();
        fe_.on_idle([this](win16::HeadlessFrontEnd &fe) {
            if (showing_ && win16::probe::exists(showing_))
                fe.key(VK_SHIFT);
        });
        win16::set_front_end(&fe_);
        win16::set_journal(this);
    }
    void TearDown() override
    {
        win16::set_journal(nullptr);
        win16::set_front_end(nullptr);
        win16::faults::heal();
        if (viewer_ >= HINSTANCE_ERROR)
            FreeLibrary(viewer_);
        win16::dos::unmount('E');
        fs::remove_all(dir_);
    }
    void write(const std::string &name, const std::string &data)
    {
        std::ofstream(dir_ / "DP" / "0001" / name, std::ios::binary) << data;
    }
    void show(const char *dos_path, HWND owner)
    {
        using ShowBitmapFn = void(FAR PASCAL *)(LPSTR, HWND);
        FARPROC by_ordinal = GetProcAddress(viewer_, MAKEINTRESOURCE(4));
        ASSERT_NE(by_ordinal, nullptr);
        ASSERT_EQ(by_ordinal, GetProcAddress(viewer_, "SHOWBITMAP"));
        char path[80];
        std::snprintf(path, sizeof(path), "%s", dos_path);
        reinterpret_cast<ShowBitmapFn>(reinterpret_cast<void (*)()>(by_ordinal))(path, owner);
    }

    // The journal.
    void file_open(std::string_view path, std::string_view mode, bool ok) override
    {
        if (win16::calling_module() == viewer_)
            opens.push_back(std::string(path) + " " + std::string(mode) + (ok ? "" : " failed"));
    }
    void window_created(HWND hwnd) override
    {
        if (win16::probe::info(hwnd).class_name != "BitVueWndClass")
            return;
        showing_ = hwnd;
        owners.push_back(win16::probe::info(hwnd).owner);
        captions.push_back(win16::probe::info(hwnd).text);
    }
    void picture(HWND hwnd, int width, int height) override
    {
        if (hwnd == showing_)
            pictures.push_back(std::to_string(width) + "x" + std::to_string(height));
    }

    std::vector<std::string> opens, captions, pictures;
    std::vector<HWND> owners;
    fs::path dir_;
    HINSTANCE viewer_ = 0;
    HWND showing_ = 0;
    win16::HeadlessFrontEnd fe_;
};

TEST_F(Viewer, ReadsTheFileAndShowsWhatItHolds)
{
    write("0001234.bmp", bmp(8, 0, kFour, bytes({2, 3, 0, 0, 0, 1, 0, 0})));
    write("text.bmp", "not a picture");
    fs::create_directories(dir_ / "DP" / "0001" / "folder.bmp");
    HWND book =
        CreateWindow("Static", "book", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, 0, 0, 0, nullptr);
    ASSERT_NE(book, 0);
    struct Case {
        const char *path;
        const char *open;  // what the journal hears of the viewer's open
        bool picture;
    } table[] = {
        {"E:\\dp\\0001\\0001234.bmp", "E:\\dp\\0001\\0001234.bmp rb", true},
        {"e:\\DP\\0001\\0001234.BMP", "e:\\DP\\0001\\0001234.BMP rb", true},
        {"E:\\dp\\0001\\0009999.bmp", "E:\\dp\\0001\\0009999.bmp rb failed", false},
        {"Q:\\dp\\0001\\0001234.bmp", "Q:\\dp\\0001\\0001234.bmp rb failed", false},
        {"E:\\dp\\0001\\text.bmp", "E:\\dp\\0001\\text.bmp rb", false},
        {"E:\\dp\\0001\\folder.bmp", "E:\\dp\\0001\\folder.bmp rb failed", false},
        {"", " rb failed", false},
    };
    for (const Case &c : table) {
        SCOPED_TRACE(c.path);
        opens.clear();
        pictures.clear();
        owners.clear();
        show(c.path, book);
        EXPECT_EQ(opens, std::vector<std::string>{c.open});
        EXPECT_EQ(!pictures.empty(), c.picture);
        for (const std::string &p : pictures)
            EXPECT_EQ(p, "2x2");
        EXPECT_EQ(owners, std::vector<HWND>{book});
        EXPECT_FALSE(win16::probe::exists(showing_)) << "the key closed it";
    }
    ASSERT_FALSE(captions.empty());
    EXPECT_EQ(captions[0], "E:\\dp\\0001\\0001234.bmp - Press a key or click to close");
    DestroyWindow(book);
}

// The viewer registers its window class when it first shows a picture, so a
// registration that fails is the class's of whoever registers next.  When
// it cannot register, it shows nothing and returns.
TEST_F(Viewer, ClassIsRegisteredWhenAPictureFirstShows)
{
    write("0001234.bmp", bmp(8, 0, kFour, bytes({2, 3, 0, 0, 0, 1, 0, 0})));
    win16::faults::fail_next_register();
    show("E:\\dp\\0001\\0001234.bmp", 0);
    EXPECT_TRUE(captions.empty()) << "no class, no window";
    show("E:\\dp\\0001\\0001234.bmp", 0);
    EXPECT_EQ(captions.size(), 1u) << "registered at the next show";
    show("E:\\dp\\0001\\0001234.bmp", 0);
    EXPECT_EQ(captions.size(), 2u) << "and once only";
    EXPECT_EQ(opens.size(), 3u);
}

}  // namespace
