/*
 * Turns a word given in UTF-8 into the title's character set, or into a sentence that says why it
 * cannot be one. check_word asks unholdable first, and reads the converted text only once that has
 * found nothing wrong. The first check that fails gives the reason, and `word` is written only
 * after the last has passed.
 */
#include "arguments.h"

#include "index_format.h"

#include <win16/cp1252.h>

#include <cstdio>

namespace quorvel {

std::string unholdable(std::string_view utf8, const char *what)
{
    size_t bad = 0;
    if (win16::cp1252::from_utf8(utf8, &bad))
        return "";
    size_t end = bad + 1;
    while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
        ++end;
    const std::string character(utf8.substr(bad, end - bad));
    // The code point too: a character that looks like one the title has
    // (a typographic apostrophe, a non-breaking space) is told apart.
    char code[16] = "";
    char32_t cp = 0;
    const auto lead = static_cast<unsigned char>(character[0]);
    const size_t n = character.size();
    // The length must agree with the lead byte, else `cp` stays 0 and the text is called not
    // UTF-8. For E2 86 92 the lead gives 2, and six bits from each further byte make U+2192.
    if ((n == 2 && (lead & 0xE0) == 0xC0) || (n == 3 && (lead & 0xF0) == 0xE0) ||
        (n == 4 && (lead & 0xF8) == 0xF0)) {
        cp = lead & (0x7F >> n);
        for (size_t i = 1; i < n; ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(character[i]) & 0x3F);
        std::snprintf(code, sizeof(code), " (U+%04X)", unsigned(cp));
    }
    if (!cp)
        return std::string("the ") + what + " is not UTF-8 text";
    return std::string("the ") + what + " holds \"" + character + "\"" + code +
           ", which the title cannot hold (it holds only the Windows ANSI characters)";
}

std::string check_word(std::string_view utf8, const char *what, bool may_be_empty, Word &word)
{
    if (std::string why = unholdable(utf8, what); !why.empty())
        return why;
    std::string ansi = *win16::cp1252::from_utf8(utf8);
    // A key is one line of a link file: it never holds a line break.
    if (ansi.find_first_of("\r\n") != std::string::npos)
        return std::string("the ") + what + " holds a line break, which no key of a title holds";
    if (!may_be_empty && ansi.find_first_not_of(" \t") == std::string::npos)
        return std::string("the ") + what + (ansi.empty() ? " is empty" : " is only blanks");
    // Counted in converted bytes. Equal is already too long, as the buffer's last place is left
    // for the ending zero.
    if (ansi.size() >= KWORDSIZE)
        return std::string("the ") + what + " is longer than " + std::to_string(KWORDSIZE - 1) +
               " characters, the most that the module keeps";
    word.utf8 = std::string(utf8);
    word.ansi = std::move(ansi);
    return "";
}

}  // namespace quorvel
