// The glossary reader on any file, keyword and fault.  Input: two bytes that
// choose the fault, the keyword, a newline, the file.  The definition is
// checked against the reference reader (reference.h); when nothing is found
// the old definition stays, byte for byte.
#include "quorvel.h"
#include "reference.h"
#include "title_folder.h"

#include <win16/faults.h>

#include <cstring>

namespace {

constexpr char kPattern = '\xc3';

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using fuzz_title::require;
    std::string_view input(reinterpret_cast<const char *>(data), size);
    fuzz_title::FaultChoice f = fuzz_title::take_fault(input);
    std::string line = fuzz_title::take_line(input);
    std::string keyword = line.c_str();  // as the reader sees it
    fuzz_title::write("dgls.lnk", input);
    const bool too_long = keyword.size() >= KWORDSIZE;
    const std::optional<std::string> whole =
        too_long ? std::nullopt : reference::definition(input, keyword, -1);

    auto run = [&](const fuzz_title::FaultChoice &fault) {
        std::memset(sGlossary, kPattern, sizeof(sGlossary) - 1);
        sGlossary[sizeof(sGlossary) - 1] = '\0';
        bFileFailed = FALSE;
        fuzz_title::set_fault(fault, "dgls.lnk");
        INT found = _ReadGlossary(line.data());
        win16::faults::heal();

        std::optional<std::string> want = fuzz_title::expected(
            fault, !too_long, whole, std::optional<std::string>(),
            [&](int reads) { return reference::definition(input, keyword, reads); }, bFileFailed);
        require(found == (want ? 1 : 0));
        size_t kept = 0;
        if (want) {
            require(std::memcmp(sGlossary, want->c_str(), want->size() + 1) == 0);
            kept = want->size() + 1;
        }
        for (size_t i = kept; i < sizeof(sGlossary) - 1; ++i)
            require(sGlossary[i] == kPattern);
    };
    run(f);
    if (f.fault != fuzz_title::kNoFault)
        run(fuzz_title::FaultChoice{});
    return 0;
}
