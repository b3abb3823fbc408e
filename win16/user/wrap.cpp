// Text wrapping: how the edit control, the static control and the message
// box lay a text out in lines, of so many characters or so many pixels.
#include "controls.h"

#include <algorithm>
#include <functional>

namespace win16::user {

namespace {

// `fit(pos, end)`: how many characters from pos (at most end - pos, at
// least 1) one line holds.
std::vector<TextLine> wrap(std::string_view text, const std::function<int(int, int)> &fit,
                           bool break_words)
{
    std::vector<TextLine> lines;
    const int n = int(text.size());
    int para = 0;
    for (;;) {
        // One paragraph: up to the next CR LF or lone LF, or the end.
        int end = para;
        while (end < n && text[size_t(end)] != '\n' &&
               !(text[size_t(end)] == '\r' && end + 1 < n && text[size_t(end) + 1] == '\n'))
            ++end;
        int pos = para;
        for (;;) {
            const int columns = pos < end ? fit(pos, end) : 0;
            if (end - pos <= columns) {
                lines.push_back(TextLine{pos, end - pos});
                break;
            }
            int brk = pos + columns;
            while (brk > pos && text[size_t(brk)] != ' ')
                --brk;
            if (brk == pos && break_words) {
                lines.push_back(TextLine{pos, columns});
                pos += columns;
                continue;
            }
            if (brk > pos) {
                int shown = brk;
                while (shown > pos && text[size_t(shown) - 1] == ' ')
                    --shown;
                lines.push_back(TextLine{pos, shown - pos});
            } else {
                // The word runs on whole, to its end.
                brk = pos + columns;
                while (brk < end && text[size_t(brk)] != ' ')
                    ++brk;
                lines.push_back(TextLine{pos, brk - pos});
            }
            // The blanks at a soft break belong to no line.
            pos = brk;
            while (pos < end && text[size_t(pos)] == ' ')
                ++pos;
            if (pos == end)
                break;
        }
        if (end >= n)
            break;
        para = end + (text[size_t(end)] == '\r' ? 2 : 1);
    }
    return lines;
}

}  // namespace

std::vector<TextLine> wrap_text(std::string_view text, int columns, bool break_words)
{
    columns = std::max(columns, 1);
    return wrap(
        text, [columns](int pos, int end) { return std::min(columns, end - pos); }, break_words);
}

// Widths only grow as characters are added: the longest part that fits is
// found by halving.
std::vector<TextLine> wrap_text(std::string_view text, HFONT font, int width, bool break_words)
{
    auto fit = [&](int pos, int end) {
        int lo = 1, hi = end - pos;
        while (lo < hi) {
            const int mid = (lo + hi + 1) / 2;
            if (text_width(font, text.substr(size_t(pos), size_t(mid))) <= width)
                lo = mid;
            else
                hi = mid - 1;
        }
        return lo;
    };
    return wrap(text, fit, break_words);
}

}  // namespace win16::user
