// KERNEL's string copies.  A null pointer is refused (the result is NULL,
// or 0 for a length) instead of being followed.
#include <windows.h>

#include <cstring>

LPSTR WINAPI lstrcpy(LPSTR lpszString1, LPCSTR lpszString2)
{
    if (!lpszString1 || !lpszString2) {
        return NULL;
    }
    // memmove: a caller may copy a string onto a later part of itself.
    std::memmove(lpszString1, lpszString2, std::strlen(lpszString2) + 1);
    return lpszString1;
}

LPSTR WINAPI lstrcat(LPSTR lpszString1, LPCSTR lpszString2)
{
    if (!lpszString1 || !lpszString2) {
        return NULL;
    }
    size_t used = std::strlen(lpszString1);
    std::memmove(lpszString1 + used, lpszString2, std::strlen(lpszString2) + 1);
    return lpszString1;
}

INT WINAPI lstrlen(LPCSTR lpszString)
{
    if (!lpszString) {
        return 0;
    }
    // A segment holds at most 64 KiB, so a length has 16 bits.
    return static_cast<INT>(static_cast<WORD>(std::strlen(lpszString)));
}
