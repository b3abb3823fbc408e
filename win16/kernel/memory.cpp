// Global memory, procedure instances and the tick count.
//
// A global block is named by a 16-bit handle, as on Windows 3.1; a moveable
// block is reached through GlobalLock, which counts locks.  Every block is
// zero-filled, whatever the flags say, so no block ever shows stale bytes.
#include <windows.h>
#include <win16/faults.h>
#include <win16/loader.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

namespace {

// The largest block that Windows 3.1 in enhanced mode hands out.
constexpr DWORD kMaxBlock = 0x00FF0000;

struct Block {
    std::unique_ptr<unsigned char[]> bytes;  // null for a block of size 0
    DWORD size;
    UINT flags;
    unsigned locks;
};

std::unordered_map<HGLOBAL, Block> &blocks()
{
    static std::unordered_map<HGLOBAL, Block> table;
    return table;
}

HGLOBAL next_handle = 0;

// Handles are handed out in turn and skip those still in use and 0.
HGLOBAL new_handle()
{
    auto &table = blocks();
    if (table.size() >= 0xFFFF)
        return 0;
    do {
        ++next_handle;
    } while (next_handle == 0 || table.count(next_handle) != 0);
    return next_handle;
}

Block *find(HGLOBAL h)
{
    auto &table = blocks();
    auto it = table.find(h);
    return it == table.end() ? nullptr : &it->second;
}

// The name of the module whose code a Windows call returns to, "" for the
// program and the layer: whom a memory fault is for.
std::string caller_name(const void *return_address)
{
    return win16::module_name(win16::module_at(return_address));
}

}  // namespace

HGLOBAL WINAPI GlobalAlloc(UINT fuFlags, DWORD cbBytes)
{
    if (win16::faults::alloc_pending() &&
        win16::faults::take_alloc(caller_name(__builtin_return_address(0))))
        return 0;
    if (cbBytes > kMaxBlock)
        return 0;
    HGLOBAL h = new_handle();
    if (h == 0)
        return 0;
    Block b{nullptr, cbBytes, fuFlags, 0};
    if (cbBytes != 0) {
        b.bytes.reset(new (std::nothrow) unsigned char[cbBytes]);
        if (!b.bytes)
            return 0;
        std::memset(b.bytes.get(), 0, cbBytes);
    }
    blocks().emplace(h, std::move(b));
    return h;
}

// A block of size 0 has no bytes to point at: its lock gives NULL, as a
// discarded block's would.
void FAR *WINAPI GlobalLock(HGLOBAL hglb)
{
    if (win16::faults::take_lock())
        return NULL;
    Block *b = find(hglb);
    if (!b || !b->bytes)
        return NULL;
    ++b->locks;
    return b->bytes.get();
}

// Nonzero while the block stays locked.
BOOL WINAPI GlobalUnlock(HGLOBAL hglb)
{
    Block *b = find(hglb);
    if (!b || b->locks == 0)
        return FALSE;
    --b->locks;
    return b->locks != 0;
}

HGLOBAL WINAPI GlobalFree(HGLOBAL hglb)
{
    if (win16::faults::free_pending() &&
        win16::faults::take_free(caller_name(__builtin_return_address(0))))
        return hglb;
    if (blocks().erase(hglb) == 0)
        return hglb;
    return 0;
}

DWORD WINAPI GlobalSize(HGLOBAL hglb)
{
    Block *b = find(hglb);
    return b ? b->size : 0;
}

// There are no code segments to switch here: a procedure instance is the
// procedure itself.
FARPROC WINAPI MakeProcInstance(FARPROC lpProc, HINSTANCE hinst)
{
    (void)hinst;
    return lpProc;
}

void WINAPI FreeProcInstance(FARPROC lpProc)
{
    (void)lpProc;
}

DWORD WINAPI GetTickCount(void)
{
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<DWORD>(ms);
}
