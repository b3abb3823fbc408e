// The two map readers' fuzz targets: a byte that chooses a fault, the ids,
// then the file; a zero-filled table of one record per id, and behind it a
// guard filled with a pattern and poisoned for ASan, so that any byte read
// or written past the last record is a finding at once.  When the file
// cannot be opened or the table cannot be locked the reader must write no
// record and give 0; otherwise a target may check every record against a
// reference reader of its own.
#pragma once

#include "title_folder.h"

#include <win16/faults.h>

#include <sanitizer/asan_interface.h>

#include <cstdlib>
#include <cstring>

namespace fuzz_title {

constexpr unsigned char kGuardByte = 0xA5;

template <typename Record>
using MapOracle = void (*)(std::string_view file, const std::vector<INT> &ids,
                           const Record *records, INT result);

template <typename Record>
void read_map(const char *file, const uint8_t *data, size_t size,
              INT (*reader)(HGLOBAL, INT FAR *, INT), MapOracle<Record> oracle = nullptr)
{
    constexpr size_t kGuard = 64;
    enum { kNoFault, kOpenFails, kLockFails, kFaults };
    std::string_view input(reinterpret_cast<const char *>(data), size);
    int fault = input.empty() ? kNoFault : uint8_t(input[0]) % kFaults;
    input.remove_prefix(input.empty() ? 0 : 1);
    std::vector<INT> ids = take_ids(input);
    write(file, input);

    size_t cb = ids.size() * sizeof(Record);
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, cb + kGuard);
    auto *p = h ? static_cast<char *>(GlobalLock(h)) : nullptr;
    if (!p)
        std::abort();
    std::memset(p + cb, kGuardByte, kGuard);
    ASAN_POISON_MEMORY_REGION(p + cb, kGuard);
    GlobalUnlock(h);
    std::vector<INT> asked = ids;  // the reader may reorder its copy
    if (fault == kOpenFails)
        win16::faults::fail_open(std::string("Q:\\") + file);
    else if (fault == kLockFails)
        win16::faults::fail_next_lock();
    INT result = reader(h, ids.data(), INT(ids.size()));
    win16::faults::heal();
    p = static_cast<char *>(GlobalLock(h));
    if ((result != 0 && result != 1) || !p)
        std::abort();
    ASAN_UNPOISON_MEMORY_REGION(p + cb, kGuard);
    for (size_t i = cb; i < cb + kGuard; ++i) {
        if (static_cast<unsigned char>(p[i]) != kGuardByte)
            std::abort();
    }
    auto *records = reinterpret_cast<Record *>(p);
    expect_terminated(records[0].title, ids.size(), sizeof(records[0].title), sizeof(Record));
    if (fault != kNoFault) {
        if (result != 0)
            std::abort();
        for (size_t i = 0; i < cb; ++i) {
            if (p[i] != 0)
                std::abort();
        }
    } else if (oracle) {
        oracle(input, asked, records, result);
    }
    GlobalUnlock(h);
    GlobalFree(h);
}

}  // namespace fuzz_title
