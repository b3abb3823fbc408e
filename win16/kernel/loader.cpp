// The module loader.
//
// A module is a shared object (libraries.h) carrying the image that the resource compiler
// made from its module definition and resource script.  Loading one opens the
// shared object, finds every export and import the image names, loads the
// modules it imports, and runs its start-up: the local heap, then LibMain.
// A loaded module is counted, so that a later load runs nothing again and
// only the last FreeLibrary calls WEP and unloads it.
#include <win16/faults.h>
#include <win16/journal.h>
#include <win16/loader.h>

#include "libraries.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

namespace win16 {

namespace {

// Why a load failed, as LoadLibrary's result.
constexpr HINSTANCE kNotFound = 2;
constexpr HINSTANCE kNoMemory = 8;
constexpr HINSTANCE kNotAModule = 11;
constexpr HINSTANCE kRefused = 20;

constexpr UINT kOwnDataSegment = 0xFFFF;  // UnlockSegment(-1)
constexpr WORD kFirstHandle = 0x0100;

struct Module {
    std::string name;  // module name, upper case
    const ModuleImage *image = nullptr;
    void *library = nullptr;         // its library (libraries.h); null for an attached image
    const void *base = nullptr;      // what tells its code apart, to tell callers
    std::vector<void *> exports;     // address of each export, in image order
    std::vector<HINSTANCE> imports;  // modules loaded for this one's imports
    int usage = 0;
    WORD data_segment = 0;
    int segment_locks = 0;
};

std::map<HINSTANCE, Module> modules;
std::vector<std::filesystem::path> folders;
bool folders_set = false;
std::string load_error;
std::vector<HINSTANCE> running;      // modules whose start-up or WEP runs now
std::set<std::string> being_loaded;  // against import cycles
WORD next_handle = kFirstHandle;
std::vector<UnloadListener> unload_listeners;

std::string upper(std::string_view s)
{
    std::string out(s);
    for (char &c : out) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

std::string lower(std::string_view s)
{
    std::string out(s);
    for (char &c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool same_name(std::string_view a, std::string_view b)
{
    return upper(a) == upper(b);
}

// "C:\BOOK\QUORVEL.DLL", "quorvel.dll" and "QUORVEL" all name QUORVEL: a
// load is always looked up by module name in the module path, never at a
// path that the caller gives.  Returns "" for a name that is no module name.
std::string module_name_of(const char *file_name)
{
    if (!file_name)
        return "";
    std::string_view s(file_name);
    size_t slash = s.find_last_of("\\/:");
    if (slash != std::string_view::npos)
        s.remove_prefix(slash + 1);
    size_t dot = s.find_last_of('.');
    if (dot != std::string_view::npos)
        s = s.substr(0, dot);
    if (s.empty())
        return "";
    for (char c : s) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '-' || c == '$';
        if (!ok)
            return "";
    }
    return upper(s);
}

HINSTANCE find_loaded(std::string_view name)
{
    for (auto &[h, m] : modules) {
        if (same_name(m.name, name))
            return h;
    }
    return 0;
}

Module *find(HINSTANCE h)
{
    auto it = modules.find(h);
    return it == modules.end() ? nullptr : &it->second;
}

HINSTANCE new_handle()
{
    if (modules.size() >= 0xFFFF - kFirstHandle)
        return 0;
    do {
        ++next_handle;
        if (next_handle < kFirstHandle)
            next_handle = kFirstHandle;
    } while (modules.count(next_handle) != 0);
    return next_handle;
}

HINSTANCE fail(HINSTANCE code, std::string message)
{
    load_error = std::move(message);
    return code;
}

void free_module(HINSTANCE h);
void release_imports(const std::vector<HINSTANCE> &imports);

// Takes a module out of memory: those who keep what it registered hear of
// it first, then its shared object closes, then its imports are freed.
void unload(HINSTANCE h)
{
    for (UnloadListener listener : unload_listeners)
        listener(h);
    Module gone = std::move(modules.at(h));
    modules.erase(h);
    if (gone.library)
        libraries::close(gone.library);
    release_imports(gone.imports);
}

void release_imports(const std::vector<HINSTANCE> &imports)
{
    for (auto it = imports.rbegin(); it != imports.rend(); ++it)
        free_module(*it);
}

void *export_address(const Module &m, const ImportEntry &imp)
{
    for (WORD i = 0; i < m.image->export_count; ++i) {
        const ExportEntry &e = m.image->exports[i];
        bool match = imp.name ? same_name(e.name, imp.name) : e.ordinal == imp.ordinal;
        if (match)
            return i < m.exports.size() ? m.exports[i] : nullptr;
    }
    return nullptr;
}

std::string import_text(const ImportEntry &imp)
{
    return std::string(imp.module) + "." +
           (imp.name ? std::string(imp.name) : std::to_string(imp.ordinal));
}

// Loads each module that `m` imports and writes the address of the export
// into the module's pointer that the import names.
HINSTANCE resolve_imports(Module &m)
{
    for (WORD i = 0; i < m.image->import_count; ++i) {
        const ImportEntry &imp = m.image->imports[i];
        HINSTANCE h = HINSTANCE_ERROR;
        if (std::find_if(m.imports.begin(), m.imports.end(), [&](HINSTANCE k) {
                return same_name(modules.at(k).name, imp.module);
            }) == m.imports.end()) {
            h = load_module(imp.module);
            if (h < HINSTANCE_ERROR)
                return fail(h, m.name + ": cannot load the module " + imp.module +
                                   " that it imports: " + load_error);
            m.imports.push_back(h);
        } else {
            h = find_loaded(imp.module);
        }
        void *address = export_address(modules.at(h), imp);
        if (!address)
            return fail(kNotAModule,
                        m.name + ": the import " + import_text(imp) + " names no export");
        void *slot = libraries::symbol(m.library, imp.symbol);
        if (!slot)
            return fail(kNotAModule, m.name + ": no variable " + imp.symbol + " for the import " +
                                         import_text(imp));
        if (!libraries::is_pointer_variable(m.library, slot))
            return fail(kNotAModule, m.name + ": " + imp.symbol +
                                         " is no pointer variable for the import " +
                                         import_text(imp));
        std::memcpy(slot, &address, sizeof(address));
    }
    return HINSTANCE_ERROR;
}

void *find_symbol(void *library, const char *symbol)
{
    return libraries::symbol(library, symbol);
}

// Loads a module that is not loaded yet.  On any failure nothing of it
// stays: its shared object is closed and the modules it imported are freed.
HINSTANCE load_new(const std::string &name, std::optional<WORD> heap_size)
{
    std::string file = lower(name) + ".so";
    std::string found, error;
    bool not_found = false;
    void *library = libraries::open(module_path(), file, found, not_found, error);
    if (not_found)
        return fail(kNotFound, "cannot find the module " + name + " (" + file + ")");
    if (!library)
        return fail(kNotAModule, found + ": " + error);
    auto *image = static_cast<const ModuleImage *>(find_symbol(library, "w16_module_image"));
    if (!image || !image->module_name) {
        libraries::close(library);
        return fail(kNotAModule, found + ": not a module (no module image)");
    }
    if (!same_name(image->module_name, name)) {
        std::string message =
            found + ": holds the module " + std::string(image->module_name) + ", not " + name;
        libraries::close(library);
        return fail(kNotAModule, message);
    }

    Module m;
    m.name = upper(image->module_name);
    m.image = image;
    m.library = library;
    m.base = libraries::base_of_library(library, image);
    auto undo = [&](HINSTANCE code) {
        release_imports(m.imports);
        libraries::close(library);
        return code;
    };
    for (WORD i = 0; i < image->export_count; ++i) {
        const ExportEntry &e = image->exports[i];
        void *address = e.symbol ? find_symbol(library, e.symbol) : nullptr;
        if (!address)
            return undo(fail(kNotAModule, m.name + ": the export " + std::string(e.name) +
                                              " has no routine " + (e.symbol ? e.symbol : "")));
        m.exports.push_back(address);
    }
    using Entry = INT (*)(HINSTANCE, WORD, WORD, LPSTR);
    Entry entry = nullptr;
    if (image->entry_symbol) {
        entry = reinterpret_cast<Entry>(find_symbol(library, image->entry_symbol));
        if (!entry)
            return undo(fail(kNotAModule,
                             m.name + ": no start-up routine " + std::string(image->entry_symbol)));
    }

    being_loaded.insert(m.name);
    HINSTANCE imported = resolve_imports(m);
    being_loaded.erase(m.name);
    if (imported < HINSTANCE_ERROR)
        return undo(imported);

    HINSTANCE h = new_handle();
    if (h == 0)
        return undo(fail(kNoMemory, m.name + ": too many modules"));

    // The start-up's local heap: its creation locks the data segment once,
    // and LibMain releases that lock.
    WORD heap = heap_size ? *heap_size : image->heap_size;
    if (heap != 0) {
        if (faults::take_alloc(m.name))
            return undo(fail(kNoMemory, m.name + ": cannot create the local heap"));
        m.segment_locks = 1;
    }
    m.usage = 1;
    m.data_segment = h;
    modules.emplace(h, std::move(m));

    if (entry) {
        static char command_line[1] = "";
        running.push_back(h);
        INT result = entry(h, h, heap, command_line);
        running.pop_back();
        journal().libmain(h, result);
        if (result == 0) {
            std::string name = modules.at(h).name;
            unload(h);
            return fail(kRefused, name + ": LibMain refused the load");
        }
    }
    return h;
}

void free_module(HINSTANCE h)
{
    Module *m = find(h);
    if (!m || m->usage <= 0)
        return;
    if (--m->usage > 0)
        return;
    if (m->library && m->image->exit_symbol) {
        using Exit = INT (*)(INT);
        auto exit = reinterpret_cast<Exit>(find_symbol(m->library, m->image->exit_symbol));
        if (exit) {
            running.push_back(h);
            INT result = exit(WEP_FREE_DLL);
            running.pop_back();
            journal().wep(h, result);
        }
    }
    unload(h);
}

// The module whose data segment `seg` names: -1 is the caller's own, which
// is the module whose start-up or WEP runs, or else the module whose code
// called (found from the return address: a call that the compiler made a
// jump is seen as coming from that code's own caller).
Module *segment_owner(UINT seg, const void *caller)
{
    if (seg != kOwnDataSegment) {
        for (auto &[h, m] : modules) {
            if (m.data_segment == seg)
                return &m;
        }
        return nullptr;
    }
    if (!running.empty())
        return find(running.back());
    return find(module_at(caller));
}

}  // namespace

HINSTANCE module_at(const void *code)
{
    const void *base = libraries::base_of_code(code);
    if (!base)
        return 0;
    for (auto &[h, m] : modules) {
        if (m.base && m.base == base)
            return h;
    }
    return 0;
}

std::string module_name(HINSTANCE module)
{
    Module *m = find(module);
    return m ? m->name : std::string();
}

void set_module_path(std::vector<std::filesystem::path> path)
{
    folders = std::move(path);
    folders_set = true;
}

const std::vector<std::filesystem::path> &module_path()
{
    if (!folders_set) {
        folders = libraries::default_folders();
        folders_set = true;
    }
    return folders;
}

HINSTANCE load_module(const char *file_name, std::optional<WORD> heap_size)
{
    std::string name = module_name_of(file_name);
    if (name.empty())
        return fail(kNotFound, std::string("not a module name: \"") +
                                   (file_name ? file_name : "(null)") + "\"");
    if (HINSTANCE h = find_loaded(name)) {
        ++modules.at(h).usage;
        return h;
    }
    if (being_loaded.count(name))
        return fail(kNotAModule, name + ": its imports lead back to itself");
    return load_new(name, heap_size);
}

HINSTANCE attach_image(const ModuleImage &image)
{
    HINSTANCE h = new_handle();
    if (h == 0)
        return 0;
    Module m;
    m.name = upper(image.module_name ? image.module_name : "");
    m.image = &image;
    m.usage = 1;
    m.data_segment = h;
    modules.emplace(h, std::move(m));
    return h;
}

const ModuleImage *module_image(HINSTANCE module)
{
    Module *m = find(module);
    return m ? m->image : nullptr;
}

void *module_symbol(HINSTANCE module, const char *symbol)
{
    Module *m = find(module);
    if (!m || !m->library || !symbol)
        return nullptr;
    return find_symbol(m->library, symbol);
}

int data_segment_locks(HINSTANCE module)
{
    Module *m = find(module);
    return m ? m->segment_locks : 0;
}

void add_unload_listener(UnloadListener listener)
{
    if (listener)
        unload_listeners.push_back(listener);
}

std::string last_load_error()
{
    return load_error;
}

}  // namespace win16

HINSTANCE WINAPI LoadLibrary(LPCSTR lpszLibFileName)
{
    return win16::load_module(lpszLibFileName);
}

void WINAPI FreeLibrary(HINSTANCE hinst)
{
    win16::free_module(hinst);
}

// By ordinal (MAKEINTRESOURCE(n)) or by name; the names of the export
// table are compared without regard to case, as Windows keeps them in
// upper case.
FARPROC WINAPI GetProcAddress(HINSTANCE hinst, LPCSTR lpszProcName)
{
    win16::Module *m = win16::find(hinst);
    if (!m || !lpszProcName)
        return nullptr;
    bool by_ordinal = IS_INTRESOURCE(lpszProcName);
    WORD ordinal = static_cast<WORD>(reinterpret_cast<uintptr_t>(lpszProcName));
    for (WORD i = 0; i < m->image->export_count; ++i) {
        const win16::ExportEntry &e = m->image->exports[i];
        bool match = by_ordinal ? e.ordinal == ordinal : win16::same_name(e.name, lpszProcName);
        if (!match)
            continue;
        void *address = i < m->exports.size() ? m->exports[i] : nullptr;
        return reinterpret_cast<FARPROC>(address);
    }
    return nullptr;
}

INT WINAPI GetModuleUsage(HINSTANCE hinst)
{
    win16::Module *m = win16::find(hinst);
    return m ? static_cast<INT>(m->usage) : 0;
}

HMODULE WINAPI GetModuleHandle(LPCSTR lpszModuleName)
{
    std::string name = win16::module_name_of(lpszModuleName);
    return name.empty() ? 0 : win16::find_loaded(name);
}

void WINAPI UnlockSegment(UINT uSegment)
{
    win16::Module *m = win16::segment_owner(uSegment, __builtin_return_address(0));
    if (m && m->segment_locks > 0)
        --m->segment_locks;
}

void WINAPI LockSegment(UINT uSegment)
{
    win16::Module *m = win16::segment_owner(uSegment, __builtin_return_address(0));
    if (m)
        ++m->segment_locks;
}
