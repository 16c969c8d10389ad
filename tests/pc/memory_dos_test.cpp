// The in-memory DOS backend beyond what it shares with the host one (dos_contract_test): exact
// attributes and sizes, drives of its own, drive answers and injected failures.
#include "pc/dos/dos_errors.h"
#include "pc/dos/dos_tables.h"
#include "pc/dos/memory/memory_dos.h"
#include "support/dos_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Names = DosNames;

// Each expected entry is a name, a slash and its attribute byte in hex, in the order the entries
// were added. Hidden (02), system (04), label (08) and directory (10) entries appear only if the
// mask has their bits; read-only (01) and archive (20) do not keep an entry out.
TEST(MemoryDos, SearchKeepsOrderAttributesAndMask) {
    MemoryDos dos;
    dos.add_file("C:\\DISK1", "", 0x08); // volume label
    // Also creates the parent: ART is never added by itself, yet the root searches below list it
    // as ART/10.
    dos.add_dir("C:\\ART\\PACK1");
    dos.add_file("C:\\ART\\B.ANS", "bb");
    dos.add_file("C:\\ART\\NOARC.ANS", "n", 0x00);
    dos.add_file("C:\\ART\\HID.ANS", "h", 0x22);
    dos.add_file("C:\\ART\\SYS.ANS", "s", 0x24);
    dos.add_dir("C:\\ART\\X.ANS", 0x30);
    dos.add_file("C:\\ART\\RO.TXT", "r", 0x21);
    dos.add_file("C:\\ART\\README", "", 0x20);

    EXPECT_EQ(search(dos, "C:\\ART\\*.*", 0x3F),
              (Names{"./10", "../10", "PACK1/10", "B.ANS/20", "NOARC.ANS/00", "HID.ANS/22",
                     "SYS.ANS/24", "X.ANS/30", "RO.TXT/21", "README/20"}));
    // RO.TXT/21 passes a zero mask, while HID.ANS/22 fails on its 02 bit and SYS.ANS/24 on its 04
    // bit.
    EXPECT_EQ(search(dos, "C:\\ART\\*.*", 0x00),
              (Names{"B.ANS/20", "NOARC.ANS/00", "RO.TXT/21", "README/20"}));
    EXPECT_EQ(search(dos, "c:\\art\\*.ans", 0x02),
              (Names{"B.ANS/20", "NOARC.ANS/00", "HID.ANS/22"}));
    // Without a dot the pattern matches only names that have no extension; PACK1 has none either,
    // but is a directory and the mask lacks 10.
    EXPECT_EQ(search(dos, "C:\\ART\\*", 0x00), (Names{"README/20"}));
    // The ? stands for a single character, so NOARC, HID and SYS drop out by name; X.ANS is a
    // directory and gets in through 10.
    EXPECT_EQ(search(dos, "C:\\ART\\?.A*", 0x10), (Names{"B.ANS/20", "X.ANS/30"}));
    // The root has no "." and ".."; the volume label shows only when asked for.
    EXPECT_EQ(search(dos, "C:\\*.*", 0x37), (Names{"ART/10"}));
    EXPECT_EQ(search(dos, "C:\\*.*", 0x3F), (Names{"DISK1/08", "ART/10"}));
    EXPECT_EQ(search(dos, "C:\\*.*", 0x08), (Names{"DISK1/08"}));
}

// The reported size is separate from the content: searches and file_size give 65001, while a read
// still ends after the three real bytes.
TEST(MemoryDos, SearchReportsSizesAsGiven) {
    MemoryDos dos;
    dos.add_file("BIG.ANS", "abc");
    dos.set_reported_size("big.ans", 65001);
    Dta dta;
    ASSERT_EQ(dos.find_first("*.*", 0x3F, dta), 0);
    EXPECT_EQ(dta.size, 65001u);
    uint16_t h = 0;
    uint32_t size = 0;
    ASSERT_EQ(dos.open("BIG.ANS", 0, h), 0);
    EXPECT_EQ(dos.file_size(h, size), 0);
    EXPECT_EQ(size, 65001u);
    uint8_t buf[8];
    uint16_t got = 0;
    // Asking for 8 bytes returns the short-read code, but the 3 bytes there are still counted in
    // got.
    EXPECT_EQ(dos.read(h, buf, 8, got), dos_error::kShortRead);
    EXPECT_EQ(got, 3);
    EXPECT_EQ(dos.close(h), 0);
}

// Two drive numberings meet here: select_drive and current_drive count from A: = 0, while
// get_current_dir takes 0 for the current drive and counts from A: = 1. So D: is 3 in the first
// and 4 in the second. Paths come back without drive letter or leading backslash.
TEST(MemoryDos, EachDriveKeepsItsCurrentDirectory) {
    MemoryDos dos;
    dos.add_dir("C:\\ART\\PACK1");
    dos.add_dir("D:\\GAMES");
    std::string path;
    EXPECT_EQ(dos.change_dir("art\\pack1"), 0);
    // A change on another drive leaves the current drive; each drive keeps its directory.
    EXPECT_EQ(dos.change_dir("d:games"), 0);
    EXPECT_EQ(dos.current_drive(), 2);
    EXPECT_EQ(dos.get_current_dir(4, path), 0);
    EXPECT_EQ(path, "GAMES");
    // The 5 is not a failure code here: the next line finds D: selected.
    EXPECT_EQ(dos.select_drive(3), 5);
    EXPECT_EQ(dos.current_drive(), 3);
    EXPECT_EQ(dos.get_current_dir(0, path), 0);
    EXPECT_EQ(path, "GAMES");
    EXPECT_EQ(dos.get_current_dir(3, path), 0);
    EXPECT_EQ(path, "ART\\PACK1");

    // Unlike change_dir, this switches the current drive as well, from D: back to C:.
    dos.set_current("C:\\ART");
    EXPECT_EQ(dos.current_drive(), 2);
    EXPECT_EQ(dos.get_current_dir(0, path), 0);
    EXPECT_EQ(path, "ART");
}

TEST(MemoryDos, OpenHandlesAreCounted) {
    MemoryDos dos;
    dos.add_file("A.ANS", "x");
    std::vector<uint16_t> handles(kDosHandles);
    // The same file is opened each time, so the count is of handles, not of distinct files.
    for (uint16_t& each : handles) ASSERT_EQ(dos.open("A.ANS", 0, each), 0);
    EXPECT_EQ(dos.open_handles(), kDosHandles);
    for (uint16_t each : handles) EXPECT_EQ(dos.close(each), 0);
    EXPECT_EQ(dos.open_handles(), 0);
}

TEST(MemoryDos, InjectedFailuresAndNotReadyDrive) {
    MemoryDos dos;
    dos.add_file("A.ANS", "x");
    // Lets one call through, then fails two, which gives 0, 5, 5, 0 below.
    dos.fail(DosCall::Open, dos_error::kAccessDenied, 1, 2);
    uint16_t h = 0;
    std::vector<uint16_t> results;
    for (int i = 0; i < 4; ++i) {
        results.push_back(dos.open("A.ANS", 0, h));
        if (results.back() == 0) dos.close(h);
    }
    EXPECT_EQ(results, (std::vector<uint16_t>{0, 5, 5, 0}));
    // Failed calls count too: four opens, but only the two that succeeded are closed.
    EXPECT_EQ(dos.calls(DosCall::Open), 4);
    EXPECT_EQ(dos.calls(DosCall::Close), 2);

    // With a count of -1 the failure does not wear off after one call; find_first is a different
    // call and still works.
    dos.fail(DosCall::FindNext, dos_error::kDriveNotReady, 0, -1);
    Dta dta;
    EXPECT_EQ(dos.find_first("*.*", 0x3F, dta), 0);
    EXPECT_EQ(dos.find_next(dta), dos_error::kDriveNotReady);
    EXPECT_EQ(dos.find_next(dta), dos_error::kDriveNotReady);

    MemoryDriveAnswers empty_floppy;
    empty_floppy.ready = false;
    dos.add_drive('A', empty_floppy);
    // A drive that is not ready can still be selected and asked for its current directory;
    // searching, changing directory and opening report the error.
    dos.select_drive(0);
    EXPECT_EQ(dos.current_drive(), 0);
    std::string path;
    EXPECT_EQ(dos.get_current_dir(0, path), 0);
    EXPECT_EQ(dos.find_first("*.*", 0x3F, dta), dos_error::kDriveNotReady);
    EXPECT_EQ(dos.change_dir("A:\\"), dos_error::kDriveNotReady);
    EXPECT_EQ(dos.open("A:X", 0, h), dos_error::kDriveNotReady);
}

// The ioctl calls return true for failure, as DOS sets carry, and number drives from A: = 1;
// cdrom_drive_check counts from A: = 0, so F: is 6 for the former and 5 for the latter.
TEST(MemoryDos, DriveDetectionAnswers) {
    MemoryDos dos;
    MemoryDriveAnswers floppy{.removable = true};
    MemoryDriveAnswers subst{.device_attr = 0x8800};
    MemoryDriveAnswers cd{.device_attr = 0x1000, .removable_carry = true, .cdrom = true};
    dos.add_drive('A', floppy);
    dos.add_drive('B', MemoryDriveAnswers{.exists = false});
    dos.add_drive('E', subst);
    dos.add_drive('F', cd);
    uint16_t dx = 0, ax = 0;

    EXPECT_TRUE(dos.ioctl_remote(2, dx)); // B: answers nothing
    EXPECT_TRUE(dos.ioctl_remote(4, dx)); // D: not there
    EXPECT_FALSE(dos.ioctl_remote(1, dx));
    EXPECT_EQ(dx, 0x0800);
    EXPECT_FALSE(dos.ioctl_remote(5, dx));
    EXPECT_EQ(dx, 0x8800);
    EXPECT_FALSE(dos.ioctl_remote(6, dx));
    EXPECT_EQ(dx, 0x1000);
    EXPECT_FALSE(dos.ioctl_removable(1, ax));
    EXPECT_EQ(ax, 0);
    // C: was not added here, so it is there by default, and as a fixed disk: 1 means fixed, 0
    // removable.
    EXPECT_FALSE(dos.ioctl_removable(3, ax));
    EXPECT_EQ(ax, 1);
    EXPECT_TRUE(dos.ioctl_removable(6, ax));
    EXPECT_EQ(ax, 1);

    EXPECT_EQ(dos.cdrom_installation_check(), 1);
    EXPECT_NE(dos.cdrom_drive_check(5), 0);
    EXPECT_EQ(dos.cdrom_drive_check(2), 0);
    // Overrides the number of CD-ROM letters reported, although F: is still configured as one.
    dos.set_cdrom_letters(0);
    EXPECT_EQ(dos.cdrom_installation_check(), 0);
    EXPECT_EQ(dos.calls(DosCall::CdromDriveCheck), 2);

    // By default the failure hits the next call only, however many were made before it.
    dos.fail(DosCall::IoctlRemote, 1);
    EXPECT_TRUE(dos.ioctl_remote(3, dx));
    EXPECT_FALSE(dos.ioctl_remote(3, dx));
}

} // namespace
