// Every test program runs in a session of its own, with no controlling
// terminal, so that what it starts finds a terminal only where the test
// gives one (tmux).  Without this, a program started with its input and
// output elsewhere still opens /dev/tty of whoever ran the tests, and a test
// of "no terminal here" depends on where the tests were started.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <initializer_list>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

pid_t child = 0;

void pass_on(int sig)
{
    if (child > 0)
        kill(child, sig);
}

// Runs before main: no thread has started yet, so a fork is safe here.
__attribute__((constructor)) void leave_the_terminal()
{
    // Nor does the terminal stay behind as standard input: a program
    // started with its output elsewhere would take it for its screen.
    if (isatty(STDIN_FILENO)) {
        const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (null >= 0) {
            dup2(null, STDIN_FILENO);
            close(null);
        }
    }
    if (setsid() >= 0)
        return;
    // Started as a process group's leader (from a shell's prompt): only a
    // child can begin a session.  This process waits for it and ends as it
    // ends; what the terminal sends (Ctrl-C) reaches the child through it.
    child = fork();
    if (child < 0)
        return;  // the tests still run, in the terminal's session
    if (child == 0) {
        setsid();
        return;
    }
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        std::signal(sig, pass_on);
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            _exit(1);
    if (WIFSIGNALED(status)) {
        std::signal(WTERMSIG(status), SIG_DFL);
        raise(WTERMSIG(status));
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

}  // namespace
