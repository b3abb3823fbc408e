// The link-file reader on any file and keyword.  Input: the keyword, a
// newline, the file; the keyword's first byte also picks the kind.
#include "title_folder.h"

#include "quorvel.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string_view input(reinterpret_cast<const char *>(data), size);
    std::string keyword = fuzz_title::take_line(input);
    INT type = keyword.empty() ? 0 : INT(keyword[0] & 1);
    fuzz_title::write(type ? "dimg.lnk" : "dtxt.lnk", input);

    INT ids[MAXIDS + 1];
    ids[MAXIDS] = 0x5a5a;
    INT n = _ReadLnkFile(ids, keyword.data(), type);
    if (n < 0 || n > MAXIDS || ids[MAXIDS] != 0x5a5a)
        std::abort();
    return 0;
}
