// The shared sample art: one picture in six formats gives the same cells wherever the formats
// can say the same thing, and the wide XBin pictures load with their widths.
//
// Where they cannot: BIN has no width without a SAUCE record (this one has none), so it loads
// 160 wide and is compared as the stream of cells it is; ANSI skips cells with cursor moves
// and leaves them as the render buffer had them, so a blank counts as equal to a blank on the
// same background whatever its character and foreground (and a character drawn in its own
// background colour is a blank: TundraDraw cannot write the characters 1, 2, 4 and 6 as text
// and skips such invisible ones with a cursor move); TundraDraw's colours are fitted to
// the palette, and they are the 16 standard ones here, so its attributes must match too.
#include "pc/dos/memory/memory_dos.h"
#include "program/browser/file_list.h"
#include "program/formats/picture_format.h"
#include "program/viewer/view_preparation.h"
#include "support/shared_art.h"
#include "support/test_program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

const fs::path kFormats = shared_art("formats");

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool load_sample(const std::string& name, LoadedPicture& pic, std::string& error) {
    const std::string bytes = read_file(kFormats / name);
    const auto format = picture_format_of(name);
    if (!format) return false;
    return load_picture(*format, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), pic,
                        error);
}

// A cell that shows its background alone: a blank character, or any in its background colour.
bool blank(uint8_t ch, uint8_t attr) {
    return ch == 0x00 || ch == 0x20 || ch == 0xFF || (attr & 0x0F) == (attr >> 4);
}

// Cells that look the same: equal, or both blank on the same background.
bool same_look(uint8_t c1, uint8_t a1, uint8_t c2, uint8_t a2) {
    if (c1 == c2 && a1 == a2) return true;
    return blank(c1, a1) && blank(c2, a2) && (a1 >> 4) == (a2 >> 4);
}

// The first cell (in the stream of 80-column rows, up to `cells`) where the two differ, or -1.
long first_difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, size_t cells) {
    for (size_t i = 0; i < cells; ++i)
        if (!same_look(a[2 * i], a[2 * i + 1], b[2 * i], b[2 * i + 1])) return static_cast<long>(i);
    return -1;
}

TEST(SampleFormats, OnePictureInSixFormatsGivesTheSameCells) {
    REQUIRE_SHARED_ART(kFormats / "bs-alove.xb");
    LoadedPicture xb;
    std::string error;
    ASSERT_TRUE(load_sample("bs-alove.xb", xb, error)) << error;
    ASSERT_EQ(xb.width, 80);
    ASSERT_EQ(xb.height, 59);
    const size_t cells = 80u * 59;

    for (const char* name : {"bs-alove.adf", "bs-alove.bin", "bs-alove.pcb", "bs-alove.tnd"}) {
        LoadedPicture pic;
        ASSERT_TRUE(load_sample(name, pic, error)) << name << ": " << error;
        ASSERT_GE(pic.cells.size(), cells * 2) << name;
        EXPECT_EQ(first_difference(xb.cells, pic.cells, cells), -1) << name;
    }
    LoadedPicture bin;
    ASSERT_TRUE(load_sample("bs-alove.bin", bin, error));
    EXPECT_EQ(bin.width, 160); // no SAUCE record: the default width

    // The ANSI picture as the viewer interprets it, into its 80 columns.
    MemoryDos dos;
    dos.add_file("PICTURE.ANS", read_file(kFormats / "bs-alove.ans"));
    TestProgram t(&dos);
    Program& p = t.p();
    ASSERT_TRUE(append_entry(p, "PICTURE.ANS", entry_kind::kPicture));
    ASSERT_TRUE(prepare_view(p));
    const std::vector<uint8_t> ans(p.render_buffer, p.render_buffer + cells * 2);
    EXPECT_EQ(first_difference(xb.cells, ans, cells), -1) << "bs-alove.ans";
}

TEST(SampleFormats, WideXbinPicturesLoadWithTheirWidth) {
    REQUIRE_SHARED_ART(kFormats / "lu-ansilove.xb");
    struct Wide {
        const char* name;
        int width, height;
    };
    for (const Wide& w : {Wide{"lu-ansilove.xb", 420, 1264}, Wide{"tcf-ansilove.xb", 200, 55}}) {
        LoadedPicture pic;
        std::string error;
        ASSERT_TRUE(load_sample(w.name, pic, error)) << w.name << ": " << error;
        EXPECT_EQ(pic.width, w.width) << w.name;
        EXPECT_EQ(pic.height, w.height) << w.name;
        EXPECT_TRUE(pic.has_font) << w.name;
    }
}

} // namespace
