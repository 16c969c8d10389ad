// Where the pictures of one call are read: files, and members of archives through the
// archives that the call's workers share.
#pragma once

#include "format_image.h"

#include "pc/dos/archive/archive_shelf.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

// The archives of one call, shared by its workers: one shelf, so that each archive is listed
// once and one bound holds for all the memory that their members take; one thread at a time
// (the members of solid archives are read by the member feed's reader alone).
struct SharedArchives {
    std::mutex lock;
    ArchiveShelf shelf;
    uint64_t packs = 0; // packs listed so far
};

// The largest picture read for `path`: a file of a drawing program's format in the extended
// view, else the program's bound (kLargestPicture; kExtendedLargestPicture in the extended view).
std::size_t largest_picture_for(const std::string& path, bool extended);

// A member of an archive named as a path through it, at most `largest` bytes, read through the
// call's shelf; false with a message in error.
bool read_member(const std::string& path, SharedArchives& archives, std::size_t largest,
                 std::string& bytes, std::string& error);

// Reads a picture file whole, or a member of an archive named as a path through it
// ("PACK.ZIP/NAME.ANS"). A file that is not a regular file, cannot be read, or is larger than
// the program's bound (kLargestPicture; kExtendedLargestPicture in the extended view) gives
// false with a message in error.
bool read_picture_file(const std::string& path, SharedArchives& archives, std::string& bytes,
                       std::string& error, bool extended);

// Loads a picture in one of the drawing programs' formats from its file, or from a member of an
// archive named as a path through it; false with a message in error. `read`, where given, gets
// the bytes read.
bool load_format_source(const std::string& path, SharedArchives& archives, const FormatLook& look,
                        LoadedPicture& pic, ColourFit& fit, std::string& error,
                        std::string* read = nullptr);
