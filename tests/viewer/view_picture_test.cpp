// The viewer's road for one picture through the in-memory DOS: the load, the interpretation
// from the top-left corner, the first rows on the screen, the way back; and a failed load that
// leaves the screen as it was.
#include "program/viewer/scroll_viewer.h"

#include "pc/dos/memory/memory_dos.h"
#include "pc/runtime/console.h"
#include "support/test_program.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct ViewPictureTest : ::testing::Test {
    MemoryDos dos;
    TestProgram t{&dos};
    Program& p = t.p();
    FileEntry entry;

    ViewPictureTest() {
        dos.set_current("C:\\");
        entry.kind = entry_kind::kPicture;
        p.list.entries[3] = &entry;
        p.list.count = 4;
        p.list.top = 1;
        p.list.cursor = 2;
    }
    ~ViewPictureTest() override { p.list.entries[3] = nullptr; }

    // Rows "ROW 000" to "ROW <n-1>", each ended by CR LF.
    static std::string rows(int n) {
        std::string s;
        char line[24];
        for (int r = 0; r < n; ++r) {
            std::snprintf(line, sizeof line, "ROW %03d\r\n", r);
            s += line;
        }
        return s;
    }
    static std::string text_row(const Frame& f, int row, int length) {
        std::string s;
        for (int c = 0; c < length; ++c) s += static_cast<char>(f.text[row * 160 + c * 2]);
        return s;
    }
};

TEST_F(ViewPictureTest, TallPictureIsShownFromItsTopUntilEscape) {
    dos.add_file("TALL.ANS", rows(60));
    entry.name = ShortString<13>("TALL.ANS");
    std::memset(p.render_buffer, 0xFF, 64000);
    // Only the cursor starts afresh: the attribute of the last picture carries over.
    p.interp.cursor_x = 9;
    p.interp.cursor_y = 30;
    p.interp.attribute = 0x1E;
    machine_input(t.m, key_press(pc_char_key('x'))); // typed before Enter's view; still discarded
    t.fe.press(500 * kMs, pc_key(Key::Escape));

    view_picture(p);

    EXPECT_EQ(p.rendered_rows, 60);
    EXPECT_EQ(p.render_buffer[60 * 160], 0); // emptied before the interpretation
    ASSERT_GT(t.fe.frames.size(), 20u);
    const Frame& shown = t.fe.frames[t.fe.frames.size() / 2];
    EXPECT_EQ(shown.start_address, 0);
    EXPECT_EQ(shown.preset_row_scan, 0);
    EXPECT_EQ(text_row(shown, 0, 7), "ROW 000");
    EXPECT_EQ(text_row(shown, 24, 7), "ROW 024");
    EXPECT_EQ(text_row(shown, 59, 7), "ROW 059"); // the window of 125 rows
    EXPECT_EQ(shown.text[1], 0x1E);
    EXPECT_TRUE(shown.cursor_start & 0x20);

    // Back in text mode 3, cleared, cursor hidden, nothing left for the list to read.
    EXPECT_GE(clock_now(t.m.clock), 500 * kMs);
    EXPECT_EQ(t.m.bios.bytes[0x49], 0x03);
    EXPECT_EQ(t.video_char(1, 1), ' ');
    EXPECT_TRUE(t.m.crtc.reg[0x0A] & 0x20);
    EXPECT_FALSE(con_key_pressed(t.m));
    EXPECT_EQ(dos.open_handles(), 0);
}

TEST_F(ViewPictureTest, FailedLoadLeavesTheScreenAsItWasButTheStatusText) {
    entry.name = ShortString<13>("GONE.ANS");
    for (int i = 0; i < 4000; i += 2) {
        t.video()[i] = 'L';
        t.video()[i + 1] = 0x1F;
    }
    std::memset(p.render_buffer, 0xFF, 64000);
    t.m.crtc.reg[0x0C] = 0x01; // nothing of the CRT controller is reset either
    machine_input(t.m, key_press(pc_char_key('q')));

    view_picture(p);

    for (int row = 1; row <= 24; ++row) EXPECT_EQ(t.video_row(row), std::string(80, 'L'));
    EXPECT_EQ(t.video_row(25).substr(0, 12), "sucking...LL");
    EXPECT_EQ(t.video_attr(1, 25), 0x08);
    EXPECT_EQ(t.video_attr(11, 25), 0x1F);
    EXPECT_EQ(p.render_buffer[0], 0);
    EXPECT_EQ(t.m.crtc.reg[0x0C], 0x01);
    EXPECT_TRUE(con_key_pressed(t.m)); // the viewer took no key
}

} // namespace
