// The user's hands in a scripted session: each action of the script given
// to the headless front end as the mouse and the keyboard would give it,
// every message box answered, and a dialog whose actions are used up closed.
#pragma once

#include "script.h"

#include <windows.h>
#include <win16/headless.h>

#include <deque>
#include <string>

namespace quorvel {

class Automation {
public:
    explicit Automation(win16::HeadlessFrontEnd &fe) : fe_(fe) {}

    // A call begins: none of the steps that close its dialog was taken yet.
    void new_call();
    // Answers the message box whose modal loop runs, if one does: the key
    // that the script queued for it (also given in `key`), or else Enter.
    bool answer_message_box(std::string &key);
    bool answer_message_box()
    {
        std::string key;
        return answer_message_box(key);
    }
    // `answer KEY`: the next message box gets this key before its Enter.
    void answer_next_box(const std::string &key) { answers_.push_back(key); }
    // Closes the viewer's picture when it shows; false when none does.
    bool close_viewer();
    // Plays a user action in `dialog`; the reason when it cannot be played,
    // else "".
    std::string play(HWND dialog, const Command &c);
    // Takes the next step towards closing `dialog`, which the script has no
    // more actions for; returns the step as the transcript shows it.
    std::string close_dialog(HWND dialog);
    // No step was left that could close the dialog: the session cannot go on.
    bool gave_up() const { return gave_up_; }

private:
    win16::HeadlessFrontEnd &fe_;
    int implicit_escapes_ = 0;  // of this call
    bool menu_closed_ = false;  // this call's dialog got Close from its system menu
    bool gave_up_ = false;
    std::deque<std::string> answers_;  // keys for the next message boxes, in order
};

}  // namespace quorvel
