// The program of the browser's page (web/page.js): it plays a session
// script of the title that the page serves, as `quorvel run` does, and
// hands the transcript back.  The page puts the title's folders and files
// in the program's file system as it finds them in the site's listing,
// each file empty until the runtime first opens it: then the page fetches
// it from the site (quorvel_fetch_file), and the session waits for it.
#include "run.h"

#include <win16/dos.h>

#include <emscripten.h>

#include <sstream>
#include <string>

namespace {

std::string transcript;

// Resolves to 1 once the file holds its bytes (at once when it did), 0
// when the site could not give them.
EM_ASYNC_JS(int, quorvel_fetch_file, (const char *path),
            { return await Module.quorvelFetch(UTF8ToString(path)); });

void fetch(const std::filesystem::path &file)
{
    quorvel_fetch_file(file.c_str());
}

}  // namespace

extern "C" {

// Plays the script at `script` (a path of the program's file system) and
// keeps its transcript for quorvel_transcript; with `screens`, as `quorvel
// run --screens` does, each screen goes to the page.  Returns the exit
// status that `quorvel run` would.
EMSCRIPTEN_KEEPALIVE int quorvel_play(const char *script, int screens)
{
    win16::dos::set_file_source(fetch);
    fetch(script);
    std::ostringstream out;
    int status = quorvel::run_script(script, out, "/", screens ? "/screens" : "", 1);
    transcript = out.str();
    return status;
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
