// The two map readers' fuzz targets: the ids, then the file; a zero-filled
// table of one record per id with a guard behind it.
#pragma once

#include "title_folder.h"

#include <cstdlib>
#include <cstring>

namespace fuzz_title {

template <typename Record>
void read_map(const char *file, const uint8_t *data, size_t size,
              INT (*reader)(HGLOBAL, INT FAR *, INT))
{
    constexpr size_t kGuard = 64;
    std::string_view input(reinterpret_cast<const char *>(data), size);
    std::vector<INT> ids = take_ids(input);
    write(file, input);

    size_t cb = ids.size() * sizeof(Record);
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, cb + kGuard);
    if (!h)
        std::abort();
    INT result = reader(h, ids.data(), INT(ids.size()));
    auto *p = static_cast<char *>(GlobalLock(h));
    if ((result != 0 && result != 1) || !p)
        std::abort();
    for (size_t i = cb; i < cb + kGuard; ++i) {
        if (p[i] != 0)
            std::abort();
    }
    auto *records = reinterpret_cast<Record *>(p);
    expect_terminated(records[0].title, ids.size(), sizeof(records[0].title), sizeof(Record));
    GlobalUnlock(h);
    GlobalFree(h);
}

}  // namespace fuzz_title
