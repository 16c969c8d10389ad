// Where each member of a ZIP starts: the local header offsets that its central directory
// gives, by member name, so that a member is read from its own header and not by reading
// the archive from its start. libarchive lists the ZIP; this only finds the members again.
#pragma once

#include "pc/dos/archive/archive_reader.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct ZipDirectory {
    // Name as stored to the local header offsets of that name, in ascending order.
    std::unordered_map<std::string, std::vector<uint64_t>> offsets;
    std::vector<uint64_t> starts; // every local header offset, ascending
    uint64_t end = 0;             // where the central directory starts
};

// False when the archive has no central directory that can be read.
bool read_zip_directory(const ArchiveBytes& bytes, ZipDirectory& out);

// How far a reader of the member whose header starts at `offset` needs to see.
uint64_t zip_member_end(const ZipDirectory& d, uint64_t offset);
