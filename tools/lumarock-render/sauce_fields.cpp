// Reading the SAUCE record's fixed fields (little-endian numbers, space-padded text) and the
// comment block of 64-byte lines that stands right before the record when it announces one.
#include "sauce_fields.h"

namespace {

constexpr size_t kRecord = 128, kCommentLine = 64;

std::string text(const std::string& bytes, size_t at, size_t length) {
    std::string s = bytes.substr(at, length);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

uint32_t little(const std::string& bytes, size_t at, int count) {
    uint32_t v = 0;
    for (int i = count - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
    return v;
}

} // namespace

std::optional<SauceFields> parse_sauce(const std::string& file) {
    if (file.size() < kRecord) return std::nullopt;
    const size_t start = file.size() - kRecord;
    const std::string r = file.substr(start);
    if (r.compare(0, 5, "SAUCE") != 0) return std::nullopt;
    SauceFields s;
    s.version = text(r, 5, 2);
    s.title = text(r, 7, 35);
    s.author = text(r, 42, 20);
    s.group = text(r, 62, 20);
    s.date = text(r, 82, 8);
    s.file_size = little(r, 90, 4);
    s.data_type = static_cast<uint8_t>(r[94]);
    s.file_type = static_cast<uint8_t>(r[95]);
    for (int i = 0; i < 4; ++i) s.tinfo[i] = static_cast<uint16_t>(little(r, 96 + 2 * i, 2));
    const size_t lines = static_cast<uint8_t>(r[104]);
    s.flags = static_cast<uint8_t>(r[105]);
    s.tinfos = text(r, 106, 22);
    // The comment block: "COMNT" and the lines, ending where the record begins.
    const size_t block = 5 + lines * kCommentLine;
    if (lines > 0 && start >= block && file.compare(start - block, 5, "COMNT") == 0)
        for (size_t i = 0; i < lines; ++i)
            s.comments.push_back(text(file, start - block + 5 + i * kCommentLine, kCommentLine));
    return s;
}
