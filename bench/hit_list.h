// What a front end is given to paint a dialog the size of the hit list: its
// frame, the list with twelve entries and its scroll bar, three buttons.
#pragma once

#include <win16/frontend.h>

#include <string>
#include <vector>

namespace bench {

inline void paint_hit_list(win16::FrontEnd &fe)
{
    static const RECT screen{0, 0, 640, 480};
    static const SIZE helv{6, 13};
    static const RECT dialog{10, 50, 384, 312}, list{17, 119, 377, 277};
    static const std::vector<std::string> titles = [] {
        std::vector<std::string> t;
        for (int i = 0; i < 12; ++i)
            t.push_back("Article number " + std::to_string(i) + " of the hit list");
        return t;
    }();
    fe.part(dialog,
            win16::PartInfo{win16::Part::DialogFrame, win16::kActive, "Zavizur ed aza Didez Adoz"},
            screen);
    fe.fill(RECT{14, 74, 380, 308}, RGB(192, 192, 192), dialog);
    fe.part(list, win16::PartInfo{win16::Part::Border, win16::kNormal, {}}, list);
    fe.fill(RECT{18, 120, 360, 276}, RGB(255, 255, 255), list);
    for (int i = 0; i < 12; ++i)
        fe.text(18, 120 + 13 * i, titles[size_t(i)], helv, 0, RGB(255, 255, 255), true, list);
    fe.part(RECT{360, 120, 376, 276},
            win16::PartInfo{win16::Part::VScrollBar, win16::kNormal, {}, 0, 30, 12}, list);
    for (int b = 0; b < 3; ++b) {
        RECT r{INT(20 + 120 * b), 280, INT(80 + 120 * b), 300};
        fe.part(r, win16::PartInfo{win16::Part::PushButton, win16::kNormal, "Button"}, r);
        fe.text(r.left + 12, 284, "Button", helv, 0, RGB(192, 192, 192), false, r);
    }
}

}  // namespace bench
