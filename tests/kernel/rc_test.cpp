/*
 * Checks the readers for module definitions and resource files, and the command-line tool built on
 * the same formats. Small builders assemble the binary input from the inside out: an icon image
 * goes into an icon file or a resource entry, and entries go into a resource file. The Files
 * fixture gives each test its own directory, where input is written under fixed names, so a later
 * write replaces an earlier one. Valid dialogs and icons go through windres before they are read,
 * while malformed files are built by hand. Faults arrive as win16rc::Error and are compared by
 * their text.
 */
#include "def_file.h"
#include "res_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Appends the low 16 bits, low byte first, whatever the host's byte order: 0x0409 becomes the
// bytes 09 04. Higher bits are dropped, which lets a negative or oversized value through without
// notice.
void put16(std::string &s, unsigned v)
{
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}

// The low half goes first, so the four bytes are little-endian too: 0x50000001 becomes 01 00 00
// 50.
void put32(std::string &s, uint32_t v)
{
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

// A type or name of a resource file: a number, or a text.
std::string res_id(unsigned number)
{
    std::string s;
    // The word 0xFFFF tells a reader that a number follows instead of text.
    put16(s, 0xFFFF);
    put16(s, number);
    return s;
}

// Each byte is widened to one 16-bit character, which is right for ASCII only. The closing zero
// word is part of the result, so an empty text is two zero bytes.
std::string res_id(const std::string &ascii)
{
    std::string s;
    // The cast keeps a byte of 0x80 or more from being sign-extended where char is signed.
    for (char c : ascii)
        put16(s, static_cast<unsigned char>(c));
    put16(s, 0);
    return s;
}

// One entry of a resource file: its header (padded to 4 bytes after the
// name), then its data, padded to 4 bytes.
std::string res_entry(const std::string &type, const std::string &name, const std::string &data)
{
    std::string ids = type + name;
    // The outer % 4 turns a gap of 4 into 0. The type "DATA" takes 10 bytes and a numeric name 4,
    // so 14 bytes get 2 of padding, while two numbers take 8 and get none.
    ids.append((4 - ids.size() % 4) % 4, '\0');
    std::string s;
    // The recorded size is that of the data alone; the padding added at the end is not counted.
    put32(s, uint32_t(data.size()));
    // The header size counts the two size fields (8 bytes), the padded type and name, and the 16
    // bytes of fixed fields below. With a numeric type and name it is 8 + 8 + 16 = 32.
    put32(s, uint32_t(8 + ids.size() + 16));
    s += ids;
    put32(s, 0);       // data version
    put16(s, 0x1030);  // memory flags
    put16(s, 0x0409);  // language
    put32(s, 0);
    put32(s, 0);
    s += data;
    // The header is already a multiple of 4 long, so padding the whole string pads exactly the
    // data, and the next entry starts aligned.
    s.append((4 - s.size() % 4) % 4, '\0');
    return s;
}

// A resource file: the empty entry that marks the 32-bit form, then these.
std::string res_file(const std::vector<std::string> &entries)
{
    // This first entry is 32 bytes long, which is why the tests expect the first real resource at
    // offset 0x20.
    std::string s = res_entry(res_id(0), res_id(0), "");
    for (const std::string &e : entries)
        s += e;
    return s;
}

// An icon group of one image, resource `image`.
std::string icon_group(unsigned image, int w, int h, int bits)
{
    // A 6-byte directory header with a count of 1, then one 14-byte entry. Unlike an icon file's
    // 16-byte entry, it ends with the 16-bit number of the image resource instead of a 32-bit file
    // offset. The image's byte size is left 0.
    std::string s;
    put16(s, 0);
    put16(s, 1);
    put16(s, 1);
    s += char(w);
    s += char(h);
    s += char(0);
    s += char(0);
    put16(s, 1);
    put16(s, bits);
    put32(s, 0);
    put16(s, image);
    return s;
}

// One image of an icon: `pixels` top row first, as palette indexes (or
// 0xRRGGBB / 0xAARRGGBB for 24 and 32 bits), `mask` the transparent ones.
std::string icon_image(int bits, int w, int h, const std::vector<uint32_t> &pixels,
                       const std::vector<bool> &mask, const std::vector<uint32_t> &palette)
{
    // The layout is a 40-byte bitmap header, the palette, the colour rows and then the mask rows.
    // `pixels` and `mask` must each hold w * h values.
    std::string img;
    put32(img, 40);
    put32(img, w);
    // An icon's bitmap header gives twice the real height, because it counts the colour rows and
    // the mask rows together.
    put32(img, 2 * h);
    put16(img, 1);
    put16(img, bits);
    // Of the six remaining header fields only the fifth, the number of palette colours, is filled
    // in. It is 0 for the 24 and 32 bit images, which pass no palette.
    for (int i = 0; i < 6; ++i)
        put32(img, i == 4 ? palette.size() : 0);
    for (uint32_t c : palette)
        put32(img, c);
    // Rows are padded to whole 32-bit words. At 24 bits a row of 2 pixels needs 48 bits, so (48 +
    // 31) / 32 = 2 words or 8 bytes; its mask row takes 1 word or 4 bytes.
    size_t stride = ((w * bits + 31) / 32) * 4, mstride = ((w + 31) / 32) * 4;
    // Bitmap rows are stored bottom row first, while `pixels` is given top row first, so y runs
    // downwards here and in the mask loop.
    for (int y = h - 1; y >= 0; --y) {
        std::string row(stride, '\0');
        for (int x = 0; x < w; ++x) {
            uint32_t p = pixels[y * w + x];
            if (bits < 8) {
                // The leftmost pixel takes the highest bits. At 4 bits the indexes 1 and 2 share
                // the byte 0x12; at 1 bit the indexes 1 and 0 give 0x80. An index too large for
                // its depth would spill into its neighbour.
                row[x * bits / 8] |= char(p << (8 - bits - (x * bits) % 8));
            } else {
                // Whole bytes go low byte first, which gives the order blue, green, red and then
                // alpha: 0x80FF0000 is stored as 00 00 FF 80. At 8 bits the single byte is the
                // palette index.
                for (int b = 0; b < bits / 8; ++b)
                    row[x * bits / 8 + b] = char(p >> (8 * b));
            }
        }
        img += row;
    }
    for (int y = h - 1; y >= 0; --y) {
        std::string row(mstride, '\0');
        // A set bit marks a transparent pixel, the leftmost in the top bit. For a 2 x 2 image with
        // only the bottom right pixel masked, the first stored row begins with 0x40 and the second
        // with 0.
        for (int x = 0; x < w; ++x)
            row[x / 8] |= mask[y * w + x] ? char(0x80 >> (x % 8)) : 0;
        img += row;
    }
    return img;
}

// An icon file of these images, each given as its size, depth and image.
struct IconEntry {
    int w, h, bits;
    std::string image;
};

std::string icon_file(const std::vector<IconEntry> &images)
{
    std::string dir, data;
    put16(dir, 0);
    put16(dir, 1);
    put16(dir, images.size());
    // Image data starts after the 6-byte header and one 16-byte entry per image, so with four
    // images the first one lies at offset 70. Each entry adds the length of the data collected
    // before it.
    size_t offset = 6 + 16 * images.size();
    for (const IconEntry &e : images) {
        // Width and height have one byte each, so a side must stay below 256 to be stored as it
        // is.
        dir += char(e.w);
        dir += char(e.h);
        dir += char(0);
        dir += char(0);
        put16(dir, 1);
        put16(dir, e.bits);
        put32(dir, e.image.size());
        put32(dir, offset + data.size());
        data += e.image;
    }
    return dir + data;
}

class Files : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep tests that run at the same time in separate
        // processes from sharing files.
        dir = fs::temp_directory_path() /
              ("win16rc_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path write(const std::string &name, const std::string &text)
    {
        // Binary mode keeps the bytes unchanged. The stream is a temporary that closes at the end
        // of this statement, so the file is complete before its path is returned.
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    }
    // What windres prints, and the .res that it compiles from the script
    // `text`, as a module's script is compiled; empty when it fails.
    fs::path windres(const std::string &text, std::string *output = nullptr)
    {
        write("t.rc", text);
        fs::path res = dir / "t.res";
        // A result left by an earlier call in the same test must not pass for the output of this
        // one.
        fs::remove(res);
        // The test directory is on the include path so that a script can name i.ico without its
        // path. WIN16_INCLUDE must be a string literal, since it is joined to its neighbours by
        // the compiler.
        std::string command = std::string(WINDRES) + " -I " WIN16_INCLUDE " -I " + dir.string() +
                              " -O res -o " + res.string() + " " + (dir / "t.rc").string() + " >" +
                              (dir / "windres.txt").string() + " 2>&1";
        int status = std::system(command.c_str());
        std::ifstream in(dir / "windres.txt");
        std::stringstream said;
        said << in.rdbuf();
        if (output)
            *output = said.str();
        // A failed compile is recorded here without stopping the test, and the caller gets an
        // empty path.
        EXPECT_EQ(status, 0) << said.str();
        return status == 0 ? res : fs::path();
    }
    win16rc::Resources compile(const std::string &text)
    {
        fs::path res = windres(text);
        // After a failed compile this returns empty Resources, so the callers' check that exactly
        // one dialog or icon was read stops them before they index into the list.
        return res.empty() ? win16rc::Resources{} : win16rc::read_resource_file(res);
    }
    // The message of the fault that reading the resource file `path` finds.
    std::string res_error(const fs::path &path)
    {
        // Only win16rc::Error is turned into text; another exception would escape and fail the
        // test. When nothing is thrown, the placeholder text matches no expected message and shows
        // up in the failure output.
        try {
            win16rc::read_resource_file(path);
        } catch (const win16rc::Error &e) {
            return e.what();
        }
        return "(no error)";
    }
    std::string def_error(const std::string &text)
    {
        try {
            win16rc::read_module_definition(write("t.def", text));
        } catch (const win16rc::Error &e) {
            return e.what();
        }
        return "(no error)";
    }
    fs::path dir;
};

TEST_F(Files, DefinitionFields)
{
    // The script covers a statement with its first entry on the same line, a comment after a
    // statement, and a semicolon inside quotes that must stay text. Doubled quotes stand for one
    // quote.
    auto def =
        win16rc::read_module_definition(write("t.def",
                                              "; comment line\n"
                                              "NAME   Viewer   ; an application\n"
                                              "DESCRIPTION \"Say \"\"hi\"\"; not a comment\"\n"
                                              "EXETYPE WINDOWS 3.10\n"
                                              "HEAPSIZE 0x800\n"
                                              "EXPORTS First\n"
                                              "  Second = second_routine\n"
                                              "  Third @1 RESIDENTNAME NODATA\n"
                                              "IMPORTS\n"
                                              "  ptr=OTHER.12\n"
                                              "  OTHER.ByName\n"));
    EXPECT_EQ(def.module_name, "Viewer");
    EXPECT_FALSE(def.library);
    EXPECT_FALSE(*def.single_data) << "an application's data is MULTIPLE by default";
    EXPECT_EQ(def.description, "Say \"hi\"; not a comment");
    EXPECT_EQ(def.exetype, "WINDOWS 3.10");
    EXPECT_EQ(def.heap_size, 2048);
    ASSERT_EQ(def.exports.size(), 3u);
    // Exports without an ordinal take the lowest free ones, in order.
    EXPECT_EQ(def.exports[0].ordinal, 2);
    EXPECT_EQ(def.exports[1].ordinal, 3);
    EXPECT_EQ(def.exports[1].symbol, "second_routine");
    EXPECT_EQ(def.exports[2].ordinal, 1);
    EXPECT_TRUE(def.exports[2].resident);
    // An import by ordinal keeps the local pointer's name as its symbol. An import by name has
    // ordinal 0 and, with no pointer given, uses the imported name as its symbol too.
    ASSERT_EQ(def.imports.size(), 2u);
    EXPECT_EQ(def.imports[0].symbol, "ptr");
    EXPECT_EQ(def.imports[0].ordinal, 12);
    EXPECT_EQ(def.imports[1].symbol, "ByName");
    EXPECT_EQ(def.imports[1].name, "ByName");
    EXPECT_EQ(def.imports[1].ordinal, 0);
}

TEST_F(Files, DefinitionErrorsNameTheLine)
{
    struct {
        const char *text, *message;
    } cases[] = {
        {"EXETYPE WINDOWS\n", "t.def: no LIBRARY or NAME statement"},
        {"LIBRARY A\nFOO bar\n", "t.def:2: unknown statement \"FOO\""},
        {"LIBRARY A\nLIBRARY B\n", "t.def:2: a second LIBRARY"},
        {"LIBRARY A/B\n", "t.def:1: \"A/B\" is not a module name"},
        {"LIBRARY A\nDESCRIPTION 'open\n", "t.def:2: the text has no closing '"},
        {"LIBRARY A\nHEAPSIZE 70000\n", "t.def:2: HEAPSIZE 70000 is out of range"},
        {"LIBRARY A\nHEAPSIZE big\n", "t.def:2: HEAPSIZE is not a number: \"big\""},
        {"LIBRARY A\nDATA MOVEABLE TWICE\n", "t.def:2: unknown DATA option \"TWICE\""},
        {"LIBRARY A\nEXPORTS\n  F @0\n", "t.def:3: the ordinal 0 is out of range"},
        {"LIBRARY A\nEXPORTS\n  F @\n", "t.def:3: expected an ordinal after '@'"},
        {"LIBRARY A\nEXPORTS\n  F @1\n  G @1\n", "t.def:4: the ordinal @1 of G is taken by F"},
        {"LIBRARY A\nEXPORTS\n  F\n\n  f @2\n", "t.def:5: the export f is declared twice"},
        {"LIBRARY A\nEXPORTS\n  F=1x\n", "t.def:3: \"1x\" is not a routine name"},
        {"LIBRARY A\nEXPORTS\n  F @1 WHATEVER\n", "t.def:3: unexpected \"WHATEVER\""},
        {"LIBRARY A\nIMPORTS\n  p=OTHER\n", "t.def:3: the import \"OTHER\" names no module"},
        {"LIBRARY A\nIMPORTS\n  OTHER.4\n", "t.def:3: the import OTHER.4 needs the name"},
        {"LIBRARY A\nIMPORTS\n  p=B.1\n  p=C.2\n", "t.def:4: the pointer p is imported twice"},
    };
    for (const auto &c : cases) {
        std::string got = def_error(c.text);
        // The expected text is searched for, not compared whole, because the message also contains
        // the path of the test directory.
        EXPECT_NE(got.find(c.message), std::string::npos) << c.text << "\ngot: " << got;
    }
}

// A dialog as the module sees it: its fields and, control by control,
// id, class, text, style and place.
struct WantControl {
    // Ids are compared as signed 16-bit values, so 65535 in a script is expected as -1.
    int id;
    const char *class_name;
    // A control whose text is a resource number is written as "#" and the number, as with the icon
    // control's "#5".
    const char *text;
    uint32_t style;
    int x, y, cx, cy;
};

struct WantDialog {
    const char *script;  // after #include <windows.h>
    std::string name;    // "#100" for a number
    std::vector<int> place;
    uint32_t style;
    const char *caption;
    // For the font, menu and class name, nullptr means that the template has none, which differs
    // from an empty text.
    const char *font;  // nullptr: none
    int font_size;
    const char *menu, *class_name;
    std::vector<WantControl> controls;
};

TEST_F(Files, DialogTemplatesAsWindows31HoldsThem)
{
    // The expected styles include the bits that the resource compiler adds. The list box's
    // 0x50A10001 is WS_CHILD and WS_VISIBLE (0x50000000) with WS_BORDER (0x800000), WS_VSCROLL
    // (0x200000), WS_TABSTOP (0x10000) and LBS_NOTIFY (1). NOT WS_TABSTOP takes a default bit away
    // again, which leaves the "Off" button at 0x50000000. The dialog named 3 has DS_SETFONT in its
    // style but no font.
    const WantDialog cases[] = {
        // The options and the controls that the modules use; ids are 16-bit
        // (65535 is -1), the caption comes back in the Windows character set.
        {"100 DIALOG 6, 18, 244, 144\n"
         "STYLE WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT\n"
         "CAPTION \"Caf\xE9 \x80 \"\"q\"\"\"\n"
         "FONT 8, \"Helv\"\n"
         "BEGIN\n"
         "  CONTROL \"\", 104, \"ListBox\", LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP,"
         " 2, 28, 240, 97\n"
         "  CONTROL \"OK\", IDOK, \"Button\", BS_DEFPUSHBUTTON | WS_TABSTOP, 155, 129, 40, 12\n"
         "  CONTROL \"Pic\", 108, \"Static\", SS_ICON, 215, 3, 16, 20\n"
         "  CONTROL \"Topic:\", 65535, \"Static\", SS_LEFT | WS_GROUP, 11, 10, 23, 10\n"
         "  CONTROL \"A\", 109, \"Button\", BS_AUTORADIOBUTTON, 52, 130, 39, 10\n"
         "  LTEXT \"Hits:\", -1, 158, 11, 16, 10\n"
         "  PUSHBUTTON \"Off\", 3, 4, 129, 39, 12, NOT WS_TABSTOP\n"
         "  ICON 5, 7, 1, 2\n"
         "  EDITTEXT 401, 0, 0, 50, 20, ES_MULTILINE | ES_READONLY\n"
         "END\n",
         "#100",
         {6, 18, 244, 144},
         0x90C800C0,
         "Caf\xE9 \x80 \"q\"",
         "Helv",
         8,
         nullptr,
         nullptr,
         {{104, "ListBox", "", 0x50A10001, 2, 28, 240, 97},
          {1, "Button", "OK", 0x50010001, 155, 129, 40, 12},
          {108, "Static", "Pic", 0x50000003, 215, 3, 16, 20},
          {-1, "Static", "Topic:", 0x50020000, 11, 10, 23, 10},
          {109, "Button", "A", 0x50000009, 52, 130, 39, 10},
          {-1, "Static", "Hits:", 0x50020000, 158, 11, 16, 10},
          {3, "Button", "Off", 0x50000000, 4, 129, 39, 12},
          {7, "Static", "#5", 0x50000003, 1, 2, 0, 0},
          {401, "Edit", "", 0x50810804, 0, 0, 50, 20}}},
        // Without STYLE: WS_POPUP | WS_BORDER | WS_SYSMENU; a named menu and
        // class; names in capitals, as the Windows 3.1 compiler kept them.
        {"Second DIALOG 0, 0, 10, 10\nCLASS \"MyClass\"\nMENU MyMenu\nBEGIN\nEND\n",
         "SECOND",
         {0, 0, 10, 10},
         0x80880000,
         "",
         nullptr,
         0,
         "MYMENU",
         "MYCLASS",
         {}},
        {"3 DIALOG 0, 0, 10, 10\nSTYLE WS_POPUP | DS_SETFONT\nBEGIN\nEND\n",
         "#3",
         {0, 0, 10, 10},
         0x80000040,
         "",
         nullptr,
         0,
         nullptr,
         nullptr,
         {}},
        {"7 DIALOG 0, 0, 10, 10\nMENU 5\nBEGIN\nEND\n",
         "#7",
         {0, 0, 10, 10},
         0x80880000,
         "",
         nullptr,
         0,
         "#5",
         nullptr,
         {}},
        // A DIALOGEX comes out as the DIALOG of the same controls; its
        // 32-bit ids hold 16-bit ones.
        {"9 DIALOGEX (-4), 18, 244, 144\n"
         "STYLE WS_POPUP | DS_SETFONT\n"
         "FONT 8, \"Helv\"\n"
         "BEGIN\n"
         "  CONTROL \"OK\", IDOK, \"Button\", BS_DEFPUSHBUTTON, 1, 2, 3, 4\n"
         "  CONTROL \"x\", -1, \"my class\", 0, 1, 2, 3, 4\n"
         "END\n",
         "#9",
         {-4, 18, 244, 144},
         0x80000040,
         "",
         "Helv",
         8,
         nullptr,
         nullptr,
         {{1, "Button", "OK", 0x50000001, 1, 2, 3, 4},
          {-1, "MY CLASS", "x", 0x50000000, 1, 2, 3, 4}}},
    };
    for (const WantDialog &c : cases) {
        SCOPED_TRACE(c.script);
        win16rc::Resources r = compile(std::string("#include <windows.h>\n") + c.script);
        ASSERT_EQ(r.dialogs.size(), 1u);
        const win16rc::Dialog &d = r.dialogs[0];
        // An empty text means that the resource is named by a number, which is put in the table's
        // "#100" form.
        EXPECT_EQ(d.name.text.empty() ? "#" + std::to_string(d.name.id) : d.name.text, c.name);
        EXPECT_EQ((std::vector<int>{d.x, d.y, d.cx, d.cy}), c.place);
        EXPECT_EQ(d.style, c.style);
        EXPECT_EQ(d.caption, c.caption);
        // The placeholder stands in on both sides, so a missing value matches only a missing
        // value, and a null pointer is never compared as a string.
        EXPECT_EQ(d.font_name.value_or("(none)"), c.font ? c.font : "(none)");
        EXPECT_EQ(d.font_size, c.font_size);
        EXPECT_EQ(d.menu.value_or("(none)"), c.menu ? c.menu : "(none)");
        EXPECT_EQ(d.class_name.value_or("(none)"), c.class_name ? c.class_name : "(none)");
        // The counts must agree before the loop, because it indexes both lists with the same i.
        ASSERT_EQ(d.controls.size(), c.controls.size());
        for (size_t i = 0; i < c.controls.size(); ++i) {
            SCOPED_TRACE(i);
            const win16rc::Control &got = d.controls[i];
            const WantControl &want = c.controls[i];
            EXPECT_EQ(got.id, want.id);
            EXPECT_EQ(got.class_name, want.class_name);
            EXPECT_EQ(got.text, want.text);
            EXPECT_EQ(got.style, want.style);
            EXPECT_EQ((std::vector<int>{got.x, got.y, got.cx, got.cy}),
                      (std::vector<int>{want.x, want.y, want.cx, want.cy}));
        }
    }
}

TEST_F(Files, IconsOfEveryDepth)
{
    // 2 x 2 images: top left, top right, bottom left, bottom right; the
    // bottom right pixel is masked.
    const std::vector<bool> mask = {false, false, false, true};
    // `want` holds 0xAARRGGBB pixels, top row first. A masked pixel loses its alpha but keeps its
    // colour: in the 1-bit case the white bottom right pixel becomes 0x00FFFFFF.
    struct Case {
        int bits;
        std::vector<uint32_t> pixels;
        std::vector<uint32_t> palette;
        std::vector<uint32_t> want;
    } cases[] = {
        {1, {1, 0, 0, 1}, {0x000000, 0xFFFFFF}, {0xFFFFFFFF, 0xFF000000, 0xFF000000, 0x00FFFFFF}},
        {4,
         {1, 2, 3, 0},
         {0, 0xFF0000, 0x00FF00, 0x0000FF},
         {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0}},
        {8,
         {200, 1, 0, 0},
         std::vector<uint32_t>(256, 0x123456),
         {0xFF123456, 0xFF123456, 0xFF123456, 0x00123456}},
        {24,
         {0xFF0000, 0x00FF00, 0x0000FF, 0x808080},
         {},
         {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x00808080}},
        // With an alpha channel, alpha is kept; without, the mask decides.
        {32,
         {0x80FF0000, 0xFF00FF00, 0x000000FF, 0xFF808080},
         {},
         {0x80FF0000, 0xFF00FF00, 0x000000FF, 0x00808080}},
        {32,
         {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00808080},
         {},
         {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x00808080}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits");
        write("i.ico",
              icon_file({{2, 2, c.bits, icon_image(c.bits, 2, 2, c.pixels, mask, c.palette)}}));
        win16rc::Resources r = compile("Pic ICON \"i.ico\"\n");
        ASSERT_EQ(r.icons.size(), 1u);
        const win16rc::Icon &icon = r.icons[0];
        // The script says Pic, and the name is expected in capitals.
        EXPECT_EQ(icon.name.text, "PIC");
        EXPECT_EQ(icon.width, 2);
        EXPECT_EQ(icon.height, 2);
        EXPECT_EQ(icon.bits_per_pixel, c.bits);
        EXPECT_EQ(icon.pixels, c.want);
    }
}

TEST_F(Files, AnIconKeepsItsStandardImage)
{
    // The 32 x 32 image of the most colours, wherever it stands in the file;
    // else the largest.
    auto image = [](int size, int bits, uint32_t colour) {
        // Every palette entry has the same colour and every pixel uses index 1, which exists even
        // at 1 bit. One pixel is therefore enough to tell which image was chosen.
        std::vector<uint32_t> palette(size_t(1) << bits, colour);
        return IconEntry{size, size, bits,
                         icon_image(bits, size, size, std::vector<uint32_t>(size * size, 1),
                                    std::vector<bool>(size * size, false), palette)};
    };
    // In the first case the 4-bit 32 x 32 image wins over the 1-bit one of that size and over the
    // larger, deeper 48 x 48 one. In the second there is no 32 x 32 image, and size counts before
    // depth: 48 x 48 at 1 bit beats 16 x 16 at 4 bits.
    struct {
        std::vector<IconEntry> images;
        int size;
        uint32_t colour;
    } cases[] = {
        {{image(16, 4, 0x111111), image(32, 1, 0x222222), image(32, 4, 0x333333),
          image(48, 8, 0x444444)},
         32,
         0xFF333333},
        {{image(16, 4, 0x111111), image(48, 1, 0x444444)}, 48, 0xFF444444},
    };
    for (const auto &c : cases) {
        write("i.ico", icon_file(c.images));
        win16rc::Resources r = compile("1 ICON i.ico\n");
        ASSERT_EQ(r.icons.size(), 1u);
        EXPECT_EQ(r.icons[0].name.id, 1);
        EXPECT_EQ(r.icons[0].width, c.size);
        EXPECT_EQ(r.icons[0].pixels.at(0), c.colour);
    }
}

TEST_F(Files, WhatWindows31CannotHoldIsRefused)
{
    const std::string head = "#include <windows.h>\n";
    // The scripts are valid for windres; the refusal has to come from reading its output. The
    // italic case uses the weight 400 so that only the slant is at fault, and the two dialogs
    // numbered 1 differ only in language.
    struct {
        std::string script;
        const char *message;
    } cases[] = {
        {head + "1 DIALOG 0,0,1,1\nEXSTYLE 0x8\nBEGIN\nEND\n",
         "t.res: DIALOG 1: extended styles 0x00000008, which a Windows 3.1 dialog template cannot "
         "hold"},
        {head + "1 DIALOGEX 0,0,1,1\nFONT 8, \"Helv\", 700, 0, 0\nBEGIN\nEND\n",
         "t.res: DIALOG 1: a font of weight 700"},
        {head + "1 DIALOGEX 0,0,1,1\nFONT 8, \"Helv\", 400, 1, 0\nBEGIN\nEND\n",
         "t.res: DIALOG 1: an italic font"},
        {head + "1 DIALOGEX 0,0,1,1\nBEGIN\n CONTROL \"\", 1, \"Button\", 0, 0,0,1,1, 0, 77\nEND\n",
         "t.res: DIALOG 1, control 1: a help id"},
        {head + "1 DIALOGEX 0,0,1,1\nBEGIN\n LTEXT \"\", 1, 0,0,1,1\n"
                " CONTROL \"\", 2, \"Button\", 0, 0,0,1,1\n {\n 1, 2\n }\nEND\n",
         "t.res: DIALOG 1, control 2: creation data"},
        {head + "1 DIALOGEX 0,0,1,1\nBEGIN\n CONTROL \"\", 70000, \"Button\", 0, 0,0,1,1\nEND\n",
         "t.res: DIALOG 1, control 1: the control id 70000 does not fit 16 bits"},
        {"#pragma code_page(65001)\n" + head +
             "1 DIALOG 0,0,1,1\nCAPTION \"\xD0\x96\"\nBEGIN\nEND\n",
         "t.res: DIALOG 1: the caption has the character U+0416, which the Windows character set "
         "lacks"},
        {head + "LANGUAGE 9, 1\n1 DIALOG 0,0,1,1\nBEGIN\nEND\n"
                "LANGUAGE 7, 1\n1 DIALOG 0,0,1,1\nBEGIN\nEND\n",
         "t.res: DIALOG 1: a second resource of this type and name"},
        {head + "1 MENU\nBEGIN\n MENUITEM \"x\", 1\nEND\n",
         "t.res: MENU 1: the layer's loader reads dialogs and icons only"},
        {head + "STRINGTABLE\nBEGIN\n 1, \"x\"\nEND\n",
         "t.res: STRINGTABLE 1: the layer's loader reads dialogs and icons only"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.script);
        fs::path res = windres(c.script);
        // An empty path means that windres failed, and then there is no file whose refusal could
        // be tested.
        ASSERT_FALSE(res.empty());
        std::string got = res_error(res);
        EXPECT_NE(got.find(c.message), std::string::npos) << got;
        // Position 0 means that the message begins with the path of the file.
        EXPECT_EQ(got.find(dir.string()), 0u) << "names the file: " << got;
    }
}

TEST_F(Files, MalformedResourceFilesAreRefused)
{
    const std::string empty = res_entry(res_id(0), res_id(0), "");
    const std::vector<bool> clear(4, false);
    // This sound 4-bit image is the base for the damaged ones: 40 bytes of header, 8 of palette, 8
    // of colour rows and 8 of mask, 64 in all. Dropping its last byte therefore cuts into the
    // mask.
    const std::string image = icon_image(4, 2, 2, {0, 0, 0, 0}, clear, {0, 1});
    std::string png = image;
    png.replace(0, 4, "\x89PNG");
    std::string wrong_depth = image;
    // Byte 14 of the bitmap header is the low byte of the bits per pixel.
    wrong_depth[14] = 3;
    std::string big_header = empty + res_entry(res_id(5), res_id(1), "");
    // The header size is the second 32-bit field of an entry, so its low byte is at offset 4. It
    // changes from 32 to 18.
    big_header[empty.size() + 4] = 18;
    std::string long_data = empty + res_entry(res_id(5), res_id(1), "");
    // The low byte of the data size now promises 8 bytes, but the file ends right after the
    // header.
    long_data[empty.size()] = 8;
    std::string unended_name = empty + res_entry(res_id(5), res_id("ABC"), "");
    // The name starts 12 bytes into the entry, after the two sizes and the numeric type.
    // Overwriting everything from there to the end removes its closing zero, so a reader must stop
    // at the end of the file.
    for (size_t i = empty.size() + 12; i < unended_name.size(); ++i)
        unended_name[i] = 'A';
    // A DIALOG template of one control of the system class 0x90.
    std::string odd_class;
    // The style has no DS_SETFONT bit, so no font fields follow the caption.
    put32(odd_class, 0x80000000);
    put32(odd_class, 0);
    put16(odd_class, 1);
    odd_class.append(8, '\0');
    put32(odd_class, 0);  // no menu, the standard class
    put16(odd_class, 0);  // no caption
    // The fields before this take 18 + 4 + 2 = 24 bytes, so the control already starts on the
    // 4-byte boundary that a template requires and needs no padding.
    put32(odd_class, 0x50000000);
    put32(odd_class, 0);
    odd_class.append(8, '\0');
    put16(odd_class, 1);
    // The class as a number, an empty text and a zero count of creation data. The class number is
    // the only fault, so the reader has to get as far as the control to find it.
    odd_class += res_id(0x90) + res_id("") + std::string(2, '\0');
    // The 16-bit sample passes its length, because the bytes contain zeros that would end a C
    // string early. In the last case index 5 fits into 4 bits but lies beyond the palette's two
    // colours.
    struct {
        std::string bytes;
        const char *message;
    } cases[] = {
        {"", "the resource file is empty"},
        {std::string("\xFF\x05\x00\xFF\x01\x00", 6), "a 16-bit resource file"},
        {res_entry(res_id(5), res_id(1), "x"), "it does not begin with the empty resource"},
        {empty.substr(0, 20), "the resource at offset 0x0: its header is cut short"},
        {big_header, "the resource at offset 0x20: the header size 18 is wrong"},
        {long_data, "the resource at offset 0x20: the data (8 bytes) runs past the end"},
        {unended_name, "the resource at offset 0x20: its header is cut short"},
        {res_file({res_entry(res_id(5), res_id(1), std::string(10, '\0'))}),
         "DIALOG 1: the template is cut short"},
        {res_file({res_entry(res_id(5), res_id(1), odd_class)}),
         "DIALOG 1, control 1: the class names the unknown system class 0x0090"},
        {res_file({res_entry(res_id("DATA"), res_id(1), "")}),
         "type \"DATA\" 1: the layer's loader reads dialogs and icons only"},
        {res_file({res_entry(res_id(14), res_id(1), icon_group(2, 2, 2, 4)),
                   res_entry(res_id(3), res_id(1), image)}),
         "GROUP_ICON 1: the icon's image 2 is missing"},
        {res_file({res_entry(res_id(14), res_id(1), icon_group(1, 2, 2, 4).substr(0, 10)),
                   res_entry(res_id(3), res_id(1), image)}),
         "GROUP_ICON 1: the icon directory is cut short"},
        {res_file({res_entry(res_id(14), res_id(1), icon_group(1, 2, 2, 4)),
                   res_entry(res_id(3), res_id(1), image.substr(0, image.size() - 1))}),
         "GROUP_ICON 1: the icon image is cut short (AND mask)"},
        {res_file({res_entry(res_id(14), res_id(1), icon_group(1, 2, 2, 4)),
                   res_entry(res_id(3), res_id(1), png)}),
         "compressed as PNG"},
        {res_file({res_entry(res_id(14), res_id(1), icon_group(1, 2, 2, 4)),
                   res_entry(res_id(3), res_id(1), wrong_depth)}),
         "GROUP_ICON 1: the icon image has 3 bits per pixel"},
        {res_file(
             {res_entry(res_id(14), res_id(1), icon_group(1, 2, 2, 4)),
              res_entry(res_id(3), res_id(1), icon_image(4, 2, 2, {5, 0, 0, 0}, clear, {0, 1}))}),
         "uses colour 5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        std::string got = res_error(write("bad.res", c.bytes));
        EXPECT_NE(got.find(c.message), std::string::npos) << got;
        EXPECT_EQ(got.find((dir / "bad.res").string() + ": "), 0u) << got;
    }
}

TEST_F(Files, CommandLine)
{
    // Error output is sent to the same file as normal output, so the messages can be checked.
    // std::system returns a wait status, from which WEXITSTATUS takes the exit code.
    auto run = [&](const std::string &args) {
        std::string command =
            std::string(WIN16RC) + " " + args + " >" + (dir / "out.txt").string() + " 2>&1";
        int status = std::system(command.c_str());
        std::ifstream in(dir / "out.txt");
        std::stringstream text;
        text << in.rdbuf();
        return std::make_pair(WEXITSTATUS(status), text.str());
    };
    auto [help_status, help] = run("--help");
    EXPECT_EQ(help_status, 0);
    EXPECT_NE(help.find("--res"), std::string::npos) << help;

    write("m.def", "LIBRARY M\nEXPORTS\n  F @1\n");
    // The 5 data bytes are fewer than the 18 that a dialog template's fixed fields need, so the
    // tool fails after it has read a valid definition.
    write("m.res", res_file({res_entry(res_id(5), res_id(1), "short")}));
    fs::path out = dir / "image.cpp";
    auto [bad_status, bad] = run("--def " + (dir / "m.def").string() + " --res " +
                                 (dir / "m.res").string() + " -o " + out.string());
    EXPECT_NE(bad_status, 0);
    EXPECT_NE(bad.find("m.res: DIALOG 1: the template is cut short"), std::string::npos) << bad;
    // This check needs the failing run to come before the successful one, which writes to the same
    // path.
    EXPECT_FALSE(fs::exists(out)) << "no image is left by a failed run";

    auto [missing_status, missing] =
        run("--def " + (dir / "none.def").string() + " -o " + out.string());
    EXPECT_NE(missing_status, 0);
    EXPECT_NE(missing.find("cannot open"), std::string::npos) << missing;

    fs::path res =
        windres("#include <windows.h>\n1 DIALOG 0,0,1,1\nBEGIN\n LTEXT \"\", 1, 0,0,1,1\nEND\n");
    // The same definition file now succeeds with a sound resource file, which shows that the first
    // failure came from m.res.
    auto [ok_status, ok] =
        run("--def " + (dir / "m.def").string() + " --res " + res.string() + " -o " + out.string());
    EXPECT_EQ(ok_status, 0) << ok;
    EXPECT_TRUE(fs::exists(out));
}

}  // namespace
