// The extended view's screens and keys beyond the list's order: F1 and F3 over the list and
// the viewer, the viewer's PgDn, PgUp, Home, q and Tab, the entries it cannot show, the
// description fill sorting titles in under a still selection, and the start place.
#include "extended/collector_support.h"
#include "pc/place_service.h"
#include "program/browser/file_list.h"
#include "program/extended/collector_list.h"
#include "program/extended/help_screen.h"
#include "program/extended/sauce_screen.h"
#include "program/fonts/font_catalogue.h"
#include "program/records/program.h"
#include "support/layout_fixtures.h"
#include "support/test_program.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The picture row at the top of the screen, by the number each row of numbered_rows begins with.
int top_row(const Frame& f) {
    const uint8_t* at = f.text.data() + (f.start_address * 2) % f.text.size();
    // Every other byte is a character: R, then five digits.
    char digits[6] = {};
    for (int i = 0; i < 5; ++i) digits[i] = static_cast<char>(at[2 + i * 2]);
    return at[0] == 'R' ? std::atoi(digits) : -1;
}

// The screen's 25th row in text memory (the status line stands there).
std::string foot(const Frame& f) {
    std::string s;
    for (int c = 0; c < 80; ++c)
        s += static_cast<char>(f.text[((f.start_address + 24 * 80 + c) * 2) % f.text.size()]);
    return s;
}

struct Screens : CollectorRun {
    Screens() {
        dos.add_file("C:\\ART\\PIC.ANS",
                     numbered_rows(500) + sauce_of("Five hundred rows", "Lister", "Counters"));
    }
    void open_picture() {
        type("p");
        key(Key::Enter, 1000);
    }
};

// F3 names the font drawn in place of one the catalogue does not hold, the same one the view
// draws.
TEST(SauceScreen, NamesTheFontDrawnInPlaceOfOneNotHeld) {
    struct Case {
        const char* font;
        std::string drawn_in;
    };
    const std::string topaz = font_catalogue_drawn_for("Amiga Topaz 2").name;
    for (const Case& c : {Case{"MicroKnight", "not known here: IBM VGA in its place"},
                          Case{"Amiga Topaz 2+", "not known here: " + topaz + " in its place"},
                          Case{"IBM EGA", "IBM EGA, 8x14"}}) {
        SCOPED_TRACE(c.font);
        const std::string bytes = "x" + sauce_layout(80, 0, c.font);
        const SauceBlock block =
            find_sauce_block(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ASSERT_TRUE(block.found);
        std::string drawn_in;
        for (const ScreenLine& line : sauce_lines(block, static_cast<uint32_t>(bytes.size())))
            if (line.label == "drawn in") drawn_in = line.text;
        if (std::string(c.font) == "IBM EGA" && !font_catalogue_has("IBM EGA")) continue;
        EXPECT_EQ(drawn_in, c.drawn_in);
    }
}

TEST_F(Screens, ViewerPagesGlideAScreenHomeGoesToTheTopAndQLeaves) {
    open_picture();
    key(Key::PageDown, 1500);
    const int one = mark();
    key(Key::PageDown, 1500);
    const int two = mark();
    key(Key::PageUp, 1500);
    const int back = mark();
    for (int i = 0; i < 4; ++i) key(Key::PageDown, 1500);
    const int far = mark();
    key(Key::Home, 500);
    const int home = mark();
    key(pc_char_key('q'), 500);
    const int left = mark();
    EXPECT_EQ(run().exit_code, 0);

    EXPECT_EQ(top_row(screen(one)), 25);
    EXPECT_EQ(screen(one).preset_row_scan, 0);
    EXPECT_EQ(top_row(screen(two)), 50);
    EXPECT_EQ(top_row(screen(back)), 25);
    EXPECT_GE(top_row(screen(far)), 120); // past the window's step at row 100
    EXPECT_EQ(top_row(screen(home)), 0);
    EXPECT_EQ(screen(home).preset_row_scan, 0);
    EXPECT_EQ(selected(left), "PIC.ANS"); // back in the list
}

TEST_F(Screens, TabShowsTheViewersStatusLineAtTheFootAndItGoesWithTheScroll) {
    open_picture();
    key(Key::Tab, 500);
    const int shown = mark();
    key(Key::PageDown, 1500);
    const int paged = mark();
    key(Key::Tab, 500);
    const int hidden = mark();
    run();
    EXPECT_NE(foot(screen(shown)).find(" PIC.ANS  rows 1-25 of 500  0%  Five hundred rows"),
              std::string::npos)
        << foot(screen(shown));
    EXPECT_NE(foot(screen(paged)).find("rows 26-50 of 500  5%"), std::string::npos)
        << foot(screen(paged));
    // Hidden again, the picture's own row stands there.
    EXPECT_EQ(foot(screen(hidden)).substr(0, 6), "R00049") << foot(screen(hidden));
}

TEST_F(Screens, F1AndF3ShowTheirScreensOverTheListAndTheViewAndAnyKeyReturns) {
    type("p");
    const int list = mark();
    key(Key::F1);
    const int list_help = mark();
    key(Key::Escape);
    const int list_back = mark();
    key(Key::F3);
    const int list_sauce = mark();
    key(Key::Escape);
    key(Key::Enter, 1000);
    key(Key::PageDown, 1500);
    key(Key::F3);
    const int view_sauce = mark();
    key(Key::Escape, 500);
    const int view_back = mark();
    key(Key::F1);
    const int view_help = mark();
    key(Key::Enter, 500);
    const int view_back2 = mark();
    run();

    EXPECT_NE(row(list_help, 1).find("the keys of the list"), std::string::npos);
    EXPECT_NE(row(list_help, 25).find("any key returns"), std::string::npos);
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(row(list_back, r), row(list, r)) << "row " << r;
    EXPECT_NE(row(list_sauce, 1).find("SAUCE record of PIC.ANS"), std::string::npos);
    EXPECT_NE(row(list_sauce, 2).find("Five hundred rows"), std::string::npos);
    EXPECT_NE(row(view_sauce, 1).find("SAUCE record of PIC.ANS"), std::string::npos);
    EXPECT_EQ(top_row(screen(view_back)), 25); // the view goes on where it stood
    EXPECT_NE(row(view_help, 1).find("the keys of the viewer"), std::string::npos);
    EXPECT_EQ(top_row(screen(view_back2)), 25);
}

TEST(CollectorHelp, EveryLineFitsBesideItsKeyOnTheScreen) {
    for (HelpFor screen : {HelpFor::List, HelpFor::Viewer}) {
        const std::vector<ScreenLine>& lines = help_lines(screen);
        const std::vector<std::string> rows = text_screen_rows("keys", lines, 0);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string& shown = rows.at(i + 1);
            EXPECT_NE(shown.find(lines[i].text), std::string::npos) << "cut: " << lines[i].text;
            EXPECT_NE(shown.find(lines[i].label), std::string::npos) << lines[i].label;
        }
    }
}

TEST_F(CollectorRun, FilesItCannotShowAreListedDimAndRow25SaysWhy) {
    dos.add_file("C:\\ART\\HUGE.ANS", "x");
    dos.set_reported_size("C:\\ART\\HUGE.ANS", kExtendedLargestPicture + 1);
    dos.add_file("C:\\ART\\OK.ANS", "fine");
    type("h");
    const int huge = mark();
    key(Key::Enter);
    const int entered = mark();
    key(Key::Down);
    const int next = mark();
    run();
    const Frame& f = screen(huge);
    int dim_row = 0;
    for (int r = 8; r <= 22; ++r)
        if (row(f, r).substr(3, 8) == "HUGE.ANS") dim_row = r;
    ASSERT_NE(dim_row, 0);
    EXPECT_EQ(f.text[(dim_row - 1) * 160 + 3 * 2 + 1] & 0x0F, 0x08); // dark grey
    EXPECT_NE(row(huge, 25).find("over the 8 MiB"), std::string::npos) << row(huge, 25);
    EXPECT_NE(row(entered, 25).find("HUGE.ANS: not shown, over"), std::string::npos)
        << row(entered, 25);
    EXPECT_NE(row(next, 25).find(" OK.ANS "), std::string::npos) << row(next, 25);
}

TEST_F(CollectorRun, AFileThatCannotBeOpenedIsDimAndNamesWhyAsDoNamesWithControlBytes) {
    const std::string odd = std::string("A\x1B[2J\x07.ANS");
    dos.add_file("C:\\ART\\" + odd, "x");
    dos.fail(DosCall::Open, 5, 0, -1);
    type("a");
    const int at = mark();
    run();
    EXPECT_NE(row(at, 25).find(" " + odd + "  "), std::string::npos) << row(at, 25);
    EXPECT_NE(row(at, 25).find("cannot be read"), std::string::npos) << row(at, 25);
}

TEST(CollectorFill, TitlesSortInAsTheyArriveWithoutMovingTheSelection) {
    MemoryDos dos;
    dos.add_dir("C:\\ART");
    dos.set_current("C:\\ART");
    // Names in one order, titles in the other.
    for (int i = 0; i < 60; ++i) {
        char name[16], title[16];
        std::snprintf(name, sizeof name, "C:\\ART\\P%02d.ANS", i);
        std::snprintf(title, sizeof title, "T%02d", 59 - i);
        dos.add_file(name, "x" + sauce_of(title));
    }
    TestProgram t(&dos, true);
    Program& p = t.p();
    update_file_list(p, 1);
    collector_list_built(p);
    p.collector.order = ListOrder::Title;
    select_index(p, 30);
    p.list.cursor = 7;
    p.list.top = static_cast<int16_t>(30 - 7);
    arrange_list(p, p.list.entries[30]);
    const FileEntry* chosen = selected_entry(p);
    int steps = 0;
    int row = p.list.cursor;
    while (p.collector.next_to_describe < p.collector.to_describe.size()) {
        const bool its_own = p.collector.to_describe[p.collector.next_to_describe] == chosen;
        collector_fill_pass(p);
        ++steps;
        ASSERT_EQ(selected_entry(p), chosen) << "step " << steps;
        // The bar stays on its row while other entries take their places; the selected entry's
        // own title takes it (and the bar with it) where that title belongs.
        if (!its_own) {
            ASSERT_EQ(p.list.cursor, row) << "step " << steps;
        }
        row = p.list.cursor;
    }
    // In title order at the end: T00 (P59) first after the drive and "..".
    int first_file = 0;
    while (p.list.entries[first_file]->kind != entry_kind::kPicture) ++first_file;
    EXPECT_EQ(p.list.entries[first_file]->name.str(), "P59.ANS");
    EXPECT_EQ(p.list.entries[first_file + 59]->name.str(), "P00.ANS");
}

// A place named to start at, and the place kept at the end.
struct FakePlaces : PlaceService {
    StartPlace start;
    std::string dir, entry;
    int remembered = 0;
    StartPlace start_place() override { return start; }
    void remember(const std::string& d, const std::string& e) override {
        dir = d;
        entry = e;
        ++remembered;
    }
};

TEST_F(CollectorRun, StartsWhereNamedShowsThePictureAndRemembersWhereItEnded) {
    dos.add_dir("C:\\ART\\SUB");
    dos.add_file("C:\\ART\\SUB\\A.ANS", "a");
    dos.add_file("C:\\ART\\SUB\\B.ANS", numbered_rows(40));
    FakePlaces places;
    places.start = {{"sub"}, "b.ans", true};
    m.places = &places;
    const int viewing = mark();
    key(Key::Escape);
    const int listed = mark();
    key(Key::Down);
    EXPECT_EQ(run().exit_code, 0);
    EXPECT_TRUE(screen(viewing).full_screen_view);
    EXPECT_EQ(top_row(screen(viewing)), 0);
    EXPECT_EQ(selected(listed), "B.ANS");
    EXPECT_EQ(places.remembered, 1);
    EXPECT_EQ(places.entry, "B.ANS"); // Down from the last entry stays there
}

TEST_F(CollectorRun, ANamedDirectoryIsEnteredAndAPlaceNoLongerThereIsLeftAlone) {
    dos.add_dir("C:\\ART\\PACK");
    dos.add_file("C:\\ART\\PACK\\IN.ANS", "a");
    dos.add_file("C:\\ART\\HERE.ANS", "a");
    FakePlaces places;
    places.start = {{}, "pack", true};
    m.places = &places;
    const int inside = mark();
    run();
    EXPECT_EQ(selected(inside), "..");
    EXPECT_NE(row(inside, 25).find("2/"), std::string::npos);

    Machine m2;
    HeadlessFrontend fe2;
    FakePlaces gone;
    gone.start = {{"NOWHERE"}, "X.ANS", false};
    m2.places = &gone;
    fe2.tap(1500 * kMs, pc_key(Key::Escape));
    machine_start(m2, &fe2, &dos, true);
    EXPECT_EQ(run_lumarock(m2, extended_profile()).exit_code, 0);
    EXPECT_EQ(gone.remembered, 1);
}

TEST_F(CollectorRun, TheDosProgramsViewNeitherAsksNorKeepsAPlace) {
    FakePlaces places;
    places.start = {{"SUB"}, "X.ANS", true};
    m.places = &places;
    run(Profile{});
    EXPECT_EQ(places.remembered, 0);
}

} // namespace

namespace {

// A SAUCE record of the given data and file type, TInfo1-2, flags and font name, with comments.
std::string typed_record(uint8_t data, uint8_t file, uint16_t t1, uint16_t t2, uint8_t flags,
                         const std::string& font, const std::vector<std::string>& comments) {
    std::string block;
    if (!comments.empty()) {
        block = "COMNT";
        for (const std::string& c : comments) block += c + std::string(64 - c.size(), ' ');
    }
    std::string r = sauce_of("Typed").substr(1);
    r[94] = static_cast<char>(data);
    r[95] = static_cast<char>(file);
    r[96] = static_cast<char>(t1 & 0xFF);
    r[97] = static_cast<char>(t1 >> 8);
    r[98] = static_cast<char>(t2 & 0xFF);
    r[99] = static_cast<char>(t2 >> 8);
    r[104] = static_cast<char>(comments.size());
    r[105] = static_cast<char>(flags);
    r.replace(106, font.size(), font);
    return "art\x1A" + block + r;
}

std::string lines_text(const std::string& bytes) {
    const SauceBlock b =
        find_sauce_block(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    std::string out;
    for (const ScreenLine& l : sauce_lines(b, static_cast<uint32_t>(bytes.size())))
        out += l.label + ": " + l.text + "\n";
    return out;
}

TEST(SauceScreen, EachFieldAsWhatItMeansForTheType) {
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::string> shows;
        std::vector<std::string> not_shown;
    } cases[] = {
        {"ANSi, iCE, 9 dots, square, a known font",
         typed_record(1, 1, 80, 37, 0x01 | 0x04 | 0x10, "IBM VGA", {}),
         {"file type: ANSi", "TInfo1: width: 80", "TInfo2: lines: 37",
          "flags: iCE colours, 9-pixel letters, square pixels", "font: IBM VGA",
          "drawn in: IBM VGA", "comments: none"},
         {}},
        {"BinaryText: the width in the file type, a font not known",
         typed_record(5, 80, 0, 0, 0x02, "Nowhere Font", {}),
         {"data type: BinaryText", "file type: 160 characters wide",
          "flags: blink, 8-pixel letters, no aspect given", "font: Nowhere Font",
          "drawn in: not known here"},
         {"TInfo1"}},
        {"a bitmap: pixels, no flags",
         typed_record(2, 10, 640, 480, 0, "", {}),
         {"file type: PNG", "TInfo1: pixel width: 640", "TInfo2: pixel height: 480"},
         {"flags", "drawn in"}},
        {"comments, each line",
         typed_record(1, 1, 80, 1, 0, "", {"first comment", "second \x01 comment"}),
         {"comments: 2 lines", ": first comment", ": second \x01 comment"},
         {}},
        {"a comment count with no block",
         typed_record(1, 1, 80, 1, 0, "", {}).replace(3 + 1 + 104, 1, "\x03"),
         {"3 lines said, no comment block found"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = lines_text(c.bytes);
        for (const std::string& s : c.shows)
            EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;
        for (const std::string& s : c.not_shown)
            EXPECT_EQ(text.find(s), std::string::npos) << s << "\n" << text;
    }
    EXPECT_NE(lines_text("no record here").find("no SAUCE record"), std::string::npos);
}

TEST_F(CollectorRun, ALongRecordScrollsAndAnyOtherKeyReturns) {
    std::vector<std::string> comments;
    for (int i = 0; i < 40; ++i) comments.push_back("comment line " + std::to_string(i));
    dos.add_file("C:\\ART\\LONG.ANS", typed_record(1, 1, 80, 1, 0, "", comments));
    type("l");
    key(Key::F3);
    const int top = mark();
    key(Key::Down);
    key(Key::Down);
    const int two_down = mark();
    key(Key::End);
    const int at_end = mark();
    type("x");
    const int back = mark();
    run();
    EXPECT_NE(row(top, 2).find("title"), std::string::npos) << row(top, 2);
    EXPECT_NE(row(top, 25).find("lines 1-23 of"), std::string::npos) << row(top, 25);
    EXPECT_NE(row(two_down, 25).find("lines 3-25 of"), std::string::npos) << row(two_down, 25);
    EXPECT_NE(row(at_end, 24).find("comment line 39"), std::string::npos) << row(at_end, 24);
    EXPECT_NE(row(back, 25).find(" LONG.ANS "), std::string::npos) << row(back, 25);
}

} // namespace

namespace {

TEST_F(CollectorRun, TheViewersStatusLineStandsWhereThePanShowsAWidePicture) {
    std::string rows;
    for (int r = 0; r < 60; ++r) rows += "R" + std::string(159, static_cast<char>('a' + r % 26));
    dos.add_file("C:\\ART\\WIDE.ANS", rows + sauce_layout(160));
    type("w");
    key(Key::Enter, 1000);
    fe.press(t, pc_key(Key::Right));
    t += 6000 * kMs;
    fe.release(t, pc_key(Key::Right));
    t += 1000 * kMs;
    key(Key::Tab, 500);
    const int shown = mark();
    run();
    const Frame& f = screen(shown);
    ASSERT_EQ(f.crtc[0x13], 160 / 2); // a logical line of 160 cells
    // The screen's first cell and, 24 lines of 160 cells below it, the status line.
    const uint32_t first = f.start_address;
    ASSERT_GT(first % 160, 0u); // panned
    std::string foot;
    for (int c = 0; c < 20; ++c)
        foot += static_cast<char>(f.text[((first + 24 * 160 + c) * 2) % f.text.size()]);
    EXPECT_EQ(foot.substr(0, 16), " WIDE.ANS  rows ") << foot;
}

} // namespace
