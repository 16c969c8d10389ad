// Reading the SAUCE record at the end of a picture file, turning its title and author into a
// row description, and the background fill that describes one list entry per step.
#include "program/browser/sauce.h"

#include "program/records/program.h"
#include "program/screen/text_utils.h"

#include <cstring>

namespace {

std::array<uint8_t, 80> make_colour_ramp() {
    std::array<uint8_t, 80> ramp{};
    ramp.fill(0x07);
    ramp[0] = 0x0F;
    ramp[1] = 0x0B;
    ramp[2] = 0x03;
    return ramp;
}

constexpr std::size_t kRecordSize = 128;
constexpr std::size_t kTitleAt = 7, kTitleLength = 35;
constexpr std::size_t kAuthorAt = 42, kAuthorLength = 20;
constexpr std::size_t kDescriptionBytes = 122;

// The last 128 bytes into the record; false when sizing, positioning or reading fails.
bool read_tail(Program& p, uint16_t handle, SauceRecord& record, bool& has_record) {
    has_record = false;
    uint32_t size = 0;
    if (p.m.dos.file_size(handle, size) != 0) return false;
    if (size < kRecordSize) return true;
    if (p.m.dos.seek(handle, size - kRecordSize) != 0) return false;
    uint16_t got = 0;
    if (p.m.dos.read(handle, record.bytes.data(), kRecordSize, got) != 0) return false;
    has_record = std::memcmp(record.bytes.data(), "SAUCE", 5) == 0;
    return true;
}

} // namespace

const std::array<uint8_t, 80> colour_ramp = make_colour_ramp();

bool read_sauce(Program& p, const PString& name, SauceRecord& record) {
    uint16_t handle = 0;
    if (p.m.dos.open(name.view(), 0, handle) != 0) return false;
    bool has_record = false;
    bool ok = read_tail(p, handle, record, has_record);
    if (!has_record) record.bytes[0] = 0x00;
    if (p.m.dos.close(handle) != 0) {
        // The file is still open after a failed close: one more try, and no record.
        p.m.dos.close(handle);
        return false;
    }
    return ok && record.bytes[0] == 'S';
}

ShortString<124> format_sauce_description(const SauceRecord& record) {
    ShortString<124> d;
    for (std::size_t i = 0; i < kTitleLength; ++i) {
        d.push_back(record.bytes[kTitleAt + i]);
        d.push_back(colour_ramp[i]);
    }
    PString author;
    for (std::size_t i = 0; i < kAuthorLength; ++i) author.push_back(record.bytes[kAuthorAt + i]);
    trim_right(author);
    for (std::size_t i = 0; i < author.size(); ++i) {
        d.push_back(author[i]);
        d.push_back(colour_ramp[i]);
    }
    while (d.size() < kDescriptionBytes) {
        d.push_back(0x20);
        d.push_back(0x00);
    }
    return d;
}

void fill_step(Program& p) {
    FileList& list = p.list;
    if (list.fill_next >= list.count) {
        list.fill_done = true;
        return;
    }
    FileEntry* e = list.entries[list.fill_next];
    if (e && e->kind == entry_kind::kPicture) {
        if (read_sauce(p, PString(e->name), p.sauce))
            e->description = format_sauce_description(p.sauce);
        else
            e->description = empty_description();
    }
    ++list.fill_next;
}
