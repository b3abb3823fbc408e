// The Windows ANSI character set (code page 1252) and UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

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
