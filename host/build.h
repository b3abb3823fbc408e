// quorvel build: writes a title's INDEX folder, its dp tree and the book's
// pages from the title's plain-text source (docs/title-source.md).
#pragma once

#include <filesystem>
#include <iosfwd>

namespace quorvel {

// Reads articles.txt, illustrations.txt and glossary.txt in `source` and
// writes INDEX, dp and BOOK under `disc`; the bitmap files that illustration
// lines name are found in `bitmaps`.  Anything that `quorvel check` would
// call an error stops it, with the source line named on `err`, before a
// file is written.  0 when the title is written, 1 when it is not.
int build_title(const std::filesystem::path &source, const std::filesystem::path &disc,
                const std::filesystem::path &bitmaps, std::ostream &err);

}  // namespace quorvel
