// `quorvel run SCRIPT --screens DIR`: the session's screens as PNG files.
//
// The script's hands stay the headless front end's input queue; what the
// layer draws goes, in addition, into the window front end's frame buffer,
// offscreen, whose fonts then also measure the texts.  One PNG is written
// after each action (once its effect is painted) and for each message box,
// numbered in transcript order: DIR/NNN-<action>.png.
#pragma once

#include <win16/headless.h>

#include <filesystem>
#include <memory>
#include <string>

namespace quorvel {

// The headless front end that also shows what it is given on another front
// end; without one it is the plain headless front end.
class ShownHeadless : public win16::HeadlessFrontEnd {
public:
    void show_on(win16::FrontEnd *fe) { shown_ = fe; }

    void fill(const RECT &r, COLORREF colour, const RECT &clip) override;
    void text(int x, int y, std::string_view ansi, SIZE cell, COLORREF fg, COLORREF bg, bool opaque,
              const RECT &clip) override;
    int text_width(std::string_view ansi, SIZE cell) override;
    void part(const RECT &r, const win16::PartInfo &info, const RECT &clip) override;
    void picture(const RECT &r, const uint32_t *pixels, int width, int height,
                 const RECT &clip) override;
    void caret(bool visible, int x, int y, int height) override;
    void cursor(win16::Cursor shape) override;
    void flush() override;

private:
    win16::FrontEnd *shown_ = nullptr;
};

class Screens {
public:
    // Opens the window front end offscreen; false with a message when it
    // cannot be used or the folder cannot be made.
    bool open(const std::filesystem::path &dir, int scale, std::string &error);
    win16::FrontEnd *front_end() const { return window_.get(); }

    // The file that the screen after `action` will be (its name only).
    std::string next_name(const std::string &action);
    // Writes the screen under the name next_name gave last, if it is not
    // written yet; false with a message when it cannot be written.
    bool write_pending(std::string &error);
    // Writes the screen now, as the next file, named after `what`.
    bool write(const std::string &what, std::string &error);

private:
    std::unique_ptr<win16::FrontEnd> window_;
    std::filesystem::path dir_;
    int count_ = 0;
    std::string pending_;  // the name of a screen still to write, or empty
};

}  // namespace quorvel
