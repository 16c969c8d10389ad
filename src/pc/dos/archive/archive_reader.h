// One libarchive reader over an archive's bytes, which are a host file opened read-only or an
// image in memory (a member of another archive). Only the formats and filters that libarchive
// has built in are offered, so no outside program is ever started.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct archive;
struct archive_entry;

// An archive's bytes. The host file's descriptor is closed when the last user lets go.
struct ArchiveBytes {
    struct HostFile {
        int fd = -1;
        ~HostFile();
    };
    std::shared_ptr<HostFile> file;
    std::shared_ptr<const std::vector<uint8_t>> image;
    uint64_t size = 0;
};

// Opens a host file (its path below the directory `base`, of any length) read-only as archive
// bytes; false when it cannot be opened.
bool open_archive_file(int base, const std::string& path, ArchiveBytes& out);
// Up to n bytes at offset; the count read, or -1 on an error of the medium.
long read_archive_bytes(const ArchiveBytes& bytes, uint64_t offset, uint8_t* buffer, std::size_t n);

// What a reader is for: a listing takes every format (ZIP through its central directory);
// a ZIP member is read from a window that starts at its local header.
enum class ArchiveReadMode { List, ZipMember };

struct ArchiveReader {
    ArchiveBytes bytes;
    uint64_t begin = 0, end = 0; // the window of the bytes the reader sees
    uint64_t position = 0;       // where the next read callback reads, from `begin`
    bool failed = false;         // the medium failed a read
    std::vector<uint8_t> block;
    ::archive* a = nullptr;
    ArchiveReader() = default;
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;
    ~ArchiveReader();
};

// A reader over [begin, end) of the bytes, opened; null when libarchive takes no format to it.
// Members' times go through mktime: a program names its time zone at its start
// (platform/runtime/time_zone.h), so that the zone file is not read again for every member.

std::unique_ptr<ArchiveReader> open_archive_reader(const ArchiveBytes& bytes, uint64_t begin,
                                                   uint64_t end, ArchiveReadMode mode);

// The next entry's header: 1 one was read, 0 the archive ended, -1 it cannot be read further.
int next_archive_entry(ArchiveReader& r, ::archive_entry*& entry);

// The entry's path: in UTF-8 where the archive says how its names are encoded (a ZIP's UTF-8
// flag, a 7z's UTF-16, a pax header), whatever the process's locale; as stored where it does
// not (an old ZIP's code page 437). Null when the name cannot be read at all (bytes that are
// not the encoding the archive names).
const char* archive_entry_name(::archive_entry* entry);
