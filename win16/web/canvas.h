// The window of the browser's build: the raster part's frame shown on the
// page's canvas at each flush, the page's keys and mouse as input.  While
// nothing has come the program waits for the page (ASYNCIFY), so that the
// browser goes on with its own work and the page's events can come.
#pragma once

#include "raster.h"

#include <deque>

namespace win16 {

class CanvasFrontEnd : public Raster {
public:
    void flush() override;
    void beep(UINT type) override;
    void clipboard(std::string_view ansi) override;
    void cursor(Cursor shape) override;
    InputEvent next_event(bool wait) override;

private:
    // Takes what the page has queued; false when it has nothing.
    bool take_from_page();
    void decode_key(const char *key, bool shift, bool ctrl, bool alt);

    std::deque<InputEvent> pending_;
    uint32_t last_ctrl_c_ms_ = 0;
    int idle_polls_ = 0;
};

}  // namespace win16
