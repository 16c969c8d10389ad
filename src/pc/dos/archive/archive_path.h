// A host path that walks into archives, for tools: "ART/PACK.ZIP/SUB/NAME.ANS" reads the member
// SUB/NAME.ANS of the archive ART/PACK.ZIP, and an archive inside one opens the same way.
// Components inside an archive are member names as stored (or their DOS names).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class ArchiveShelf;

// Whether some component of the path before its last is an archive file on the host.
bool path_enters_archive(const std::string& path);

// The member's bytes, at most `largest` of them; false with a message in `error` when the path
// leads to no member, the member is encrypted, damaged or larger than `largest`.
bool read_archive_path(const std::string& path, std::size_t largest, std::string& bytes,
                       std::string& error);
// The same on a shelf that keeps what it opened between calls: every member of an archive read
// through one shelf pays for one listing of the archive, and members read in the order that
// list_archive_members gives read a solid archive (tar.gz, 7z) in one pass. A shelf serves one
// thread at a time.
bool read_archive_path(ArchiveShelf& shelf, const std::string& path, std::size_t largest,
                       std::string& bytes, std::string& error);

// Every member file below `path` (an archive file on the host, or a path through one to a
// directory or an archive inside it), each as a path through the archive that
// read_archive_path reads, in the archive's own order; the members of archives inside it in
// their place, as paths through them. False with a message when `path` is no archive there.
// `solid`, where given, says for each member whether it is read by a pass through its archive
// from the start (a tar.gz, a 7z) rather than found at its own place (a ZIP member). `notes`,
// where given, gets a line for each member listed under a name the archive does not give (its
// own cannot be read) and each archive nested too deep to be opened.
bool list_archive_members(ArchiveShelf& shelf, const std::string& path,
                          std::vector<std::string>& members, std::string& error,
                          std::vector<bool>* solid = nullptr,
                          std::vector<std::string>* notes = nullptr);
