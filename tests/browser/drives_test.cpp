// Drive detection against the in-memory DOS, and the drive rows made from the table.
#include "pc/devices/bios_data.h"
#include "pc/dos/memory/memory_dos.h"
#include "program/browser/drives.h"
#include "program/browser/file_list.h"
#include "support/test_program.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// The text of a drive row without its 00h padding.
std::string row_text(const FileEntry& row) {
    std::string text;
    for (std::size_t i = 0; i < row.description.size(); i += 2)
        if (row.description[i] != 0) text += static_cast<char>(row.description[i]);
    return text;
}

// Every table entry as "C:local HardDisk /1" (the row text, then fixed_media).
Names detected(Program& p) {
    Names out;
    for (int n = 1; n <= p.drives.drive_count; ++n) {
        const DriveEntry& d = p.drives.entries[n - 1];
        out.push_back(std::string(1, static_cast<char>(d.letter)) + ":" + row_text(drive_row(d)) +
                      "/" + std::to_string(d.fixed_media));
    }
    return out;
}

MemoryDriveAnswers floppy() {
    MemoryDriveAnswers a;
    a.removable = true;
    return a;
}

MemoryDriveAnswers with_attr(uint16_t attr, bool cdrom = false) {
    MemoryDriveAnswers a;
    a.device_attr = attr;
    a.cdrom = cdrom;
    return a;
}

struct DetectCase {
    const char* what;
    int floppies;
    std::vector<std::pair<char, MemoryDriveAnswers>> drives; // C: exists, local, fixed
    int cdrom_letters;                                       // -1: as many as the drives say
    Names expected;
};

void PrintTo(const DetectCase& c, std::ostream* os) {
    *os << c.what;
}

class DetectDrives : public ::testing::TestWithParam<DetectCase> {};

TEST_P(DetectDrives, FillsTheTableInPassOrder) {
    const DetectCase& c = GetParam();
    MemoryDos dos;
    for (const auto& [letter, answers] : c.drives) dos.add_drive(letter, answers);
    if (c.cdrom_letters >= 0) dos.set_cdrom_letters(static_cast<uint16_t>(c.cdrom_letters));
    TestProgram t(&dos);
    bios_set_floppies(t.m.bios, c.floppies);

    detect_drives(t.p());
    EXPECT_EQ(detected(t.p()), c.expected) << c.what;
}

const MemoryDriveAnswers kLocalFixed = with_attr(0x0800);

INSTANTIATE_TEST_SUITE_P(
    Cases, DetectDrives,
    ::testing::Values(
        DetectCase{"one floppy: B answers but is not examined",
                   1,
                   {{'A', floppy()}, {'B', floppy()}},
                   -1,
                   {"A:local Floppy /0", "C:local HardDisk /1"}},
        DetectCase{"two floppies",
                   2,
                   {{'A', floppy()}, {'B', floppy()}},
                   -1,
                   {"A:local Floppy /0", "B:local Floppy /0", "C:local HardDisk /1"}},
        DetectCase{"three floppies: C in both passes",
                   3,
                   {{'A', floppy()}, {'B', floppy()}, {'D', kLocalFixed}},
                   -1,
                   {"A:local Floppy /0", "B:local Floppy /0", "C:local Floppy /1",
                    "C:local HardDisk /1", "D:local HardDisk /1"}},
        DetectCase{"four floppies: C and D in both passes",
                   4,
                   {{'A', floppy()}, {'B', floppy()}, {'D', kLocalFixed}},
                   -1,
                   {"A:local Floppy /0", "B:local Floppy /0", "C:local Floppy /1",
                    "D:local Floppy /1", "C:local HardDisk /1", "D:local HardDisk /1"}},
        DetectCase{"a missing A: and gaps among the letters",
                   1,
                   {{'F', kLocalFixed}, {'Z', kLocalFixed}},
                   -1,
                   {"C:local HardDisk /1", "F:local HardDisk /1", "Z:local HardDisk /1"}},
        DetectCase{"shared, remote, CD-ROM and substituted drives",
                   1,
                   {{'A', floppy()},
                    {'D', with_attr(0x0A00)},
                    {'E', with_attr(0x0000)},
                    {'F', with_attr(0x1000, true)},
                    {'G', with_attr(0x8000, true)},
                    {'H', with_attr(0x8A00)}},
                   -1,
                   {"A:local Floppy /0", "C:local HardDisk /1", "D:shared HardDisk /1",
                    "E:remote HardDisk /1", "F:remote CD-ROM /1", "G:remote Substituted /1",
                    "H:local Substituted /1"}},
        DetectCase{"without CD-ROM extensions no drive is a CD-ROM",
                   1,
                   {{'F', with_attr(0x0000, true)}},
                   0,
                   {"C:local HardDisk /1", "F:remote HardDisk /1"}},
        DetectCase{"a local drive is not asked whether it is a CD-ROM",
                   1,
                   {{'F', with_attr(0x0800, true)}},
                   -1,
                   {"C:local HardDisk /1", "F:local HardDisk /1"}},
        DetectCase{"floppy-pass drives get no CD-ROM or sharing test",
                   2,
                   {{'A', with_attr(0x0000, true)}, {'B', with_attr(0x0A00)}},
                   -1,
                   {"A:remote Floppy /1", "B:local Floppy /1", "C:local HardDisk /1"}}),
    [](const ::testing::TestParamInfo<DetectCase>& info) {
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST(DetectDrives, ExtraTestsOnlyWhereTheyBelong) {
    // A remote floppy, a remote substituted drive and a local CD-ROM-answering drive: none of
    // them may reach the CD-ROM calls.
    MemoryDos dos;
    dos.add_drive('A', with_attr(0x0000, true));
    dos.add_drive('D', with_attr(0x8000, true));
    dos.add_drive('E', with_attr(0x0800, true));
    TestProgram t(&dos);
    detect_drives(t.p());
    EXPECT_EQ(dos.calls(DosCall::CdromInstallCheck), 0);
    EXPECT_EQ(dos.calls(DosCall::CdromDriveCheck), 0);

    // A remote fixed drive asks both; with no letters reported the drive check is not made.
    dos.add_drive('F', with_attr(0x0000, true));
    detect_drives(t.p());
    EXPECT_EQ(dos.calls(DosCall::CdromInstallCheck), 1);
    EXPECT_EQ(dos.calls(DosCall::CdromDriveCheck), 1);
    dos.set_cdrom_letters(0);
    detect_drives(t.p());
    EXPECT_EQ(dos.calls(DosCall::CdromInstallCheck), 2);
    EXPECT_EQ(dos.calls(DosCall::CdromDriveCheck), 1);
}

TEST(DetectDrives, FixedMediaWhenTheQueryFails) {
    MemoryDos dos;
    MemoryDriveAnswers carry = floppy();
    carry.removable_carry = true;
    dos.add_drive('A', floppy());
    dos.add_drive('B', carry);
    dos.add_drive('D', floppy());
    dos.fail(DosCall::IoctlRemovable, 15, 3); // A, B and C answer, D's query fails
    TestProgram t(&dos);
    bios_set_floppies(t.m.bios, 2);
    detect_drives(t.p());
    EXPECT_EQ(detected(t.p()), (Names{"A:local Floppy /0", "B:local Floppy /1",
                                      "C:local HardDisk /1", "D:local HardDisk /1"}));
}

TEST(DetectDrives, TwentyEightDrivesFillTheTableAndNoMore) {
    MemoryDos dos;
    for (char letter = 'A'; letter <= 'Z'; ++letter) dos.add_drive(letter, kLocalFixed);
    TestProgram t(&dos);
    bios_set_floppies(t.m.bios, 4);
    SauceRecord after_table = t.p().sauce; // the record that follows the table in Program

    detect_drives(t.p());
    ASSERT_EQ(t.p().drives.drive_count, 26);
    std::string letters;
    for (const DriveEntry& d : t.p().drives.entries) letters += static_cast<char>(d.letter);
    EXPECT_EQ(letters, "ABCDCDEFGHIJKLMNOPQRSTUVWX"); // Y: and Z: find no room
    EXPECT_EQ(t.p().sauce.bytes, after_table.bytes);
    EXPECT_EQ(dos.calls(DosCall::IoctlRemote), 26);
}

TEST(DriveRow, NamePrefixTextAndDarkGreyCells) {
    DriveEntry d;
    d.letter = 'E';
    d.fixed_media = 1;
    d.locality = 1;
    d.drive_kind = 4;
    FileEntry row = drive_row(d);
    EXPECT_EQ(row.name, std::string_view("\0E:", 3));
    EXPECT_EQ(row.kind, entry_kind::kDrive);
    ASSERT_EQ(row.description.size(), 122u);
    const std::string text = "remote CD-ROM ";
    for (std::size_t i = 0; i < 61; ++i) {
        uint8_t want = i < text.size() ? static_cast<uint8_t>(text[i]) : 0x00;
        EXPECT_EQ(row.description[2 * i], want) << "cell " << i + 1;
        EXPECT_EQ(row.description[2 * i + 1], 0x08) << "cell " << i + 1;
    }

    const char* kinds[] = {"Floppy ", "HardDisk ", "RAM-Drive ", "Substituted ", "CD-ROM "};
    const char* places[] = {"local ", "remote ", "shared "};
    for (uint8_t l = 0; l < 3; ++l)
        for (uint8_t k = 0; k < 5; ++k) {
            d.locality = l;
            d.drive_kind = k;
            EXPECT_EQ(row_text(drive_row(d)), std::string(places[l]) + kinds[k]);
        }
}

} // namespace
