// The headless front end: draws nothing and takes its input from a queue
// that a test or a session script fills.  When the queue is empty and the
// window manager waits for input, it asks the idle handler for more; when
// the handler adds nothing, it gives Quit, which ends every modal loop as a
// Cancel would, so that a test that forgets an action never hangs.
#pragma once

#include <win16/frontend.h>

#include <deque>
#include <functional>

#pragma GCC visibility push(default)  // the layer exports what is declared here

namespace win16 {

class HeadlessFrontEnd : public FrontEnd {
public:
    using IdleHandler = std::function<void(HeadlessFrontEnd &)>;

    // Queues an event; one without a time stamp gets the next one.
    void push(InputEvent e);
    // Key press (down, the character it makes, up) of a virtual key.
    void key(WORD vk, bool shift = false, bool alt = false);
    // A printable character as the keyboard types it (down, char, up).
    void type(char ch);
    // Left button down and up at a screen point.
    void click(int x, int y);
    void double_click(int x, int y);
    bool empty() const { return queue_.empty(); }
    void clear() { queue_.clear(); }

    void on_idle(IdleHandler h) { idle_ = std::move(h); }

    // The time stamps the queue's events get: starts at 1000 and advances
    // by `step` ms per event (well apart, so that two clicks make a double
    // click only when double_click asks for it).
    void set_time_step(DWORD step) { step_ = step; }

    InputEvent next_event(bool wait) override;

private:
    void press(const InputEvent &down, InputEvent::Kind release);
    std::deque<InputEvent> queue_;
    IdleHandler idle_;
    DWORD now_ = 1000;
    DWORD step_ = 1000;
};

}  // namespace win16
#pragma GCC visibility pop
