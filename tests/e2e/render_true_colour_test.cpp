// lumarock-render on a picture of 24-bit colours: with --extended its image shows them at all
// their 8 bits beside the ordinary colours, as ansilove draws PabloDraw's sequences; without,
// the DOS program's dialect draws it as before.
#include "e2e/png_pixels.h"
#include "support/bounded_command.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

CommandResult render(const TempTree& tree, std::vector<std::string> args,
                     const std::string& tool = LUMAROCK_BINARY_DIR "/lumarock-render") {
    Command c({tool});
    for (const std::string& a : args) c.argv.push_back(a);
    c.cwd = tree.path.string();
    c.seconds = 60;
    return run_command(c);
}

TEST(RenderTrueColour, TheImageHasThePicturesExactColours) {
    TempTree tree;
    ASSERT_FALSE(tree.path.empty());
    // A full block in 250,128,1; a space on 18,52,86; a bright yellow block from the attribute.
    tree.write("RGB.ANS", "\x1b[1;250;128;1t\xDB\x1b[48;2;18;52;86m \x1b[0;1;33m\xDB");
    for (bool extended : {true, false}) {
        SCOPED_TRACE(extended ? "extended" : "default");
        const CommandResult r =
            render(tree, extended ? std::vector<std::string>{"--extended", "RGB.ANS"}
                                  : std::vector<std::string>{"RGB.ANS"});
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<uint32_t> px;
        int w = 0, h = 0;
        const std::string png = read_file(tree.path / "RGB.ANS.png");
        ASSERT_GT(png.size(), 26u);
        EXPECT_EQ(png[25], 3) << "16 colours or fewer: a palette image";
        ASSERT_TRUE(decode_png(png, px, w, h));
        ASSERT_GE(w, 27);
        ASSERT_GE(h, 16);
        const auto at = [&](int cell) { return px[static_cast<size_t>(8 * w + cell * 9 + 4)]; };
        EXPECT_EQ(at(0), extended ? 0xFA8001u : 0xAAAAAAu);
        EXPECT_EQ(at(1), extended ? 0x123456u : 0x000000u);
        EXPECT_EQ(at(2), 0xFFFF55u);
    }
}

// Twenty foregrounds, on a background of its own each fourth cell: 24 colours.
std::string many_colours() {
    std::string s;
    for (int i = 0; i < 20; ++i) {
        if (i % 4 == 0) s += "\x1b[0;" + std::to_string(10 * i) + ";3;" + std::to_string(i) + "t";
        s += "\x1b[1;" + std::to_string(40 + 10 * i) + ";" + std::to_string(255 - i) + ";113t\xDC";
    }
    return s;
}

TEST(RenderTrueColour, MoreThan16ColoursAreAnRgbImageOfThemAll) {
    TempTree tree;
    ASSERT_FALSE(tree.path.empty());
    tree.write("MANY.ANS", many_colours());
    ASSERT_EQ(render(tree, {"--extended", "MANY.ANS", "-o", "one.png"}).status, 0);
    ASSERT_EQ(render(tree, {"--extended", "--scale", "2", "MANY.ANS", "-o", "two.png"}).status, 0);
    const std::string png = read_file(tree.path / "one.png");
    ASSERT_GT(png.size(), 26u);
    EXPECT_EQ(png[25], 2) << "more than 16 colours: an RGB image";
    std::vector<uint32_t> one, two;
    int w = 0, h = 0, w2 = 0, h2 = 0;
    ASSERT_TRUE(decode_png(png, one, w, h));
    ASSERT_TRUE(decode_png(read_file(tree.path / "two.png"), two, w2, h2));
    ASSERT_EQ(w, 720);
    ASSERT_EQ(h, 16);
    ASSERT_EQ(w2, 2 * w);
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        const uint32_t fg = static_cast<uint32_t>(40 + 10 * i) << 16 | (255u - i) << 8 | 113u;
        const uint32_t bg = static_cast<uint32_t>(10 * (i / 4 * 4)) << 16 | 3u << 8 | (i / 4 * 4);
        EXPECT_EQ(one[static_cast<size_t>(12 * w + i * 9 + 4)], fg); // the lower half
        EXPECT_EQ(one[static_cast<size_t>(2 * w + i * 9 + 4)], bg);
    }
    // The exports drawn from the cells show the 16 colours the viewer fits them into.
    const CommandResult text = render(tree, {"--extended", "--to", "utf8", "MANY.ANS", "-o", "-"});
    ASSERT_EQ(text.status, 0) << text.err;
    std::set<std::string> foregrounds;
    for (size_t at = text.out.find("38;2;"); at != std::string::npos;
         at = text.out.find("38;2;", at + 1))
        foregrounds.insert(text.out.substr(at, text.out.find('m', at) - at));
    EXPECT_GT(foregrounds.size(), 8u);
    EXPECT_LE(foregrounds.size(), 16u);
    for (int y = 0; y < h2; ++y)
        for (int x = 0; x < w2; ++x)
            ASSERT_EQ(two[static_cast<size_t>(y) * w2 + x],
                      one[static_cast<size_t>(y / 2) * w + x / 2]);
}

TEST(RenderTrueColour, PabloDrawsSequencesMatchAnsilovePixelForPixel) {
    if (!std::filesystem::exists("/usr/bin/ansilove"))
        GTEST_SKIP() << "ansilove (Debian package) not installed";
    TempTree tree;
    ASSERT_FALSE(tree.path.empty());
    // Foregrounds (1) and backgrounds (0) over blocks, shades, halves and letters whose glyphs
    // both fonts draw alike, beside an ordinary colour; 8-dot letters by SAUCE, as ansilove's.
    std::string sauce(128, '\0');
    sauce.replace(0, 7, "SAUCE00");
    sauce[94] = 1;
    sauce[95] = 1;
    sauce[96] = 80;
    sauce[105] = 0x02;
    tree.write("PABLO.ANS", "\x1b[1;250;128;1t\xDB"
                            "A\x1b[0;18;52;86t B\xB0\xB1\xB2\x1b[0;1;33m\xDB"
                            "C\x1b[1;10;200;30tDE\x1b[0;40;41;42t  \xDC\xDF\r\n"
                            "\x1b[1;255;255;255t\x1b[0;0;0;0tabc \x1b[0;7;8;9t\xB1\x1A" +
                                sauce);
    // And with more than 16 colours, each drawn as it is named.
    tree.write("MANY.ANS", many_colours() + "\x1A" + sauce);
    ASSERT_EQ(render(tree, {"--extended", "PABLO.ANS", "-o", "ours.png"}).status, 0);
    ASSERT_EQ(render(tree, {"PABLO.ANS", "-o", "peer.png"}, "/usr/bin/ansilove").status, 0);
    std::vector<uint32_t> ours, peer;
    int ow = 0, oh = 0, pw = 0, ph = 0;
    ASSERT_TRUE(decode_png(read_file(tree.path / "ours.png"), ours, ow, oh));
    ASSERT_TRUE(decode_png(read_file(tree.path / "peer.png"), peer, pw, ph));
    EXPECT_EQ(ow, pw);
    EXPECT_EQ(oh, ph);
    EXPECT_TRUE(ours == peer);
    ASSERT_EQ(render(tree, {"--extended", "MANY.ANS", "-o", "ours.png"}).status, 0);
    ASSERT_EQ(render(tree, {"MANY.ANS", "-o", "peer.png"}, "/usr/bin/ansilove").status, 0);
    ASSERT_TRUE(decode_png(read_file(tree.path / "ours.png"), ours, ow, oh));
    ASSERT_TRUE(decode_png(read_file(tree.path / "peer.png"), peer, pw, ph));
    EXPECT_EQ(ow, pw);
    EXPECT_EQ(oh, ph);
    EXPECT_TRUE(ours == peer);
}

} // namespace
