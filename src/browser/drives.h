// Drive detection: which drive letters exist and what each is, found once at start-up.
#pragma once

#include "platform/short_string.h"

#include <array>
#include <cstdint>

struct Program;
struct FileEntry;

struct DriveEntry {
    uint8_t letter = 0;
    uint8_t fixed_media = 0xFF; // 0 removable, 1 fixed or the query failed
    uint8_t locality = 0xFF;    // 0 local, 1 remote, 2 shared
    uint8_t drive_kind = 0xFF;  // 0 Floppy, 1 HardDisk, 2 RAM-Drive, 3 Substituted, 4 CD-ROM
};

struct DriveTable {
    uint16_t drive_count = 0;
    std::array<DriveEntry, 26> entries{}; // entry n of the table is entries[n - 1]
};

// Fills the table from the equipment word (floppy pass) and drives 3 to 26 (fixed pass). Once the
// table holds 26 entries further drives are passed over.
void detect_drives(Program& p);

// The list row of a table entry: name 00h, letter and ":" (the 00h is the sort prefix that the
// rebuild removes), the locality and kind texts as 61 cells in dark grey, kind drive.
FileEntry drive_row(const DriveEntry& drive);
