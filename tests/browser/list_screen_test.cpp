// The list screen: the exact bytes that a drawing leaves in the list image and on the display.
#include "program/browser/file_list.h"
#include "program/browser/list_screen.h"
#include "support/test_program.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace {

using Image = std::array<uint8_t, 4000>;

int at(int col, int row) {
    return (row - 1) * 160 + (col - 1) * 2;
}

struct ListScreenTest : ::testing::Test {
    TestProgram t;
    Program& p = t.p();

    FileEntry* add(std::string_view name, EntryKind kind) { return append_entry(p, name, kind); }
    Image list_image() const {
        Image img;
        std::memcpy(img.data(), p.list_screen, 4000);
        return img;
    }
    void expect_shown() {
        EXPECT_EQ(std::memcmp(t.video(), p.list_screen, 4000), 0) << "display differs from image";
        EXPECT_EQ(p.kit.target_segment, kListScreenSegment);
    }
};

// What a full drawing must give: the frame, with the entries' cells and the empty rows on it.
Image expected_full(const FileList& list) {
    Image img = FrameScreen;
    for (int r = 0; r < 15; ++r) {
        int row = r + 8;
        if (r < list.count) {
            const FileEntry& e = *list.entries[list.top + r];
            uint8_t attr = e.kind == 1 ? 0x03 : e.kind == 2 ? 0x07 : 0x08;
            for (int i = 0; i < 12; ++i) {
                img[at(4 + i, row)] = i < static_cast<int>(e.name.size()) ? e.name[i] : 0x00;
                img[at(4 + i, row) + 1] = attr;
            }
            for (std::size_t k = 0; k < e.description.size(); ++k) {
                img[at(18, row) + k] = e.description[k];
            }
        } else {
            for (int col = 3; col <= 77; ++col) {
                img[at(col, row)] = 0x00;
                img[at(col, row) + 1] = 0x07;
            }
        }
    }
    return img;
}

TEST_F(ListScreenTest, FullDrawingOfAFewEntries) {
    FileEntry* drive = add("C:", entry_kind::kDrive);
    for (int i = 0; i < 122; i += 2) {
        drive->description[i] = static_cast<uint8_t>('a' + i / 2 % 26);
        drive->description[i + 1] = static_cast<uint8_t>(0x10 + i / 2 % 16);
    }
    add("..", entry_kind::kDirectory);
    add("TWELVECH.ANS", entry_kind::kPicture);
    add("PACK1", entry_kind::kDirectory);
    std::memset(p.list_screen, 0xEE, 4000); // undefined bytes, as after allocation

    draw_file_list(p, 1);

    Image img = list_image();
    EXPECT_EQ(img, expected_full(p.list));
    // Spot checks of the rules the expectation is built from.
    EXPECT_EQ(img[at(4, 8)], 'C');
    EXPECT_EQ(img[at(6, 8)], 0x00);
    EXPECT_EQ(img[at(15, 8) + 1], 0x08); // drive name cells in dark grey
    EXPECT_EQ(img[at(4, 9) + 1], 0x03);  // directory in cyan
    EXPECT_EQ(img[at(15, 10)], 'S');     // all 12 characters of a full name
    EXPECT_EQ(img[at(15, 10) + 1], 0x07);
    EXPECT_EQ(img[at(18, 8)], 'a');
    EXPECT_EQ(img[at(18, 8) + 1], 0x10);
    EXPECT_EQ(img[at(78, 8)], drive->description[120]);
    EXPECT_EQ(img[at(18, 10) + 1], 0x00); // an empty description: black cells
    EXPECT_EQ(img[at(3, 12)], 0x00);      // first empty row
    EXPECT_EQ(img[at(77, 22) + 1], 0x07);
    EXPECT_EQ(img[at(78, 12)], FrameScreen[at(78, 12)]); // column 78 untouched
    EXPECT_EQ(img[at(78, 12) + 1], FrameScreen[at(78, 12) + 1]);
    expect_shown();
}

TEST_F(ListScreenTest, EmptyListDrawsFifteenEmptyRows) {
    draw_file_list(p, 1);
    EXPECT_EQ(list_image(), expected_full(p.list));
    expect_shown();
}

// A row drawing changes only the rows' cells: the frame, column 3 and columns 16-17 of entry
// rows, column 78 of empty rows and the status line keep what stood there, until a full
// drawing puts the frame back.
TEST_F(ListScreenTest, RowDrawingKeepsTheRestUntilAFullOne) {
    for (int i = 0; i < 3; ++i) add("E" + std::to_string(i), entry_kind::kPicture);
    draw_file_list(p, 1);
    const Image full = list_image();
    const int kept[] = {at(1, 1),   at(3, 8),   at(16, 8), at(17, 9), at(78, 20),
                        at(79, 15), at(40, 25), at(1, 24), at(80, 23)};
    for (int off : kept) p.list_screen[off] = 'k';
    p.list_screen[at(5, 8)] = 'x';   // a name cell: redrawn
    p.list_screen[at(30, 20)] = 'x'; // an empty row's cell: redrawn
    p.list.entries[1]->name.assign("NEW");

    draw_file_list(p, 0);

    Image img = list_image();
    for (int off : kept) EXPECT_EQ(img[off], 'k') << off;
    EXPECT_EQ(img[at(5, 8)], full[at(5, 8)]);
    EXPECT_EQ(img[at(30, 20)], 0x00);
    EXPECT_EQ(img[at(4, 9)], 'N');
    expect_shown();

    draw_file_list(p, 1);
    EXPECT_EQ(list_image(), expected_full(p.list));
}

TEST_F(ListScreenTest, WindowFromTopAndShortDescriptionsAndLongNames) {
    for (int i = 0; i < 30; ++i) add("ROW" + std::to_string(i), entry_kind::kPicture);
    p.list.entries[12]->name.assign("THIRTEENCHAR"); // 12 of them fit
    p.list.entries[12]->name.push_back('X');
    p.list.entries[13]->description.assign("ab"); // one cell
    p.list.top = 10;
    p.list.cursor = 4;
    draw_file_list(p, 1);
    Image img = list_image();
    EXPECT_EQ(img[at(4, 8)], 'R');
    EXPECT_EQ(img[at(7, 8)], '1'); // ROW10 on the first row
    EXPECT_EQ(img[at(15, 10)], 'R');
    EXPECT_EQ(img[at(16, 10)], FrameScreen[at(16, 10)]); // the 13th character is not drawn
    EXPECT_EQ(img[at(18, 11)], 'a');
    EXPECT_EQ(img[at(18, 11) + 1], 'b');
    EXPECT_EQ(img[at(19, 11)], FrameScreen[at(19, 11)]);
    EXPECT_EQ(p.list.top, 10);
    EXPECT_EQ(p.list.cursor, 4);
}

TEST_F(ListScreenTest, SelectionPastTheEndGoesBackToTheFirstRow) {
    for (int i = 0; i < 5; ++i) add("E" + std::to_string(i), entry_kind::kPicture);
    p.list.cursor = 5;
    draw_file_list(p, 1);
    EXPECT_EQ(p.list.top, 0);
    EXPECT_EQ(p.list.cursor, 0);
}

} // namespace
