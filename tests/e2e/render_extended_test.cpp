// lumarock-render in the extended view: images as tall and as wide as the picture, iCE
// backgrounds by SAUCE and by ESC[?33h, the profile's values in --info, the size bound.
#include "e2e/png_pixels.h"
#include "support/bounded_command.h"
#include "support/layout_fixtures.h"
#include "support/shared_art.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kTool = LUMAROCK_BINARY_DIR "/lumarock-render";

struct RenderExtended : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        char name[] = "/tmp/lumarock-render-ext-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
    }
    void TearDown() override { fs::remove_all(dir); }

    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    CommandResult run(std::vector<std::string> args, std::vector<std::string> env = {}) {
        Command c({kTool});
        for (const std::string& a : args) c.argv.push_back(a);
        c.env = env;
        c.cwd = dir.string();
        c.seconds = 60;
        return run_command(c);
    }
    std::string slurp(const std::string& name) {
        std::ifstream in(dir / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

const std::string kFullLines =
    std::string(80, 'a') + "\r\n" + std::string(80, 'b') + "\r\n" + std::string(80, 'c') + "\r\n";

struct ImageCase {
    const char* name;
    std::string bytes;
    int width, height;
    uint32_t top_left; // the background of the first cell's first pixel
};

TEST_F(RenderExtended, ImagesAreAsTallAndAsWideAsThePictureInItsColours) {
    const ImageCase cases[] = {
        {"TALL.ANS", numbered_rows(400), 720, 400 * 16, 0x000000},
        {"W44.ANS", std::string(88, 'x') + sauce_layout(44), 44 * 9, 2 * 16, 0x000000},
        {"W160.ANS", std::string(320, 'x') + sauce_layout(160), 160 * 9, 2 * 16, 0x000000},
        {"ICESAUCE.ANS", "\x1b[5;47mX" + sauce_layout(80, 0x01), 720, 16, 0xFFFFFF},
        {"ICEESC.ANS", "\x1b[?33h\x1b[5;47mX", 720, 16, 0xFFFFFF},
        {"BLINK.ANS", "\x1b[5;47mX", 720, 16, 0xAAAAAA},
        {"SPACING8.ANS", "x" + sauce_layout(80, 0x02), 640, 16, 0x000000},
        {"LF.NFO", "ab\ncd\n", 720, 2 * 16, 0x000000},
        // Lines that fill the row: a text file's line breaks add no blank rows; ANSI is DOS's.
        {"FULL.nfo", kFullLines, 720, 3 * 16, 0x000000},
        {"FULL.ANS", kFullLines, 720, 5 * 16, 0x000000},
    };
    std::vector<std::string> args = {"--extended"};
    for (const ImageCase& c : cases) {
        write(c.name, c.bytes);
        args.push_back(c.name);
    }
    CommandResult r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    for (const ImageCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> px;
        int w = 0, h = 0;
        ASSERT_TRUE(decode_png(slurp(std::string(c.name) + ".png"), px, w, h));
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        EXPECT_EQ(px[0], c.top_left);
    }
}

// 8-dot letters are the VGA's plain 8x16 shapes, not mode 3's 9-dot alternates that fill all 8
// columns: a run of m, w, M, W, T or 0 keeps a column of background between its letters, and the
// image is ansilove's at the same width (both draw these glyphs alike). 9-dot letters keep the
// alternates.
TEST_F(RenderExtended, EightDotLettersAreThePlainShapes) {
    const std::string text = "mmmm wwww MMMM WWWW 0000 TTTT";
    write("T.ANS", text);
    ASSERT_EQ(run({"--extended", "--letter-width", "8", "T.ANS", "-o", "8.png"}).status, 0);
    ASSERT_EQ(run({"--extended", "T.ANS", "-o", "9.png"}).status, 0);
    std::vector<uint32_t> eight, nine;
    int w = 0, h = 0, w9 = 0, h9 = 0;
    ASSERT_TRUE(decode_png(slurp("8.png"), eight, w, h));
    ASSERT_TRUE(decode_png(slurp("9.png"), nine, w9, h9));
    ASSERT_EQ(w, 640);
    const auto column_lit = [](const std::vector<uint32_t>& px, int width, int x) {
        for (int y = 0; y < 16; ++y)
            if (px[static_cast<size_t>(y) * width + x] != 0) return true;
        return false;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ') continue;
        SCOPED_TRACE(i);
        EXPECT_FALSE(column_lit(eight, w, static_cast<int>(i) * 8 + 7)) << text[i];
    }
    EXPECT_TRUE(column_lit(nine, w9, 7)) << "the 9-dot m fills its eighth column";
    if (!fs::exists("/usr/bin/ansilove")) GTEST_SKIP() << "ansilove (Debian package) not installed";
    Command peer({"/usr/bin/ansilove", "-o", "peer.png", "T.ANS"});
    peer.cwd = dir.string();
    peer.seconds = 60;
    ASSERT_EQ(run_command(peer).status, 0);
    std::vector<uint32_t> px;
    int pw = 0, ph = 0;
    ASSERT_TRUE(decode_png(slurp("peer.png"), px, pw, ph));
    ASSERT_EQ(pw, w);
    ASSERT_GE(ph, h);
    px.resize(eight.size());
    EXPECT_TRUE(px == eight);
}

// The corpus at 8 dots a letter is ansilove's image pixel for pixel in every cell whose glyph
// both fonts draw alike. By design they differ in 33 glyphs, where ansilove's own 8x16 font is
// not fonts-pc's VGA8 face (` f v | ~ and 28 beyond 7Fh). yop-ANSilove.ans is left out: ansilove
// drops the intensity of ESC[35;1m after ESC[0;1m, where the DOS console keeps it bright.
TEST_F(RenderExtended, CorpusAtEightDotsIsAnsilovesImageWhereTheFontsAgree) {
    const fs::path corpus = shared_art("corpus");
    REQUIRE_SHARED_ART(corpus);
    if (!fs::exists("/usr/bin/ansilove")) GTEST_SKIP() << "ansilove (Debian package) not installed";
    const std::set<int> differ = {0x60, 0x66, 0x76, 0x7C, 0x7E, 0x80, 0x87, 0x8F, 0x90, 0x91, 0x9B,
                                  0x9F, 0xA6, 0xA7, 0xAB, 0xAC, 0xE0, 0xE2, 0xE4, 0xE5, 0xE6, 0xE7,
                                  0xE8, 0xEA, 0xED, 0xEE, 0xF1, 0xF5, 0xF6, 0xFA, 0xFC, 0xFD, 0xFE};
    int pictures = 0;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".ans" || name == "yop-ANSilove.ans") continue;
        SCOPED_TRACE(name);
        const std::string file = entry.path().string();
        const CommandResult dump = run({"--extended", "--letter-width", "8", "--dump", file});
        ASSERT_EQ(run({"--extended", "--letter-width", "8", file, "-o", "ours.png"}).status, 0);
        Command peer({"/usr/bin/ansilove", "-o", "peer.png", file});
        peer.cwd = dir.string();
        peer.seconds = 60;
        ASSERT_EQ(run_command(peer).status, 0);
        ASSERT_EQ(dump.status, 0);
        ASSERT_GE(dump.out.size(), 8u);
        uint32_t columns = 0;
        std::memcpy(&columns, dump.out.data() + dump.out.size() - 8, 4);
        std::vector<uint32_t> ours, theirs;
        int w = 0, h = 0, pw = 0, ph = 0;
        ASSERT_TRUE(decode_png(slurp("ours.png"), ours, w, h));
        ASSERT_TRUE(decode_png(slurp("peer.png"), theirs, pw, ph));
        ASSERT_EQ(w, pw);
        ASSERT_EQ(h, ph);
        int cells_differing = 0;
        for (int row = 0; row < h / 16; ++row)
            for (int col = 0; col < w / 8; ++col) {
                const size_t at = (static_cast<size_t>(row) * columns + col) * 2;
                if (at < dump.out.size() - 8 && differ.count(static_cast<uint8_t>(dump.out[at])))
                    continue;
                bool same = true;
                for (int y = 0; y < 16 && same; ++y)
                    for (int x = 0; x < 8 && same; ++x) {
                        const size_t px = static_cast<size_t>(row * 16 + y) * w + col * 8 + x;
                        same = ours[px] == theirs[px];
                    }
                cells_differing += !same;
            }
        EXPECT_EQ(cells_differing, 0);
        ++pictures;
    }
    EXPECT_GT(pictures, 20);
}

TEST_F(RenderExtended, InfoReportsTheProfileThatApplied) {
    write("A.ANS", "\x1b[?33hx" + sauce_layout(44, 0x02, "IBM VGA50"));
    write("B.ANS", numbered_rows(300));
    const std::string a = "\"profile\":{\"extended\":true,\"width\":44,\"rows\":1,\"ice\":true,"
                          "\"font\":\"IBM VGA50\",\"in_place_of\":null,\"spacing\":8}}";
    const std::string b = "\"profile\":{\"extended\":true,\"width\":80,\"rows\":300,\"ice\":false,"
                          "\"font\":\"IBM VGA\",\"in_place_of\":null,\"spacing\":9}}";
    for (const auto& [args, env] : {std::pair<std::vector<std::string>, std::vector<std::string>>{
                                        {"--extended", "--info", "A.ANS", "B.ANS"}, {}},
                                    {{"--info", "A.ANS", "B.ANS"}, {"LUMAROCK_EXTENDED=1"}}}) {
        CommandResult r = run(args, env);
        ASSERT_EQ(r.status, 0) << r.err;
        const auto newline = r.out.find('\n');
        EXPECT_NE(r.out.substr(0, newline).find(a), std::string::npos) << r.out;
        EXPECT_NE(r.out.substr(newline + 1).find(b), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("\"rendered_rows\":300,\"image_rows\":300"), std::string::npos);
    }
    // A font without a faithful source is drawn in another, which --info names beside it.
    struct Case {
        const char* font;
        const char* drawn;
        const char* in_place_of;
    };
    for (const Case& c :
         {Case{"MicroKnight", "IBM VGA", "\"MicroKnight\""},
          Case{"P0T-NOoDLE", "IBM VGA", "\"P0T-NOoDLE\""}, Case{"IBM EGA", "IBM EGA", "null"}}) {
        SCOPED_TRACE(c.font);
        write("F.ANS", "x" + sauce_layout(80, 0, c.font));
        CommandResult r = run({"--extended", "--info", "F.ANS"});
        EXPECT_NE(r.out.find(std::string("\"font\":\"") + c.drawn +
                             "\",\"in_place_of\":" + c.in_place_of),
                  std::string::npos)
            << r.out;
    }
    // Without the switch the same pictures are the DOS program's: no profile, row 255 the last.
    CommandResult dos = run({"--info", "B.ANS"});
    EXPECT_EQ(dos.out.find("profile"), std::string::npos);
    EXPECT_NE(dos.out.find("\"rendered_rows\":255"), std::string::npos);
}

// A jump far below the rows drawn so far: the row it lands on is counted and kept.
TEST_F(RenderExtended, AFarCursorJumpKeepsTheRowItLandsOn) {
    write("FAR.ANS", "\x1b[801;1HX");
    CommandResult info = run({"--extended", "--info", "FAR.ANS"});
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("\"rendered_rows\":800,\"image_rows\":801"), std::string::npos)
        << info.out;
    CommandResult dump = run({"--extended", "--dump", "FAR.ANS"});
    ASSERT_EQ(dump.status, 0) << dump.err;
    const std::size_t cells = 80 * 801 * 2;
    ASSERT_EQ(dump.out.size(), cells + 8);
    EXPECT_EQ(dump.out.substr(cells - 160, 2), "X\x07");
    EXPECT_EQ(dump.out.substr(cells + 4), std::string("\x21\x03\0\0", 4)); // 801 rows
}

TEST_F(RenderExtended, PictureAtTheSizeBoundRendersAndOneByteOverIsRefused) {
    const std::string bound(8u << 20, 'a');
    write("EXACT.ANS", bound);
    write("OVER.ANS", bound + "a");
    CommandResult r = run({"--extended", "--info", "EXACT.ANS", "OVER.ANS"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("\"file\":\"EXACT.ANS\",\"format\":\"ANSI\",\"size\":8388608"),
              std::string::npos);
    EXPECT_NE(r.err.find("OVER.ANS is 8388609 bytes; a picture may have at most 8388608"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(fs::exists(dir / "OVER.ANS")); // nothing removed
}

} // namespace
