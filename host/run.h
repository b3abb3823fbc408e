// `quorvel run SCRIPT [--transcript FILE]`: plays a session script against
// the module and writes its transcript (JSON Lines).
#pragma once

#include <filesystem>
#include <ostream>
#include <string>

namespace quorvel {

// Plays the script; `module_dir` holds quorvel.so and bitvue.so.  Returns
// the exit status: 0 the script ran to its end, 2 it is wrong (the reason
// went to standard error and into the transcript), 1 the module could not
// be used.
int run_script(const std::filesystem::path &script, std::ostream &transcript,
               const std::filesystem::path &module_dir);

// The same for a script's text, played as if read from `script` (absolute;
// its folder is where mounts start, and it need not exist).
int run_script_text(const std::string &text, const std::filesystem::path &script,
                    std::ostream &transcript, const std::filesystem::path &module_dir);

}  // namespace quorvel
