// The drawing programs' formats in the extended view through the in-memory DOS: listed beside
// .ANS with their SAUCE (and not in the DOS program's view), shown with their cells, colours,
// font and iCE, the VGA in mode 3 again for the list, and a file its loader refuses left with a
// message; on the shared sample art, one picture in five formats shown as its .ANS is.
#include "pc/devices/screen_readout.h"
#include "pc/dos/memory/memory_dos.h"
#include "program/browser/file_list.h"
#include "program/browser/sauce.h"
#include "program/fonts/font_catalogue.h"
#include "program/viewer/scroll_viewer.h"
#include "support/shared_art.h"
#include "support/temp_tree.h"
#include "support/test_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A SAUCE record (after the end-of-file mark) with a title, author, type and TInfo1.
std::string sauce(const std::string& title, const std::string& author, uint8_t data_type,
                  uint8_t file_type, int tinfo1 = 0) {
    std::string r(128, '\0');
    r.replace(0, 7, "SAUCE00");
    r.replace(7, title.size(), title);
    r.replace(42, author.size(), author);
    r[94] = static_cast<char>(data_type);
    r[95] = static_cast<char>(file_type);
    r[96] = static_cast<char>(tinfo1 & 0xFF);
    r[97] = static_cast<char>(tinfo1 >> 8);
    return "\x1A" + r;
}

// The XBin palette: colour i is (i, 63 - i, 2i).
uint8_t palette_value(int i, int c) {
    return static_cast<uint8_t>(c == 0 ? i : c == 1 ? 63 - i : 2 * i);
}

constexpr int kXbFontHeight = 8;

// 4 × 30 cells, uncompressed, with a palette, the non-blink flag and 512 characters of 8 lines:
// 'A' is 0xAA on every line in the first half, 0x55 in the second. Row 0: 'A' with bit 3 set
// (the second half), 'A' without, 'B' on a bright background (bit 7); row 29: "END!".
std::string xbin_fixture() {
    std::string s = "XBIN\x1A";
    s += std::string{4, 0, 30, 0, static_cast<char>(kXbFontHeight), 0x01 | 0x02 | 0x08 | 0x10};
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c) s += static_cast<char>(palette_value(i, c));
    std::string font(512 * kXbFontHeight, '\0');
    std::fill_n(font.begin() + 'A' * kXbFontHeight, kXbFontHeight, '\xAA');
    std::fill_n(font.begin() + (256 + 'A') * kXbFontHeight, kXbFontHeight, '\x55');
    s += font;
    std::string cells(4 * 30 * 2, '\0');
    const std::string row0 = {'A', 0x0F, 'A', 0x07, 'B', static_cast<char>(0xC1), ' ', 0x07};
    cells.replace(0, row0.size(), row0);
    const std::string last = {'E', 0x07, 'N', 0x07, 'D', 0x07, '!', 0x07};
    cells.replace(29 * 8, last.size(), last);
    return s + cells + sauce("Palette and font", "Tester", 6, 0);
}

// 160 columns by SAUCE, 40 rows: each row's number at column 0, "EDGE" in its last 4 columns.
std::string bin_fixture() {
    std::string s;
    for (int r = 0; r < 40; ++r) {
        std::string row(160, '.');
        const std::string number = std::to_string(r);
        row.replace(0, number.size(), number);
        row.replace(156, 4, "EDGE");
        for (char c : row) s += std::string{c, 0x1E};
    }
    return s + sauce("Wide binary", "Tester", 5, 80, 160);
}

// An Artworx ADF: version, 64 EGA colours (entry e is 63 - e in each component), a font of 16
// lines in which 'X' is solid, and 80 × 2 cells.
std::string adf_fixture() {
    std::string s(1, '\x01');
    for (int e = 0; e < 64; ++e) s += std::string(3, static_cast<char>(63 - e));
    std::string font(256 * 16, '\0');
    std::fill_n(font.begin() + 'X' * 16, 16, '\xFF');
    s += font;
    for (int i = 0; i < 160; ++i) s += std::string{'X', static_cast<char>(i == 0 ? 0x9A : 0x07)};
    return s;
}

struct ExtendedFormats : ::testing::Test {
    MemoryDos dos;
    ExtendedFormats() {
        dos.add_dir("C:\\ART");
        dos.set_current("C:\\ART");
    }
};

std::vector<std::string> listed(Program& p) {
    std::vector<std::string> names;
    for (int i = 0; i < p.list.count; ++i)
        if (p.list.entries[i]->kind == entry_kind::kPicture)
            names.emplace_back(p.list.entries[i]->name.view());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(ExtendedFormats, ListedWithTheirSauceInTheExtendedViewOnly) {
    const std::vector<std::string> formats = {"A.BIN", "B.XB",  "C.ADF", "D.IDF",
                                              "E.TND", "F.PCB", "g.xb",  "h.Bin"};
    for (const std::string& name : formats) dos.add_file("C:\\ART\\" + name, bin_fixture());
    dos.add_file("C:\\ART\\PIC.ANS", "x");
    dos.add_file("C:\\ART\\BIG.XB", "x");
    dos.set_reported_size("C:\\ART\\BIG.XB", kExtendedLargestPicture + 1);

    TestProgram ext(&dos, true);
    update_file_list(ext.p(), 1);
    std::vector<std::string> want = formats;
    want.push_back("PIC.ANS");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(listed(ext.p()), want);
    // The fill reads their SAUCE records as it reads an .ANS file's.
    SauceRecord record;
    ASSERT_TRUE(read_sauce(ext.p(), PString("A.BIN"), record));
    // The description is character and colour pairs; its characters:
    const ShortString<124> pairs = format_sauce_description(record);
    std::string description;
    for (size_t i = 0; i < pairs.size(); i += 2) description += static_cast<char>(pairs[i]);
    EXPECT_NE(description.find("Wide binary"), std::string::npos) << description;
    EXPECT_NE(description.find("Tester"), std::string::npos) << description;

    TestProgram dosview(&dos);
    update_file_list(dosview.p(), 1);
    EXPECT_EQ(listed(dosview.p()), std::vector<std::string>{"PIC.ANS"});
}

// The viewer on one file of the list, keys pressed (and held) at the given times; every frame
// is kept.
struct FormatRun {
    TestProgram t;
    FileEntry entry;
    FormatRun(MemoryDos& dos, const std::string& name, const std::string& bytes) : t(&dos, true) {
        dos.add_file("C:\\ART\\" + name, bytes);
        entry.name = ShortString<13>(name);
        entry.kind = entry_kind::kPicture;
        t.p().list.entries[0] = &entry;
        t.p().list.count = 1;
    }
    ~FormatRun() { t.p().list.entries[0] = nullptr; }

    void view(std::vector<std::pair<int64_t, Key>> keys) {
        for (const auto& [at, key] : keys) t.fe.press(at, pc_key(key));
        view_picture(t.p());
    }
    // The last frame before the final key, and what every frontend reads from it.
    const Frame& last_frame() const { return t.fe.frames.at(t.fe.frames.size() - 3); }
    ScreenReadout readout(const Frame& f, int columns = 0) const {
        ScreenReadout r;
        screen_readout(f, r, columns);
        return r;
    }
    std::string row_text(const ScreenReadout& r, int row, int from, int n) const {
        std::string s;
        for (int c = from; c < from + n; ++c) s += static_cast<char>(r.at(row, c).ch);
        return s;
    }
};

// A DAC entry's red, green and blue.
std::vector<uint8_t> dac_entry(const Frame& f, int entry) {
    return {f.dac[entry * 3], f.dac[entry * 3 + 1], f.dac[entry * 3 + 2]};
}

// The VGA as mode 3 has it for the list: registers, ROM font and the default DAC.
void expect_mode3(const Machine& m) {
    EXPECT_EQ(m.sequencer.reg, kSequencerMode3);
    EXPECT_EQ(m.attribute.reg[0x10], 0x0C);
    EXPECT_EQ(m.crtc.reg[0x09] & 0x1F, 15);
    EXPECT_EQ(m.crtc.reg[0x13], 40);
    EXPECT_EQ(m.characters.maps, nullptr);
    TestProgram fresh;
    EXPECT_EQ(m.dac.rgb, fresh.m.dac.rgb);
}

TEST_F(ExtendedFormats, XbinShowsItsCellsPaletteFiveHundredTwelveCharactersAndIce) {
    FormatRun run(dos, "PIC.XB", xbin_fixture());
    run.view({{100 * kMs, Key::Down}, {3000 * kMs, Key::Escape}});
    const Frame& first = run.t.fe.frames.at(5);
    const ScreenReadout top = run.readout(first);
    EXPECT_EQ(top.at(0, 0), (ScreenCell{'A', 0x0F}));
    EXPECT_EQ(top.at(0, 2), (ScreenCell{'B', 0xC1}));
    // 8 lines a character: 50 rows; 8 dots a letter, as the file's font was drawn.
    EXPECT_EQ(top.glyph_height, kXbFontHeight);
    EXPECT_EQ(top.glyph_width, 8);
    EXPECT_TRUE(top.ice); // the non-blink flag: bit 7 a bright background
    EXPECT_EQ(top.background(top.at(0, 2)), 0x0C);
    // Attribute bit 3 picks the second 256 characters (map 1) and leaves 8 foreground colours.
    EXPECT_EQ(top.map_a, 1);
    EXPECT_EQ(top.map_b, 0);
    EXPECT_EQ(top.foreground(top.at(0, 0)), 7);
    ASSERT_NE(first.fonts, nullptr);
    const auto glyph_line = [&](int map, uint8_t ch) {
        return first.fonts->plane[character_map_offset(map) + ch * kCharacterBytes + 3];
    };
    EXPECT_EQ(glyph_line(0, 'A'), 0xAA);
    EXPECT_EQ(glyph_line(1, 'A'), 0x55);
    // The file's 16 colours in the DAC entries the text colours go through.
    for (int i : {0, 6, 7, 8, 15}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(
            dac_entry(first, kTextPaletteRegisters[i]),
            (std::vector<uint8_t>{palette_value(i, 0), palette_value(i, 1), palette_value(i, 2)}));
    }
    // 30 rows on a screen of 50: all of them, the last at row 29.
    EXPECT_EQ(run.row_text(run.readout(run.last_frame()), 29, 0, 4), "END!");
    expect_mode3(run.t.m);
}

TEST_F(ExtendedFormats, FontsOfOneToThirtyTwoLinesScrollToTheLastRow) {
    // 400 / height rows on the screen: 400 of a one-line font, 12 of a 32-line one. A one-line
    // font on 1000 columns would need more rows than text memory holds: the VGA's font instead.
    struct Case {
        int height, width, shown;
    } cases[] = {{1, 80, 1}, {5, 80, 5}, {32, 80, 32}, {1, 1000, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << " lines, " << c.width << " columns");
        MemoryDos fresh;
        fresh.add_dir("C:\\ART");
        fresh.set_current("C:\\ART");
        const int rows = 6000 / c.shown; // 6000 scan lines: more than one window step
        std::string s = "XBIN\x1A";
        for (int v : {c.width & 0xFF, c.width >> 8, rows & 0xFF, rows >> 8, c.height, 0x02})
            s += static_cast<char>(v);
        s += std::string(256 * c.height, '\x18');
        std::string cells(size_t(c.width) * rows * 2, '\x07');
        for (int r = 0; r < rows; ++r) cells[size_t(r) * c.width * 2] = char('0' + r % 10);
        FormatRun run(fresh, "FONT.XB", s + cells);
        run.view({{100 * kMs, Key::Down}, {12000 * kMs, Key::Escape}});
        const ScreenReadout r = run.readout(run.last_frame());
        ASSERT_EQ(r.glyph_height, c.shown);
        expect_mode3(run.t.m);
        if (c.width != 80) continue;
        const int screen_rows = 400 / c.height;
        const uint32_t top = r.start_address / 80 + r.nearest_row();
        // At the bottom stop, which pulls an overshoot back by a fraction of a row a frame.
        const uint32_t foot = top + screen_rows - 1 + run.t.p().viewer.window_row;
        EXPECT_GE(foot, uint32_t(rows - 2));
        EXPECT_LE(foot, uint32_t(rows - 1));
    }
}

TEST_F(ExtendedFormats, WideBinIsLaidOutInItsWidthAndPansToItsEdge) {
    FormatRun run(dos, "WIDE.BIN", bin_fixture());
    run.view({{100 * kMs, Key::Down}, {2000 * kMs, Key::Right}, {12000 * kMs, Key::Escape}});
    const Program& p = run.t.p();
    EXPECT_EQ(p.layout.columns, 160);
    EXPECT_EQ(p.rendered_rows, 39u); // the last row at the foot
    const ScreenReadout r = run.readout(run.last_frame());
    EXPECT_EQ(r.line_cells, 160);
    EXPECT_EQ(r.glyph_width, 9); // no font of its own: the VGA's, 9 dots
    EXPECT_EQ(run.row_text(r, 24, 76, 4), "EDGE");
    EXPECT_EQ(r.at(24, 79).attr, 0x1E);
    // At the bottom stop with row 39 at the foot, panned to the last column.
    EXPECT_EQ(r.start_address / 160 + r.nearest_row() + 24, 39u);
    EXPECT_EQ(r.start_address % 160 * 9 + r.pan, 80u * 9);
    expect_mode3(run.t.m);
}

TEST_F(ExtendedFormats, BinTakesItsSauceFlagsAndFontAsAnAnsiPictureDoes) {
    // 80 columns by SAUCE, 120 rows, each row's number at column 0 on a blinking background.
    std::string cells;
    for (int r = 0; r < 120; ++r) {
        std::string row(80, ' ');
        const std::string number = "R" + std::to_string(r);
        row.replace(0, number.size(), number);
        for (char c : row) cells += std::string{c, static_cast<char>(0x9E)};
    }
    struct Case {
        const char* name;
        uint8_t flags;
        const char* font;
        bool ice;
        int dots, lines, shown_rows;
        uint8_t aspect;
    } cases[] = {
        {"no flags, no font", 0x00, "", false, 9, 16, 25, 0},
        {"iCE, 8 dots, 8x8, square", 0x01 | 0x02 | 0x10, "IBM VGA50", true, 8, 8, 50, 2},
        {"9 dots, EGA 8x14, stretched", 0x04 | 0x08, "IBM EGA", false, 9, 14, 28, 1},
        {"an unknown font: the VGA's", 0x02, "No Such Font", false, 8, 16, 25, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string record = sauce("", "", 5, 40, 80);
        record[1 + 105] = static_cast<char>(c.flags);
        record.replace(1 + 106, std::strlen(c.font), c.font);
        FormatRun run(dos, "FLAGS.BIN", cells + record);
        run.view({{100 * kMs, Key::Down}, {12000 * kMs, Key::Escape}});
        const Program& p = run.t.p();
        EXPECT_EQ(p.layout.columns, 80);
        EXPECT_EQ(p.layout.ice, c.ice);
        EXPECT_EQ(p.layout.letter_spacing, c.dots);
        EXPECT_EQ(p.layout.aspect, c.aspect);
        const ScreenReadout r = run.readout(run.last_frame());
        EXPECT_EQ(r.glyph_width, c.dots);
        EXPECT_EQ(r.glyph_height, c.lines);
        EXPECT_EQ(r.ice, c.ice);
        // Scrolled to the end: the last row at the foot of the screen's rows of this font.
        EXPECT_EQ(r.screen_lines / c.lines, c.shown_rows);
        EXPECT_EQ(r.start_address / 80 + r.nearest_row() + c.shown_rows - 1, 119u);
        expect_mode3(run.t.m);
        dos.remove("FLAGS.BIN");
    }
}

TEST_F(ExtendedFormats, APictureWiderThanTheWidestShowsItsFirstColumnsRowByRow) {
    // 1200 columns by SAUCE, 3 rows: each cell's character is its row's letter, and the column
    // past the widest (1000) is marked.
    std::string s;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 1200; ++c) s += std::string{c == 1000 ? '|' : char('a' + r), 0x07};
    FormatRun run(dos, "HUGE.BIN", s + sauce("", "", 5, 0, 1200));
    run.view({{300 * kMs, Key::Escape}});
    const Program& p = run.t.p();
    ASSERT_EQ(p.layout.columns, 1000);
    ASSERT_EQ(line_bytes(p.layout), 2000u);
    EXPECT_EQ(p.rendered_rows, 2u);
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        const uint8_t* row = p.render_buffer + r * 2000;
        EXPECT_EQ(row[0], 'a' + r);
        EXPECT_EQ(row[999 * 2], 'a' + r); // the last column shown is the row's own
    }
}

// A code page's font named in a BIN's SAUCE record reaches the character generator through the
// video BIOS with its glyphs and with the characters its bytes show (for the terminal); a font
// of the file's own shows code page 437's.
TEST_F(ExtendedFormats, ACodePageFontReachesTheCharacterGeneratorWithItsCharacters) {
    std::string cells;
    for (int i = 0; i < 160; ++i) cells += std::string{static_cast<char>(0x80), 0x07};
    std::string record = sauce("", "", 5, 40);
    record.replace(1 + 106, 11, "IBM VGA 866");
    FormatRun run(dos, "CYR.BIN", cells + record);
    run.view({{300 * kMs, Key::Escape}});
    const Frame& f = run.last_frame();
    ASSERT_NE(f.fonts, nullptr);
    const CatalogueFont& cyrillic = font_catalogue_find("IBM VGA 866");
    ASSERT_TRUE(font_catalogue_has("IBM VGA 866")) << "console-data was not installed at build";
    EXPECT_EQ(f.fonts->unicode[0], cyrillic.unicode);
    EXPECT_EQ(f.fonts->unicode[0][0x80], U'\u0410');
    EXPECT_EQ(0, std::memcmp(f.fonts->plane.data() + 0x80 * kCharacterBytes,
                             cyrillic.glyphs + 0x80 * 16, 16));

    FormatRun own(dos, "OWN.XB", xbin_fixture());
    own.view({{300 * kMs, Key::Escape}});
    ASSERT_NE(own.last_frame().fonts, nullptr);
    EXPECT_EQ(own.last_frame().fonts->unicode[0], nullptr);
    EXPECT_EQ(own.last_frame().fonts->unicode[1], nullptr);
}

TEST_F(ExtendedFormats, AdfShowsItsFontInItsEgaColoursWithBrightBackgrounds) {
    FormatRun run(dos, "ART.ADF", adf_fixture());
    run.view({{300 * kMs, Key::Escape}});
    const Frame& f = run.last_frame();
    const ScreenReadout r = run.readout(f);
    EXPECT_EQ(r.at(0, 0), (ScreenCell{'X', 0x9A}));
    EXPECT_EQ(r.at(1, 79), (ScreenCell{'X', 0x07}));
    EXPECT_TRUE(r.ice);
    EXPECT_EQ(r.glyph_width, 8);
    EXPECT_EQ(r.map_a, r.map_b); // 256 characters: 16 foreground colours
    ASSERT_NE(f.fonts, nullptr);
    EXPECT_EQ(f.fonts->plane['X' * kCharacterBytes + 15], 0xFF);
    // Text colour 6 stands on EGA entry 20, colour 9 on 57: each (63 - e) in every component.
    EXPECT_EQ(dac_entry(f, kTextPaletteRegisters[6]), (std::vector<uint8_t>(3, 63 - 20)));
    EXPECT_EQ(dac_entry(f, kTextPaletteRegisters[9]), (std::vector<uint8_t>(3, 63 - 57)));
    expect_mode3(run.t.m);
}

TEST_F(ExtendedFormats, AFileItsLoaderRefusesGivesTheReasonAndTheListStays) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"LIE.XB", std::string("XBIN\x1A\x50\x00\x00\x00\x10\x00", 11),
         "XBin picture: the picture has no rows"},
        {"CUT.XB", xbin_fixture().substr(0, 200), "the font is cut short"},
        {"CUT.ADF", std::string(100, '\x01'), "Artworx ADF picture: the palette is cut short"},
        // A reason longer than the row leaves room for what to do.
        {"BACK.IDF",
         std::string("\x04"
                     "1.4\x32\0\0\0\x0A\0\0\0",
                     12) +
             std::string(4200, '\0'),
         "iCEDraw picture: the header's right column 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryDos fresh;
        fresh.add_dir("C:\\ART");
        fresh.set_current("C:\\ART");
        FormatRun run(fresh, c.name, c.bytes);
        const PictureLayout before = run.t.p().layout;
        run.view({{500 * kMs, Key::Enter}});
        // Row 25 tells why until the key; nothing of a view was set up.
        const ScreenReadout r = run.readout(run.last_frame());
        const std::string status = run.row_text(r, 24, 0, 78);
        EXPECT_NE(status.find(c.reason), std::string::npos) << status;
        EXPECT_NE(status.find("press a key"), std::string::npos) << status;
        for (const Frame& f : run.t.fe.frames) ASSERT_FALSE(f.full_screen_view);
        EXPECT_EQ(run.t.p().layout.columns, before.columns);
        EXPECT_EQ(run.t.p().list.count, 1);
        EXPECT_EQ(fresh.open_handles(), 0);
        expect_mode3(run.t.m);
    }
}

// A file that has gone or grown past the bound since it was listed: row 25 says so until the key,
// and the list stays.
TEST_F(ExtendedFormats, AFileChangedSinceTheListingGivesTheReasonAndTheListStays) {
    for (const char* name : {"GONE.XB", "GONE.ANS", "GROWN.ANS"}) {
        SCOPED_TRACE(name);
        MemoryDos fresh;
        fresh.add_dir("C:\\ART");
        fresh.set_current("C:\\ART");
        FormatRun run(fresh, name, xbin_fixture());
        const std::string path = std::string("C:\\ART\\") + name;
        if (std::string(name).starts_with("GONE"))
            fresh.remove(path);
        else
            fresh.set_reported_size(path, kExtendedLargestPicture + 1);
        run.view({{500 * kMs, Key::Enter}});
        const std::string status = run.row_text(run.readout(run.last_frame()), 24, 0, 78);
        EXPECT_EQ(status.rfind(std::string(name) +
                                   ": gone, grown too large or unreadable since listed - press",
                               0),
                  0u)
            << status;
        EXPECT_NE(status.find("press a key"), std::string::npos) << status;
        for (const Frame& f : run.t.fe.frames) ASSERT_FALSE(f.full_screen_view);
        EXPECT_EQ(run.t.p().list.count, 1);
        EXPECT_EQ(fresh.open_handles(), 0);
        expect_mode3(run.t.m);
    }
}

// The shared sample art: bs-alove in five formats shows the cells its .ANS shows, where the
// formats say the same thing (as the loaders' own test has it: a blank is equal to a blank on
// the same background; the BIN has no SAUCE record, so it is 160 wide and its screen row r holds
// the .ANS's row 2r).
const fs::path kFormats = shared_art("formats");

bool blank(const ScreenCell& c) {
    return c.ch == 0x00 || c.ch == 0x20 || c.ch == 0xFF || (c.attr & 0x0F) == (c.attr >> 4);
}

bool same_look(const ScreenCell& a, const ScreenCell& b) {
    return a == b || (blank(a) && blank(b) && (a.attr >> 4) == (b.attr >> 4));
}

// The first screen of the picture, 25 rows of 80 cells, as the frontends read it.
std::vector<ScreenCell> first_screen(const std::string& name) {
    MemoryDos dos;
    dos.add_dir("C:\\ART");
    dos.set_current("C:\\ART");
    FormatRun run(dos, name, read_file(kFormats / name));
    run.view({{300 * kMs, Key::Escape}});
    EXPECT_TRUE(run.last_frame().full_screen_view) << name << " was not shown";
    const ScreenReadout r = run.readout(run.last_frame());
    std::vector<ScreenCell> cells;
    for (int row = 0; row < 25; ++row)
        for (int col = 0; col < 80; ++col) cells.push_back(r.at(row, col));
    return cells;
}

TEST(ExtendedFormatsSamples, OnePictureInFiveFormatsShowsWhatItsAnsiShows) {
    REQUIRE_SHARED_ART(kFormats / "bs-alove.ans");
    const std::vector<ScreenCell> ans = first_screen("bs-alove.ans");
    for (const char* name : {"bs-alove.xb", "bs-alove.adf", "bs-alove.tnd", "bs-alove.pcb"}) {
        SCOPED_TRACE(name);
        const std::vector<ScreenCell> shown = first_screen(name);
        int differing = 0;
        for (size_t i = 0; i < ans.size(); ++i) differing += !same_look(shown[i], ans[i]);
        EXPECT_EQ(differing, 0);
    }
    // The BIN's screen row r holds the .ANS's rows 2r and 2r + 1 side by side.
    const std::vector<ScreenCell> bin = first_screen("bs-alove.bin");
    int differing = 0;
    for (int r = 0; r <= 12; ++r)
        for (int c = 0; c < 80; ++c) differing += !same_look(bin[r * 80 + c], ans[2 * r * 80 + c]);
    EXPECT_EQ(differing, 0);
}

TEST(ExtendedFormatsSamples, WideXbinPicturesShowInTheirWidthAndFont) {
    REQUIRE_SHARED_ART(kFormats / "lu-ansilove.xb");
    for (const auto& [name, dos_name, width, rows] :
         {std::tuple{"lu-ansilove.xb", "LU.XB", 420, 1264},
          std::tuple{"tcf-ansilove.xb", "TCF.XB", 200, 55}}) {
        SCOPED_TRACE(name);
        MemoryDos dos;
        dos.add_dir("C:\\ART");
        dos.set_current("C:\\ART");
        FormatRun run(dos, dos_name, read_file(kFormats / name));
        run.view({{300 * kMs, Key::Escape}});
        EXPECT_TRUE(run.last_frame().full_screen_view);
        const Program& p = run.t.p();
        EXPECT_EQ(p.layout.columns, width);
        EXPECT_EQ(p.rendered_rows, uint32_t(rows - 1));
        ASSERT_NE(p.layout.font, nullptr);
        const ScreenReadout r = run.readout(run.last_frame());
        EXPECT_EQ(r.line_cells, width);
        EXPECT_EQ(r.glyph_height, p.layout.font->height);
        EXPECT_EQ(r.glyph_width, 8);
        expect_mode3(run.t.m);
    }
}

} // namespace
