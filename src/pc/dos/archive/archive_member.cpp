/*
 * Charges a member's declared size to the shared ledger, then fills its buffer from libarchive;
 * the destructor takes the same amount back, so `size` must not change in between, even when fewer
 * bytes were unpacked.
 */
#include "pc/dos/archive/archive_member.h"

#include <archive.h>

ArchiveMemberData::~ArchiveMemberData() {
    if (ledger) ledger->held -= size;
}

std::shared_ptr<ArchiveMemberData> make_member_data(uint32_t size,
                                                    const std::shared_ptr<ArchiveLedger>& ledger) {
    auto data = std::make_shared<ArchiveMemberData>();
    data->size = size;
    data->ledger = ledger;
    ledger->held += size;
    data->bytes.reserve(size);
    return data;
}

MemberRead read_member(ArchiveReader& r, ArchiveMemberData& out) {
    out.bytes.resize(out.size);
    std::size_t total = 0;
    while (total < out.size) {
        la_ssize_t n = archive_read_data(r.a, out.bytes.data() + total, out.size - total);
        // ARCHIVE_FAILED before the first byte is reported as Unsupported; after some bytes the
        // same code counts as damage, and what was unpacked so far is kept.
        if (n == ARCHIVE_FAILED && total == 0) {
            out.bytes.clear();
            return MemberRead::Unsupported;
        }
        if (n <= 0) {
            out.damaged = true; // ended early, or corrupt
            out.bytes.resize(total);
            return MemberRead::Read;
        }
        total += static_cast<std::size_t>(n);
    }
    // One read more lets the format check the data (a ZIP's CRC) and shows data past the size.
    uint8_t extra[256];
    la_ssize_t n = archive_read_data(r.a, extra, sizeof extra);
    if (n != 0) out.damaged = true;
    return MemberRead::Read;
}
