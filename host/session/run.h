// `quorvel run SCRIPT [--transcript FILE]`: plays a session script against
// the module and writes its transcript (JSON Lines).
#pragma once

#include <filesystem>
#include <ostream>
#include <string_view>

namespace quorvel {

// Plays the script; `module_dir` holds quorvel.so and bitvue.so.  With
// `screens`, the session is also shown on the window front end offscreen
// and its screens go there as PNG files (screens.h), `scale` pixels per
// screen pixel.  Returns the exit status: 0 the script ran to its end, 2 it
// is wrong (the reason went to standard error and into the transcript) or
// the window front end cannot be used, 1 the script could not be read, the
// transcript not written in full, the module not used or a screen not
// written.
int run_script(const std::filesystem::path &script, std::ostream &transcript,
               const std::filesystem::path &module_dir, const std::filesystem::path &screens = {},
               int scale = 1);

// The same for a script held in memory; `script` names it in messages, and
// its folder is where relative mounts start.
int run_session(std::string_view text, const std::filesystem::path &script,
                std::ostream &transcript, const std::filesystem::path &module_dir,
                const std::filesystem::path &screens = {}, int scale = 1);

}  // namespace quorvel
