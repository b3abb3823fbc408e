// `quorvel web [--title DIR] OUTDIR`: the title as a static site that a
// browser opens (docs/web.md): the page, the program built for the browser,
// the title's files under `title/` and their listing, files.json, which the
// page's runtime finds names in without regard to case, as the runtime
// finds them on a disc.
#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>

namespace quorvel {

// What write_site returns, as the program's exit status.
constexpr int kSiteWritten = 0;
constexpr int kSiteNotWritten = 1;  // a file could not be read or written: OUTDIR is as it was
constexpr int kSiteRefused = 3;     // OUTDIR holds what `quorvel web` did not write

// Writes the site of `title` into `out` through a folder writer (nothing
// there that it did not write is touched) with the page's files from
// `page` (the browser build's output).  What was written goes to `said`,
// what went wrong to `err`.
int write_site(const std::filesystem::path &title, const std::filesystem::path &out,
               const std::filesystem::path &page, std::ostream &err, std::ostream &said);

// The largest title that one file holds: its files, the WebAssembly and the
// scripts all in the page, which the browser reads whole.
constexpr std::uintmax_t kSingleFileLimit = std::uintmax_t(64) << 20;

// `--single-file`: the site as one HTML file, `out`, which opens from
// file:// (its scripts allowed by their hashes).  `out` must not exist
// (kSiteRefused); it appears whole or not at all.
int write_single(const std::filesystem::path &title, const std::filesystem::path &out,
                 const std::filesystem::path &page, std::ostream &err, std::ostream &said);

}  // namespace quorvel
