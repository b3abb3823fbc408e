// The link-file reader on any file, keyword and fault.  Input: two bytes
// that choose the fault, the keyword, a newline, the file; the keyword's
// first byte also picks the kind.  The ids and their count are checked
// against the reference reader (reference.h).  The id list lies in a block
// of its own with a poisoned guard behind it, and what the reader does not
// fill keeps its pattern.
#include "quorvel.h"
#include "reference.h"
#include "title_folder.h"

#include <win16/faults.h>

#include <sanitizer/asan_interface.h>

#include <cstring>
#include <memory>

namespace {

constexpr IDNUM kPattern = 0x5a5a;
constexpr size_t kGuard = 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using fuzz_title::require;
    std::string_view input(reinterpret_cast<const char *>(data), size);
    fuzz_title::FaultChoice f = fuzz_title::take_fault(input);
    std::string line = fuzz_title::take_line(input);
    std::string keyword = line.c_str();  // as the reader sees it
    INT type = keyword.empty() ? 0 : INT(keyword[0] & 1);
    const char *file = type ? "dimg.lnk" : "dtxt.lnk";
    fuzz_title::write(file, input);
    const bool too_long = keyword.size() >= KWORDSIZE;
    const std::vector<IDNUM> whole =
        too_long ? std::vector<IDNUM>() : reference::link_ids(input, keyword, -1);

    std::unique_ptr<IDNUM[]> block(new IDNUM[MAXIDS + kGuard]);
    IDNUM *ids = block.get();
    auto run = [&](const fuzz_title::FaultChoice &fault) {
        for (size_t i = 0; i < MAXIDS + kGuard; ++i)
            ids[i] = kPattern;
        ASAN_POISON_MEMORY_REGION(ids + MAXIDS, kGuard * sizeof(IDNUM));
        bFileFailed = FALSE;
        fuzz_title::set_fault(fault, file);
        INT n = _ReadLnkFile(ids, line.data(), type);
        win16::faults::heal();
        ASAN_UNPOISON_MEMORY_REGION(ids + MAXIDS, kGuard * sizeof(IDNUM));

        std::vector<IDNUM> want = fuzz_title::expected(
            fault, !too_long, whole, std::vector<IDNUM>(),
            [&](int reads) { return reference::link_ids(input, keyword, reads); }, bFileFailed);
        require(n == INT(want.size()));
        require(want.empty() || std::memcmp(ids, want.data(), want.size() * sizeof(IDNUM)) == 0);
        for (size_t i = want.size(); i < MAXIDS + kGuard; ++i)
            require(ids[i] == kPattern);
    };
    run(f);
    if (f.fault != fuzz_title::kNoFault)
        run(fuzz_title::FaultChoice{});
    return 0;
}
