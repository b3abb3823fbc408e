// quorvel build: writes a title's INDEX folder, its dp tree and the book's
// pages from the title's plain-text source (docs/title-source.md).
#pragma once

#include <filesystem>
#include <iosfwd>

namespace quorvel {

// What build_title returns (and `quorvel build` exits with).
inline constexpr int kBuildWritten = 0;
// The source holds an error (named "file:line:" on `err`), or a file could
// not be read or written: the disc folder is as it was.
inline constexpr int kBuildNotWritten = 1;
// The disc folder holds what `quorvel build` did not write (named on
// `err`), or is not a folder: nothing was touched.
inline constexpr int kBuildRefused = 3;

// Reads articles.txt, illustrations.txt and glossary.txt in `source` and
// writes INDEX, dp and BOOK under `disc` (folder_writer.h: only where `disc`
// is missing, empty or holds what an earlier build wrote, and whole or not
// at all); the bitmap files that illustration lines name are found in
// `bitmaps`.  Warnings and refusals go to `err`, what was written to `out`.
// Stopped by SIGINT, SIGTERM or SIGHUP, it leaves `disc` as it was and ends
// the program by that signal.
int build_title(const std::filesystem::path &source, const std::filesystem::path &disc,
                const std::filesystem::path &bitmaps, std::ostream &err, std::ostream &out);

}  // namespace quorvel
