// Directories and members inside an archive as DOS sources: a directory lists what the
// archive's index holds there and steps into its directories, its members and the archives
// inside it; a member opens with its decompressed bytes.
#pragma once

#include "pc/dos/archive/archive_shelf.h"
#include "pc/dos/dos_source.h"

#include <memory>
#include <string>

// The directory `place` of an archive on the shelf; `shown` is the path of the archive's host
// file below the root, and on through the archive to this directory.
std::unique_ptr<DosSource> archive_dir_source(ArchiveShelf& shelf, ArchivePlace place,
                                              std::string shown);
