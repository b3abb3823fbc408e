// The C runtime's decimal conversion, where an int has 16 bits.
#include "streams.h"

#include <cstdint>

namespace win16::crt {

// Blanks and tabs are skipped (no other white space), then one sign and the
// digits up to the first other byte.  The value is kept in 16 bits as it
// grows, so a digit run of any length wraps as the 16-bit machine's did.
short atoi(const char *s)
{
    if (!s) {
        return 0;
    }
    while (*s == ' ' || *s == '\t') {
        ++s;
    }
    bool negative = false;
    if (*s == '+' || *s == '-') {
        negative = *s == '-';
        ++s;
    }
    uint16_t value = 0;
    for (; *s >= '0' && *s <= '9'; ++s) {
        value = static_cast<uint16_t>(value * 10u + static_cast<unsigned>(*s - '0'));
    }
    if (negative) {
        value = static_cast<uint16_t>(0u - value);
    }
    return static_cast<short>(value);
}

}  // namespace win16::crt
