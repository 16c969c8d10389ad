// A member's bytes, decompressed once into memory and held while an open handle or the cache
// needs them; every byte held is counted in a ledger that bounds them all.
#pragma once

#include "pc/dos/archive/archive_reader.h"

#include <cstdint>
#include <memory>
#include <vector>

struct ArchiveLedger {
    uint64_t held = 0; // bytes of member data alive now
};

struct ArchiveMemberData {
    std::vector<uint8_t> bytes;
    uint32_t size = 0;    // the size the archive declares
    bool damaged = false; // its data ended early, failed to decompress, or ran past its size
    std::shared_ptr<ArchiveLedger> ledger;
    ArchiveMemberData() = default;
    ArchiveMemberData(const ArchiveMemberData&) = delete;
    ArchiveMemberData& operator=(const ArchiveMemberData&) = delete;
    ~ArchiveMemberData();
};

// Member data of `size` declared bytes, counted in the ledger from now on.
std::shared_ptr<ArchiveMemberData> make_member_data(uint32_t size,
                                                    const std::shared_ptr<ArchiveLedger>& ledger);

enum class MemberRead {
    Read,        // the data is in `out` (damaged or not)
    Unsupported, // libarchive cannot decompress it (method, encryption)
};

// Decompresses the member whose header the reader has just read: never more than its declared
// size. Data that runs past that size, ends before it, or fails to decompress marks it damaged;
// the reader is then of no further use.
MemberRead read_member(ArchiveReader& r, ArchiveMemberData& out);
