/*
 * Reads a ZIP's central directory backwards from its end to learn where each local header starts,
 * and bounds the range a reader of one member needs. The end record is searched for in the file's
 * tail, its size and offset locate the directory, and each entry there adds one header offset by
 * name and one to the common list. Both are sorted at the end, which zip_member_end relies on for
 * its binary search.
 */
#include "pc/dos/archive/zip_directory.h"

#include "pc/dos/archive/archive_limits.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kEndRecord = 22;
constexpr std::size_t kMaxComment = 65535;
constexpr std::size_t kCentralHeader = 46;

// Reads n bytes, at most 8, with the lowest first: the bytes 34 12 give 0x1234.
uint64_t le(const uint8_t* p, int n) {
    uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// A short read counts as failure; `out` has been resized by then and its contents are not to be
// used.
bool read_exact(const ArchiveBytes& bytes, uint64_t offset, std::vector<uint8_t>& out,
                std::size_t n) {
    out.resize(n);
    return read_archive_bytes(bytes, offset, out.data(), n) == static_cast<long>(n);
}

// The ZIP64 end record's directory size and offset, when the plain record says to look.
bool zip64_end(const ArchiveBytes& bytes, uint64_t end_at, uint64_t& cd_size, uint64_t& cd_offset) {
    std::vector<uint8_t> b;
    if (end_at < 20 || !read_exact(bytes, end_at - 20, b, 20) ||
        std::memcmp(b.data(), "PK\x06\x07", 4))
        return false;
    uint64_t record = le(b.data() + 8, 8);
    if (!read_exact(bytes, record, b, 56) || std::memcmp(b.data(), "PK\x06\x06", 4)) return false;
    cd_size = le(b.data() + 40, 8);
    cd_offset = le(b.data() + 48, 8);
    return true;
}

} // namespace

bool read_zip_directory(const ArchiveBytes& bytes, ZipDirectory& out) {
    out = ZipDirectory{};
    if (bytes.size < kEndRecord) return false;
    // The record is 22 bytes and its comment at most 65535, so the last 65557 bytes are enough, or
    // the whole file if it is shorter.
    std::size_t tail =
        static_cast<std::size_t>(std::min<uint64_t>(bytes.size, kEndRecord + kMaxComment));
    std::vector<uint8_t> b;
    if (!read_exact(bytes, bytes.size - tail, b, tail)) return false;
    // Starts one past the last position where a full record fits, since the loop steps back before
    // it compares: a tail of 100 bytes is first tested at 78.
    std::size_t at = tail - kEndRecord + 1;
    do {
        --at;
    } while (at > 0 && std::memcmp(b.data() + at, "PK\x05\x06", 4) != 0);
    // The loop also stops at position 0 without a match, so the signature is checked once more.
    if (std::memcmp(b.data() + at, "PK\x05\x06", 4) != 0) return false;
    uint64_t end_at = bytes.size - tail + at;
    uint64_t cd_size = le(b.data() + at + 12, 4);
    uint64_t cd_offset = le(b.data() + at + 16, 4);
    if ((cd_size == 0xFFFFFFFF || cd_offset == 0xFFFFFFFF) &&
        !zip64_end(bytes, end_at, cd_size, cd_offset))
        return false;
    // Bytes before the archive (a self-extractor's program) move every offset alike.
    if (cd_size > end_at || cd_offset > end_at - cd_size) return false;
    // With the end record at 5000, a directory of 300 bytes and a stated offset of 4200, base is
    // 500 and the directory is read from 4700.
    uint64_t base = end_at - cd_size - cd_offset;
    if (cd_size > bytes.size ||
        !read_exact(bytes, base + cd_offset, b, static_cast<std::size_t>(cd_size)))
        return false;
    out.end = base + cd_offset;
    std::size_t p = 0;
    while (p + kCentralHeader <= b.size() && std::memcmp(b.data() + p, "PK\x01\x02", 4) == 0 &&
           out.starts.size() < archive_limit::kMembers * 2) {
        std::size_t name_len = le(b.data() + p + 28, 2), extra_len = le(b.data() + p + 30, 2),
                    comment_len = le(b.data() + p + 32, 2);
        std::size_t next = p + kCentralHeader + name_len + extra_len + comment_len;
        // An entry that runs past the directory ends the walk, but those gathered before it are
        // kept.
        if (next > b.size()) break;
        uint64_t usize = le(b.data() + p + 24, 4), csize = le(b.data() + p + 20, 4);
        uint64_t offset = le(b.data() + p + 42, 4);
        if (offset == 0xFFFFFFFF) { // the real one is in the ZIP64 extra field
            const uint8_t* x = b.data() + p + kCentralHeader + name_len;
            for (std::size_t q = 0; q + 4 <= extra_len;) {
                std::size_t id = le(x + q, 2), len = le(x + q + 2, 2);
                if (q + 4 + len > extra_len) break;
                if (id == 1) {
                    // The 64-bit sizes stand ahead of the offset, each only if its 32-bit field is
                    // all ones. With both present the offset lies 16 bytes into the field's data.
                    std::size_t f =
                        q + 4 + (usize == 0xFFFFFFFF ? 8 : 0) + (csize == 0xFFFFFFFF ? 8 : 0);
                    if (f + 8 <= q + 4 + len) offset = le(x + f, 8);
                    break;
                }
                q += 4 + len;
            }
        }
        std::string name(reinterpret_cast<const char*>(b.data() + p + kCentralHeader), name_len);
        out.offsets[name].push_back(base + offset);
        out.starts.push_back(base + offset);
        p = next;
    }
    std::sort(out.starts.begin(), out.starts.end());
    for (auto& [name, list] : out.offsets) std::sort(list.begin(), list.end());
    return !out.starts.empty();
}

uint64_t zip_member_end(const ZipDirectory& d, uint64_t offset) {
    // libarchive looks a little past a member's data for its data descriptor.
    constexpr uint64_t kLookAhead = 64;
    // upper_bound passes over the member's own start. With starts 0, 500 and 900 and the directory
    // at 1400, offset 500 gives 900 + 64 = 964, and offset 900 gives 1464.
    auto next = std::upper_bound(d.starts.begin(), d.starts.end(), offset);
    return (next == d.starts.end() ? std::max(d.end, offset) : *next) + kLookAhead;
}
