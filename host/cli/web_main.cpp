// The program of the browser's page (web/page.js): it plays a session
// script of the title that the page serves, as `quorvel run` does, and
// hands the transcript back.  The page puts the title's folders and files
// in the program's file system as it finds them in the site's listing,
// each file empty until the program first opens it: then the page fetches
// it from the site (quorvel_fetch_file), and the program waits for it.
#include "book.h"
#include "run.h"

#include <emscripten.h>

#include <cstdarg>

#include <sstream>
#include <string>

namespace {

std::string transcript;

// Resolves to 1 once the file holds its bytes (at once when it did), 0
// when the site could not give them.
EM_ASYNC_JS(int, quorvel_fetch_file, (const char *path),
            { return await Module.quorvelFetch(UTF8ToString(path)); });

}  // namespace

// Every open of the program, the layer's and the host's alike, goes
// through here (the link wraps the C library's system call): the page
// brings the file in first, if it is one of the title's.
extern "C" long __real___syscall_open(long path, long flags, ...);
extern "C" long __wrap___syscall_open(long path, long flags, ...)
{
    va_list args;
    va_start(args, flags);
    long mode = va_arg(args, long);
    va_end(args);
    quorvel_fetch_file(reinterpret_cast<const char *>(path));
    return __real___syscall_open(path, flags, mode);
}

extern "C" {

// Plays the script at `script` (a path of the program's file system) and
// keeps its transcript for quorvel_transcript; with `screens`, as `quorvel
// run --screens` does, each screen goes to the page.  Returns the exit
// status that `quorvel run` would.
EMSCRIPTEN_KEEPALIVE int quorvel_play(const char *script, int screens)
{
    std::ostringstream out;
    int status = quorvel::run_script(script, out, "/", screens ? "/screens" : "", 1);
    transcript = out.str();
    return status;
}

// Opens the book on the title, on body system `system`, on the page's
// canvas, until the reader closes it.  Returns its exit status.
EMSCRIPTEN_KEEPALIVE int quorvel_book(int system)
{
    quorvel::BookOptions options;
    options.title = "/title";
    options.system = system;
    options.module_dir = "/";
    options.ui = "window";
    return quorvel::run_book(options);
}

EMSCRIPTEN_KEEPALIVE const char *quorvel_transcript()
{
    return transcript.data();
}

EMSCRIPTEN_KEEPALIVE size_t quorvel_transcript_size()
{
    return transcript.size();
}

}  // extern "C"

int main()
{
    return 0;
}
