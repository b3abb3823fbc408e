// An X server of its own for a test: Xvfb on the first free display, which
// it names itself (-displayfd), stopped at the end.
#pragma once

#include <string>

namespace xvfb {

class Server {
public:
    // Starts Xvfb with a screen of `width` x `height`; `display()` is empty
    // (and `error()` says why) when it could not be started.
    Server(int width, int height);
    ~Server();
    Server(const Server &) = delete;
    Server &operator=(const Server &) = delete;

    const std::string &display() const { return display_; }  // ":N"
    const std::string &error() const { return error_; }

private:
    int pid_ = -1;
    std::string display_;
    std::string error_;
};

// Whether a program is on the PATH.
bool have(const char *program);

}  // namespace xvfb
