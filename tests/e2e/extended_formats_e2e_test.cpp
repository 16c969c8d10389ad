// The drawing programs' formats on the real binary in a real terminal (tmux): an XBin file is
// listed with its SAUCE title in the extended view, opens, shows its cells to its last row and
// goes back to the list; the DOS program's view does not list it.
#include "e2e/tall_picture.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// 80 × 40 cells, uncompressed, with a palette: row 0 "XBIN ROW 0", row 39 "XBIN LAST ROW".
std::string xbin_picture() {
    std::string s = "XBIN\x1A";
    s += std::string{80, 0, 40, 0, 16, 0x01};
    for (int i = 0; i < 48; ++i) s += static_cast<char>(i);
    std::string cells;
    for (int r = 0; r < 40; ++r) {
        std::string text = r == 0 ? "XBIN ROW 0" : r == 39 ? "XBIN LAST ROW" : "xb";
        text.resize(80, ' ');
        for (char c : text) cells += std::string{c, 0x1F};
    }
    std::string record(128, ' ');
    record.replace(0, 7, "SAUCE00");
    record.replace(7, 12, "Xbin in tmux");
    record[94] = 6;
    record[95] = 0;
    return s + cells + "\x1A" + record;
}

TEST(ExtendedFormatsE2e, AnXbinFileIsListedAndOpensInTheExtendedViewOnly) {
    TempTree dir;
    ASSERT_FALSE(dir.path.empty());
    dir.write("SHOW.XB", xbin_picture());
    dir.write("PLAIN.ANS", "plain\r\n");
    {
        TmuxSession t(lumarock_in_terminal(), dir.path, 80, 25);
        ASSERT_TRUE(t.started());
        ASSERT_TRUE(t.wait_for_text("PLAIN.ANS")) << t.capture();
        EXPECT_EQ(t.capture().find("SHOW.XB"), std::string::npos) << t.capture();
        t.send_keys("Escape");
        EXPECT_EQ(t.wait_exit(), 0);
    }
    TmuxSession t(lumarock_in_terminal() + " --extended", dir.path, 80, 25);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.wait_for_text("Xbin in tmux")) << t.capture();
    ASSERT_TRUE(end_then_enter(t, "SHOW.XB")) << t.capture(); // it sorts after PLAIN.ANS
    ASSERT_TRUE(t.wait_for_text("XBIN ROW 0")) << t.capture();
    t.hold_key("Down", 2000);
    ASSERT_TRUE(t.wait_for_text("XBIN LAST ROW")) << t.capture();
    t.send_keys("Escape");
    ASSERT_TRUE(t.wait_for_text("Xbin in tmux")) << t.capture();
    t.send_keys("Escape");
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_TRUE(t.restored());
}

} // namespace
