// The window front end: the 640 x 480 screen in a window of its own through
// SDL2, scaled by a whole factor with every pixel kept sharp and
// letterboxed when the window is resized, and the window's mouse and keys
// handed in as the layer's input events (the keys the terminal front end
// takes, with the same meaning).
//
// The raster part of the layer draws everything (the Windows 3.1 look, text
// in the Windows bitmap fonts of Debian's fonts-wine, whose glyphs the build
// takes from the installed fonts) into a frame of screen pixels that tests
// and screen captures read back; `flush` shows it.  Without a window (`Options::
// window` false) it only draws, for captures made without a display.
#pragma once

#include <win16/frontend.h>

#include <cstdint>
#include <memory>
#include <string>

namespace win16 {

class SdlFrontEnd : public FrontEnd {
public:
    struct Options {
        int scale = 0;       // pixels per screen pixel; 0: the largest that fits the display
        bool window = true;  // false: draw only, no window and no input
    };

    SdlFrontEnd();
    ~SdlFrontEnd() override;
    SdlFrontEnd(const SdlFrontEnd &) = delete;
    SdlFrontEnd &operator=(const SdlFrontEnd &) = delete;

    // Opens the frame and, with `window`, the window.  Fails with a message
    // for the user in `error` when no window can be opened.
    bool open(const Options &options, std::string &error);
    void close();
    // The last `open` failed because the fonts are missing: never now, the
    // glyphs being built in; kept for the callers that ask.
    bool fonts_missing() const;

    // ---- the front-end contract ----
    void fill(const RECT &r, COLORREF colour, const RECT &clip) override;
    void text(int x, int y, std::string_view ansi, SIZE cell, COLORREF fg, COLORREF bg, bool opaque,
              const RECT &clip) override;
    int text_width(std::string_view ansi, SIZE cell) override;
    void part(const RECT &r, const PartInfo &info, const RECT &clip) override;
    void picture(const RECT &r, const uint32_t *pixels, int width, int height,
                 const RECT &clip) override;
    void caret(bool visible, int x, int y, int height) override;
    void cursor(Cursor shape) override;
    void clipboard(std::string_view ansi) override;
    void flush() override;
    InputEvent next_event(bool wait) override;

    // ---- the frame buffer, for tests and screen captures ----
    // A screen pixel as 0xRRGGBB, the caret not included.
    uint32_t pixel(int x, int y) const;
    int scale() const;
    // The screen, the caret included, scaled by scale(), as a PNG file.
    bool save_png(const std::string &path, std::string &error) const;
    // Where screen pixel (x, y) lies in the window (its top left corner).
    POINT window_point(int x, int y) const;
    bool busy() const;
    // How many frames the window has shown.
    long frames_shown() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace win16
