/*
 * Passes drawing calls on to a second front end when one is attached, and saves that front end's
 * picture as numbered PNG files. `Screens` owns the window front end, and `ShownHeadless` holds a
 * plain pointer to the one it shows on, which must outlive its use. `open` has to succeed before a
 * screen is written, because saving dereferences the window.
 */
#include "screens.h"

#include <win16/frontends.h>

#include <cstdio>

namespace quorvel {

namespace fs = std::filesystem;

void ShownHeadless::fill(const RECT &r, COLORREF colour, const RECT &clip)
{
    if (shown_)
        shown_->fill(r, colour, clip);
}

void ShownHeadless::text(int x, int y, std::string_view ansi, SIZE cell, COLORREF fg, COLORREF bg,
                         bool opaque, const RECT &clip)
{
    if (shown_)
        shown_->text(x, y, ansi, cell, fg, bg, opaque, clip);
}

int ShownHeadless::text_width(std::string_view ansi, SIZE cell)
{
    // Widths come from the front end that draws the text, so that layout and picture agree.
    return shown_ ? shown_->text_width(ansi, cell) : HeadlessFrontEnd::text_width(ansi, cell);
}

void ShownHeadless::part(const RECT &r, const win16::PartInfo &info, const RECT &clip)
{
    if (shown_)
        shown_->part(r, info, clip);
}

void ShownHeadless::picture(const RECT &r, const uint32_t *pixels, int width, int height,
                            const RECT &clip)
{
    if (shown_)
        shown_->picture(r, pixels, width, height, clip);
}

void ShownHeadless::caret(bool visible, int x, int y, int height)
{
    if (shown_)
        shown_->caret(visible, x, y, height);
}

void ShownHeadless::cursor(win16::Cursor shape)
{
    if (shown_)
        shown_->cursor(shape);
}

void ShownHeadless::flush()
{
    if (shown_)
        shown_->flush();
}

bool Screens::open(const fs::path &dir, int scale, std::string &error)
{
    std::error_code ec;
    fs::create_directories(dir, ec);
    // `create_directories` also returns false for a folder that already exists, so the error code
    // and a second look decide.
    if (ec || !fs::is_directory(dir, ec)) {
        error = "cannot make the folder " + dir.string() + " for the screens";
        return false;
    }
    dir_ = dir;
    win16::FrontEndOptions options;
    options.scale = scale;
    options.offscreen = true;
    window_ = win16::open_front_end("window", error, options);
    return window_ != nullptr;
}

// NNN-<what>: the action's words in lower case joined by hyphens.
std::string Screens::next_name(const std::string &what)
{
    std::string slug;
    for (char c : what) {
        const bool word = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        // Other characters become one hyphen per run, and none at the start. As the first screen,
        // `Select "3"` gives "001-select-3.png".
        if (c >= 'A' && c <= 'Z')
            slug += char(c - 'A' + 'a');
        else if (word)
            slug += c;
        else if (!slug.empty() && slug.back() != '-')
            slug += '-';
    }
    while (!slug.empty() && slug.back() == '-')
        slug.pop_back();
    char number[16];
    std::snprintf(number, sizeof(number), "%03d", ++count_);
    pending_ = std::string(number) + "-" + (slug.empty() ? "screen" : slug) + ".png";
    return pending_;
}

bool Screens::write_pending(std::string &error)
{
    if (pending_.empty())
        return true;
    const std::string name = pending_;
    // Cleared before saving, so a failed screen is not tried again and its number stays used.
    pending_.clear();
    return win16::save_screen(*window_, (dir_ / name).string(), error);
}

bool Screens::write(const std::string &what, std::string &error)
{
    // A screen still pending goes out first; `next_name` would overwrite its name.
    if (!write_pending(error))
        return false;
    next_name(what);
    return write_pending(error);
}

}  // namespace quorvel
