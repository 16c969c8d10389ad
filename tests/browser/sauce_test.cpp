// Reading SAUCE records through the in-memory DOS, the row descriptions made from them, and the
// fill step that describes one list entry at a time.
#include "pc/dos/memory/memory_dos.h"
#include "pc/runtime/heap.h"
#include "program/browser/file_list.h"
#include "program/browser/sauce.h"
#include "support/test_program.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// A 128-byte record: "SAUCE", the version bytes, title and author as given (cut or filled with
// spaces to their widths), then the rest of the record.
std::string sauce_record(std::string title, std::string author, std::string version = "00",
                         std::string id = "SAUCE") {
    title.resize(35, ' ');
    author.resize(20, ' ');
    std::string r = id + version + title + author;
    r.resize(128, 'x'); // group, date and the rest: never read
    return r;
}

// The cells of a description as "chars" and as attribute bytes.
std::string cell_chars(const ShortString<124>& d) {
    std::string s;
    for (std::size_t i = 0; i < d.size(); i += 2) s += static_cast<char>(d[i]);
    return s;
}
std::vector<uint8_t> cell_attrs(const ShortString<124>& d) {
    std::vector<uint8_t> a;
    for (std::size_t i = 1; i < d.size(); i += 2) a.push_back(d[i]);
    return a;
}

// The attributes a description must have: the ramp over the title, again over n author cells,
// then 00h.
std::vector<uint8_t> ramp_attrs(std::size_t author_cells) {
    std::vector<uint8_t> a;
    for (std::size_t i = 0; i < 35; ++i) a.push_back(colour_ramp[i]);
    for (std::size_t i = 0; i < author_cells; ++i) a.push_back(colour_ramp[i]);
    a.resize(61, 0x00);
    return a;
}

SauceRecord record_of(const std::string& bytes) {
    SauceRecord r;
    for (std::size_t i = 0; i < 128; ++i) r.bytes[i] = static_cast<uint8_t>(bytes[i]);
    return r;
}

TEST(ColourRamp, WhiteLightCyanCyanThenGrey) {
    EXPECT_EQ(colour_ramp[0], 0x0F);
    EXPECT_EQ(colour_ramp[1], 0x0B);
    EXPECT_EQ(colour_ramp[2], 0x03);
    for (std::size_t i = 3; i < 80; ++i) EXPECT_EQ(colour_ramp[i], 0x07) << "entry " << i + 1;
}

struct FormatCase {
    const char* what;
    std::string title;  // 35 bytes
    std::string author; // 20 bytes
    std::string cells;  // the 61 characters expected
    std::size_t author_cells;
};

void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.what;
}

class FormatDescription : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatDescription, TitleWholeAuthorTrimmedOfSpacesOnly) {
    const FormatCase& c = GetParam();
    ShortString<124> d = format_sauce_description(record_of(sauce_record(c.title, c.author)));
    ASSERT_EQ(d.size(), 122u);
    EXPECT_EQ(cell_chars(d), c.cells);
    EXPECT_EQ(cell_attrs(d), ramp_attrs(c.author_cells));
}

const std::string kPad26(26, ' ');
const std::string kNul(1, '\0');

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatDescription,
    ::testing::Values(
        FormatCase{"title and author", "Night Harbour", "Vex",
                   "Night Harbour" + std::string(22, ' ') + "Vex" + std::string(23, ' '), 3},
        FormatCase{"a title padded with 00h keeps its cells", "Dusk" + std::string(31, '\0'), "ab",
                   "Dusk" + std::string(31, '\0') + "ab" + std::string(24, ' '), 2},
        FormatCase{"a full title and a full author", std::string(35, 'T'), std::string(20, 'A'),
                   std::string(35, 'T') + std::string(20, 'A') + std::string(6, ' '), 20},
        FormatCase{"an author of spaces adds no cells", "Title", std::string(20, ' '),
                   "Title" + std::string(30, ' ') + kPad26, 0},
        FormatCase{"an author ending in 00h is not trimmed", "T", "Zed" + std::string(17, '\0'),
                   "T" + std::string(34, ' ') + "Zed" + std::string(17, '\0') + std::string(6, ' '),
                   20},
        FormatCase{"inner spaces of the author stay", "T", "a b  ",
                   "T" + std::string(34, ' ') + "a b" + std::string(23, ' '), 3}));

struct SauceFixture : ::testing::Test {
    MemoryDos dos;
    TestProgram t{&dos};
    Program& p = t.p();

    bool read(const char* name) { return read_sauce(p, PString(name), p.sauce); }
};

TEST_F(SauceFixture, RecordsAreFoundAtTheEndOfTheFile) {
    const std::string rec = sauce_record("Title", "Author", "\xFF\x01");
    dos.add_file("C:\\EXACT.ANS", rec); // the file is the record
    dos.add_file("C:\\ART.ANS", std::string(3000, 'b') + rec);
    dos.add_file("C:\\RO.ANS", "\x1b[0m" + rec, 0x21); // read-only
    dos.add_file("C:\\LOWER.ANS", std::string(10, 'b') + sauce_record("T", "A", "00", "sauce"));
    dos.add_file("C:\\NONE.ANS", std::string(500, 'b'));
    dos.add_file("C:\\SHORT.ANS", rec.substr(0, 127)); // begins with "SAUCE", too short
    dos.add_file("C:\\EMPTY.ANS", "");
    dos.add_file("C:\\EARLY.ANS", rec + std::string(10, 'b')); // not at the end

    for (const char* name : {"EXACT.ANS", "ART.ANS", "RO.ANS"}) {
        p.sauce = SauceRecord{};
        EXPECT_TRUE(read(name)) << name;
        EXPECT_EQ(p.sauce.bytes, record_of(rec).bytes) << name;
    }
    for (const char* name : {"LOWER.ANS", "NONE.ANS", "SHORT.ANS", "EMPTY.ANS", "EARLY.ANS"}) {
        p.sauce.bytes.fill('S');
        EXPECT_FALSE(read(name)) << name;
        EXPECT_EQ(p.sauce.bytes[0], 0x00) << name;
    }
    EXPECT_FALSE(read("MISSING.ANS"));
    EXPECT_EQ(dos.open_handles(), 0);
}

TEST_F(SauceFixture, EveryFailingCallGivesNoRecordAndLeavesNoHandleOpen) {
    dos.add_file("C:\\ART.ANS", std::string(200, 'b') + sauce_record("Title", "Author"));
    ASSERT_TRUE(read("ART.ANS"));
    for (DosCall call :
         {DosCall::Open, DosCall::FileSize, DosCall::Seek, DosCall::Read, DosCall::Close}) {
        for (uint16_t error : {5, 6, 152}) {
            dos.fail(call, error);
            EXPECT_FALSE(read("ART.ANS")) << static_cast<int>(call) << "/" << error;
            EXPECT_EQ(dos.open_handles(), 0) << static_cast<int>(call) << "/" << error;
        }
    }
    EXPECT_TRUE(read("ART.ANS"));
}

const ShortString<124> kEmpty(std::string(122, '\0'));

// A list made by hand in the order a rebuild leaves it.
struct FillFixture : SauceFixture {
    std::vector<FileEntry*> rows;

    void make_list(const std::vector<std::pair<std::string, EntryKind>>& entries) {
        rows.clear();
        for (const auto& [name, kind] : entries) {
            FileEntry* e = heap_new<FileEntry>(p.m.heap);
            e->name = ShortString<13>(name);
            e->description = kEmpty;
            e->kind = kind;
            p.list.entries[rows.size()] = e;
            rows.push_back(e);
        }
        p.list.count = static_cast<int16_t>(rows.size());
        p.list.fill_next = 0;
        p.list.fill_done = false;
    }
};

TEST_F(FillFixture, OneEntryPerStepUntilDone) {
    dos.add_dir("C:\\B.ANS", 0x30); // a directory that looks like a picture
    dos.add_file("C:\\A.ANS", "a" + sauce_record("First", "One"));
    dos.add_file("C:\\B.ANS\\X", "");
    dos.add_file("C:\\C.ANS", "plain");
    dos.add_file("C:\\Z.ANS", "z" + sauce_record("Last", "Omega"));
    make_list({{"C:", entry_kind::kDrive},
               {"..", entry_kind::kDirectory},
               {"B.ANS", entry_kind::kDirectory},
               {"A.ANS", entry_kind::kPicture},
               {"B.ANS", entry_kind::kPicture},
               {"C.ANS", entry_kind::kPicture},
               {"Z.ANS", entry_kind::kPicture}});
    const std::vector<uint8_t> screen(t.video(), t.video() + 4000);

    // Drive and directory rows cost no file access.
    for (int step = 1; step <= 3; ++step) fill_step(p);
    EXPECT_EQ(dos.calls(DosCall::Open), 0);
    EXPECT_EQ(p.list.fill_next, 3);

    rows[5]->description = format_sauce_description(record_of(sauce_record("stale", "x")));
    for (int step = 4; step <= 7; ++step) {
        fill_step(p);
        EXPECT_EQ(p.list.fill_next, step);
        EXPECT_FALSE(p.list.fill_done);
        EXPECT_EQ(dos.calls(DosCall::Open), step - 3);
    }
    EXPECT_EQ(cell_chars(rows[3]->description).substr(0, 40),
              "First" + std::string(30, ' ') + "One  ");
    EXPECT_EQ(rows[4]->description, kEmpty); // B.ANS as a picture cannot be opened
    EXPECT_EQ(rows[5]->description, kEmpty); // no record: back to empty
    EXPECT_EQ(cell_chars(rows[6]->description).substr(35, 5), "Omega"); // the last one too
    EXPECT_EQ(rows[0]->description, kEmpty);

    fill_step(p);
    EXPECT_TRUE(p.list.fill_done);
    EXPECT_EQ(p.list.fill_next, 7);
    EXPECT_EQ(dos.open_handles(), 0);
    EXPECT_EQ(std::vector<uint8_t>(t.video(), t.video() + 4000), screen); // no message
}

TEST_F(FillFixture, AFailedReadLeavesTheRowEmptyWithoutAMessage) {
    dos.add_file("C:\\A.ANS", "a" + sauce_record("First", "One"));
    make_list({{"A.ANS", entry_kind::kPicture}});
    rows[0]->description = format_sauce_description(record_of(sauce_record("old", "x")));
    const std::vector<uint8_t> screen(t.video(), t.video() + 4000);
    dos.fail(DosCall::Read, 152);
    fill_step(p);
    EXPECT_EQ(rows[0]->description, kEmpty);
    EXPECT_EQ(std::vector<uint8_t>(t.video(), t.video() + 4000), screen);
    EXPECT_EQ(dos.open_handles(), 0);
}

TEST_F(FillFixture, AnEmptyListIsDoneAtTheFirstStep) {
    make_list({});
    fill_step(p);
    EXPECT_TRUE(p.list.fill_done);
    EXPECT_EQ(p.list.fill_next, 0);
}

} // namespace
