// The extended view's copy (c) in a real terminal: in tmux with set-clipboard on, the picture
// arrives in tmux's paste buffer as exactly the render tool's UTF-8 text of it, and the status
// line says what was copied; in a terminal that takes no clipboard, the status line says so.
#include "e2e/pane_reader.h"
#include "e2e/render_tool.h"
#include "e2e/tmux_session.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Colours, a blinking word and line graphics over three rows.
const std::string kPicture =
    "\x1b[1;33mCOPY ME\x1b[0m \x1b[5;44mblinking\x1b[0m\r\n\xdb\xb2\xb1\xb0 \x1b[32mgreen\r\n"
    "\x1b[41m last row \x1b[0m";

TEST(CopyE2e, TheTextArrivesInTmuxsBufferAsTheRenderToolWritesIt) {
    TempTree dir;
    ASSERT_FALSE(dir.path.empty());
    std::ofstream(dir.path / "PIC.ANS", std::ios::binary) << kPicture;
    Command render({render_tool::kTool, "--extended", "--to", "utf8", "PIC.ANS", "-o", "-"});
    render.cwd = dir.path.string();
    const CommandResult text = run_command(render);
    ASSERT_EQ(text.status, 0) << text.err;

    TmuxSession t(lumarock_in_terminal() + " --extended", dir.path, 80, 25);
    ASSERT_TRUE(t.started());
    t.set_server_option("set-clipboard", "on");
    ASSERT_TRUE(t.wait_for_text("PIC.ANS")) << t.capture();
    ASSERT_TRUE(end_then_enter(t, "PIC.ANS")) << t.capture();
    ASSERT_TRUE(t.wait_for_text("COPY ME")) << t.capture();
    t.send_keys("c");
    ASSERT_TRUE(t.wait_for_text("copied 80x3 cells as text")) << t.capture();
    ASSERT_TRUE(TmuxSession::wait_until([&] { return !t.show_buffer().empty(); }, 10000, 50));
    EXPECT_EQ(t.show_buffer(), text.out);
    // The next key takes the notice away.
    t.send_keys("Tab");
    ASSERT_TRUE(TmuxSession::wait_until([&] {
        return t.capture().find("copied") == std::string::npos;
    })) << t.capture();
    t.send_keys("Escape");
    ASSERT_TRUE(t.wait_for_text("PIC.ANS")) << t.capture();
    t.send_keys("Escape");
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_TRUE(t.restored());
}

TEST(CopyE2e, ATerminalWithoutAClipboardIsSaidSo) {
    TempTree dir;
    ASSERT_FALSE(dir.path.empty());
    std::ofstream(dir.path / "PIC.ANS", std::ios::binary) << kPicture;
    // The Linux console's type: no OSC 52, no Ms in its entry.
    TmuxSession t("env TERM=linux " + lumarock_in_terminal() + " --extended", dir.path, 80, 25);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.wait_for_text("PIC.ANS")) << t.capture();
    ASSERT_TRUE(end_then_enter(t, "PIC.ANS")) << t.capture();
    ASSERT_TRUE(t.wait_for_text("COPY ME")) << t.capture();
    t.send_keys("c");
    EXPECT_TRUE(t.wait_for_text("not copied: this terminal takes no clipboard")) << t.capture();
    EXPECT_EQ(t.show_buffer(), "");
    t.send_keys("Escape");
    ASSERT_TRUE(t.wait_for_text("PIC.ANS")) << t.capture();
    t.send_keys("Escape");
    EXPECT_EQ(t.wait_exit(), 0);
}

} // namespace
