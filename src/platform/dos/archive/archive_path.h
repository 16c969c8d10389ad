// A host path that walks into archives, for tools: "ART/PACK.ZIP/SUB/NAME.ANS" reads the member
// SUB/NAME.ANS of the archive ART/PACK.ZIP, and an archive inside one opens the same way.
// Components inside an archive are member names as stored (or their DOS names).
#pragma once

#include <cstddef>
#include <string>

class ArchiveShelf;

// Whether some component of the path before its last is an archive file on the host.
bool path_enters_archive(const std::string& path);

// The member's bytes, at most `largest` of them; false with a message in `error` when the path
// leads to no member, the member is encrypted, damaged or larger than `largest`. The shelf is
// the caller's, so that archives are listed once for many reads within the shelf's one bound
// on the memory they hold; it is not locked: one caller at a time.
bool read_archive_path(ArchiveShelf& shelf, const std::string& path, std::size_t largest,
                       std::string& bytes, std::string& error);
