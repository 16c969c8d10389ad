// BIN, ADF, iCEDraw, TundraDraw and PCBoard on small pictures of their own.
#include "format_fixtures.h"

#include "program/formats/picture_format.h"

#include <gtest/gtest.h>

namespace {

LoadedPicture load(PictureFormat f, const Bytes& b) {
    LoadedPicture pic;
    std::string error;
    EXPECT_TRUE(load_picture(f, b.data(), b.size(), pic, error)) << error;
    return pic;
}

// The cell at column x of row y.
std::pair<int, int> cell(const LoadedPicture& p, int x, int y) {
    const size_t i = 2 * (static_cast<size_t>(y) * p.width + x);
    return {p.cells[i], p.cells[i + 1]};
}

TEST(BinLoader, WidthFromTheSauceRecordOr160) {
    Bytes cells;
    for (int i = 0; i < 6; ++i) put(cells, {'a' + i, 0x80 + i});
    const LoadedPicture plain = load(PictureFormat::Bin, cells);
    EXPECT_EQ(plain.width, 160);
    EXPECT_EQ(plain.height, 1);
    EXPECT_EQ(cell(plain, 5, 0), std::make_pair(int('f'), 0x85));
    EXPECT_EQ(cell(plain, 6, 0), std::make_pair(0x20, 0x07)); // the rest of the row is blank
    EXPECT_FALSE(plain.non_blink);

    Bytes with_sauce = cells;
    with_sauce.push_back(0x1A);
    const Bytes rec = sauce_record(4, 1); // 4 columns, iCE colours
    with_sauce.insert(with_sauce.end(), rec.begin(), rec.end());
    const LoadedPicture narrow = load(PictureFormat::Bin, with_sauce);
    EXPECT_EQ(narrow.width, 4);
    EXPECT_EQ(narrow.height, 2);
    EXPECT_EQ(cell(narrow, 1, 1), std::make_pair(int('f'), 0x85));
    EXPECT_TRUE(narrow.non_blink);
    EXPECT_EQ(narrow.cells.size(), 4u * 2 * 2); // neither the EOF byte nor the record is a cell

    // A BinaryText record (data type 5) states half the width in its file type, before TInfo1.
    struct Case {
        const char* name;
        uint8_t data_type, file_type;
        int tinfo1, width;
    };
    const Case cases[] = {
        {"BinaryText, file type 1: 2 columns", 5, 1, 0, 2},
        {"BinaryText, file type and TInfo1", 5, 3, 4, 6},
        {"BinaryText, file type 0: TInfo1", 5, 0, 4, 4},
        {"character data: TInfo1", 1, 3, 4, 4},
        {"nothing stated: 160", 5, 0, 0, 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes b = cells;
        b.push_back(0x1A);
        Bytes r = sauce_record(c.tinfo1, 0);
        r[94] = c.data_type;
        r[95] = c.file_type;
        b.insert(b.end(), r.begin(), r.end());
        EXPECT_EQ(load(PictureFormat::Bin, b).width, c.width);
    }
}

TEST(AdfLoader, TextColoursFromTheirEgaEntriesAndTheFont) {
    Bytes b = {1};
    for (int e = 0; e < 64; ++e) put(b, {e, 63 - e, e / 2}); // entry e: (e, 63-e, e/2)
    for (int i = 0; i < 4096; ++i) b.push_back(static_cast<uint8_t>(i / 16));
    put(b, {'Z', 0x6E});
    const LoadedPicture pic = load(PictureFormat::Adf, b);
    EXPECT_EQ(pic.width, 80);
    EXPECT_EQ(pic.height, 1);
    EXPECT_EQ(cell(pic, 0, 0), std::make_pair(int('Z'), 0x6E));
    const int entries[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(pic.palette[3 * i], entries[i]) << "colour " << i;
        EXPECT_EQ(pic.palette[3 * i + 1], 63 - entries[i]) << "colour " << i;
    }
    ASSERT_TRUE(pic.has_font);
    EXPECT_EQ(pic.font_height, 16);
    EXPECT_EQ(pic.font[65 * 16], 65);
}

TEST(IdfLoader, RunsAndLiteralCellsThenFontAndPalette) {
    Bytes b = idf_header(3, 1); // 4 columns
    put(b, {'a', 0x1F});
    put(b, {0x01, 0x00});
    put_le16(b, 5);
    put(b, {'r', 0x2E}); // a run of 5
    put(b, {'z', 0x9C});
    for (int i = 0; i < 4096; ++i) b.push_back(static_cast<uint8_t>(i & 0xFF));
    for (int i = 0; i < 48; ++i) b.push_back(static_cast<uint8_t>(i));
    const LoadedPicture pic = load(PictureFormat::Idf, b);
    EXPECT_EQ(pic.width, 4);
    EXPECT_EQ(pic.height, 2);
    EXPECT_EQ(cell(pic, 0, 0), std::make_pair(int('a'), 0x1F));
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(cell(pic, i % 4, i / 4), std::make_pair(int('r'), 0x2E));
    EXPECT_EQ(cell(pic, 2, 1), std::make_pair(int('z'), 0x9C));
    EXPECT_EQ(cell(pic, 3, 1), std::make_pair(0x20, 0x07));
    EXPECT_TRUE(pic.non_blink);
    EXPECT_EQ(pic.palette[47], 47);
    EXPECT_EQ(pic.font[4095], 0xFF);
}

TEST(TundraLoader, CellsIn24BitColourWithMovesAndEveryCommand) {
    Bytes b = tundra_header();
    put(b, {'a'});                             // grey on black
    put(b, {2, 'b'}), put_be32(b, 0xFF123456); // foreground
    put(b, {4, 'c'}), put_be32(b, 0x00FF5555); // background: bright red
    put(b, {6, 'd'}), put_be32(b, 0x00FFFFFF), put_be32(b, 0x000000AA);
    put(b, {1}), put_be32(b, 2), put_be32(b, 79); // row 2, column 79
    put(b, {'e', 'f'});                           // f wraps to row 3
    const LoadedPicture pic = load(PictureFormat::Tundra, b);
    ASSERT_EQ(pic.width, 80);
    ASSERT_EQ(pic.height, 4);
    EXPECT_TRUE(pic.has_palette);
    EXPECT_TRUE(pic.non_blink);
    // Standard colours keep their indices; 0x123456 takes a free one of its own, exactly.
    EXPECT_EQ(cell(pic, 0, 0), std::make_pair(int('a'), 0x07));
    const int custom = cell(pic, 1, 0).second & 0x0F;
    EXPECT_EQ(pic.palette[3 * custom], 0x12 >> 2);
    EXPECT_EQ(pic.palette[3 * custom + 1], 0x34 >> 2);
    EXPECT_EQ(pic.palette[3 * custom + 2], 0x56 >> 2);
    EXPECT_EQ(cell(pic, 2, 0), std::make_pair(int('c'), 0xC0 | custom));
    EXPECT_EQ(cell(pic, 3, 0), std::make_pair(int('d'), 0x1F));
    EXPECT_EQ(cell(pic, 79, 2), std::make_pair(int('e'), 0x1F));
    EXPECT_EQ(cell(pic, 0, 3), std::make_pair(int('f'), 0x1F));
}

TEST(TundraLoader, WidthFromTheSauceRecord) {
    Bytes b = tundra_header();
    put(b, std::string(150, 'a') + "b");
    put(b, {1}), put_be32(b, 1), put_be32(b, 199); // row 1, column 199: inside 200 columns
    put(b, {'c', 'd'});                            // d wraps to row 2
    b.push_back(0x1A);
    Bytes r = sauce_record(200, 0);
    r[95] = 8; // TundraDraw
    b.insert(b.end(), r.begin(), r.end());
    const LoadedPicture pic = load(PictureFormat::Tundra, b);
    ASSERT_EQ(pic.width, 200);
    ASSERT_EQ(pic.height, 3);
    EXPECT_EQ(cell(pic, 150, 0).first, 'b');
    EXPECT_EQ(cell(pic, 199, 1).first, 'c');
    EXPECT_EQ(cell(pic, 0, 2).first, 'd');

    // A width past the bound is refused; one the record does not state is 80.
    const Bytes wide_record = sauce_record(kMaxPictureWidth + 1, 0);
    Bytes wide = tundra_header();
    put(wide, "x");
    wide.insert(wide.end(), wide_record.begin(), wide_record.end());
    LoadedPicture refused;
    std::string error;
    EXPECT_FALSE(load_picture(PictureFormat::Tundra, wide.data(), wide.size(), refused, error));
    EXPECT_NE(error.find("width 4097"), std::string::npos) << error;
}

TEST(PcboardLoader, EveryColourCodeFormAndTheScreenCodes) {
    struct Case {
        std::string code;
        int attr;
    };
    // Background then foreground, either case of hex digit; a code that is no code is text.
    const Case cases[] = {{"@X07", 0x07}, {"@X1F", 0x1F}, {"@Xc4", 0xC4},
                          {"@XF0", 0xF0}, {"@X8e", 0x8E}, {"@X00", 0x00}};
    for (const Case& c : cases) {
        Bytes b;
        put(b, c.code + "A");
        const LoadedPicture pic = load(PictureFormat::PcBoard, b);
        EXPECT_EQ(cell(pic, 0, 0), std::make_pair(int('A'), c.attr)) << c.code;
    }
    Bytes b;
    put(b, "junk@CLS@@X1Fab\r\ncd@XG1@POS:10@e@POS:99@\nf\x1A"
           "after");
    const LoadedPicture pic = load(PictureFormat::PcBoard, b);
    EXPECT_EQ(pic.width, 80);
    EXPECT_EQ(pic.height, 3);
    EXPECT_EQ(cell(pic, 0, 2), std::make_pair(int('f'), 0x1F)); // a bare LF to column 0 too
    EXPECT_EQ(cell(pic, 0, 0), std::make_pair(int('a'), 0x1F)); // the screen was cleared
    EXPECT_EQ(cell(pic, 1, 1), std::make_pair(int('d'), 0x1F));
    EXPECT_EQ(cell(pic, 2, 1), std::make_pair(int('@'), 0x1F));  // @XG1 is text
    EXPECT_EQ(cell(pic, 9, 1), std::make_pair(int('e'), 0x1F));  // @POS:10@ is column 10
    EXPECT_EQ(cell(pic, 10, 1), std::make_pair(int('@'), 0x1F)); // column 99 is no column
    EXPECT_EQ(cell(pic, 20, 1), std::make_pair(0x20, 0x07));     // nothing after the EOF byte
}

} // namespace
