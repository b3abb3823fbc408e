// The module's image as C++: constant tables and one ModuleImage that the
// loader finds by its symbol.
#include "emit.h"

#include <cstdio>

namespace win16rc {

namespace {

// A C string literal of the bytes as they are; octal escapes keep every
// byte that is not plain ASCII text.
std::string quoted(const std::string &s)
{
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof(buf), "\\%03o", c);
            out += buf;
        }
    }
    return out + "\"";
}

std::string quoted_or_null(const std::optional<std::string> &s)
{
    return s ? quoted(*s) : "nullptr";
}

std::string hex(uint32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof(buf), "0x%08X", v);
    return buf;
}

void name_fields(std::ostream &out, const ResourceName &n)
{
    if (n.text.empty())
        out << "nullptr, " << n.id;
    else
        out << quoted(n.text) << ", 0";
}

}  // namespace

void write_image(std::ostream &out, const ModuleDefinition &def, const Resources &script,
                 const std::string &sources)
{
    out << "// The image of the module " << def.module_name << ", made by win16rc from " << sources
        << ".\n// Do not edit: the build writes it anew.\n"
        << "#include <win16/image.h>\n\nnamespace {\n\n";

    if (!def.exports.empty()) {
        out << "const win16::ExportEntry exports[] = {\n";
        for (const Export &e : def.exports)
            out << "    {" << quoted(e.name) << ", " << quoted(e.symbol) << ", " << e.ordinal
                << ", " << (e.resident ? "true" : "false") << "},\n";
        out << "};\n\n";
    }
    if (!def.imports.empty()) {
        out << "const win16::ImportEntry imports[] = {\n";
        for (const Import &i : def.imports)
            out << "    {" << quoted(i.symbol) << ", " << quoted(i.module) << ", " << i.ordinal
                << ", " << (i.name.empty() ? "nullptr" : quoted(i.name)) << "},\n";
        out << "};\n\n";
    }
    for (size_t k = 0; k < script.icons.size(); ++k) {
        const Icon &icon = script.icons[k];
        out << "const uint32_t icon" << k << "_pixels[] = {";
        for (size_t p = 0; p < icon.pixels.size(); ++p)
            out << (p % 6 == 0 ? "\n    " : " ") << hex(icon.pixels[p]) << ",";
        out << "\n};\n\n";
    }
    if (!script.icons.empty()) {
        out << "const win16::IconImage icons[] = {\n";
        for (size_t k = 0; k < script.icons.size(); ++k) {
            const Icon &icon = script.icons[k];
            out << "    {";
            name_fields(out, icon.name);
            out << ", " << icon.width << ", " << icon.height << ", " << icon.bits_per_pixel
                << ", icon" << k << "_pixels},\n";
        }
        out << "};\n\n";
    }
    for (size_t k = 0; k < script.dialogs.size(); ++k) {
        const Dialog &d = script.dialogs[k];
        if (d.controls.empty())
            continue;
        out << "const win16::DialogItem dialog" << k << "_items[] = {\n";
        for (const Control &c : d.controls)
            out << "    {" << quoted(c.text) << ", " << c.id << ", " << quoted(c.class_name) << ", "
                << hex(c.style) << ", " << c.x << ", " << c.y << ", " << c.cx << ", " << c.cy
                << "},\n";
        out << "};\n\n";
    }
    if (!script.dialogs.empty()) {
        out << "const win16::DialogTemplate dialogs[] = {\n";
        for (size_t k = 0; k < script.dialogs.size(); ++k) {
            const Dialog &d = script.dialogs[k];
            out << "    {";
            name_fields(out, d.name);
            out << ", " << hex(d.style) << ", " << d.x << ", " << d.y << ", " << d.cx << ", "
                << d.cy << ", " << quoted(d.caption) << ", " << quoted_or_null(d.font_name) << ", "
                << d.font_size << ", " << quoted_or_null(d.menu) << ", "
                << quoted_or_null(d.class_name) << ", "
                << (d.controls.empty() ? "nullptr" : "dialog" + std::to_string(k) + "_items")
                << ", " << d.controls.size() << "},\n";
        }
        out << "};\n\n";
    }
    out << "}  // namespace\n\n";

    std::string exit_symbol = "nullptr";
    for (const Export &e : def.exports) {
        std::string upper_name;
        for (char c : e.name)
            upper_name += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        if (upper_name == "WEP")
            exit_symbol = quoted(e.symbol);
    }
    out << "extern \"C\" const win16::ModuleImage w16_module_image = {\n"
        << "    " << quoted(def.module_name) << ",\n"
        << "    " << quoted(def.description) << ",\n"
        << "    " << quoted(def.exetype) << ",\n"
        << "    " << (def.library ? "true" : "false") << ",\n"
        << "    " << (def.single_data.value_or(def.library) ? "true" : "false") << ",\n"
        << "    " << def.heap_size << ",\n"
        << "    " << (def.library ? "\"LibMain\"" : "nullptr") << ",\n"
        << "    " << exit_symbol << ",\n"
        << "    " << (def.exports.empty() ? "nullptr" : "exports") << ", " << def.exports.size()
        << ",\n"
        << "    " << (def.imports.empty() ? "nullptr" : "imports") << ", " << def.imports.size()
        << ",\n"
        << "    " << (script.dialogs.empty() ? "nullptr" : "dialogs") << ", "
        << script.dialogs.size() << ",\n"
        << "    " << (script.icons.empty() ? "nullptr" : "icons") << ", " << script.icons.size()
        << ",\n"
        << "};\n";
}

}  // namespace win16rc
