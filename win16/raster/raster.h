// The raster part of the layer: the Windows 3.1 look drawn once, into a
// 640 x 480 frame of 0xAARRGGBB pixels, from every drawing call of the
// front-end contract (frames, buttons, marks, scroll bars, text in the
// Windows bitmap fonts, pictures).  The presenters (the window, the screen
// captures) only show the frame and hand in input; none draws on its own,
// so each shows the same pixels.
#pragma once

#include <win16/frontend.h>

#include <cstdint>
#include <vector>

namespace win16 {

class Raster : public FrontEnd {
public:
    static constexpr int kWidth = 640, kHeight = 480;

    Raster();

    void fill(const RECT &r, COLORREF colour, const RECT &clip) override;
    void text(int x, int y, std::string_view ansi, SIZE cell, COLORREF fg, COLORREF bg, bool opaque,
              const RECT &clip) override;
    int text_width(std::string_view ansi, SIZE cell) override;
    void part(const RECT &r, const PartInfo &info, const RECT &clip) override;
    void picture(const RECT &r, const uint32_t *pixels, int width, int height,
                 const RECT &clip) override;
    void caret(bool visible, int x, int y, int height) override;

    // The frame, row by row, 0xFFRRGGBB; the caret is not in it.
    const uint32_t *frame() const { return frame_.data(); }
    // A pixel as 0xRRGGBB (0 outside the frame), the caret not included.
    uint32_t pixel(int x, int y) const;
    // A pixel as a capture shows it: the caret drawn in.
    uint32_t shown_pixel(int x, int y) const;
    // The last top-level frame drawn active: a dialog's, an owned window's.
    bool active_is_dialog() const { return active_is_dialog_; }
    bool active_is_owned() const { return active_is_owned_; }

private:
    void set_clip(const RECT &clip);
    void fill_rgb(const RECT &r, uint32_t rgb);
    void frame_rgb(const RECT &r, uint32_t rgb, int thickness = 1);
    uint32_t *at(int x, int y);
    void dot(int x, int y, uint32_t rgb);
    void invert(int x, int y);
    void focus_rect(const RECT &r);
    void draw_text(int x, int y, std::string_view ansi, bool system, uint32_t rgb);
    void draw_frame(const RECT &r, const PartInfo &info);
    void draw_sysmenu_box(const RECT &r);
    void draw_push_button(const RECT &r, const PartInfo &info);
    void draw_mark(const RECT &r, const PartInfo &info);
    void draw_scroll_bar(const RECT &r, const PartInfo &info);
    void draw_arrow(const RECT &box, bool vertical, bool forward, bool disabled);

    std::vector<uint32_t> frame_;
    RECT clip_{0, 0, kWidth, kHeight};
    bool caret_visible_ = false;
    int caret_x_ = 0, caret_y_ = 0, caret_height_ = 0;
    bool active_is_dialog_ = true;
    bool active_is_owned_ = false;
    // A focused push button whose label comes next: its focus rectangle goes
    // round that text.
    bool focus_pending_ = false;
    RECT focus_button_{};
};

}  // namespace win16
