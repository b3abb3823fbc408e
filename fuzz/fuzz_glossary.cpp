// The glossary reader on any file and keyword.  Input: the keyword, a
// newline, the file.
#include "title_folder.h"

#include "quorvel.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string_view input(reinterpret_cast<const char *>(data), size);
    std::string keyword = fuzz_title::take_line(input);
    fuzz_title::write("dgls.lnk", input);

    INT found = _ReadGlossary(keyword.data());
    if (found != 0 && found != 1)
        std::abort();
    fuzz_title::expect_terminated(sGlossary, 1, sizeof(sGlossary), 0);
    return 0;
}
