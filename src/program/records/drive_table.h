// The drive table: each drive letter found at start-up with its media, locality and kind.
#pragma once

#include <array>
#include <cstdint>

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
