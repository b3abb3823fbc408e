// The compiled resource file.  After an empty first entry, which marks the
// 32-bit form, each resource is a header (the data's size, the header's size,
// the type, the name, then fields that a Windows 3.1 module has no use for)
// and its data, each starting on a 4-byte boundary.  A type or name is a
// number (0xFFFF, then the number) or a NUL-terminated UTF-16 string; all
// text is UTF-16, which the module gets back in the Windows character set.
//
// An icon is a group (a directory of images, each a resource of its own
// named by a number) of which the module keeps the image that Windows 3.1
// would show, 32 x 32 where there is one.  A dialog is a DIALOG or DIALOGEX
// template; the two differ in what Windows 3.1 lacks (help ids, extended
// styles, a font's weight), which must be absent.
#include "res_file.h"

#include "icon.h"

#include <win16/cp1252.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <tuple>

namespace win16rc {

namespace {

using Bytes = std::vector<unsigned char>;

// The resource types by number, and the template fields of a dialog.
enum : unsigned { kTypeIcon = 3, kTypeDialog = 5, kTypeGroupIcon = 14 };
constexpr uint32_t kSetFont = 0x40;  // DS_SETFONT: the template names its font
constexpr unsigned kNormalWeight = 400;
constexpr unsigned kDefaultCharset = 1;
constexpr size_t kMinHeader = 32;  // the sizes, two numbers for type and name, the rest

// A type or a name as the file holds it.
struct Id {
    bool is_number = true;
    unsigned number = 0;
    std::u16string text;
};

struct Resource {
    Id type, name;
    Bytes data;
};

std::string hex(unsigned long v, int digits)
{
    char buf[24];
    std::snprintf(buf, sizeof(buf), "0x%0*lX", digits, v);
    return buf;
}

// The byte of a UTF-16 unit in the Windows character set, or -1; half a
// surrogate pair stands for a character beyond it.
int ansi_byte(char16_t c)
{
    return (c >= 0xD800 && c <= 0xDFFF) ? -1 : win16::cp1252::from_unicode(c);
}

// Windows-1252 text of UTF-16; `what` names the text in the message.
std::string ansi(const std::u16string &s, const std::string &where, const std::string &what)
{
    std::string out;
    for (char16_t c : s) {
        int b = ansi_byte(c);
        if (b < 0)
            throw Error(where, 0,
                        what + " has the character U+" + hex(c, 4).substr(2) +
                            ", which the Windows character set lacks");
        out += static_cast<char>(b);
    }
    return out;
}

// A type or name for a message: its number, or its text with what the
// character set lacks as '?'.
std::string label(const Id &id)
{
    if (id.is_number)
        return std::to_string(id.number);
    std::string out;
    for (char16_t c : id.text) {
        int b = ansi_byte(c);
        out += b < 0 ? '?' : static_cast<char>(b);
    }
    return out;
}

std::string type_label(const Id &type)
{
    static const std::map<unsigned, const char *> names = {
        {1, "CURSOR"},
        {2, "BITMAP"},
        {kTypeIcon, "ICON"},
        {4, "MENU"},
        {kTypeDialog, "DIALOG"},
        {6, "STRINGTABLE"},
        {7, "FONTDIR"},
        {8, "FONT"},
        {9, "ACCELERATORS"},
        {10, "RCDATA"},
        {11, "MESSAGETABLE"},
        {12, "GROUP_CURSOR"},
        {kTypeGroupIcon, "GROUP_ICON"},
        {16, "VERSIONINFO"},
        {17, "DLGINCLUDE"},
        {19, "PLUGPLAY"},
        {20, "VXD"},
        {21, "ANICURSOR"},
        {22, "ANIICON"},
        {23, "HTML"},
        {24, "MANIFEST"},
    };
    if (type.is_number) {
        auto it = names.find(type.number);
        if (it != names.end())
            return it->second;
        return "type " + std::to_string(type.number);
    }
    return "type \"" + label(type) + "\"";
}

// Little-endian fields of `data` from `pos` up to `end`; reading past `end`
// is a fault of the place that `where` names.
class Reader {
public:
    Reader(const Bytes &data, size_t pos, size_t end, std::string where, std::string whole)
        : data_(data),
          pos_(pos),
          base_(pos),
          end_(end),
          where_(std::move(where)),
          whole_(std::move(whole))
    {
    }

    unsigned u8()
    {
        need(1);
        return data_[pos_++];
    }
    unsigned u16()
    {
        need(2);
        unsigned v = data_[pos_] | (data_[pos_ + 1] << 8);
        pos_ += 2;
        return v;
    }
    uint32_t u32()
    {
        uint32_t low = u16();
        return low | (uint32_t(u16()) << 16);
    }
    int i16() { return static_cast<int16_t>(u16()); }
    unsigned peek_u16(size_t at) const
    {
        return pos_ + at + 2 <= end_ ? unsigned(data_[pos_ + at] | (data_[pos_ + at + 1] << 8)) : 0;
    }
    std::u16string text()
    {
        std::u16string s;
        for (unsigned c = u16(); c != 0; c = u16())
            s += static_cast<char16_t>(c);
        return s;
    }
    // A number (0xFFFF and the number) or a text.
    Id id()
    {
        Id v;
        if (peek_u16(0) == 0xFFFF) {
            u16();
            v.number = u16();
        } else {
            v.is_number = false;
            v.text = text();
        }
        return v;
    }
    // The next multiple of `n` from where the reader began.
    void align(size_t n)
    {
        size_t skip = (n - (pos_ - base_) % n) % n;
        need(skip);
        pos_ += skip;
    }

private:
    void need(size_t n) const
    {
        if (n > end_ - pos_)
            throw Error(where_, 0, whole_ + " is cut short");
    }

    const Bytes &data_;
    size_t pos_, base_, end_;
    std::string where_, whole_;
};

class FileReader {
public:
    explicit FileReader(const std::filesystem::path &path) : file_(path.string())
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            throw Error(file_, 0, "cannot open the resource file");
        data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    Resources read();

private:
    [[noreturn]] void fail(const std::string &m) const { throw Error(file_, 0, m); }
    std::string where(const Resource &r) const
    {
        return file_ + ": " + type_label(r.type) + " " + label(r.name);
    }
    std::vector<Resource> entries();
    ResourceName name_of(const Resource &r) const;
    Dialog dialog(const Resource &r) const;
    Control control(Reader &in, bool ex, int index, const std::string &where) const;
    Icon icon(const Resource &group, const std::map<unsigned, const Resource *> &images) const;

    std::string file_;
    Bytes data_;
};

std::vector<Resource> FileReader::entries()
{
    std::vector<Resource> out;
    size_t at = 0;
    bool first = true;
    if (!data_.empty() && data_[0] == 0xFF)
        fail(
            "a 16-bit resource file; the layer reads the 32-bit form, as windres writes it "
            "(-O res)");
    while (at < data_.size()) {
        const std::string here = file_ + ": the resource at offset " + hex(at, 0);
        Reader head(data_, at, data_.size(), here, "its header");
        uint32_t data_size = head.u32();
        uint32_t header_size = head.u32();
        if (header_size < kMinHeader || header_size % 4 != 0)
            throw Error(here, 0, "the header size " + std::to_string(header_size) + " is wrong");
        if (header_size > data_.size() - at)
            throw Error(here, 0, "its header is cut short");
        const size_t data_at = at + header_size;
        if (data_size > data_.size() - data_at)
            throw Error(here, 0,
                        "the data (" + std::to_string(data_size) + " bytes) runs past the end");
        Reader names(data_, at + 8, data_at, here, "its header");
        Resource r;
        r.type = names.id();
        r.name = names.id();
        names.align(4);
        // Data version, memory flags, language, version, characteristics.
        names.u32();
        names.u32();
        names.u32();
        names.u32();
        if (first) {
            if (data_size != 0 || !r.type.is_number || r.type.number != 0 || !r.name.is_number ||
                r.name.number != 0)
                fail("not a 32-bit resource file: it does not begin with the empty resource");
        } else {
            r.data.assign(data_.begin() + long(data_at), data_.begin() + long(data_at + data_size));
            out.push_back(std::move(r));
        }
        first = false;
        at = data_at + data_size;
        at += (4 - at % 4) % 4;
    }
    if (first)
        fail("the resource file is empty");
    return out;
}

ResourceName FileReader::name_of(const Resource &r) const
{
    ResourceName n;
    if (r.name.is_number)
        n.id = int(r.name.number);
    else
        n.text = ansi(r.name.text, where(r), "the name");
    return n;
}

// A class given by number is one of the system's; a name that spells one
// (windres writes it in capitals) takes the system's spelling too.
std::string class_name(const Id &id, const std::string &where, const std::string &what)
{
    static const char *const system[] = {"Button",  "Edit",      "Static",
                                         "ListBox", "ScrollBar", "ComboBox"};
    if (id.is_number) {
        if (id.number < 0x80 || id.number >= 0x80 + std::size(system))
            throw Error(where, 0, what + " names the unknown system class " + hex(id.number, 4));
        return system[id.number - 0x80];
    }
    std::string name = ansi(id.text, where, what);
    auto same = [](char a, char b) {
        return win16::cp1252::to_upper(static_cast<unsigned char>(a)) ==
               win16::cp1252::to_upper(static_cast<unsigned char>(b));
    };
    for (std::string_view s : system) {
        if (std::equal(name.begin(), name.end(), s.begin(), s.end(), same))
            return std::string(s);
    }
    return name;
}

// What a Windows 3.1 template cannot hold must be absent.
void refuse(bool present, const std::string &where, const std::string &what)
{
    if (present)
        throw Error(where, 0, what + ", which a Windows 3.1 dialog template cannot hold");
}

// The style of a template or a control.  A DIALOGEX gives a help id and the
// extended styles before it, a DIALOG the extended styles after it.
uint32_t style(Reader &in, bool ex, const std::string &where)
{
    uint32_t help = 0, ex_style = 0, style = 0;
    if (ex) {
        help = in.u32();
        ex_style = in.u32();
        style = in.u32();
    } else {
        style = in.u32();
        ex_style = in.u32();
    }
    refuse(help != 0, where, "a help id");
    refuse(ex_style != 0, where, "extended styles " + hex(ex_style, 8));
    return style;
}

Control FileReader::control(Reader &in, bool ex, int index, const std::string &where) const
{
    const std::string here = where + ", control " + std::to_string(index + 1);
    Control c;
    in.align(4);
    c.style = style(in, ex, here);
    c.x = in.i16();
    c.y = in.i16();
    c.cx = in.i16();
    c.cy = in.i16();
    const uint32_t id = ex ? in.u32() : in.u16();
    // Ids are 16-bit: 0xFFFF is -1, and a DIALOGEX's 32 bits must hold one.
    if (id <= 0xFFFF)
        c.id = int(int16_t(id));
    else if (id >= 0xFFFF8000u)
        c.id = int(int32_t(id));
    else
        throw Error(here, 0, "the control id " + std::to_string(id) + " does not fit 16 bits");
    c.class_name = class_name(in.id(), here, "the class");
    Id text = in.id();
    c.text = text.is_number ? "#" + std::to_string(text.number) : ansi(text.text, here, "the text");
    refuse(in.u16() != 0, here, "creation data");
    return c;
}

Dialog FileReader::dialog(const Resource &r) const
{
    const std::string here = where(r);
    Reader in(r.data, 0, r.data.size(), here, "the template");
    Dialog d;
    d.name = name_of(r);
    const bool ex = in.peek_u16(0) == 1 && in.peek_u16(2) == 0xFFFF;
    if (ex)
        in.u32();  // the version and the mark
    d.style = style(in, ex, here);
    const unsigned count = in.u16();
    d.x = in.i16();
    d.y = in.i16();
    d.cx = in.i16();
    d.cy = in.i16();
    Id menu = in.id();
    if (menu.is_number ? menu.number != 0 : !menu.text.empty())
        d.menu = menu.is_number ? "#" + std::to_string(menu.number)
                                : ansi(menu.text, here, "the menu's name");
    Id cls = in.id();
    if (cls.is_number ? cls.number != 0 : !cls.text.empty())
        d.class_name = class_name(cls, here, "the dialog's class");
    d.caption = ansi(in.text(), here, "the caption");
    if (d.style & kSetFont) {
        d.font_size = int(in.u16());
        if (ex) {
            unsigned weight = in.u16();
            unsigned italic = in.u8();
            unsigned charset = in.u8();
            refuse(weight != 0 && weight != kNormalWeight, here,
                   "a font of weight " + std::to_string(weight));
            refuse(italic != 0, here, "an italic font");
            refuse(charset != 0 && charset != kDefaultCharset, here,
                   "the character set " + std::to_string(charset));
        }
        // DS_SETFONT without a FONT statement leaves the name empty: no font.
        std::string face = ansi(in.text(), here, "the font's name");
        if (!face.empty())
            d.font_name = face;
    }
    for (unsigned i = 0; i < count; ++i)
        d.controls.push_back(control(in, ex, int(i), here));
    return d;
}

// The image that Windows 3.1 shows of the group: 32 x 32 where there is
// one, of the most colours; else the largest.
Icon FileReader::icon(const Resource &group,
                      const std::map<unsigned, const Resource *> &images) const
{
    const std::string here = where(group);
    Reader in(group.data, 0, group.data.size(), here, "the icon directory");
    unsigned reserved = in.u16(), kind = in.u16(), count = in.u16();
    if (reserved != 0 || kind != 1)
        throw Error(here, 0, "not an icon directory");
    if (count == 0)
        throw Error(here, 0, "the icon holds no image");
    std::tuple<bool, int, unsigned> best_rank{};
    unsigned best = 0;
    for (unsigned i = 0; i < count; ++i) {
        int width = int(in.u8()), height = int(in.u8());
        in.u8();  // colours
        in.u8();
        in.u16();  // planes
        unsigned bits = in.u16();
        in.u32();  // bytes
        unsigned id = in.u16();
        width = width ? width : 256;
        height = height ? height : 256;
        std::tuple<bool, int, unsigned> rank{width == 32 && height == 32, width * height, bits};
        if (i == 0 || rank > best_rank) {
            best_rank = rank;
            best = id;
        }
    }
    auto it = images.find(best);
    if (it == images.end())
        throw Error(here, 0, "the icon's image " + std::to_string(best) + " is missing");
    Icon icon;
    icon.name = name_of(group);
    read_icon_image(it->second->data, here, icon);
    return icon;
}

Resources FileReader::read()
{
    std::vector<Resource> all = entries();
    std::map<unsigned, const Resource *> images;
    std::set<std::tuple<unsigned, bool, unsigned, std::u16string>> seen;
    for (const Resource &r : all) {
        // One resource of a type and name: Windows 3.1 has no languages.
        if (!r.type.is_number)
            throw Error(where(r), 0, "the layer's loader reads dialogs and icons only");
        if (!seen.insert({r.type.number, r.name.is_number, r.name.number, r.name.text}).second)
            throw Error(where(r), 0, "a second resource of this type and name");
        if (r.type.number == kTypeIcon) {
            if (!r.name.is_number)
                throw Error(where(r), 0, "an icon image must be named by a number");
            images[r.name.number] = &r;
        } else if (r.type.number != kTypeDialog && r.type.number != kTypeGroupIcon) {
            throw Error(where(r), 0, "the layer's loader reads dialogs and icons only");
        }
    }
    Resources script;
    for (const Resource &r : all) {
        if (r.type.number == kTypeDialog)
            script.dialogs.push_back(dialog(r));
        else if (r.type.number == kTypeGroupIcon)
            script.icons.push_back(icon(r, images));
    }
    return script;
}

}  // namespace

Resources read_resource_file(const std::filesystem::path &file)
{
    return FileReader(file).read();
}

}  // namespace win16rc
