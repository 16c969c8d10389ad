// The file list's rebuild: what a directory search becomes, in which order, and what happens
// when the search fails or the list runs out of room.
#include "pc/dos/dos_backend.h"
#include "pc/dos/memory/memory_dos.h"
#include "program/browser/drives.h"
#include "program/browser/file_list.h"
#include "support/test_program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::string>;

// Each entry as "NAME/kind", in list order.
Rows rows(const FileList& list) {
    Rows out;
    for (int i = 0; i < list.count; ++i) {
        out.push_back(list.entries[i]->name.str() + "/" + std::to_string(list.entries[i]->kind));
    }
    return out;
}

void expect_fresh_state(const FileList& list) {
    EXPECT_EQ(list.top, 0);
    EXPECT_EQ(list.cursor, 0);
    EXPECT_EQ(list.fill_next, 0);
    EXPECT_FALSE(list.fill_done);
    for (int i = 0; i < kFileListSlots; ++i) {
        EXPECT_EQ(list.entries[i] != nullptr, i < list.count) << "slot " << i;
    }
    for (int i = 0; i < list.count; ++i) {
        const auto& d = list.entries[i]->description;
        ASSERT_EQ(d.size(), 122u) << list.entries[i]->name.str();
        for (std::size_t k = 0; k < d.size(); ++k)
            ASSERT_EQ(d[k], 0) << list.entries[i]->name.str();
    }
}

TEST(FileList, RebuildListsParentDirectoriesThenPictures) {
    MemoryDos dos;
    dos.add_dir("C:\\ART\\ZED");
    dos.add_dir("C:\\ART\\PACK1");
    dos.add_file("C:\\ART\\B.ANS", "b");
    dos.add_file("C:\\ART\\a.ans", "a");           // lower case extension
    dos.add_file("C:\\ART\\Mixed.AnS", "m");       // mixed case
    dos.add_file("C:\\ART\\NOARC.ANS", "n", 0x00); // archive bit clear: left out
    dos.add_file("C:\\ART\\HID.ANS", "h", 0x22);   // hidden, archive set
    dos.add_file("C:\\ART\\SYS.ANS", "s", 0x25);   // system, read-only, archive set
    dos.add_dir("C:\\ART\\X.ANS", 0x30);           // a directory and a picture
    dos.add_file("C:\\ART\\README.TXT", "r");
    dos.add_file("C:\\ART\\NOEXT", "r");
    dos.add_file("C:\\ART\\DISK1", "", 0x28); // a volume label with the archive bit: no .ANS
    dos.add_file("C:\\ART\\EXACT.ANS", std::string(65000, 'x'));
    dos.add_file("C:\\ART\\OVER.ANS", std::string(65001, 'x'));
    dos.set_current("C:\\ART");
    TestProgram t(&dos);

    update_file_list(t.p(), 1);

    EXPECT_EQ(rows(t.p().list),
              (Rows{"../1", "PACK1/1", "X.ANS/1", "ZED/1", "B.ANS/2", "EXACT.ANS/2", "HID.ANS/2",
                    "Mixed.AnS/2", "SYS.ANS/2", "X.ANS/2", "a.ans/2"}));
    expect_fresh_state(t.p().list);
}

TEST(FileList, RootHasNoParentAndEmptyDirectoryHasNoEntries) {
    MemoryDos dos;
    dos.add_dir("C:\\BETA");
    dos.add_dir("C:\\ALPHA");
    dos.add_dir("C:\\EMPTY");
    TestProgram t(&dos);

    update_file_list(t.p(), 1);
    EXPECT_EQ(rows(t.p().list), (Rows{"ALPHA/1", "BETA/1", "EMPTY/1"}));

    dos.set_current("C:\\EMPTY");
    update_file_list(t.p(), 1);
    EXPECT_EQ(rows(t.p().list), (Rows{"../1"}));

    MemoryDos bare;
    TestProgram u(&bare);
    update_file_list(u.p(), 1);
    EXPECT_EQ(u.p().list.count, 0);
    expect_fresh_state(u.p().list);
}

// Drive rows come first, by letter (a letter that appears twice gives two rows), and keep
// their descriptions; in the root the directories follow them directly.
TEST(FileList, DriveRowsComeFirstByLetter) {
    MemoryDos dos;
    dos.add_dir("C:\\ART");
    dos.add_file("C:\\A.ANS", "a");
    TestProgram t(&dos);
    DriveTable& d = t.p().drives;
    d.drive_count = 3;
    d.entries[0] = DriveEntry{'D', 1, 0, 4};
    d.entries[1] = DriveEntry{'C', 1, 0, 1};
    d.entries[2] = DriveEntry{'D', 1, 0, 4};

    update_file_list(t.p(), 1);

    EXPECT_EQ(rows(t.p().list), (Rows{"C:/0", "D:/0", "D:/0", "ART/1", "A.ANS/2"}));
    const auto& desc = t.p().list.entries[0]->description;
    ASSERT_EQ(desc.size(), 122u);
    EXPECT_EQ(desc[0], 'l'); // "local "
    EXPECT_EQ(desc[1], 0x08);
}

TEST(FileList, SizeIsTakenAsSigned) {
    MemoryDos dos;
    dos.add_file("C:\\HUGE.ANS", "");
    dos.set_reported_size("C:\\HUGE.ANS", 0x7FFFFFFF); // 2 GiB or more, as the host reports it
    dos.add_file("C:\\NEG.ANS", "");
    dos.set_reported_size("C:\\NEG.ANS", 0xFFFFFFFF); // -1 as a signed number
    TestProgram t(&dos);
    update_file_list(t.p(), 1);
    EXPECT_EQ(rows(t.p().list), (Rows{"NEG.ANS/2"}));
}

// A backend that notes what the status line shows whenever the scan asks for a result.
class WatchedDos : public MemoryDos {
  public:
    TestProgram* t = nullptr;
    std::vector<std::string> status_seen;
    uint16_t find_first(std::string_view filespec, uint8_t attr, Dta& dta) override {
        note();
        return MemoryDos::find_first(filespec, attr, dta);
    }
    uint16_t find_next(Dta& dta) override {
        note();
        return MemoryDos::find_next(dta);
    }

  private:
    void note() {
        if (t) status_seen.push_back(t->video_row(25).substr(0, 30));
    }
};

TEST(FileList, StatusLineDuringScanThenCleared) {
    WatchedDos dos;
    dos.add_file("C:\\ONE.ANS", "1");
    TestProgram t(&dos);
    dos.t = &t;
    for (int c = 1; c <= 80; ++c) t.video()[24 * 160 + (c - 1) * 2] = '#';

    update_file_list(t.p(), 1);

    ASSERT_FALSE(dos.status_seen.empty());
    for (const std::string& s : dos.status_seen) {
        EXPECT_EQ(s, "tracking files...    " + std::string(9, '#'));
    }
    EXPECT_EQ(t.video_row(25), std::string(42, ' ') + std::string(38, '#'));
    for (int c = 1; c <= 42; ++c) EXPECT_EQ(t.video_attr(c, 25), 0x08) << c;
}

TEST(FileList, SearchErrorEndsScanKeepingWhatWasFound) {
    MemoryDos dos;
    for (const char* n : {"D.ANS", "C.ANS", "B.ANS", "A.ANS"})
        dos.add_file(std::string("C:\\") + n, "x");
    dos.fail(DosCall::FindNext, 5, 2); // two results pass, then access denied
    TestProgram t(&dos);
    update_file_list(t.p(), 1);
    EXPECT_EQ(rows(t.p().list), (Rows{"B.ANS/2", "C.ANS/2", "D.ANS/2"}));
}

TEST(FileList, RebuildFreesEveryOldEntry) {
    MemoryDos dos;
    dos.add_dir("C:\\ART\\SUB");
    dos.add_file("C:\\ART\\P.ANS", "p");
    dos.set_current("C:\\ART");
    TestProgram t(&dos);
    std::size_t before = t.m.heap.in_use;
    update_file_list(t.p(), 1);
    std::size_t one = t.m.heap.in_use;
    EXPECT_EQ(one - before, 3 * sizeof(FileEntry));
    update_file_list(t.p(), 1);
    EXPECT_EQ(t.m.heap.in_use, one);
    dos.set_current("C:\\");
    update_file_list(t.p(), 1);
    EXPECT_EQ(t.m.heap.in_use, before + sizeof(FileEntry));
}

// When the heap has no room for a further entry, the results that remain are left out.
TEST(FileList, HeapExhaustedLeavesTheRestOut) {
    MemoryDos dos;
    for (char c = 'A'; c <= 'J'; ++c) dos.add_file(std::string("C:\\") + c + ".ANS", "x");
    TestProgram t(&dos);
    t.m.heap.available = 3 * sizeof(FileEntry) + sizeof(FileEntry) / 2;

    update_file_list(t.p(), 1);
    EXPECT_EQ(rows(t.p().list), (Rows{"A.ANS/2", "B.ANS/2", "C.ANS/2"}));
    expect_fresh_state(t.p().list);

    t.m.heap.available += 100 * sizeof(FileEntry);
    update_file_list(t.p(), 1);
    EXPECT_EQ(t.p().list.count, 10);
}

// More results than slots: the first 4096 are listed, in order, and no slot is written past.
TEST(FileList, MoreThan4096ResultsFillEverySlotAndStop) {
    MemoryDos dos;
    char name[16];
    for (int i = 4099; i >= 0; --i) { // 4100 pictures, found in descending order
        std::snprintf(name, sizeof name, "C:\\P%04d.ANS", i);
        dos.add_file(name, "x");
    }
    TestProgram t(&dos);
    update_file_list(t.p(), 1);

    const FileList& list = t.p().list;
    ASSERT_EQ(list.count, 4096);
    expect_fresh_state(list);
    for (int i = 0; i < list.count; ++i) {
        std::snprintf(name, sizeof name, "P%04d.ANS", i + 4);
        ASSERT_EQ(list.entries[i]->name.str(), name); // P0000 to P0003 came last and are out
    }
}

} // namespace
