// lumarock-render on a picture of 24-bit colours: with --extended its image shows them at all
// their 8 bits beside the ordinary colours; without, the DOS program's dialect draws it as before.
#include "e2e/png_pixels.h"
#include "support/bounded_command.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(RenderTrueColour, TheImageHasThePicturesExactColours) {
    TempTree tree;
    ASSERT_FALSE(tree.path.empty());
    // A full block in 250,128,1; a space on 18,52,86; a bright yellow block from the attribute.
    tree.write("RGB.ANS", "\x1b[0;250;128;1t\xDB\x1b[48;2;18;52;86m \x1b[0;1;33m\xDB");
    for (bool extended : {true, false}) {
        SCOPED_TRACE(extended ? "extended" : "default");
        Command c({LUMAROCK_BINARY_DIR "/lumarock-render"});
        if (extended) c.argv.push_back("--extended");
        c.argv.push_back("RGB.ANS");
        c.cwd = tree.path.string();
        c.seconds = 60;
        const CommandResult r = run_command(c);
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<uint32_t> px;
        int w = 0, h = 0;
        ASSERT_TRUE(decode_png(read_file(tree.path / "RGB.ANS.png"), px, w, h));
        ASSERT_GE(w, 27);
        ASSERT_GE(h, 16);
        const auto at = [&](int cell) { return px[static_cast<size_t>(8 * w + cell * 9 + 4)]; };
        EXPECT_EQ(at(0), extended ? 0xFA8001u : 0xAAAAAAu);
        EXPECT_EQ(at(1), extended ? 0x123456u : 0x000000u);
        EXPECT_EQ(at(2), 0xFFFF55u);
    }
}

} // namespace
