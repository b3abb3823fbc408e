// A small program on the text front end alone, for the tmux tests: it
// draws a dialog frame and writes each key that the terminal sends, as the
// layer would receive it, on a line of its own.  "q" ends it.
#include <win16/tty.h>

#include <cstdio>
#include <string>

int main()
{
    win16::TtyFrontEnd fe;
    std::string error;
    if (!fe.open(error)) {
        std::fprintf(stderr, "tty_probe: %s\n", error.c_str());
        return 2;
    }
    const RECT screen{0, 0, 640, 480};
    const SIZE font{8, 16};
    fe.part(RECT{0, 0, 400, 325},
            win16::PartInfo{win16::Part::DialogFrame, win16::kActive, "Probe"}, screen);
    fe.text(10, 20, "ready", font, 0, RGB(255, 255, 255), true, screen);
    fe.flush();
    int line = 0;
    for (;;) {
        win16::InputEvent e = fe.next_event(true);
        if (e.kind == win16::InputEvent::Quit || (e.kind == win16::InputEvent::Char && e.ch == 'q'))
            break;
        char buf[80];
        if (e.kind == win16::InputEvent::KeyDown)
            std::snprintf(buf, sizeof(buf), "key %02X ch %02X%s%s%s", e.vk, (unsigned char)e.ch,
                          e.shift ? " shift" : "", e.ctrl ? " ctrl" : "", e.alt ? " alt" : "");
        else if (e.kind == win16::InputEvent::MouseDown || e.kind == win16::InputEvent::MouseUp)
            std::snprintf(buf, sizeof(buf), "mouse %s %d at %d,%d",
                          e.kind == win16::InputEvent::MouseDown ? "down" : "up", e.button, e.x,
                          e.y);
        else
            continue;
        RECT row{10, INT(39 + 13 * (line % 20)), 390, INT(52 + 13 * (line % 20))};
        fe.fill(row, RGB(255, 255, 255), screen);
        fe.text(10, row.top, std::string("#") + std::to_string(line) + " " + buf, SIZE{5, 13}, 0,
                RGB(255, 255, 255), true, screen);
        fe.flush();
        ++line;
    }
    fe.close();
    std::printf("bye\n");
    return 0;
}
