// The two map readers' fuzz targets: two bytes that choose a fault, the ids,
// then the file; a zero-filled table of one record per id, and behind it a
// guard filled with a pattern and poisoned for ASan, so that any byte read
// or written past the last record is a finding at once.  Every byte of the
// table is compared with what the target's reference reader gives:
// - the file cannot be opened, or the table cannot be locked: no record
//   written, result 0, and for the file the lookup told that a file failed;
// - reads fail after N pieces: what those pieces hold, and the lookup told
//   whenever that is less than the whole file gives;
// - then, with the fault gone, the same call reads the whole file again.
#pragma once

#include "quorvel.h"
#include "title_folder.h"

#include <win16/faults.h>

#include <sanitizer/asan_interface.h>

#include <cstring>

namespace fuzz_title {

constexpr unsigned char kGuardByte = 0xA5;

// Fills `out` (zeroed, one record per id) as the reader should from `file`
// when `reads` piece reads succeed (all when negative); gives the result.
template <typename Record>
using MapReference = INT (*)(std::string_view file, const std::vector<INT> &ids, int reads,
                             Record *out);

template <typename Record>
void read_map(const char *file, const uint8_t *data, size_t size,
              INT (*reader)(HGLOBAL, INT FAR *, INT), MapReference<Record> reference)
{
    constexpr size_t kGuard = 64;
    std::string_view input(reinterpret_cast<const char *>(data), size);
    FaultChoice f = take_fault(input);
    const std::vector<INT> asked = take_ids(input);
    write(file, input);
    const size_t cb = asked.size() * sizeof(Record);

    // The result and the table's bytes.
    struct Table {
        INT result = 0;
        std::string bytes;
        bool operator==(const Table &) const = default;
    };
    auto table = [&](int reads) {
        Table t{0, std::string(cb, '\0')};
        t.result = reference(input, asked, reads, reinterpret_cast<Record *>(t.bytes.data()));
        return t;
    };
    const Table whole = table(-1), none{0, std::string(cb, '\0')};

    auto run = [&](const FaultChoice &fault) {
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, cb + kGuard);
        auto *p = h ? static_cast<char *>(GlobalLock(h)) : nullptr;
        require(p != nullptr);
        std::memset(p + cb, kGuardByte, kGuard);
        ASAN_POISON_MEMORY_REGION(p + cb, kGuard);
        GlobalUnlock(h);

        std::vector<INT> ids = asked;
        bFileFailed = FALSE;
        set_fault(fault, file);
        INT result = reader(h, ids.data(), INT(ids.size()));
        win16::faults::heal();

        p = static_cast<char *>(GlobalLock(h));
        require(p != nullptr);
        ASAN_UNPOISON_MEMORY_REGION(p + cb, kGuard);
        for (size_t i = cb; i < cb + kGuard; ++i)
            require(static_cast<unsigned char>(p[i]) == kGuardByte);
        // A table that cannot be locked is left as it was.
        Table want = fault.fault == kMemoryFails
                         ? none
                         : expected(fault, true, whole, none, table, bFileFailed != FALSE);
        require(result == want.result && std::memcmp(p, want.bytes.data(), cb) == 0);
        GlobalUnlock(h);
        GlobalFree(h);
    };
    run(f);
    if (f.fault != kNoFault)
        run(FaultChoice{});
}

}  // namespace fuzz_title
