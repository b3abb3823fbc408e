// The viewer: the headers it refuses before it reads any pixels, and why;
// and the module as the lookup module meets it, reading no more of the
// file than the picture needs and handing GDI the DIB, every kind of
// Windows 3.x bitmap file drawn pixel for pixel as its rules say.
#include "bvcheck.h"

#include "../common/bmp_file.h"
#include "../common/dib_reference.h"

#include <win16/dos.h>
#include <win16/faults.h>
#include <win16/headless.h>
#include <win16/journal.h>
#include <win16/loader.h>
#include <win16/probe.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using bmpfile::bytes;
using bmpfile::put16;
using bmpfile::put32;

// A bitmap file of 2 x 2 pixels.
std::string bmp(int bpp, int compression, const std::vector<uint32_t> &palette,
                const std::string &bits, bool os2 = false)
{
    // `bits` is the pixel data as it lies in the file: the bottom row first, and uncompressed rows
    // filled up to four bytes.
    return bmpfile::bmp(2, 2, bpp, compression, palette, bits, os2);
}

// Written as 0xRRGGBB, the form that dib_pixel() returns, so palette entries and decoded pixels
// can be compared directly.
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;
// The order gives the pixel values their meaning in every table below: 0 is red, 1 green, 2 blue
// and 3 white.
const std::vector<uint32_t> kFour = {kRed, kGreen, kBlue, kWhite};
// A full table for 4 bits: the same first four colours, then twelve black ones that no pixel here
// uses.
const std::vector<uint32_t> kSixteen = {kRed, kGreen, kBlue, kWhite, 0, 0, 0, 0,
                                        0,    0,      0,     0,      0, 0, 0, 0};

TEST(BitVueCheck, WhatIsNoBitmap)
{
    const std::string text = "This is not a picture.\r\n";
    const std::string shortened = bmp(24, 0, {}, "").substr(0, 20);
    EXPECT_EQ(bvCheckFile(text.data(), DWORD(text.size())), BV_NOTBITMAP);
    EXPECT_EQ(bvCheckFile(shortened.data(), DWORD(shortened.size())), BV_NOTBITMAP);
    EXPECT_EQ(bvCheckFile(nullptr, 0), BV_NOTBITMAP);
}

// Offsets of a bitmap file with the Windows header.
enum : size_t {
    // The file header takes 14 bytes and the info header follows it. These places do not hold for
    // an OS/2 file, whose width and height are 16 bits each: its planes stand at 22, the number
    // that the table below uses.
    kFileSize = 2,
    kOffBits = 10,
    kHeaderSize = 14,
    kWidth = 18,
    kHeight = 22,
    kPlanes = 26,
    kBitCount = 28,
    kCompression = 30,
    kSizeImage = 34,
    kClrUsed = 46,
};

// Returns a copy of `file` with the four bytes at `at` replaced by `v`, low byte first. All four
// must lie inside the file, or the replacement would make it longer and spoil more than one thing.
std::string with32(std::string file, size_t at, uint32_t v)
{
    std::string le;
    put32(le, v);
    return file.replace(at, 4, le);
}

// The same for a field of two bytes, such as planes; with32() there would also overwrite the bit
// count behind it.
std::string with16(std::string file, size_t at, unsigned v)
{
    std::string le;
    put16(le, v);
    return file.replace(at, 2, le);
}

// 2 x 2 pixels of RLE8, 10 bytes of runs.
std::string rle8()
{
    return bmp(8, 1, kFour, bytes({2, 1, 0, 0, 1, 2, 1, 3, 0, 1}));
}

// 2 x 2 pixels of 4 bits: the file every row below spoils in one way.
std::string good4()
{
    // Has 126 bytes: headers of 14 and 40, a colour table of 64 and two rows of 4. The rows of the
    // tables below count from these sizes.
    return bmp(4, 0, kSixteen, bytes({0x23, 0, 0, 0, 0x01, 0, 0, 0}));
}

// The 118 bytes that claim 32767 x 32767 pixels: headers, a colour table
// of sixteen, and not one row.
std::string bomb()
{
    // 32767 is the largest side that the headers may give, so the refusal is about the total. A
    // 4-bit row of that width takes 16384 bytes, and all the rows together over 500 million.
    std::string file = with32(with32(bmp(4, 0, kSixteen, ""), kWidth, 32767), kHeight, 32767);
    return file;
}

// 1-bit rows of `cx` x `cy` pixels that the file holds in full.
std::string one_bit(int cx, int cy)
{
    // A row is filled up to 32 bits: 2560 pixels take 320 bytes, 2561 take 324. As the rows are
    // all there, a refusal of such a file is due to the size of the picture and not to data that
    // is lacking.
    std::string file = bmp(1, 0, {kRed, kBlue}, std::string(size_t((cx + 31) / 32 * 4 * cy), '\0'));
    return with32(with32(file, kWidth, uint32_t(cx)), kHeight, uint32_t(cy));
}

TEST(BitVueCheck, RefusesHeadersNoPictureCanHave)
{
    const std::string good = good4();
    const std::string rle8 = bmp(8, 1, kFour, bytes({1, 2, 1, 3, 0, 0, 1, 0, 1, 1, 0, 0, 0, 1}));
    struct Case {
        const char *what;
        std::string file;
        INT result = BV_NOTBITMAP;
    } table[] = {
        {"not BM", std::string("BA") + good.substr(2)},
        {"a header of 20 bytes", with32(good, kHeaderSize, 20)},
        {"width 0", with32(good, kWidth, 0)},
        {"width negative", with32(good, kWidth, uint32_t(-2))},
        {"width 32768", with32(good, kWidth, 32768), BV_TOOLARGE},
        {"height 0", with32(good, kHeight, 0)},
        {"height -32768", with32(good, kHeight, uint32_t(-32768)), BV_TOOLARGE},
        {"height -2147483648", with32(good, kHeight, 0x80000000u)},
        {"118 bytes claiming 32767 x 32767", bomb(), BV_TOOLARGE},
        {"two planes", with16(good, kPlanes, 2)},
        {"OS/2 with two planes", with16(bmp(4, 0, kSixteen, std::string(8, '\0'), true), 22, 2)},
        {"3 bits", bmp(3, 0, std::vector<uint32_t>(8), std::string(8, '\0'))},
        {"16 bits", bmp(16, 0, {}, std::string(8, '\0'))},
        {"32 bits", bmp(32, 0, {}, std::string(16, '\0'))},
        {"an unknown compression", with32(good, kCompression, 3)},
        {"RLE8 of 4 bits", with32(good, kCompression, DWORD(BI_RLE8))},
        {"RLE4 of 8 bits", with32(rle8, kCompression, DWORD(BI_RLE4))},
        {"RLE from the top", with32(rle8, kHeight, uint32_t(-2))},
        {"17 colours of 4 bits",
         bmp(4, 0, std::vector<uint32_t>(17), bytes({0x23, 0, 0, 0, 0x01, 0, 0, 0}))},
        {"257 colours of 24 bits", bmp(24, 0, std::vector<uint32_t>(257), std::string(16, '\0'))},
        {"the data offset past the end", with32(good, kOffBits, uint32_t(good.size() + 1))},
        {"the data offset inside the colour table", with32(good, kOffBits, 14 + 40 + 60)},
        {"a file size of 4 GB", with32(good, kFileSize, 0xFFFFFFFF)},
        {"an image size of 4 GB", with32(good, kSizeImage, 0xFFFFFFFF)},
        {"a row cut one byte short",
         with32(with32(good.substr(0, good.size() - 1), kFileSize, 0), kSizeImage, 0)},
        {"RLE claiming more pixels than its bytes can give", with32(rle8, kWidth, 20000)},
        {"more than sixteen screens", one_bit(2561, 1920), BV_TOOLARGE},
        {"more than sixteen screens, cut short", one_bit(2561, 1920).substr(0, 100), BV_TOOLARGE},
        {"a header cut short", good.substr(0, 14 + 30)},
    };
    for (const Case &c : table) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(
            bvCheckHeader(c.file.data(), DWORD(c.file.size()), DWORD(c.file.size()), nullptr));
        EXPECT_EQ(bvCheckFile(c.file.data(), DWORD(c.file.size())), c.result);
    }
}

// What passes is what the headers say, and a refusal for the largest file
// there can be is a refusal for the file itself.
TEST(BitVueCheck, TellsWhatPassesAndWhereTheLimitIs)
{
    struct Case {
        const char *what;
        std::string file;
        BVHEADER expect;
    } table[] = {
        {"4 bits", good4(), {2, 2, 4, DWORD(BI_RGB), 16, 14 + 40 + 64, FALSE, 40 + 64, 8}},
        {"4 bits and more after the rows",
         good4() + std::string(100, 'x'),
         {2, 2, 4, DWORD(BI_RGB), 16, 14 + 40 + 64, FALSE, 40 + 64, 8}},
        {"24 bits from the top",
         with32(bmp(24, 0, {}, std::string(16, '\0')), kHeight, uint32_t(-2)),
         {2, 2, 24, DWORD(BI_RGB), 0, 14 + 40, FALSE, 40, 16}},
        {"OS/2 8 bits",
         bmp(8, 0, std::vector<uint32_t>(256), std::string(8, '\0'), true),
         {2, 2, 8, DWORD(BI_RGB), 256, 14 + 12 + 768, TRUE, 12 + 768, 8}},
        {"sixteen screens",
         one_bit(2560, 1920),
         {2560, 1920, 1, DWORD(BI_RGB), 2, 14 + 40 + 8, FALSE, 40 + 8, 320 * 1920}},
        // RLE: the image size, or the rest of the file where it gives none,
        // but never more than its pixels can need (2 x 2: 14 bytes).
        {"RLE8", rle8(), {2, 2, 8, DWORD(BI_RLE8), 4, 14 + 40 + 16, FALSE, 40 + 16, 10}},
        {"RLE8 with more after its image size",
         rle8() + "xx",
         {2, 2, 8, DWORD(BI_RLE8), 4, 14 + 40 + 16, FALSE, 40 + 16, 10}},
        {"RLE8 of no image size",
         with32(rle8() + std::string(2, '\0'), kSizeImage, 0),
         {2, 2, 8, DWORD(BI_RLE8), 4, 14 + 40 + 16, FALSE, 40 + 16, 12}},
        {"RLE8 of no image size and more than it needs",
         with32(rle8() + std::string(100, '\0'), kSizeImage, 0),
         {2, 2, 8, DWORD(BI_RLE8), 4, 14 + 40 + 16, FALSE, 40 + 16, 14}},
    };
    for (const Case &c : table) {
        SCOPED_TRACE(c.what);
        BVHEADER bh{};
        ASSERT_TRUE(bvCheckHeader(c.file.data(), BV_HEADSIZE, DWORD(c.file.size()), &bh));
        EXPECT_EQ(bh.cx, c.expect.cx);
        EXPECT_EQ(bh.cy, c.expect.cy);
        EXPECT_EQ(bh.cBits, c.expect.cBits);
        EXPECT_EQ(bh.dwCompression, c.expect.dwCompression);
        EXPECT_EQ(bh.cColors, c.expect.cColors);
        EXPECT_EQ(bh.offBits, c.expect.offBits);
        EXPECT_EQ(bh.fCore, c.expect.fCore);
        EXPECT_EQ(bh.cbInfo, c.expect.cbInfo);
        EXPECT_EQ(bh.cbData, c.expect.cbData);
    }
    const std::string b = bomb();
    BVHEADER bh{};
    EXPECT_EQ(bvCheckBitmap(b.data(), BV_HEADSIZE, 0xFFFFFFFF, &bh), BV_TOOLARGE)
        << "refused whatever the file's size";
    EXPECT_EQ(bh.cx, 32767);
    EXPECT_EQ(bh.cy, 32767);
}

// The headless front end, keeping the last picture and the texts drawn.
class Seen : public win16::HeadlessFrontEnd {
public:
    void picture(const RECT &r, const uint32_t *pixels, int width, int height,
                 const RECT &clip) override
    {
        (void)r, (void)clip;
        last.assign(pixels, pixels + size_t(width) * size_t(height));
    }
    void text(int x, int y, std::string_view ansi, SIZE cell, COLORREF fg, COLORREF bg, bool opaque,
              const RECT &clip) override
    {
        (void)x, (void)y, (void)cell, (void)fg, (void)bg, (void)opaque, (void)clip;
        texts.emplace_back(ansi);
    }
    std::vector<uint32_t> last;
    std::vector<std::string> texts;
};

// The viewer as the lookup module meets it: loaded by the loader, export 4
// called with a path and an owner.  It shows its window until a key, which
// the user here gives as soon as the window waits for one.
class Viewer : public testing::Test, public win16::Journal {
protected:
    // The order matters: the drive is mounted and the module loaded before the journal is set,
    // because file_open() compares the caller with viewer_.
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("bitvue_test_" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "DP" / "0001");
        win16::dos::mount('E', dir_);
        win16::set_module_path({QUORVEL_MODULE_DIR});
        viewer_ = LoadLibrary("BITVUE");
        // A value below HINSTANCE_ERROR is an error code and not a module, and TearDown tests for
        // the same limit before it frees.
        ASSERT_GE(viewer_, HINSTANCE_ERROR) << win16::last_load_error();
        // Runs when the program waits for input. Without this key the viewer's window would stay
        // open and show() would not return. The test for a living window keeps the key from being
        // sent when none is up.
        fe_.on_idle([this](win16::HeadlessFrontEnd &fe) {
            if (showing_ && win16::probe::exists(showing_))
                fe.key(VK_SHIFT);
        });
        win16::set_front_end(&fe_);
        win16::set_journal(this);
    }
    // Runs even if SetUp stopped halfway. The journal and the front end are taken away first, as
    // both belong to this object, and heal() clears a fault that a test set but nothing used up,
    // so that it cannot strike the next test.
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
    // Calls the viewer and returns once its window has closed. A failed assertion in here leaves
    // only this method, so the test goes on with nothing shown.
    void show(const char *dos_path, HWND owner)
    {
        using ShowBitmapFn = void(FAR PASCAL *)(LPSTR, HWND);
        FARPROC by_ordinal = GetProcAddress(viewer_, MAKEINTRESOURCE(4));
        ASSERT_NE(by_ordinal, nullptr);
        ASSERT_EQ(by_ordinal, GetProcAddress(viewer_, "SHOWBITMAP"));
        // The export takes a writable string, so the constant path is copied. A path of 80
        // characters or more would be cut.
        char path[80];
        std::snprintf(path, sizeof(path), "%s", dos_path);
        reinterpret_cast<ShowBitmapFn>(reinterpret_cast<void (*)()>(by_ordinal))(path, owner);
    }

    // The journal.
    void file_open(std::string_view path, std::string_view mode, bool ok) override
    {
        // Counts only what the viewer itself opens. An entry reads "path mode", with " failed"
        // added when the open did not succeed, and the tables compare that text whole.
        if (win16::calling_module() == viewer_)
            opens.push_back(std::string(path) + " " + std::string(mode) + (ok ? "" : " failed"));
    }
    void window_created(HWND hwnd) override
    {
        // Other windows are heard here too, such as the book that a test creates; only the
        // viewer's class may set showing_, or the idle handler would press its key for the wrong
        // window.
        if (win16::probe::info(hwnd).class_name != "BitVueWndClass")
            return;
        showing_ = hwnd;
        owners.push_back(win16::probe::info(hwnd).owner);
        captions.push_back(win16::probe::info(hwnd).text);
    }
    void picture(HWND hwnd, int width, int height) override
    {
        // A picture counts only when it is drawn in the viewer's current window.
        if (hwnd == showing_)
            pictures.push_back(std::to_string(width) + "x" + std::to_string(height));
    }

    std::vector<std::string> opens, captions, pictures;
    std::vector<HWND> owners;
    fs::path dir_;
    HINSTANCE viewer_ = 0;
    HWND showing_ = 0;
    Seen fe_;
};

TEST_F(Viewer, ReadsTheFileAndShowsWhatItHolds)
{
    write("0001234.bmp", bmp(8, 0, kFour, bytes({2, 3, 0, 0, 0, 1, 0, 0})));
    write("text.bmp", "not a picture");
    fs::create_directories(dir_ / "DP" / "0001" / "folder.bmp");
    // Stands in for the caller's window, so that the test can see the owner passed through.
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
        // Emptied for each row so that it is judged by its own events. The captions are kept,
        // which is why the first of them belongs to the first row.
        opens.clear();
        pictures.clear();
        owners.clear();
        show(c.path, book);
        EXPECT_EQ(opens, std::vector<std::string>{c.open});
        EXPECT_EQ(!pictures.empty(), c.picture);
        // Drawing may be reported more than once, so each report is checked and not their number.
        for (const std::string &p : pictures)
            EXPECT_EQ(p, "2x2");
        // Holds in the rows without a picture too: the window opens even when the file is absent
        // or is no bitmap, and waits for the key just the same.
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
    // Affects the next registration only, so the second show succeeds without any healing.
    win16::faults::fail_next_register();
    show("E:\\dp\\0001\\0001234.bmp", 0);
    EXPECT_TRUE(captions.empty()) << "no class, no window";
    show("E:\\dp\\0001\\0001234.bmp", 0);
    EXPECT_EQ(captions.size(), 1u) << "registered at the next show";
    show("E:\\dp\\0001\\0001234.bmp", 0);
    EXPECT_EQ(captions.size(), 2u) << "and once only";
    // The file is opened at each show, the one without a window included.
    EXPECT_EQ(opens.size(), 3u);
}

// The 118-byte file that claims 32767 x 32767 pixels is refused from its
// headers: the viewer asks for no memory at all, so an allocation fault
// set before the show is still there after it.
TEST_F(Viewer, RefusesAHugeClaimBeforeAskingForMemory)
{
    write("0001234.bmp", bomb());
    // The fault waits for the next allocation, whoever makes it. Had the viewer asked for memory,
    // it would have used the fault up, and the GlobalAlloc at the end would succeed.
    win16::faults::fail_next_alloc();
    show("E:\\dp\\0001\\0001234.bmp", 0);
    EXPECT_TRUE(pictures.empty());
    EXPECT_EQ(GlobalAlloc(GHND, 1), 0) << "the viewer asked for memory";
}

}  // namespace

namespace {

// Every kind of bitmap file, shown: GDI gets the DIB that the file holds
// and draws each pixel as the format's rules say.  A picture of more than
// the old 4 MB file limit, with what follows its rows, and pixels that lie
// apart from the colour table, show too.
TEST_F(Viewer, ShowsEveryKindPixelForPixel)
{
    std::vector<uint32_t> two56;
    for (uint32_t i = 0; i < 256; ++i)
        two56.push_back(i << 16 | (255 - i) << 8 | (i * 7 % 256));
    std::string big_rows;  // 2000 x 1000 of 24 bits: 6 MB of rows
    for (int y = 0; y < 1000; ++y)
        for (int x = 0; x < 2000; ++x)
            big_rows += bytes({x % 256, y % 256, (x + y) % 256});
    std::string gap = bmpfile::bmp(3, 2, 8, BI_RGB, two56, bytes({9, 8, 7, 0, 1, 2, 3, 0}));
    gap.insert(14 + 40 + 1024, std::string(30, 'g'));  // 30 bytes before the pixels
    gap = with32(with32(gap, kOffBits, 14 + 40 + 1024 + 30), kFileSize, uint32_t(gap.size()));
    struct Case {
        const char *what;
        std::string file;
    } table[] = {
        {"1 bit", bmp(1, 0, {kRed, kBlue}, bytes({0x40, 0, 0, 0, 0x80, 0, 0, 0}))},
        {"4 bits", good4()},
        {"8 bits", bmp(8, 0, kFour, bytes({2, 3, 0, 0, 0, 1, 0, 0}))},
        {"24 bits from the top",
         with32(bmp(24, 0, {}, bytes({0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0xFF, 0, 9, 9, 9, 0})),
                kHeight, uint32_t(-2))},
        {"RLE8", bmpfile::bmp(4, 3, 8, BI_RLE8, two56,
                              bytes({2, 200, 0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 1, 1, 2, 77, 0, 1}))},
        {"RLE4", bmp(4, 2, kSixteen, bytes({2, 0x23, 0, 0, 0, 2, 1, 0, 1, 0x10, 0, 1}))},
        {"OS/2 4 bits", bmp(4, 0, kSixteen, bytes({0x23, 0, 0, 0, 0x01, 0, 0, 0}), true)},
        {"pixels apart from the colour table", gap},
        {"6 MB of 24 bits and a tail", bmpfile::bmp(2000, 1000, 24, BI_RGB, {}, big_rows) + "tail"},
    };
    for (const Case &c : table) {
        SCOPED_TRACE(c.what);
        write("0001234.bmp", c.file);
        fe_.last.clear();
        show("E:\\dp\\0001\\0001234.bmp", 0);
        EXPECT_EQ(fe_.last, dibref::decode(c.file).argb);
    }
}

// Only the pixels decide: what is larger than the viewer shows says so,
// with its size, and what lies is no bitmap.
TEST_F(Viewer, SaysWhyItShowsNoPicture)
{
    std::string tall = one_bit(8, 2000);  // 16,000 pixels
    struct Case {
        const char *file;
        std::string bytes;
        const char *line;
    } table[] = {
        {"0001234.bmp", bomb(), "E:\\dp\\0001\\0001234.bmp is too large to show: 32767 x 32767"},
        {"0001234.bmp", one_bit(2561, 1920),
         "E:\\dp\\0001\\0001234.bmp is too large to show: 2561 x 1920"},
        {"0001234.bmp", tall.substr(0, tall.size() - 1),
         "E:\\dp\\0001\\0001234.bmp is not a bitmap"},
        {"0001234.bmp", "BM", "E:\\dp\\0001\\0001234.bmp is not a bitmap"},
        {"0001234.bmp", "", "E:\\dp\\0001\\0001234.bmp is not a bitmap"},
    };
    for (const Case &c : table) {
        SCOPED_TRACE(c.line);
        write(c.file, c.bytes);
        fe_.texts.clear();
        pictures.clear();
        show("E:\\dp\\0001\\0001234.bmp", 0);
        EXPECT_TRUE(pictures.empty());
        EXPECT_NE(std::find(fe_.texts.begin(), fe_.texts.end(), c.line), fe_.texts.end());
    }
}

}  // namespace
