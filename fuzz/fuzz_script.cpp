// The session script reader, fed any text: it never fails, every command
// knows its line, and a refused line always says why.
#include "script.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string text(reinterpret_cast<const char *>(data), size);
    int last = 0;
    for (const quorvel::Command &c : quorvel::parse_script(text)) {
        if (c.line <= last || (c.kind == quorvel::Command::Bad && c.error.empty()) ||
            (c.kind == quorvel::Command::Key && c.name.empty())) {
            std::abort();
        }
        last = c.line;
    }
    return 0;
}
