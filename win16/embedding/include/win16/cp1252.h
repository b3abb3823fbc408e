// The Windows ANSI character set (code page 1252) and UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#pragma GCC visibility push(default)  // the layer exports what is declared here

namespace win16::cp1252 {

// Each byte to UTF-8; the five bytes that the table leaves undefined (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) map to U+0081.. of the same value.
std::string to_utf8(std::string_view ansi);
// UTF-8 to code page 1252; nothing when a character has no byte in it or the
// UTF-8 is malformed.  `bad` receives the offending character's offset.
std::optional<std::string> from_utf8(std::string_view utf8, size_t *bad = nullptr);
// The Unicode code point of one byte.
char32_t to_unicode(unsigned char byte);
// The byte of a code point, or -1.
int from_unicode(char32_t cp);

}  // namespace win16::cp1252

namespace win16::cp1252 {

// The case rules of the character set: A-Z and the accented capitals
// 0xC0-0xDE (not 0xD7, the multiplication sign) pair with a-z and
// 0xE0-0xFE (not 0xF7, the division sign); 0x8A, 0x8C, 0x8E pair with 0x9A,
// 0x9C, 0x9E and 0x9F with 0xFF.  0xDF (sharp s) and 0xB5 (micro sign) are
// lower-case letters without a capital; every other byte has no case.
unsigned char to_lower(unsigned char byte);
unsigned char to_upper(unsigned char byte);
bool is_upper(unsigned char byte);
bool is_lower(unsigned char byte);
// A letter: a byte with a case, or one of 0x83 (f with hook), 0xAA and 0xBA
// (the ordinal indicators), 0xB5, 0xDF.
bool is_alpha(unsigned char byte);

}  // namespace win16::cp1252
#pragma GCC visibility pop
