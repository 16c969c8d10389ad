// An archive listed once: its member files and the directories that their paths make (those
// the archive names and those it only implies), each directory's names as DOS shows them, and
// where each member is found again. Built by reading the archive's headers from the start once.
#pragma once

#include "pc/dos/archive/archive_reader.h"
#include "pc/dos/host/host_names.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct ArchiveFile {
    std::string raw;      // the path as the archive holds it, to know the header again
    bool unnamed = false; // its header's name cannot be read: `raw` is a name given in its place
    uint32_t dir = 0;     // the directory that holds it
    uint64_t size = 0;    // uncompressed, as declared
    int64_t mtime = 0;    // seconds since 1970
    bool encrypted = false;
    uint32_t ordinal = 0;    // its header's place in the archive, from 0
    uint64_t zip_offset = 0; // ZIP: where its local header starts
    uint64_t zip_end = 0;    // ZIP: where its data ends at the latest; 0 when not known
};

struct ArchiveDir {
    uint32_t parent = 0; // the root is its own parent
    std::string name;    // its host-style name in its parent
    int64_t mtime = 0;
    HostNameTable* names = nullptr;            // the DOS names given there for the run
    std::vector<HostNameTable::Entry> entries; // in this listing, in host-name order
    // Host-style name to child: a directory index with kDirBit set, or a file index.
    std::unordered_map<std::string, uint32_t> children;
    static constexpr uint32_t kDirBit = 0x80000000u;
};

struct ArchiveIndex {
    ArchiveBytes bytes;
    uint64_t id = 0;              // unique for the run
    std::string key;              // names the archive for the aliases its directories keep
    int depth = 1;                // 1 for an archive on the host, 2 for one inside it, ...
    int64_t mtime = 0;            // the archive file's own
    bool zip = false;             // members are read from their local headers
    bool complete = true;         // false when the listing stopped at damage or at a limit
    uint32_t headers = 0;         // headers read while listing
    std::vector<ArchiveDir> dirs; // dirs[0] is the root
    std::vector<ArchiveFile> files;
    std::vector<int32_t> by_header; // the file each header gave, or -1
};

// Whether a header read again, whose path is `path` (null: none could be read), is the member's.
inline bool is_member_header(const ArchiveFile& f, const char* path) {
    return f.unnamed ? path == nullptr : path && f.raw == path;
}

// The DOS names given in a directory of an archive, kept by the directory's key for the run
// (the table must outlive the index).
using RememberedAliases = std::function<HostNameTable&(const std::string& dir_key)>;

// Lists the archive into `out` (whose bytes, id, key, depth and mtime the caller has set);
// false when libarchive cannot read even its first header.
bool build_archive_index(ArchiveIndex& out, const RememberedAliases& remembered);

// Whether libarchive takes the bytes for an archive: its first header reads, or it is empty.
bool probe_archive_bytes(const ArchiveBytes& bytes);

// The path of a directory from the archive's root, components joined by "/".
std::string archive_dir_path(const ArchiveIndex& index, uint32_t dir);
