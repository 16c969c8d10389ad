// Entering directories and drives: where the cursor lands, and that a failed change leaves
// everything as it was.
#include "pc/devices/keyboard.h"
#include "pc/dos/dos_backend.h"
#include "pc/dos/memory/memory_dos.h"
#include "program/browser/file_list.h"
#include "program/shell/directory_change.h"
#include "support/test_program.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace {

// "A007" and the like: names that sort in the order of their numbers.
std::string numbered(char letter, int i) {
    std::string digits = std::to_string(i);
    return letter + std::string(3 - digits.size(), '0') + digits;
}

struct DirectoryChangeTest : ::testing::Test {
    MemoryDos dos;
    std::unique_ptr<TestProgram> t;

    Program& p() { return t->p(); }
    // Starts the program's list in `dir`.
    void start_in(std::string_view dir) {
        dos.set_current(dir);
        t = std::make_unique<TestProgram>(&dos);
        update_file_list(p(), 1);
        show_list(p());
    }
    int index_of(std::string_view name) {
        for (int i = 0; i < p().list.count; ++i) {
            if (p().list.entries[i]->name == name) return i;
        }
        return -1;
    }
    void select(std::string_view name) {
        int i = index_of(name);
        ASSERT_GE(i, 0) << name;
        p().list.top = static_cast<int16_t>(i > 14 ? i : 0);
        p().list.cursor = static_cast<int16_t>(i > 14 ? 0 : i);
        if (p().list.top + 15 > p().list.count && p().list.count >= 15) {
            p().list.top = static_cast<int16_t>(p().list.count - 15);
            p().list.cursor = static_cast<int16_t>(i - p().list.top);
        }
    }
    std::string selected() { return p().list.entries[p().list.top + p().list.cursor]->name.str(); }
    // The bar is shown on the display at the selected row.
    void expect_bar_shown() {
        int row = p().list.cursor + 8;
        EXPECT_EQ(t->video_attr(3, row) & 0xF0, 0x10);
        EXPECT_EQ(t->video_attr(78, row) & 0xF0, 0x10);
        EXPECT_EQ(std::memcmp(t->video(), p().list_screen, 4000), 0);
    }
};

TEST_F(DirectoryChangeTest, EnteringPutsTheCursorOnParent) {
    dos.add_dir("C:\\ART\\PACK1\\INNER");
    dos.add_file("C:\\ART\\PACK1\\A.ANS", "a");
    start_in("C:\\ART");
    select("PACK1");

    enter_directory(p());

    std::string dir;
    dos.get_current_dir(0, dir);
    EXPECT_EQ(dir, "ART\\PACK1");
    EXPECT_EQ(p().focus_name.str(), "..");
    EXPECT_EQ(p().list.count, 3);
    EXPECT_EQ(selected(), "..");
    EXPECT_EQ(p().list.top, 0);
    EXPECT_EQ(p().list.cursor, 0);
    EXPECT_FALSE(p().list.fill_done && p().list.count > 25);
    expect_bar_shown();
}

// Going up with "..": the cursor lands on the directory just left, wherever it stands in the
// parent's list.
struct UpCase {
    int dirs_before; // directories in ART whose names sort before the one left
    int dirs_after;
    int want_top, want_cursor;
};

class UpFromSubdirectory : public DirectoryChangeTest,
                           public ::testing::WithParamInterface<UpCase> {};

TEST_P(UpFromSubdirectory, CursorOnTheDirectoryLeft) {
    const UpCase& c = GetParam();
    for (int i = 0; i < c.dirs_before; ++i) dos.add_dir("C:\\ART\\" + numbered('A', i));
    for (int i = 0; i < c.dirs_after; ++i) dos.add_dir("C:\\ART\\" + numbered('Z', i));
    dos.add_dir("C:\\ART\\PACK1");
    start_in("C:\\ART\\PACK1");
    select("..");

    enter_directory(p());

    EXPECT_EQ(p().focus_name.str(), "PACK1");
    EXPECT_EQ(p().list.count, 1 + c.dirs_before + 1 + c.dirs_after);
    EXPECT_EQ(p().list.top, c.want_top);
    EXPECT_EQ(p().list.cursor, c.want_cursor);
    EXPECT_EQ(selected(), "PACK1");
    expect_bar_shown();
}

// PACK1 stands at index 1 + dirs_before (after "..").
INSTANTIATE_TEST_SUITE_P(Places, UpFromSubdirectory,
                         ::testing::Values(UpCase{0, 3, 0, 1},      // index 1
                                           UpCase{13, 40, 0, 14},   // index 14: last row
                                           UpCase{14, 40, 15, 0},   // index 15, first row
                                           UpCase{30, 14, 31, 0},   // 15 entries from it on
                                           UpCase{30, 13, 30, 1},   // 14 from it on: last 15
                                           UpCase{30, 0, 17, 14})); // it is the last entry

TEST_F(DirectoryChangeTest, TwelveCharacterNameIsFoundAgain) {
    for (int i = 0; i < 20; ++i) dos.add_dir("C:\\ART\\D" + std::to_string(i));
    dos.add_dir("C:\\ART\\LONGNAME.DIR\\DEEP");
    start_in("C:\\ART\\LONGNAME.DIR");
    select("..");
    enter_directory(p());
    EXPECT_EQ(p().focus_name.str(), "LONGNAME.DIR");
    EXPECT_EQ(selected(), "LONGNAME.DIR");
}

// From a directory in the root, ".." lists the root; the directory is still found.
TEST_F(DirectoryChangeTest, UpToTheRoot) {
    dos.add_dir("C:\\AAA");
    dos.add_dir("C:\\ART");
    start_in("C:\\ART");
    select("..");
    enter_directory(p());
    EXPECT_EQ(p().focus_name.str(), "ART");
    EXPECT_EQ(index_of(".."), -1);
    EXPECT_EQ(selected(), "ART");
    EXPECT_EQ(p().list.cursor, 1);
}

// A failed change leaves the list, the window and the screen as they were, without a message.
TEST_F(DirectoryChangeTest, FailedChangesChangeNothing) {
    for (int i = 0; i < 30; ++i) dos.add_dir("C:\\ART\\D" + std::to_string(i + 10));
    start_in("C:\\ART");
    append_entry(p(), "Q:", entry_kind::kDrive); // a drive that does not answer
    p().list.top = 10;
    p().list.cursor = 3;
    show_list(p());
    std::array<FileEntry*, kFileListSlots> entries = p().list.entries;
    std::array<uint8_t, 4000> image, screen;
    std::memcpy(image.data(), p().list_screen, 4000);
    std::memcpy(screen.data(), t->video(), 4000);
    std::size_t heap = t->m.heap.in_use;

    auto expect_unchanged = [&](const char* what) {
        EXPECT_EQ(p().list.entries, entries) << what;
        EXPECT_EQ(p().list.top, 10) << what;
        EXPECT_EQ(p().list.cursor, 3) << what;
        EXPECT_EQ(std::memcmp(p().list_screen, image.data(), 4000), 0) << what;
        EXPECT_EQ(std::memcmp(t->video(), screen.data(), 4000), 0) << what;
        EXPECT_EQ(t->m.heap.in_use, heap) << what;
    };

    dos.fail(DosCall::ChangeDir, 3);
    enter_directory(p()); // D23, gone meanwhile
    expect_unchanged("directory");

    dos.fail(DosCall::ChangeDir, 152); // the disk behind it is not ready
    enter_directory(p());
    expect_unchanged("not ready");

    p().list.top = static_cast<int16_t>(p().list.count - 15);
    p().list.cursor = 14; // the drive row Q:
    show_list(p());
    entries = p().list.entries;
    std::memcpy(image.data(), p().list_screen, 4000);
    std::memcpy(screen.data(), t->video(), 4000);
    enter_drive(p());
    EXPECT_EQ(p().list.entries, entries);
    EXPECT_EQ(p().list.cursor, 14);
    EXPECT_EQ(std::memcmp(t->video(), screen.data(), 4000), 0);
    EXPECT_EQ(dos.current_drive(), 2);
}

TEST_F(DirectoryChangeTest, DriveChangeLandsOnTheFirstRow) {
    dos.add_dir("D:\\MUSIC\\DEEP");
    dos.add_file("D:\\MUSIC\\SONG.ANS", "s");
    dos.set_current("D:\\MUSIC");
    for (int i = 0; i < 20; ++i) dos.add_dir("C:\\ART\\D" + std::to_string(i + 10));
    start_in("C:\\ART");
    append_entry(p(), "D:", entry_kind::kDrive);
    p().list.top = static_cast<int16_t>(p().list.count - 15);
    p().list.cursor = 14;
    p().focus_name.assign("DEEP");

    enter_drive(p());

    EXPECT_EQ(dos.current_drive(), 3);
    EXPECT_EQ(p().list.top, 0);
    EXPECT_EQ(p().list.cursor, 0);
    EXPECT_EQ(selected(), ".."); // the listing of D:'s own current directory
    EXPECT_GE(index_of("DEEP"), 0);
    expect_bar_shown();
}

// Enter in the main loop acts on the selected entry's kind; on an empty list it does nothing.
TEST_F(DirectoryChangeTest, EnterInTheMainLoop) {
    dos.add_dir("C:\\ART\\PACK1");
    start_in("C:\\ART");
    select("PACK1");
    keyboard_push(t->m.keyboard, KeyStroke{13, 0x1C});
    keyboard_push(t->m.keyboard, KeyStroke{27, 0x01});
    main_loop(p());
    std::string dir;
    dos.get_current_dir(0, dir);
    EXPECT_EQ(dir, "ART\\PACK1");
    EXPECT_EQ(selected(), "..");

    MemoryDos bare;
    TestProgram u(&bare);
    update_file_list(u.p(), 1);
    show_list(u.p());
    ASSERT_EQ(u.p().list.count, 0);
    keyboard_push(u.m.keyboard, KeyStroke{13, 0x1C});
    keyboard_push(u.m.keyboard, KeyStroke{27, 0x01});
    main_loop(u.p());
    EXPECT_EQ(bare.calls(DosCall::ChangeDir), 0);
}

} // namespace
