// The extended view through the in-memory DOS: what the list takes (sizes up to the bound, the
// text files of a pack), what the viewer loads, and a tall and a wide picture shown to their
// ends with the momentum scroll.
#include "pc/devices/screen_readout.h"
#include "pc/dos/memory/memory_dos.h"
#include "program/browser/file_list.h"
#include "program/browser/list_screen.h"
#include "program/viewer/picture_load.h"
#include "program/viewer/scroll_viewer.h"
#include "support/layout_fixtures.h"
#include "support/test_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

std::vector<std::string> listed(Program& p) {
    std::vector<std::string> names;
    for (int i = 0; i < p.list.count; ++i)
        if (p.list.entries[i]->kind == entry_kind::kPicture)
            names.emplace_back(p.list.entries[i]->name.view());
    return names;
}

struct ExtendedBrowse : ::testing::Test {
    MemoryDos dos;
    ExtendedBrowse() {
        dos.add_dir("C:\\ART");
        dos.set_current("C:\\ART");
    }
};

TEST_F(ExtendedBrowse, ListsPicturesUpToTheBoundAndTextFilesInAnyCase) {
    dos.add_file("C:\\ART\\BIG.ANS", std::string(100000, 'x'));
    dos.add_file("C:\\ART\\EXACT.ANS", "x");
    dos.set_reported_size("C:\\ART\\EXACT.ANS", kExtendedLargestPicture);
    dos.add_file("C:\\ART\\OVER.ANS", "x");
    dos.set_reported_size("C:\\ART\\OVER.ANS", kExtendedLargestPicture + 1);
    for (const char* name : {"FILE_ID.DIZ", "pack.nfo", "Read.Txt", "LOGO.ASC", "SETUP.EXE"})
        dos.add_file(std::string("C:\\ART\\") + name, "text");

    TestProgram ext(&dos, true);
    update_file_list(ext.p(), 1);
    std::vector<std::string> names = listed(ext.p());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"BIG.ANS", "EXACT.ANS", "FILE_ID.DIZ", "LOGO.ASC",
                                               "Read.Txt", "pack.nfo"}));

    TestProgram dosview(&dos);
    update_file_list(dosview.p(), 1);
    EXPECT_TRUE(listed(dosview.p()).empty());
}

TEST_F(ExtendedBrowse, LoadsAPictureAtTheBoundAndRefusesOneByteOver) {
    const std::string at_bound(kExtendedLargestPicture, 'a');
    dos.add_file("C:\\ART\\EXACT.ANS", at_bound);
    dos.add_file("C:\\ART\\OVER.ANS", at_bound + "b");
    dos.add_file("C:\\ART\\BIG.ANS", std::string(100000, 'c') + "d");
    TestProgram t(&dos, true);
    Program& p = t.p();

    ASSERT_TRUE(load_picture(p, PString("BIG.ANS")));
    EXPECT_EQ(p.load_length, 100001u);
    EXPECT_EQ(p.load_buffer[100000], 'd');
    ASSERT_TRUE(load_picture(p, PString("EXACT.ANS")));
    EXPECT_EQ(p.load_length, kExtendedLargestPicture);
    EXPECT_EQ(p.load_buffer[kExtendedLargestPicture - 1], 'a');
    EXPECT_FALSE(load_picture(p, PString("OVER.ANS")));
    EXPECT_EQ(p.load_length, kExtendedLargestPicture); // kept, as for any refused file
    EXPECT_EQ(dos.open_handles(), 0);
}

// The list reads the directory with long names and shows them in the name column, cut with
// "»" where they pass its 12 cells; it opens and enters by the alias. The default view shows
// the aliases and never asks for long names.
TEST_F(ExtendedBrowse, ListShowsLongNamesAndOpensByTheAlias) {
    dos.add_file("C:\\ART\\ANDYH-~1.ANS", "\x1b[1mandy");
    dos.set_long_name("C:\\ART\\ANDYH-~1.ANS", "andyh-colour wheel.ans");
    dos.add_file("C:\\ART\\B~1.ANS", "b");
    dos.set_long_name("C:\\ART\\B~1.ANS", "b.ans");
    dos.add_file("C:\\ART\\B.ANS", "B");
    dos.add_dir("C:\\ART\\MYPACK~1");
    dos.set_long_name("C:\\ART\\MYPACK~1", "My Pack");
    dos.add_file("C:\\ART\\CAFE~1.ANS", "c");
    dos.set_long_name("C:\\ART\\CAFE~1.ANS", "caf\xC3\xA9.ans");

    TestProgram ext(&dos, true);
    Program& p = ext.p();
    update_file_list(p, 1);
    draw_file_list(p, 1);
    std::vector<std::string> column;
    for (int i = 0; i < p.list.count; ++i) {
        std::string cells;
        for (int c = 4; c < 16; ++c) cells += static_cast<char>(ext.video_char(c, 8 + i));
        column.push_back(cells.substr(0, cells.find('\0')));
    }
    // Drives first, then ".." and the directory, then the pictures in the order of their aliases.
    std::vector<std::string> files(column.end() - 6, column.end());
    EXPECT_EQ(files, (std::vector<std::string>{"..", "My Pack", "andyh-colou\xAF", "B.ANS", "b.ans",
                                               "caf\x82.ans"}));
    const FileEntry& andy = *p.list.entries[p.list.count - 4];
    EXPECT_EQ(andy.name.view(), "ANDYH-~1.ANS");
    EXPECT_EQ(entry_long_name(p.long_names, andy), "andyh-colour wheel.ans");
    ASSERT_TRUE(load_picture(p, andy.name));
    EXPECT_EQ(p.load_length, 8u);
    EXPECT_EQ(dos.calls(DosCall::FindFirst), 0);
    EXPECT_GT(dos.calls(DosCall::FindFirstLong), 0);

    TestProgram dosview(&dos);
    update_file_list(dosview.p(), 1);
    EXPECT_EQ(dos.calls(DosCall::FindFirstLong), 1);
    EXPECT_TRUE(dosview.p().long_names.of.empty());
}

// The view of the selected entry with a key held from the start and Escape much later; every
// frame's registers are kept.
struct ViewerRun {
    MemoryDos& dos;
    TestProgram t;
    FileEntry entry;
    std::set<uint8_t> offsets;       // the CRT controller's offset register in every frame
    std::set<uint8_t> mode_controls; // the attribute controller's mode control register

    ViewerRun(MemoryDos& d, const std::string& bytes) : dos(d), t(&d, true) {
        dos.add_file("C:\\ART\\PIC.ANS", bytes);
        entry.name = ShortString<13>("PIC.ANS");
        entry.kind = entry_kind::kPicture;
        Program& p = t.p();
        p.list.entries[0] = &entry;
        p.list.count = 1;
        t.fe.on_frame = [this](Machine&, const Frame& f) {
            offsets.insert(f.crtc[0x13]);
            mode_controls.insert(f.attribute[0x10]);
        };
    }
    ~ViewerRun() { t.p().list.entries[0] = nullptr; }

    void view(int64_t escape_at, Key held = Key::Down) {
        t.fe.press(100 * kMs, pc_key(held));
        t.fe.press(escape_at, pc_key(Key::Escape));
        view_picture(t.p());
    }
    const Frame& last_frame() { return t.fe.frames.at(t.fe.frames.size() - 3); }
    // The last frame before Escape as every frontend reads it.
    ScreenReadout last_readout() {
        ScreenReadout r;
        screen_readout(last_frame(), r);
        return r;
    }
    // The first six characters of each screen row of the last frame before Escape.
    std::vector<std::string> last_screen(int line_cells, int rows = 25) {
        return screen_of(last_frame(), line_cells, rows);
    }
    // The same of any frame.
    static std::vector<std::string> screen_of(const Frame& f, int line_cells, int rows = 25) {
        const uint8_t* text = f.wide_text ? f.wide_text->data() : f.text.data();
        const std::size_t mask = f.wide_text ? 131071 : 32767;
        ScreenReadout readout;
        screen_readout(f, readout);
        const uint32_t start = readout.start_address;
        std::vector<std::string> out;
        for (int r = 0; r < rows; ++r) {
            std::string s;
            for (int c = 0; c < 6; ++c)
                s += static_cast<char>(text[((start + r * line_cells + c) * 2) & mask]);
            out.push_back(s);
        }
        return out;
    }
};

TEST_F(ExtendedBrowse, TallPictureScrollsToItsLastRow) {
    ViewerRun run(dos, numbered_rows(700));
    run.view(12000 * kMs);
    const std::vector<std::string> screen = run.last_screen(80);
    EXPECT_NE(std::find(screen.begin(), screen.end(), "R00699"), screen.end())
        << screen.front() << " .. " << screen.back();
    EXPECT_EQ(run.offsets, (std::set<uint8_t>{40}));
}

// A jump far past the rows drawn so far grows the buffer in whole rows, and the one row written
// there is the picture's foot at its bottom stop.
TEST_F(ExtendedBrowse, AFarCursorJumpKeepsTheRowItLandsOn) {
    for (int width : {80, 160}) {
        SCOPED_TRACE(width);
        MemoryDos fresh;
        fresh.add_dir("C:\\ART");
        fresh.set_current("C:\\ART");
        ViewerRun run(fresh,
                      "\x1b[801;1HXYZ" + (width == 80 ? std::string() : sauce_layout(width)));
        run.view(20000 * kMs);
        const Program& p = run.t.p();
        EXPECT_EQ(p.rendered_rows, 800u);
        EXPECT_EQ(p.render_size % line_bytes(p.layout), 0u);
        EXPECT_GE(p.render_size, 801 * line_bytes(p.layout));
        EXPECT_TRUE(
            std::any_of(run.t.fe.frames.begin(), run.t.fe.frames.end(), [&](const Frame& f) {
                return ViewerRun::screen_of(f, width)[24].substr(0, 3) == "XYZ";
            }));
    }
}

// 160 columns by SAUCE: each row's text at column 0 and its mark at column 150.
std::string wide_picture(int rows, int width = 160) {
    std::string bytes;
    char line[16];
    for (int r = 0; r < rows; ++r) {
        std::snprintf(line, sizeof line, "R%05d", r);
        bytes += std::string(line) + std::string(width - 16, ' ') + "M" + std::string(9, ' ');
    }
    return bytes + sauce_layout(width);
}

TEST_F(ExtendedBrowse, WidePictureIsLaidOutInAWiderLogicalLine) {
    // Past 510 cells the offset register counts doublewords (underline location bit 6).
    struct Case {
        int width;
        uint8_t offset, underline;
    } cases[] = {{160, 80, 0x1F}, {1000, 250, 0x5F}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        MemoryDos fresh;
        fresh.add_dir("C:\\ART");
        fresh.set_current("C:\\ART");
        ViewerRun run(fresh, wide_picture(300, c.width));
        run.view(8000 * kMs);
        EXPECT_EQ(run.t.p().layout.line_cells, c.width);
        EXPECT_EQ(run.t.p().rendered_rows, 300u);
        EXPECT_EQ(run.offsets, (std::set<uint8_t>{c.offset})); // while the picture is shown
        EXPECT_EQ(run.last_frame().crtc[0x14], c.underline);
        EXPECT_EQ(run.last_readout().line_cells, c.width);
        EXPECT_EQ(run.t.m.crtc.reg[0x13], 40); // 80 cells again for the list
        EXPECT_EQ(run.t.m.crtc.reg[0x14], 0x1F);
        const std::vector<std::string> screen = run.last_screen(c.width);
        // At the bottom stop, as for any picture: the row the cursor ended on is the foot.
        EXPECT_EQ(screen[0], "R00276");
        EXPECT_EQ(screen[23], "R00299");
    }
}

TEST_F(ExtendedBrowse, RightPansAWidePictureToItsRightEdge) {
    // Past 510 cells the line is a multiple of 4 cells: 602 columns are held in 604.
    for (int width : {160, 500, 602, 1000}) {
        SCOPED_TRACE(width);
        MemoryDos fresh;
        fresh.add_dir("C:\\ART");
        fresh.set_current("C:\\ART");
        ViewerRun run(fresh, wide_picture(40, width));
        run.view(10000 * kMs, Key::Right);
        const ScreenReadout r = run.last_readout();
        const int line = width == 602 ? 604 : width;
        ASSERT_EQ(r.line_cells, line);
        const int column = static_cast<int>(r.start_address % line);
        EXPECT_EQ(column * 9 + r.pan, (width - 80) * 9); // the last column at the screen's right
        EXPECT_EQ(r.at(0, 70).ch, 'M');                  // its mark, 10 columns from the right edge
        if (line > width) { // past the picture's last column: empty cells, not the next row's
            ScreenReadout whole;
            screen_readout(run.last_frame(), whole, line);
            EXPECT_EQ(whole.at(0, width - column).ch, 0);
        }
        EXPECT_EQ(run.t.p().viewer.pan_velocity, 0);
        // The first frames pan by single pixels: a small shift before whole columns.
        EXPECT_NE(run.t.fe.frames.at(20).attribute[0x13], 8);
    }
}

TEST_F(ExtendedBrowse, IceColoursBySauceAndByEscapeClearBlinkForThatPictureOnly) {
    struct Case {
        const char* name;
        std::string bytes;
        bool ice;
    } cases[] = {
        {"SAUCE flag", "\x1b[5;47mX" + sauce_layout(80, 0x01), true},
        {"ESC[?33h", "\x1b[?33h\x1b[5;47mX", true},
        {"neither", "\x1b[5;47mX" + sauce_layout(80, 0x00), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryDos fresh;
        fresh.add_dir("C:\\ART");
        fresh.set_current("C:\\ART");
        ViewerRun run(fresh, c.bytes);
        run.view(500 * kMs, Key::Escape);
        EXPECT_EQ(run.mode_controls.count(0x04), c.ice ? 1u : 0u);
        EXPECT_EQ(run.mode_controls.count(0x0C), c.ice ? 0u : 1u);
        EXPECT_EQ(run.t.m.attribute.reg[0x10], 0x0C); // the list blinks again
    }
}

TEST_F(ExtendedBrowse, EightByEightFontShowsFiftyRowsToTheLastRow) {
    ViewerRun run(dos, numbered_rows(300) + sauce_layout(80, 0, "IBM VGA50"));
    run.view(8000 * kMs);
    const Frame& f = run.last_frame();
    EXPECT_EQ(f.crtc[0x09] & 0x1F, 7); // 8 scan lines a row
    const std::vector<std::string> screen = run.last_screen(80, 50);
    EXPECT_EQ(screen[48], "R00299");
    EXPECT_EQ(screen[0], "R00251");
    EXPECT_EQ(run.t.m.crtc.reg[0x09] & 0x1F, 15); // mode 3's font again for the list
    EXPECT_EQ(graphics_memory_map(run.t.m.graphics), MemoryMap::B8000_32K);
}

} // namespace
