// What win16rc reads from a module definition and the compiled resources, before
// it writes the module's image.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace win16rc {

// A fault in an input file; what() is the message, which names the place.
class Error : public std::runtime_error {
public:
    Error(const std::string &file, int line, const std::string &message)
        : std::runtime_error(line > 0 ? file + ":" + std::to_string(line) + ": " + message
                                      : file + ": " + message)
    {
    }
};

struct Export {
    std::string name;
    std::string symbol;
    int ordinal = 0;  // 0 until given or assigned
    bool resident = false;
    int line = 0;
};

struct Import {
    std::string symbol;
    std::string module;
    int ordinal = 0;  // 0 when imported by name
    std::string name;
};

struct ModuleDefinition {
    std::string module_name;
    bool library = true;
    std::string description;
    std::string exetype;
    std::optional<bool> single_data;
    int heap_size = 0;
    std::vector<Export> exports;
    std::vector<Import> imports;
};

// A resource's name: a text, or a number when `text` is empty.
struct ResourceName {
    std::string text;
    int id = 0;
};

struct Control {
    std::string text;
    int id = 0;
    std::string class_name;
    uint32_t style = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
};

struct Dialog {
    ResourceName name;
    uint32_t style = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    std::string caption;
    std::optional<std::string> font_name;
    int font_size = 0;
    std::optional<std::string> menu;
    std::optional<std::string> class_name;
    std::vector<Control> controls;
};

struct Icon {
    ResourceName name;
    int width = 0, height = 0, bits_per_pixel = 0;
    std::vector<uint32_t> pixels;  // top row first, 0xAARRGGBB
};

struct Resources {
    std::vector<Dialog> dialogs;
    std::vector<Icon> icons;
};

}  // namespace win16rc
