/*
 * Finds where a picture's own bytes stop by peeling the trailer off from the back: the 128-byte
 * record, then its comment block, then one end-of-file character.
 */
#include "program/formats/picture_bytes.h"

#include <cstring>

namespace {

constexpr size_t kSauceSize = 128;
constexpr size_t kCommentLine = 64;
constexpr size_t kCommentId = 5; // "COMNT"
constexpr uint8_t kEndOfFile = 0x1A;

} // namespace

size_t picture_content_size(const uint8_t* data, size_t size, SauceRecord* sauce, bool* found) {
    if (found) *found = false;
    if (size < kSauceSize || std::memcmp(data + size - kSauceSize, "SAUCE", 5) != 0) return size;
    const uint8_t* rec = data + size - kSauceSize;
    if (sauce) std::memcpy(sauce->bytes.data(), rec, kSauceSize);
    if (found) *found = true;
    size_t end = size - kSauceSize;
    // The comment block, when its lines are all there and it begins with its id.
    const size_t lines = rec[104];
    // Three comment lines make 5 + 3 * 64 = 197 bytes. The size is compared before the subtraction
    // below, which could otherwise wrap; a block that fails either test stays in the content.
    const size_t block = kCommentId + lines * kCommentLine;
    if (lines > 0 && end >= block && std::memcmp(data + end - block, "COMNT", kCommentId) == 0)
        end -= block;
    if (end > 0 && data[end - 1] == kEndOfFile) --end;
    return end;
}

uint16_t sauce_tinfo1(const SauceRecord& r) {
    return static_cast<uint16_t>(r.bytes[96] | (r.bytes[97] << 8));
}

uint16_t sauce_bin_width(const SauceRecord& r) {
    constexpr uint8_t kBinaryText = 5;
    const uint8_t data_type = r.bytes[94], file_type = r.bytes[95];
    // A file type of 80 gives 160 columns; one byte reaches 510 at most, and only even widths.
    if (data_type == kBinaryText && file_type != 0) return static_cast<uint16_t>(file_type * 2);
    return sauce_tinfo1(r);
}

bool sauce_ice(const SauceRecord& r) {
    return r.bytes[105] & 1;
}
