// lumarock-render --extended on the drawing programs' formats: chosen by extension in any case,
// named by --info, drawn in the file's font and palette (a 512-character font's second set by
// the intensity bit), the options that change the drawing, and the shared samples pixel for
// pixel against ansilove's images where font, letter width and palette agree.
#include "e2e/png_pixels.h"
#include "formats/format_fixtures.h"
#include "support/binaries.h"
#include "support/bounded_command.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

const std::string kTool = built_binary("lumarock-render");
const fs::path kFormats = fs::path(LUMAROCK_SOURCE_DIR) / ".." / "shared" / "formats";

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
    EXPECT_NE(r.out.find("\"file\":\"pic.XB\",\"format\":\"XBin\",\"width\":2,\"height\":1,"
                         "\"font\":{\"chars\":512,\"height\":8},\"palette\":true"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\"format\":\"TundraDraw\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"colours\":2,\"colours_exact\":true"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"format\":\"PCBoard\""), std::string::npos) << r.out;

    tree.write("bad.xb", "XBIN\x1a");
    CommandResult bad = run({"--extended", "bad.xb", "-o", "bad.png"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("not an XBin"), std::string::npos) << bad.err;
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
    ASSERT_EQ(run({"--extended", "--ice", "pic.bin", "-o", "ice.png"}).status, 0);
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(pixels("ice.png", px, w, h));
    EXPECT_EQ(w, 160 * 9); // the VGA's font: 9 dots
    EXPECT_EQ(px[0], 0xFFFFFFu) << "bit 7 gives the bright background (white)";
    ASSERT_EQ(run({"--extended", "pic.bin", "-o", "blink.png"}).status, 0);
    ASSERT_TRUE(pixels("blink.png", px, w, h));
    EXPECT_EQ(px[0], 0xAAAAAAu) << "without iCE bit 7 blinks on light grey";

    for (const auto& args : {std::vector<std::string>{"--ice", "pic.bin"},
                             {"--extended", "--scale", "9", "pic.bin"},
                             {"--extended", "--letter-width", "7", "pic.bin"}}) {
        CommandResult r = run(args);
        EXPECT_EQ(r.status, 2) << args[1];
    }
}

TEST_F(RenderFormats, SamplesMatchAnsilovePixelForPixel) {
    if (!fs::exists(kFormats / "bs-alove.xb")) GTEST_SKIP() << "no sample art at " << kFormats;
    if (!fs::exists("/usr/bin/ansilove")) GTEST_SKIP() << "ansilove (Debian package) not installed";
    // Where they differ by design: BIN and TundraDraw keep a last row the cells only begin
    // (ansilove leaves it out), so only ansilove's rows are compared; TundraDraw's colours pass
    // through the DAC's 6 bits, so its image is not compared here.
    for (const char* name :
         {"bs-alove.xb", "bs-alove.adf", "bs-alove.bin", "bs-alove.pcb", "tcf-ansilove.xb"}) {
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
