// USER's string functions for the Windows ANSI character set (code page
// 1252): comparison, case and formatting.
#include <windows.h>
#include <win16/cp1252.h>

#include <cstdarg>
#include <cstring>

namespace cp = win16::cp1252;

namespace {

unsigned char byte_of(char c)
{
    return static_cast<unsigned char>(c);
}

int sign_of(int d)
{
    return (d > 0) - (d < 0);
}

}  // namespace

// The module compares keywords only for equality, so lstrcmp compares the
// bytes as unsigned values, case counting: the result is below, at or above
// 0 as the first differing byte of lpszString1 is lower, equal or higher.
INT WINAPI lstrcmp(LPCSTR lpszString1, LPCSTR lpszString2)
{
    const char *a = lpszString1 ? lpszString1 : "";
    const char *b = lpszString2 ? lpszString2 : "";
    return static_cast<INT>(sign_of(std::strcmp(a, b)));
}

// As lstrcmp, each byte taken in lower case.
INT WINAPI lstrcmpi(LPCSTR lpszString1, LPCSTR lpszString2)
{
    const char *a = lpszString1 ? lpszString1 : "";
    const char *b = lpszString2 ? lpszString2 : "";
    for (;; ++a, ++b) {
        int d = cp::to_lower(byte_of(*a)) - cp::to_lower(byte_of(*b));
        if (d != 0 || *a == '\0') {
            return static_cast<INT>(sign_of(d));
        }
    }
}

LPSTR WINAPI AnsiLower(LPSTR lpszString)
{
    for (char *p = lpszString; p && *p; ++p) {
        *p = static_cast<char>(cp::to_lower(byte_of(*p)));
    }
    return lpszString;
}

LPSTR WINAPI AnsiUpper(LPSTR lpszString)
{
    for (char *p = lpszString; p && *p; ++p) {
        *p = static_cast<char>(cp::to_upper(byte_of(*p)));
    }
    return lpszString;
}

BOOL WINAPI IsCharAlpha(char ch)
{
    return cp::is_alpha(byte_of(ch)) ? TRUE : FALSE;
}

BOOL WINAPI IsCharUpper(char ch)
{
    return cp::is_upper(byte_of(ch)) ? TRUE : FALSE;
}

BOOL WINAPI IsCharLower(char ch)
{
    return cp::is_lower(byte_of(ch)) ? TRUE : FALSE;
}

namespace {

// wsprintf writes at most this many bytes, its terminating NUL included.
constexpr size_t kFormatLimit = 1024;

// The output of one wvsprintf call; what passes the limit is dropped.
struct Output {
    char *dst;
    size_t used = 0;

    void put(char c)
    {
        if (used < kFormatLimit - 1) {
            dst[used++] = c;
        }
    }
    void put(const char *s, size_t n)
    {
        for (size_t k = 0; k < n; ++k) {
            put(s[k]);
        }
    }
    void pad(char c, size_t n)
    {
        for (size_t k = 0; k < n; ++k) {
            put(c);
        }
    }
};

struct Conversion {
    bool left = false;  // '-': pad on the right
    bool zero = false;  // '0': pad numbers with zeros after the sign
    bool alt = false;   // '#': 0x before a hexadecimal number
    size_t width = 0;
    bool has_precision = false;
    size_t precision = 0;
};

// Widths beyond the output limit cannot show anyway; stopping there keeps a
// long digit run from overflowing.
size_t read_count(const char *&f)
{
    size_t n = 0;
    while (*f >= '0' && *f <= '9') {
        if (n < kFormatLimit) {
            n = n * 10 + static_cast<size_t>(*f - '0');
        }
        ++f;
    }
    return n;
}

void put_field(Output &out, const Conversion &conv, const char *prefix, const char *body,
               size_t len, bool numeric)
{
    size_t plen = std::strlen(prefix);
    size_t fill = conv.width > plen + len ? conv.width - plen - len : 0;
    if (conv.left) {
        out.put(prefix, plen);
        out.put(body, len);
        out.pad(' ', fill);
    } else if (conv.zero && numeric) {
        out.put(prefix, plen);
        out.pad('0', fill);
        out.put(body, len);
    } else {
        out.pad(' ', fill);
        out.put(prefix, plen);
        out.put(body, len);
    }
}

void put_number(Output &out, const Conversion &conv, unsigned long magnitude, bool negative,
                int base, bool upper)
{
    const char *digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char buf[32];
    size_t len = 0;
    do {
        buf[sizeof(buf) - 1 - len++] = digits[magnitude % static_cast<unsigned long>(base)];
        magnitude /= static_cast<unsigned long>(base);
    } while (magnitude != 0);
    const char *prefix = negative ? "-" : "";
    if (conv.alt && base == 16) {
        prefix = upper ? "0X" : "0x";
    }
    put_field(out, conv, prefix, buf + sizeof(buf) - len, len, true);
}

// The bits of an integer argument.  A 16-bit one arrives promoted to int and
// its low word is the value; a 32-bit one is read as a long and cut to 32
// bits, whatever the caller's type of that width.
uint32_t integer_arg(va_list &args, bool is_long)
{
    if (is_long) {
        return static_cast<uint32_t>(va_arg(args, long));
    }
    return static_cast<uint16_t>(va_arg(args, int));
}

}  // namespace

INT WINAPI wvsprintf(LPSTR lpszOutput, LPCSTR lpszFormat, __builtin_va_list lpvArglist)
{
    if (!lpszOutput) {
        return 0;
    }
    Output out{lpszOutput};
    va_list args;
    va_copy(args, lpvArglist);
    for (const char *f = lpszFormat ? lpszFormat : ""; *f;) {
        if (*f != '%') {
            out.put(*f++);
            continue;
        }
        ++f;
        Conversion conv;
        for (;; ++f) {
            if (*f == '-') {
                conv.left = true;
            } else if (*f == '0') {
                conv.zero = true;
            } else if (*f == '#') {
                conv.alt = true;
            } else {
                break;
            }
        }
        conv.width = read_count(f);
        if (*f == '.') {
            ++f;
            conv.has_precision = true;
            conv.precision = read_count(f);
        }
        bool is_long = false;
        if (*f == 'l' || *f == 'L') {
            is_long = true;
            ++f;
        }
        char type = *f;
        if (type == '\0') {
            break;
        }
        ++f;
        switch (type) {
        case 'd':
        case 'i': {
            uint32_t raw = integer_arg(args, is_long);
            long v = is_long ? long(int32_t(raw)) : long(int16_t(uint16_t(raw)));
            unsigned long mag =
                v < 0 ? 0UL - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
            put_number(out, conv, mag, v < 0, 10, false);
            break;
        }
        case 'u':
        case 'x':
        case 'X':
            put_number(out, conv, integer_arg(args, is_long), false, type == 'u' ? 10 : 16,
                       type == 'X');
            break;
        case 'c': {
            char c = static_cast<char>(va_arg(args, int));
            put_field(out, conv, "", &c, 1, false);
            break;
        }
        case 's': {
            // A null string shows as "(null)" rather than being followed.
            const char *s = va_arg(args, const char *);
            if (!s) {
                s = "(null)";
            }
            size_t len = conv.has_precision ? strnlen(s, conv.precision) : std::strlen(s);
            put_field(out, conv, "", s, len, false);
            break;
        }
        default:
            // "%%" and any unknown type give the character itself.
            out.put(type);
            break;
        }
    }
    va_end(args);
    lpszOutput[out.used] = '\0';
    return static_cast<INT>(out.used);
}

INT FAR wsprintf(LPSTR lpszOutput, LPCSTR lpszFormat, ...)
{
    va_list args;
    va_start(args, lpszFormat);
    INT n = wvsprintf(lpszOutput, lpszFormat, args);
    va_end(args);
    return n;
}
