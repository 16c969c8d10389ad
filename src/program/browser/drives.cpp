// Drive detection from the BIOS equipment word, the block-device IOCTLs and the CD-ROM
// extensions, and the drive rows of the file list built from the table.
#include "program/browser/drives.h"

#include "pc/devices/ports.h"
#include "pc/regs.h"
#include "program/browser/file_list.h"
#include "program/records/program.h"
#include "program/screen/text_utils.h"

namespace {

constexpr uint8_t kFloppy = 0;
constexpr uint8_t kHardDisk = 1;
constexpr uint8_t kSubstituted = 3;
constexpr uint8_t kCdrom = 4;

constexpr uint8_t kLocal = 0;
constexpr uint8_t kRemote = 1;
constexpr uint8_t kShared = 2;

// IOCTL 4409h: false when the drive does not exist (carry set).
bool ask_remote(Machine& m, uint8_t drive, uint16_t& attr) {
    Regs r;
    r.ax = 0x4409;
    r.bx = drive;
    m.intr(0x21, r);
    attr = r.dx;
    return !r.carry;
}

// IOCTL 4408h: AX = 0 for a removable medium; the carry flag is not looked at, so a failed
// query (AX holds an error number) counts as fixed.
uint8_t ask_fixed_media(Machine& m, uint8_t drive) {
    Regs r;
    r.ax = 0x4408;
    r.bx = drive;
    m.intr(0x21, r);
    return r.ax == 0 ? 0 : 1;
}

uint16_t cdrom_letters(Machine& m) {
    Regs r;
    r.ax = 0x1500;
    r.bx = 0;
    m.intr(0x2F, r);
    return r.bx;
}

bool is_cdrom_drive(Machine& m, uint8_t drive) {
    Regs r;
    r.ax = 0x150B;
    r.cx = static_cast<uint16_t>(drive - 1);
    m.intr(0x2F, r);
    return r.ax != 0;
}

// Examines one drive; the fixed pass (ordinary kind HardDisk) adds the CD-ROM and sharing
// tests. The table has room for 26 entries: with three or four floppies the two passes can
// find up to 28, and drives found once the table is full are not examined or recorded.
void examine_drive(Program& p, uint8_t drive, uint8_t ordinary_kind) {
    DriveTable& t = p.drives;
    if (t.drive_count >= t.entries.size()) return;
    uint16_t attr = 0;
    if (!ask_remote(p.m, drive, attr)) return;
    ++t.drive_count;
    DriveEntry& e = t.entries[t.drive_count - 1];
    e = DriveEntry{};
    e.letter = static_cast<uint8_t>(0x40 + drive);
    e.locality = (attr & 0x0800) ? kLocal : kRemote;
    e.drive_kind = (attr & 0x8000) ? kSubstituted : ordinary_kind;
    e.fixed_media = ask_fixed_media(p.m, drive);
    if (ordinary_kind != kHardDisk || e.drive_kind == kSubstituted) return;
    if (e.locality == kRemote) {
        if (cdrom_letters(p.m) > 0 && is_cdrom_drive(p.m, drive)) e.drive_kind = kCdrom;
    } else if (attr & 0x0200) {
        e.locality = kShared;
    }
}

const char* locality_text(uint8_t locality) {
    switch (locality) {
        case kLocal: return "local ";
        case kRemote: return "remote ";
        case kShared: return "shared ";
        default: return "";
    }
}

const char* drive_kind_text(uint8_t kind) {
    switch (kind) {
        case 0: return "Floppy ";
        case 1: return "HardDisk ";
        case 2: return "RAM-Drive ";
        case 3: return "Substituted ";
        case 4: return "CD-ROM ";
        default: return "";
    }
}

} // namespace

void detect_drives(Program& p) {
    p.drives.drive_count = 0;
    uint8_t equipment = p.m.segment(segment::kBiosData)[bios_data::kEquipmentWord];
    int floppies = ((equipment >> 6) & 3) + 1;
    for (int d = 1; d <= floppies; ++d) examine_drive(p, static_cast<uint8_t>(d), kFloppy);
    for (int d = 3; d <= 26; ++d) examine_drive(p, static_cast<uint8_t>(d), kHardDisk);
}

FileEntry drive_row(const DriveEntry& drive) {
    FileEntry row;
    row.name.push_back(0x00); // sorts the drives before everything else
    row.name.push_back(drive.letter);
    row.name.push_back(':');
    PString text(locality_text(drive.locality));
    text.append(drive_kind_text(drive.drive_kind));
    text = pad_right(text, 0x00, 61);
    row.description.clear();
    for (std::size_t i = 0; i < 61; ++i) {
        row.description.push_back(text[i]);
        row.description.push_back(0x08);
    }
    row.kind = entry_kind::kDrive;
    return row;
}
