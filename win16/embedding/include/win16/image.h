// The image of a module as the resource compiler writes it: what a Windows
// 3.1 executable header and resource table hold.  `win16rc` compiles a
// module definition (.def) and a resource script (.rc) into one C++ file
// that defines `w16_module_image`; the loader finds it in the module's
// shared object.
#pragma once

#include <windows.h>

#pragma GCC visibility push(default)  // the layer exports what is declared here

namespace win16 {

struct ExportEntry {
    const char *name;    // name under which the export is known ("DISPLAYDIALOG")
    const char *symbol;  // the routine's symbol in the shared object ("displayDialog")
    WORD ordinal;        // @n
    bool resident;       // RESIDENTNAME: the name stays in memory while loaded
};

struct ImportEntry {
    const char *symbol;  // the module's pointer that the loader fills ("BitVueShow")
    const char *module;  // the module that exports it ("BITVUE")
    WORD ordinal;        // its export ordinal (4); 0 when imported by name
    const char *name;    // its export name when imported by name, else nullptr
};

// One control of a dialog template, in dialog units.
struct DialogItem {
    const char *text;  // text, or the resource name for SS_ICON; never null
    INT id;
    const char *class_name;  // "Button", "Static", "ListBox", "Edit", ...
    DWORD style;
    INT x, y, cx, cy;
};

struct DialogTemplate {
    const char *name;  // nullptr when the template is named by a number
    WORD id;           // the number, when name is nullptr
    DWORD style;
    INT x, y, cx, cy;
    const char *caption;
    const char *font_name;   // nullptr without DS_SETFONT
    WORD font_size;          // points
    const char *menu;        // nullptr: no menu
    const char *class_name;  // nullptr: the standard dialog class
    const DialogItem *items;
    WORD item_count;
};

// An icon resource, decoded by the resource compiler from the .ico file.
struct IconImage {
    const char *name;  // nullptr when named by a number
    WORD id;
    WORD width, height;
    WORD bits_per_pixel;     // of the source image, for the record
    const uint32_t *pixels;  // width * height, top row first, 0xAARRGGBB; AA 0 is transparent
};

struct ModuleImage {
    const char *module_name;  // LIBRARY / NAME
    const char *description;
    const char *exetype;       // "WINDOWS 3.10"
    bool library;              // LIBRARY (true) or NAME (false)
    bool single_data;          // DATA SINGLE (the default of a library)
    WORD heap_size;            // HEAPSIZE
    const char *entry_symbol;  // the routine the start-up calls, "LibMain"; nullptr: none
    const char *exit_symbol;   // the routine freeing calls, "WEP"; nullptr: none
    const ExportEntry *exports;
    WORD export_count;
    const ImportEntry *imports;
    WORD import_count;
    const DialogTemplate *dialogs;
    WORD dialog_count;
    const IconImage *icons;
    WORD icon_count;
};

}  // namespace win16
#pragma GCC visibility pop

extern "C" const win16::ModuleImage w16_module_image;
