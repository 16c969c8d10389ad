// lumarock-render --extended on the drawing programs' formats: chosen by extension in any case,
// named by --info, drawn in the file's font and palette (a 512-character font's second set by
// the intensity bit), the options that change the drawing, and the shared samples pixel for
// pixel against ansilove's images where font, letter width and palette agree.
#include "e2e/png_pixels.h"
#include "formats/format_fixtures.h"
#include "support/binaries.h"
#include "support/bounded_command.h"
#include "support/shared_art.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

const std::string kTool = built_binary("lumarock-render");
const fs::path kFormats = shared_art("formats");

std::string text(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

struct RenderFormats : ::testing::Test {
    TempTree tree;
    CommandResult run(const std::vector<std::string>& args, const std::string& program = kTool) {
        Command c({program});
        for (const std::string& a : args) c.argv.push_back(a);
        c.cwd = tree.path.string();
        c.seconds = 60;
        return run_command(c);
    }
    bool pixels(const std::string& name, std::vector<uint32_t>& px, int& w, int& h) {
        return decode_png(read_file(tree.path / name), px, w, h);
    }
};

// Two cells of an 8-line 512-character font: glyph 'A' of the first set is full, of the second
// set empty; the first cell is 'A' in white on blue, the second 'A' with the intensity bit set.
Bytes xbin_512() {
    Bytes b = xbin_header(2, 1, 8, 0x01 | 0x02 | 0x10);
    for (int i = 0; i < 16; ++i) put(b, {i * 4, i * 4, 63 - i * 4}); // colour i: (4i, 4i, 63-4i)
    for (int ch = 0; ch < 512; ++ch)
        for (int line = 0; line < 8; ++line) b.push_back(ch == 'A' ? 0xFF : 0x00);
    put(b, {'A', 0x17, 'A', 0x1F});
    return b;
}

TEST_F(RenderFormats, EachFormatByItsExtensionNamedByInfo) {
    tree.write("pic.XB", text(xbin_512()));
    Bytes tnd = tundra_header();
    put(tnd, {'x'});
    tree.write("pic.Tnd", text(tnd));
    tree.write("pic.pcb", "@X1Fhi");
    CommandResult r = run({"--extended", "--info", "pic.XB", "pic.Tnd", "pic.pcb"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"file\":\"pic.XB\",\"format\":\"XBin\",\"size\":" +
                         std::to_string(xbin_512().size()) +
                         ",\"sauce\":null,\"width\":2,\"height\":1,"
                         "\"font\":{\"chars\":512,\"height\":8},\"palette\":true"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\"format\":\"TundraDraw\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"colours\":2,\"colours_exact\":true"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"format\":\"PCBoard\""), std::string::npos) << r.out;
    tree.write("pic.ans", "hi");
    CommandResult ans = run({"--extended", "--info", "pic.ans"});
    EXPECT_EQ(ans.out.rfind("{\"file\":\"pic.ans\",\"format\":\"ANSI\",\"size\":2,", 0), 0u)
        << ans.out;

    tree.write("bad.xb", "XBIN\x1a");
    CommandResult bad = run({"--extended", "bad.xb", "-o", "bad.png"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("not an XBin"), std::string::npos) << bad.err;
}

// Each format's --info gives the file's size and its SAUCE record, as an ANSI picture's does;
// without --extended the file is read as ANSI text, and the tool says what reads it.
TEST_F(RenderFormats, InfoGivesEachFormatsSizeAndSauceRecord) {
    Bytes adf = {1}, idf = idf_header(1, 0), tnd = tundra_header(), xb = xbin_header(2, 1, 16, 0);
    for (int i = 0; i < 192 + 4096; ++i) adf.push_back(0);
    put(adf, {'a', 0x07});
    put(idf, {'a', 0x07, 'b', 0x07});
    for (int i = 0; i < 4096 + 48; ++i) idf.push_back(0);
    put(tnd, {'a'});
    put(xb, {'a', 0x07, 'b', 0x07});
    Bytes pcb;
    put(pcb, std::string("@X1Fab"));
    const struct {
        const char* name;
        const char* format;
        Bytes bytes;
    } cases[] = {{"pic.bin", "BIN", {'a', 0x07, 'b', 0x07}},
                 {"pic.xb", "XBin", xb},
                 {"pic.adf", "Artworx ADF", adf},
                 {"pic.idf", "iCEDraw", idf},
                 {"pic.tnd", "TundraDraw", tnd},
                 {"pic.pcb", "PCBoard", pcb}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = c.bytes;
        file.push_back(0x1A);
        Bytes sauce = sauce_record(0, 0);
        const std::string title = std::string("Title of ") + c.name;
        std::copy(title.begin(), title.end(), sauce.begin() + 7);
        std::copy_n("Author", 6, sauce.begin() + 42);
        file.insert(file.end(), sauce.begin(), sauce.end());
        tree.write(c.name, text(file));
        const CommandResult r = run({"--extended", "--info", c.name});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(",\"size\":" + std::to_string(file.size()) +
                             ",\"sauce\":{\"version\":\"00\",\"title\":\"" + title +
                             "\",\"author\":\"Author\","),
                  std::string::npos)
            << r.out;
        const CommandResult text = run({"--info", c.name});
        EXPECT_EQ(text.status, 0) << text.err;
        EXPECT_NE(text.err.find(std::string(c.name) + ": drawn as ANSI text; --extended reads " +
                                c.format + " files in their own format"),
                  std::string::npos)
            << text.err;
    }
    tree.write("pic.ans", "hi");
    EXPECT_EQ(run({"--info", "pic.ans"}).err, "");
}

TEST_F(RenderFormats, A512CharacterFontDrawsTheSecondSetByTheIntensityBit) {
    tree.write("pic.xb", text(xbin_512()));
    ASSERT_EQ(run({"--extended", "pic.xb", "-o", "pic.png"}).status, 0);
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(pixels("pic.png", px, w, h));
    ASSERT_EQ(w, 16); // 8 dots a letter with the file's font
    ASSERT_EQ(h, 8);
    auto colour = [](int i) {
        const uint32_t v = static_cast<uint32_t>(i * 4), b = static_cast<uint32_t>(63 - i * 4);
        return (v << 2 | v >> 4) << 16 | (v << 2 | v >> 4) << 8 | (b << 2 | b >> 4);
    };
    EXPECT_EQ(px[3], colour(7)) << "first set, foreground 7";
    EXPECT_EQ(px[8 + 3], colour(1)) << "second set's empty glyph shows the background";

    // Scaled twice, 9-dot letters: 2 × 9 × 2 wide, 8 × 2 tall.
    ASSERT_EQ(
        run({"--extended", "--scale", "2", "--letter-width", "9", "pic.xb", "-o", "s.png"}).status,
        0);
    ASSERT_TRUE(pixels("s.png", px, w, h));
    EXPECT_EQ(w, 36);
    EXPECT_EQ(h, 16);
}

TEST_F(RenderFormats, ColumnsAndIceOptionsAndTheirUsageErrors) {
    Bytes cells;
    for (int i = 0; i < 8; ++i) put(cells, {0x20, 0xF0 | i});
    tree.write("pic.bin", text(cells));
    CommandResult info = run({"--extended", "--columns", "4", "--info", "pic.bin"});
    EXPECT_NE(info.out.find("\"width\":4,\"height\":2"), std::string::npos) << info.out;
    // --columns stands over a BinaryText record's file type (40: 80 columns) too.
    Bytes stated = cells;
    Bytes record = sauce_record(0, 0);
    record[94] = 5, record[95] = 40;
    stated.push_back(0x1A);
    stated.insert(stated.end(), record.begin(), record.end());
    tree.write("stated.bin", text(stated));
    info = run({"--extended", "--columns", "4", "--info", "stated.bin"});
    EXPECT_NE(info.out.find("\"width\":4,\"height\":2"), std::string::npos) << info.out;
    ASSERT_EQ(run({"--extended", "--ice", "pic.bin", "-o", "ice.png"}).status, 0);
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(pixels("ice.png", px, w, h));
    EXPECT_EQ(w, 160 * 9); // the VGA's font: 9 dots
    EXPECT_EQ(px[0], 0xFFFFFFu) << "bit 7 gives the bright background (white)";
    ASSERT_EQ(run({"--extended", "pic.bin", "-o", "blink.png"}).status, 0);
    ASSERT_TRUE(pixels("blink.png", px, w, h));
    EXPECT_EQ(px[0], 0xAAAAAAu) << "without iCE bit 7 blinks on light grey";
    // An ANSI picture's blink attribute the same way.
    tree.write("pic.ans", "\x1b[5;47m ");
    ASSERT_EQ(run({"--extended", "--ice", "pic.ans", "-o", "ice.png"}).status, 0);
    ASSERT_TRUE(pixels("ice.png", px, w, h));
    EXPECT_EQ(px[0], 0xFFFFFFu);
    ASSERT_EQ(run({"--extended", "pic.ans", "-o", "blink.png"}).status, 0);
    ASSERT_TRUE(pixels("blink.png", px, w, h));
    EXPECT_EQ(px[0], 0xAAAAAAu);

    for (const auto& args : {std::vector<std::string>{"--ice", "pic.bin"},
                             {"--extended", "--scale", "9", "pic.bin"},
                             {"--extended", "--letter-width", "7", "pic.bin"}}) {
        CommandResult r = run(args);
        EXPECT_EQ(r.status, 2) << args[1];
    }
}

// --scale stops where one tall picture would take minutes and gigabytes (here 4.8 and 1.5
// billion pixels), in every format; the same pictures unscaled are drawn.
TEST_F(RenderFormats, AScaleBeyondTheLargestImageIsRefusedAtOnce) {
    Bytes xb = xbin_header(64, 8192, 16, 0x04);
    for (int run = 0; run < 8192; ++run) put(xb, {0xFF, 0xDB, 0x1E}); // 64 cells a run
    tree.write("tall.xb", text(xb));
    std::string ans;
    for (int row = 0; row < 2000; ++row) ans += "\xDB\r\n";
    tree.write("tall.ans", ans);
    for (const char* name : {"tall.xb", "tall.ans"}) {
        SCOPED_TRACE(name);
        CommandResult r = run({"--extended", "--scale", "8", name, "-o", "big.png"});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("beyond what is drawn at this --scale"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(tree.path / "big.png"));
        EXPECT_EQ(run({"--extended", name, "-o", "one.png"}).status, 0);
    }
}

// --extended --dump: the cells as the loader gave them (or as the extended view interpreted an
// ANSI picture), a row of the picture's width after another, then its width and height.
TEST_F(RenderFormats, DumpGivesTheCellsOfEveryFormatAndTheirSize) {
    auto dump = [](const std::string& cells, uint32_t w, uint32_t h) {
        std::string d = cells;
        for (uint32_t v : {w, h})
            for (int i = 0; i < 4; ++i) d.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
        return d;
    };
    const std::string cells = "A\x1f"
                              "B\x4e"
                              "C\x07"
                              "D\x70";
    tree.write("pic.bin", cells);
    Bytes xb = xbin_header(2, 2, 16, 0);
    put(xb, cells);
    tree.write("pic.xb", text(xb));
    tree.write("pic.ans", "\x1b[1;31mA");
    std::string ans(160, '\0');
    ans[0] = 'A', ans[1] = 0x0C;
    for (const auto& [args, want] :
         {std::pair{std::vector<std::string>{"--columns", "2", "pic.bin"}, dump(cells, 2, 2)},
          {{"pic.xb"}, dump(cells, 2, 2)},
          {{"pic.ans"}, dump(ans, 80, 1)}}) {
        SCOPED_TRACE(args.back());
        std::vector<std::string> all = {"--extended", "--dump"};
        all.insert(all.end(), args.begin(), args.end());
        CommandResult r = run(all);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(r.out == want) << r.out.size() << " bytes";
    }
    tree.write("bad.xb", "XBIN\x1a");
    CommandResult bad = run({"--extended", "--dump", "bad.xb"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("not an XBin"), std::string::npos) << bad.err;
    EXPECT_TRUE(bad.out.empty());
}

// --font NAME draws in the catalogue's font where the file brings none, at the font's own
// letter width: the image's size says which font drew it. A font the file holds is kept.
TEST_F(RenderFormats, AFontByNameDrawsWhereTheFileHasNone) {
    tree.write("pic.bin", "A\x1f"
                          "B\x4e");
    tree.write("pic.ans", "\x1b[1;31mA");
    tree.write("pic.xb", text(xbin_512()));
    struct Case {
        std::vector<std::string> args;
        int w, h;
    };
    for (const Case& c : {Case{{"--columns", "2", "pic.bin"}, 2 * 9, 16},
                          Case{{"--columns", "2", "--font", "ibm vga50", "pic.bin"}, 2 * 8, 8},
                          Case{{"--columns", "2", "--font=Amiga Topaz 2", "pic.bin"}, 2 * 8, 16},
                          Case{{"--font", "IBM EGA", "pic.ans"}, 80 * 8, 14},
                          Case{{"--font", "IBM EGA", "--letter-width", "9", "pic.ans"}, 80 * 9, 14},
                          Case{{"--font", "IBM EGA", "pic.xb"}, 2 * 8, 8}}) {
        SCOPED_TRACE(c.args[c.args.size() - 2]);
        std::vector<std::string> all = {"--extended", "-o", "out.png"};
        all.insert(all.end(), c.args.begin(), c.args.end());
        ASSERT_EQ(run(all).status, 0);
        std::vector<uint32_t> px;
        int w = 0, h = 0;
        ASSERT_TRUE(pixels("out.png", px, w, h));
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
    }
    // The glyphs are the font's; "IBM VGA" is the default font.
    ASSERT_EQ(run({"--extended", "--font", "IBM VGA50", "pic.ans", "-o", "a.png"}).status, 0);
    ASSERT_EQ(run({"--extended", "--font", "IBM VGA", "pic.ans", "-o", "c.png"}).status, 0);
    ASSERT_EQ(run({"--extended", "pic.ans", "-o", "d.png"}).status, 0);
    EXPECT_EQ(read_file(tree.path / "c.png"), read_file(tree.path / "d.png"));
    EXPECT_NE(read_file(tree.path / "a.png"), read_file(tree.path / "c.png"));

    CommandResult unknown = run({"--extended", "--font", "Topaz", "pic.bin"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("no font 'Topaz'"), std::string::npos) << unknown.err;
    EXPECT_NE(unknown.err.find("\"Amiga Topaz 2\""), std::string::npos) << unknown.err;
    EXPECT_EQ(run({"--font", "IBM EGA", "pic.ans"}).status, 2) << "goes with --extended";
}

// --scale draws an ANSI picture's every pixel N × N, as it does the formats'.
TEST_F(RenderFormats, ABinAndTheAnsiPictureOfItsCellsGiveTheSameImage) {
    // Rows of letters, each row shifted by one: no scan line repeats the row above it, so the
    // encoder's matches are those of the cells' period, which both kinds of picture must give
    // it to come out byte for byte the same.
    std::string ans;
    Bytes bin;
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 80; ++col) {
            const char ch = static_cast<char>('A' + (row + col) % 7);
            ans += ch;
            put(bin, {ch, 0x07});
        }
    tree.write("pic.ans", ans);
    tree.write("pic.bin", text(bin));
    ASSERT_EQ(run({"--extended", "pic.ans", "-o", "ans.png"}).status, 0);
    ASSERT_EQ(run({"--extended", "--columns", "80", "pic.bin", "-o", "bin.png"}).status, 0);
    std::vector<uint32_t> a, b;
    int wa = 0, ha = 0, wb = 0, hb = 0;
    ASSERT_TRUE(pixels("ans.png", a, wa, ha));
    ASSERT_TRUE(pixels("bin.png", b, wb, hb));
    ASSERT_EQ(std::make_pair(wa, ha), std::make_pair(720, 6 * 16));
    ASSERT_EQ(std::make_pair(wb, hb), std::make_pair(wa, ha));
    ASSERT_EQ(a, b);
    const auto bin_png = read_file(tree.path / "bin.png"),
               ans_png = read_file(tree.path / "ans.png");
    EXPECT_EQ(bin_png.size(), ans_png.size());
    EXPECT_TRUE(bin_png == ans_png);
}

TEST_F(RenderFormats, ABinIsDrawnInTheFontAndSpacingItsSauceNamesUnlessTold) {
    // 4 columns by 3 rows, SAUCE: 8 dots, "IBM VGA50" (8x8).
    Bytes bin;
    for (int i = 0; i < 12; ++i) put(bin, {'A' + i, 0x07});
    Bytes record = sauce_record(4, 0x02);
    const std::string font = "IBM VGA50";
    std::copy(font.begin(), font.end(), record.begin() + 106);
    bin.insert(bin.end(), record.begin(), record.end());
    tree.write("pic.bin", text(bin));
    struct Case {
        std::vector<std::string> options;
        int width, height;
    } cases[] = {
        {{}, 4 * 8, 3 * 8},
        {{"--letter-width", "9"}, 4 * 9, 3 * 8},
        {{"--font", "IBM EGA"}, 4 * 8, 3 * 14},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--extended"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        for (const char* a : {"pic.bin", "-o", "pic.png"}) args.push_back(a);
        CommandResult r = run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<uint32_t> px;
        int w = 0, h = 0;
        ASSERT_TRUE(pixels("pic.png", px, w, h));
        EXPECT_EQ(std::make_pair(w, h), std::make_pair(c.width, c.height))
            << (c.options.empty() ? "" : c.options[0]);
    }
}

// A TundraDraw file of more than 16 colours is drawn in all of them, as an RGB image; of 16 or
// fewer it stays a palette image.
TEST_F(RenderFormats, TundraDrawsColoursBeyondSixteenExactly) {
    for (int count : {26, 16}) {
        SCOPED_TRACE(count);
        Bytes tnd = tundra_header();
        // Lower half blocks: foreground i; with 26, on a background of its own every other cell
        // (16: all on black, which foreground 0 is too).
        for (int i = 0; i < count; ++i) {
            put(tnd, {6, 0xDC});
            put_be32(tnd, 0x102030u * static_cast<uint32_t>(i % 8) + static_cast<uint32_t>(i));
            put_be32(tnd, count > 16 ? 0x050000u * static_cast<uint32_t>(i / 2) : 0);
        }
        tree.write("many.tnd", text(tnd));
        ASSERT_EQ(run({"--extended", "many.tnd", "-o", "many.png"}).status, 0);
        const std::string png = read_file(tree.path / "many.png");
        ASSERT_GT(png.size(), 26u);
        EXPECT_EQ(png[25], count > 16 ? 2 : 3);
        std::vector<uint32_t> px;
        int w = 0, h = 0;
        ASSERT_TRUE(decode_png(png, px, w, h));
        ASSERT_EQ(w, 720);
        for (int i = 0; i < count; ++i) {
            const uint32_t fg = 0x102030u * static_cast<uint32_t>(i % 8) + static_cast<uint32_t>(i);
            EXPECT_EQ(px[static_cast<size_t>(12 * w + i * 9 + 4)], fg) << i;
            EXPECT_EQ(px[static_cast<size_t>(2 * w + i * 9 + 4)],
                      count > 16 ? 0x050000u * (i / 2) : 0)
                << i;
        }
    }
}

// An XBin without a font of its own is drawn 8 dots a letter (the format knows no other), in the
// VGA's plain 8x16 shapes.
TEST_F(RenderFormats, AnXBinWithoutAFontHasEightDotLetters) {
    Bytes xb = xbin_header(2, 1, 16, 0);
    put(xb, {'m', 0x07, 'm', 0x07});
    tree.write("plain.xb", text(xb));
    ASSERT_EQ(run({"--extended", "plain.xb", "-o", "plain.png"}).status, 0);
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(pixels("plain.png", px, w, h));
    ASSERT_EQ(w, 16);
    ASSERT_EQ(h, 16);
    for (int y = 0; y < 16; ++y) EXPECT_EQ(px[static_cast<size_t>(y) * w + 7], 0u) << y;
}

TEST_F(RenderFormats, AnAnsiPictureScalesPixelForPixel) {
    tree.write("pic.ans", "\x1b[1;31mAB\x1b[44mC\r\n\x1b[0;5;32mD");
    ASSERT_EQ(run({"--extended", "--font", "IBM VGA50", "pic.ans", "-o", "one.png"}).status, 0);
    ASSERT_EQ(
        run({"--extended", "--font", "IBM VGA50", "--scale", "3", "pic.ans", "-o", "three.png"})
            .status,
        0);
    std::vector<uint32_t> one, three;
    int w1 = 0, h1 = 0, w3 = 0, h3 = 0;
    ASSERT_TRUE(pixels("one.png", one, w1, h1));
    ASSERT_TRUE(pixels("three.png", three, w3, h3));
    ASSERT_EQ(w3, 3 * w1);
    ASSERT_EQ(h3, 3 * h1);
    size_t differ = 0;
    for (int y = 0; y < h3; ++y)
        for (int x = 0; x < w3; ++x)
            differ += three[static_cast<size_t>(y) * w3 + x] !=
                      one[static_cast<size_t>(y / 3) * w1 + x / 3];
    EXPECT_EQ(differ, 0u);
}

// An image's bytes do not depend on what the worker drew before it: a wide XBin at scale 2 alone
// and after three ANSI pictures in one worker.
TEST_F(RenderFormats, AnImagesBytesAreTheSameAfterOtherPictures) {
    const fs::path corpus = kFormats / ".." / "corpus";
    if (!fs::exists(kFormats / "lu-ansilove.xb") || !fs::is_directory(corpus))
        GTEST_SKIP() << "no sample art at " << kFormats;
    const std::string xb = (kFormats / "lu-ansilove.xb").string();
    std::vector<std::string> after = {"--extended", "-j", "1", "--scale", "2", "-d", "after"};
    for (const char* name : {"andyh-ansilove.ans", "ave-love.ans", "avg-alove.ans"})
        after.push_back((corpus / name).string());
    after.push_back(xb);
    ASSERT_EQ(run(after).status, 0);
    ASSERT_EQ(run({"--extended", "--scale", "2", "-d", "alone", xb}).status, 0);
    EXPECT_TRUE(read_file(tree.path / "after" / "lu-ansilove.xb.png") ==
                read_file(tree.path / "alone" / "lu-ansilove.xb.png"));
}

TEST_F(RenderFormats, SamplesMatchAnsilovePixelForPixel) {
    REQUIRE_SHARED_ART(kFormats / "bs-alove.xb");
    if (!fs::exists("/usr/bin/ansilove")) GTEST_SKIP() << "ansilove (Debian package) not installed";
    // Where they differ by design: BIN and TundraDraw keep a last row the cells only begin
    // (ansilove leaves it out), so only ansilove's rows are compared. TundraDraw's 24-bit
    // colours are drawn at their own 8 bits, as ansilove draws them.
    for (const char* name : {"bs-alove.xb", "bs-alove.adf", "bs-alove.bin", "bs-alove.pcb",
                             "bs-alove.tnd", "tcf-ansilove.xb"}) {
        SCOPED_TRACE(name);
        const std::string file = (kFormats / name).string();
        ASSERT_EQ(run({"-o", "peer.png", file}, "/usr/bin/ansilove").status, 0);
        ASSERT_EQ(run({"--extended", "--letter-width", "8", file, "-o", "ours.png"}).status, 0);
        std::vector<uint32_t> peer, ours;
        int pw = 0, ph = 0, ow = 0, oh = 0;
        ASSERT_TRUE(pixels("peer.png", peer, pw, ph));
        ASSERT_TRUE(pixels("ours.png", ours, ow, oh));
        ASSERT_EQ(ow, pw);
        ASSERT_GE(oh, ph);
        ours.resize(peer.size());
        EXPECT_TRUE(ours == peer);
    }
}

} // namespace
