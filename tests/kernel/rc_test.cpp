#include "def_file.h"
#include "icon.h"
#include "script.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class Files : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() /
              ("win16rc_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path write(const std::string &name, const std::string &text)
    {
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    }
    win16rc::ResourceScript script(const std::string &text)
    {
        return win16rc::read_resource_script(write("t.rc", text), {WIN16_INCLUDE});
    }
    // The message of the fault that reading `text` as a .rc (or .def) finds.
    std::string rc_error(const std::string &text)
    {
        try {
            script(text);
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
        EXPECT_NE(got.find(c.message), std::string::npos) << c.text << "\ngot: " << got;
    }
}

TEST_F(Files, ScriptConstantsExpressionsAndShorthands)
{
    write("ids.h",
          "#define IDD_MAIN 7\n#define IDC_BASE (0x100 + 4)\n#define FLAG \\\n  WS_BORDER\n");
    auto s = script(
        "#include <windows.h>\n"
        "#include \"ids.h\"\n"
        "#define LOCAL_STYLE (WS_CHILD | WS_VISIBLE)\n"
        "#ifdef NOT_DEFINED\n"
        "this line is skipped\n"
        "#else\n"
        "IDD_MAIN DIALOG DISCARDABLE 0, 0, 100L, 50 // trailing comment\n"
        "#endif\n"
        "STYLE DS_MODALFRAME | WS_POPUP\n"
        "CAPTION \"Tab\\there \\\"q\\\" \\351\"\n"
        "{\n"
        "  LISTBOX IDC_BASE, 1, 2, 3, 4\n"
        "  LISTBOX 5, 1, 2, 3, 4, LBS_SORT | NOT WS_BORDER\n"
        "  EDITTEXT 6, 1, 2, 3, 4, ES_MULTILINE\n"
        "  ICON \"Pic\", 7, 1, 2\n"
        "  ICON \"Pic\", 65535, 1, 2\n"
        "  CONTROL \"x\", 65535, BUTTON, BS_AUTORADIOBUTTON | NOT WS_VISIBLE, 1, 2, 3, 4\n"
        "  CONTROL Pic, 9, \"Static\", LOCAL_STYLE | FLAG, 1, 2, 3, 4\n"
        "}\n");
    ASSERT_EQ(s.dialogs.size(), 1u);
    const auto &d = s.dialogs[0];
    EXPECT_EQ(d.name.id, 7);
    EXPECT_EQ(d.cx, 100);
    EXPECT_EQ(d.style, 0x80C00080u) << "WS_CAPTION comes with CAPTION";
    EXPECT_EQ(d.caption, "Tab\there \"q\" \xE9");
    EXPECT_FALSE(d.font_name);
    struct {
        int id;
        const char *class_name;
        uint32_t style;
        const char *text;
    } want[] = {
        {0x104, "ListBox", 0x50A00001, ""}, {5, "ListBox", 0x50200003, ""},
        {6, "Edit", 0x50810004, ""},        {7, "Static", 0x50000003, "Pic"},
        {-1, "Static", 0x50000003, "Pic"},  {-1, "Button", 0x40000009, "x"},
        {9, "Static", 0x50800000, "Pic"},
    };
    ASSERT_EQ(d.controls.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(d.controls[i].id, want[i].id) << i;
        EXPECT_EQ(d.controls[i].class_name, want[i].class_name) << i;
        EXPECT_EQ(d.controls[i].style, want[i].style) << i;
        EXPECT_EQ(d.controls[i].text, want[i].text) << i;
    }
}

TEST_F(Files, ScriptErrorsNameTheLine)
{
    const std::string head = "#include <windows.h>\n";
    struct {
        std::string text;
        const char *message;
    } cases[] = {
        {head + "1 DIALOG 0, 0, 10, 10\nSTYLE WS_NOPE\nBEGIN\nEND\n",
         "t.rc:3: unknown name WS_NOPE"},
        {head + "1 DIALOG 0, 0 10, 10\n", "t.rc:2: expected ','"},
        {head + "1 DIALOG 0, 0, 10, 10\nCAPTION \"open\nBEGIN\nEND\n",
         "t.rc:3: the text has no closing quote"},
        {head + "/* never closed\n1 DIALOG\n", "t.rc:2: the comment has no end"},
        {head + "1 DIALOG 0, 0, 10, 10\nCAPTION \"two\\\nlines\"\nSTYLE WS_NOPE\nBEGIN\nEND\n",
         "t.rc:5: unknown name WS_NOPE"},
        {head + "\n1 MENU\n", "t.rc:3: the resource type MENU is not supported"},
        {head + "I ICON \"missing.ico\"\n", "t.rc:2: cannot find the icon file missing.ico"},
        {"1 DIALOG 0, 0, 10, 10\nBEGIN\nEND\n",
         "t.rc:1: WS_POPUP is not defined: the script must #include <windows.h>"},
        {head + "#else\n", "t.rc:2: #else without #ifdef"},
        {head + "#ifdef X\n", "#ifdef without #endif"},
        {head + "#if 1\n", "t.rc:2: the directive #if is not supported"},
        {head + "#include \"nothere.h\"\n", "t.rc:2: cannot find the include file nothere.h"},
        {head + "1 DIALOG 0,0,1,1\nBEGIN\nEND\n1 DIALOG 0,0,1,1\nBEGIN\nEND\n",
         "t.rc:5: a second DIALOG"},
        {head + "1 DIALOG 0,0,1,1\nBEGIN\n CONTROL \"\", 70000, \"Button\", 0, 0,0,1,1\nEND\n",
         "t.rc:4: the control id 70000 is out of range"},
        {head + "1 DIALOG 0,0,1,1\nBEGIN\n BUTTONISH \"\", 1, 0,0,1,1\nEND\n",
         "t.rc:4: unknown control statement BUTTONISH"},
        {head + "1 DIALOG 0,0,1,1\nBEGIN\n LTEXT \"\", 1, 0,0,1,1\n", "the dialog has no END"},
        {head + "#define SELF (SELF | 1)\n1 DIALOG 0,0,SELF,1\n",
         "t.rc:3: cannot use the value of SELF"},
        {head + "1 DIALOG 0,0,1,1\nBEGIN\n LTEXT \"\", 1, 0,0,1,1, HINSTANCE_ERROR\nEND\n",
         "t.rc:4: cannot use the value of HINSTANCE_ERROR"},
        {head + "1 DIALOG 0,0,1,1 @\n", "t.rc:2: unexpected character '@'"},
        {head + "1 DIALOG 0,0,0x1FFFFFFFF,1\n",
         "t.rc:2: the number 0x1FFFFFFFF does not fit 32 bits"},
        {head + "1 DIALOG " + std::string(5000, '(') + "1",
         "t.rc:2: the expression nests too deeply"},
        {head + "1 DIALOG " + std::string(5000, '-') + "1",
         "t.rc:2: the expression nests too deeply"},
    };
    for (const auto &c : cases) {
        std::string got = rc_error(c.text);
        EXPECT_NE(got.find(c.message), std::string::npos) << c.text << "\ngot: " << got;
    }
}

// An icon file of one image: `rows` are the pixels top row first, as
// palette indexes (or 0xRRGGBB / 0xAARRGGBB for 24 and 32 bits), `mask`
// the transparent ones.
std::string icon_file(int bits, int w, int h, const std::vector<uint32_t> &pixels,
                      const std::vector<bool> &mask, const std::vector<uint32_t> &palette)
{
    auto u16 = [](std::string &s, unsigned v) {
        s += char(v & 0xFF);
        s += char(v >> 8);
    };
    auto u32 = [&](std::string &s, uint32_t v) {
        u16(s, v & 0xFFFF);
        u16(s, v >> 16);
    };
    std::string img;
    u32(img, 40);
    u32(img, w);
    u32(img, 2 * h);
    u16(img, 1);
    u16(img, bits);
    for (int i = 0; i < 6; ++i)
        u32(img, i == 4 ? palette.size() : 0);
    for (uint32_t c : palette)
        u32(img, c);
    size_t stride = ((w * bits + 31) / 32) * 4, mstride = ((w + 31) / 32) * 4;
    for (int y = h - 1; y >= 0; --y) {
        std::string row(stride, '\0');
        for (int x = 0; x < w; ++x) {
            uint32_t p = pixels[y * w + x];
            if (bits < 8) {
                row[x * bits / 8] |= char(p << (8 - bits - (x * bits) % 8));
            } else {
                for (int b = 0; b < bits / 8; ++b)
                    row[x * bits / 8 + b] = char(p >> (8 * b));
            }
        }
        img += row;
    }
    for (int y = h - 1; y >= 0; --y) {
        std::string row(mstride, '\0');
        for (int x = 0; x < w; ++x)
            row[x / 8] |= mask[y * w + x] ? char(0x80 >> (x % 8)) : 0;
        img += row;
    }
    std::string file;
    u16(file, 0);
    u16(file, 1);
    u16(file, 1);
    file += char(w);
    file += char(h);
    file += char(0);
    file += char(0);
    u16(file, 1);
    u16(file, bits);
    u32(file, img.size());
    u32(file, 22);
    return file + img;
}

TEST_F(Files, IconsOfEveryDepth)
{
    // 2 x 2 images: top left, top right, bottom left, bottom right; the
    // bottom right pixel is masked.
    const std::vector<bool> mask = {false, false, false, true};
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
        win16rc::Icon icon;
        win16rc::read_icon_file(write("i.ico", icon_file(c.bits, 2, 2, c.pixels, mask, c.palette)),
                                icon);
        EXPECT_EQ(icon.width, 2);
        EXPECT_EQ(icon.height, 2);
        EXPECT_EQ(icon.bits_per_pixel, c.bits);
        EXPECT_EQ(icon.pixels, c.want) << c.bits << " bits";
    }
}

TEST_F(Files, BadIconsAreRefused)
{
    std::string good = icon_file(4, 2, 2, {0, 0, 0, 0}, {false, false, false, false}, {0, 1});
    std::string png = good;
    png.replace(22, 4, "\x89PNG");
    std::string uses_missing_colour =
        icon_file(4, 2, 2, {5, 0, 0, 0}, {false, false, false, false}, {0, 1});
    std::string wrong_depth = good;
    wrong_depth[22 + 14] = 3;
    struct {
        std::string bytes;
        const char *message;
    } cases[] = {
        {"", "cut short (header)"},
        {std::string("BM\0\0\0\0", 6), "not an icon file"},
        {std::string("\0\0\1\0\0\0", 6), "holds no image"},
        {good.substr(0, good.size() - 1), "cut short (AND mask)"},
        {good.substr(0, 30), "cut short (image header)"},
        {png, "PNG"},
        {uses_missing_colour, "uses colour 5"},
        {wrong_depth, "3 bits per pixel"},
    };
    for (const auto &c : cases) {
        win16rc::Icon icon;
        std::string got = "(no error)";
        try {
            win16rc::read_icon_file(write("bad.ico", c.bytes), icon);
        } catch (const win16rc::Error &e) {
            got = e.what();
        }
        EXPECT_NE(got.find(c.message), std::string::npos) << c.message << "\ngot: " << got;
        EXPECT_NE(got.find("bad.ico"), std::string::npos) << got;
    }
}

TEST_F(Files, CommandLine)
{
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
    EXPECT_NE(help.find("--def"), std::string::npos) << help;

    write("m.def", "LIBRARY M\nEXPORTS\n  F @1\n");
    write("m.rc",
          "#include <windows.h>\n1 DIALOG 0, 0, 1, 1\nBEGIN\n  LTEXT \"\", 1, 0, 0, 1\nEND\n");
    fs::path out = dir / "image.cpp";
    auto [bad_status, bad] =
        run("--def " + (dir / "m.def").string() + " --rc " + (dir / "m.rc").string() +
            " -I " WIN16_INCLUDE " -o " + out.string());
    EXPECT_NE(bad_status, 0);
    EXPECT_NE(bad.find("m.rc:4: expected ','"), std::string::npos) << bad;
    EXPECT_FALSE(fs::exists(out)) << "no image is left by a failed run";

    auto [missing_status, missing] =
        run("--def " + (dir / "none.def").string() + " -o " + out.string());
    EXPECT_NE(missing_status, 0);
    EXPECT_NE(missing.find("cannot open"), std::string::npos) << missing;

    auto [ok_status, ok] = run("--def " + (dir / "m.def").string() + " -o " + out.string());
    EXPECT_EQ(ok_status, 0) << ok;
    EXPECT_TRUE(fs::exists(out));
}

}  // namespace
