// The user's hands in a scripted session: each action of the script given
// to the headless front end as the mouse and the keyboard would give it,
// every message box answered, and a dialog whose actions are used up closed.
#pragma once

#include "script.h"

#include <windows.h>
#include <win16/headless.h>

#include <string>

namespace quorvel {

class Automation {
public:
    explicit Automation(win16::HeadlessFrontEnd &fe) : fe_(fe) {}

    // A call begins: none of the steps that close its dialog was taken yet.
    void new_call();
    // Presses OK in the message box whose modal loop runs, if one does.
    bool answer_message_box();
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
};

}  // namespace quorvel
