// Session scripts run, not only read: any script text is played against the
// module and the viewer on the sample title, as `quorvel run` plays it.  The
// script's own mounts are dropped (they could name any folder of the
// machine); drive E: is always the title.  Whatever the script says, the
// run ends with a status of 0, 1 or 2, every line of the transcript is a
// JSON object with its event, and no module stays loaded.
//
// The modules' shared objects are kept mapped for the whole run: libFuzzer
// reads the coverage counters of every instrumented object after each
// input, and an object that the loader closed would be gone.  So their
// data keeps its values from one load to the next here, unlike a real
// load.
#include "run.h"

#include <windows.h>

#include <nlohmann/json.hpp>

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    for (const char *name : {"/quorvel.so", "/bitvue.so"}) {
        if (!dlopen((std::string(QUORVEL_MODULE_DIR) + name).c_str(), RTLD_NOW | RTLD_NODELETE))
            std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char *>(data), size));
    std::string script = "mount E: title\n", line;
    while (std::getline(in, line)) {
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, 5, "mount") != 0)
            script += line + "\n";
    }
    std::ostringstream transcript;
    int status = quorvel::run_session(script, std::string(QUORVEL_TITLE_PARENT) + "/fuzz.qvs",
                                      transcript, QUORVEL_MODULE_DIR);
    if (status < 0 || status > 2 || GetModuleHandle("QUORVEL") != 0 ||
        GetModuleHandle("BITVUE") != 0)
        std::abort();
    std::istringstream lines(transcript.str());
    while (std::getline(lines, line)) {
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object() ||
            (!j.contains("event") && !j.contains("adjacent") && !j.contains("no_more")))
            std::abort();
    }
    return 0;
}
