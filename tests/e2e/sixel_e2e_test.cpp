// The screen as sixel images in Debian's xterm started as a VT340 (-ti vt340) on a private X
// server: it answers the device attributes with sixel and has no kitty graphics, so the list and
// a picture, at its top and scrolled, show as the renderer draws them, at the 4:3 size and place of
// the fit (to within the percent steps in which sixel states colours); Escape ends with 0.
#include "e2e/headless_reference.h"
#include "e2e/pty_run.h"
#include "e2e/xterm_process.h"
#include "e2e/xvfb.h"
#include "support/binaries.h"
#include "support/child_processes.h"
#include "support/wall_clock.h"

#include "host/render/rgb_renderer.h"
#include "host/render/vga_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr const char* kTitle = "lumarock-sixel-e2e";

// xterm as a VT340 with a fixed font of 6 × 13 and no border or scroll bar, 121 × 43 cells: the
// 42 rows above the last hold 726 × 546 pixels, whose 4:3 fit is 720 × 540 (a whole factor).
// It runs lumarock-tty in `dir` and writes its exit code to a file; bounded by timeout.
class Xterm {
  public:
    Xterm(const Xvfb& x, const fs::path& dir, const fs::path& home)
        : exit_file_(home / "exit"),
          process_(x, home, kTitle,
                   "cd '" + dir.string() + "' && '" + built_binary("lumarock-tty") +
                       "'; echo $? > '" + exit_file_.string() + "'; exec sleep 60",
                   {}, {"-ti", "vt340", "-fn", "fixed", "-geometry", "121x43", "-b", "0", "+sb"}) {}

    // xterm's own pid, 0 until it has started.
    pid_t pid() const { return process_.xterm_pid(); }
    // lumarock-tty's exit code once it has ended, -1 before.
    int exit_code() const {
        std::ifstream in(exit_file_);
        int code = -1;
        in >> code;
        return code;
    }

  private:
    fs::path exit_file_;
    XtermProcess process_;
};

// The renderer's 720 × 400 screen at 720 × 540, its lines spread down as the 4:3 monitor shows
// them.
std::vector<uint32_t> at_four_to_three(const std::vector<uint32_t>& screen) {
    std::vector<uint32_t> out(static_cast<size_t>(kScreenWidth) * 540);
    for (int y = 0; y < 540; ++y)
        std::copy_n(&screen[static_cast<size_t>(y * kScreenHeight / 540) * kScreenWidth],
                    kScreenWidth, &out[static_cast<size_t>(y) * kScreenWidth]);
    return out;
}

// Sixel colours are percentages: a component may come back a step off.
bool near(uint32_t a, uint32_t b) {
    for (int shift : {16, 8, 0}) {
        const int d = static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF);
        if (d < -3 || d > 3) return false;
    }
    return true;
}

// Whether the expected 720 × 540 pixels show whole at (ox, oy) of the window; the pixels that
// differ (counted up to `most`).
size_t differing(const std::vector<uint32_t>& shot, int w, int ox, int oy,
                 const std::vector<uint32_t>& want, size_t most = SIZE_MAX) {
    size_t differ = 0;
    for (int y = 0; y < 540 && differ < most; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            differ += !near(shot[static_cast<size_t>(y + oy) * w + x + ox],
                            want[static_cast<size_t>(y) * kScreenWidth + x]);
    return differ;
}

// Where in the window the expected pixels show whole: near (3, 3) of its text area, where the
// fit centres them in the 726 × 546 pixels above the last row (the terminal may place its text
// area a few pixels off), into (ox, oy). The fewest pixels that differ at any place into `off`.
bool shows(const std::vector<uint32_t>& shot, int w, int h, const std::vector<uint32_t>& want,
           size_t& off, int& ox, int& oy) {
    off = SIZE_MAX;
    for (oy = 0; oy + 540 <= h && oy <= 12; ++oy)
        for (ox = 0; ox + kScreenWidth <= w && ox <= 12; ++ox) {
            off = std::min(off, differing(shot, w, ox, oy, want, off));
            if (off == 0) return true;
        }
    return false;
}

TEST(SixelE2e, AVt340XtermShowsTheListAndAPictureAsTheRendererDrawsThem) {
    Xvfb x(1024, 768);
    REQUIRE_XVFB(x);
    if (!tool_exists("xterm")) GTEST_SKIP() << "xterm is not installed";
    TempTree art, home;
    for (const char* name : {"BLINK.ANS", "COLOURS.ANS", "LOGO.ANS", "TALL.ANS"}) {
        std::error_code ec;
        fs::copy_file(fs::path(LUMAROCK_SOURCE_DIR) / "demo" / name, art.path / name, ec);
        if (ec) GTEST_SKIP() << "the demo pictures are missing";
    }
    VgaFont font;
    vga_font_baked(font);
    std::vector<uint32_t> screen(static_cast<size_t>(kScreenWidth) * kScreenHeight);
    render_frame(headless_list_frame(art.path), font, screen.data());
    const std::vector<uint32_t> list = at_four_to_three(screen);
    std::vector<uint32_t> cells;
    render_cells(interpreted_cells(art.path / "TALL.ANS").data(), 400, font, cells);
    // The screen whose top is line `top` of the picture, at 4:3.
    auto screen_from = [&](int top) {
        return at_four_to_three(std::vector<uint32_t>(
            cells.begin() + static_cast<std::ptrdiff_t>(top) * kScreenWidth,
            cells.begin() + static_cast<std::ptrdiff_t>(top + kScreenHeight) * kScreenWidth));
    };
    const std::vector<uint32_t> picture = screen_from(0);

    Xterm xterm(x, art.path, home.path);
    std::string id;
    for (const auto t0 = WallClock::now(); id.empty() && seconds_since(t0) < 20; sleep_ms(100))
        if (const pid_t pid = xterm.pid(); pid > 0) id = x.find_window_of(pid, "", kTitle);
    ASSERT_FALSE(id.empty()) << "xterm did not open its window";
    std::vector<uint32_t> shot;
    int w = 0, h = 0;
    size_t off = 0;
    int ox = 0, oy = 0;
    auto wait_for = [&](const std::vector<uint32_t>& want, double seconds) {
        for (const auto t0 = WallClock::now(); seconds_since(t0) < seconds; sleep_ms(100))
            if (x.screenshot(id, shot, w, h) && shows(shot, w, h, want, off, ox, oy)) return true;
        return false;
    };
    ASSERT_TRUE(wait_for(list, 30))
        << "the list is not shown as the renderer draws it (" << w << "x" << h << ", " << off
        << " pixels differ, " << x.screenshot_error() << ")";
    x.xdotool("windowfocus --sync " + id);
    auto tap = [&](const char* key) {
        x.xdotool("keydown " + std::string(key) + " sleep 0.1 keyup " + key);
    };
    tap("End");
    sleep_ms(300);
    tap("Return");
    ASSERT_TRUE(wait_for(picture, 15)) << "the picture's top is not shown";
    // Down held a moment: wherever the view comes to rest, the screen shows the picture from
    // that line on, as the renderer draws it.
    x.xdotool("keydown Down sleep 0.4 keyup Down");
    const int lines = static_cast<int>(cells.size() / kScreenWidth);
    int rest = -1;
    for (const auto t0 = WallClock::now(); rest < 0 && seconds_since(t0) < 15; sleep_ms(200)) {
        if (!x.screenshot(id, shot, w, h) || w < ox + kScreenWidth || h < oy + 540) continue;
        for (int top = 1; top + kScreenHeight <= lines && rest < 0; ++top) {
            // The first line decides which tops are worth a whole look.
            bool first = true;
            for (int px = 0; px < kScreenWidth && first; ++px)
                first = near(shot[static_cast<size_t>(oy) * w + ox + px],
                             cells[static_cast<size_t>(top) * kScreenWidth + px]);
            if (first && differing(shot, w, ox, oy, screen_from(top), 1) == 0) rest = top;
        }
    }
    EXPECT_GT(rest, 0) << "the scrolled picture is not shown as the renderer draws it";
    tap("Escape");
    sleep_ms(300);
    tap("Escape");
    for (const auto t0 = WallClock::now(); xterm.exit_code() < 0 && seconds_since(t0) < 15;
         sleep_ms(100)) {
    }
    EXPECT_EQ(xterm.exit_code(), 0);
}

// A terminal that claims sixel, tells no sizes, and then draws nothing and reads slowly: the
// images go out (fitted to the cells it is assumed to have), never queued behind the keys, and
// Escape still ends the program at once with the terminal given back.
TEST(SixelE2e, ATerminalThatClaimsSixelAndDrawsNothingStillEndsAtOnce) {
    TempTree dir;
    dir.write("ALPHA.ANS", "alpha\x1a");
    PtyRun pty(built_binary("lumarock-tty"), dir.path, "xterm", true);
    ASSERT_TRUE(pty.started());
    ASSERT_TRUE(pty.read_until_text("\x1b[c", 10000)) << "the attributes were not asked for";
    pty.send("\x1b[?63;1;4c");
    ASSERT_TRUE(pty.read_until_text("\x1bP0;1;0q", 10000)) << "no sixel image";
    pty.send("\x1b");
    // At 20 KB a second, a few frames' worth: the program must not wait for its images to go.
    const std::optional<int> status = pty.wait_exit(10000, 20000);
    ASSERT_TRUE(status.has_value()) << "it did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    const std::string& seen = pty.seen();
    EXPECT_NE(seen.rfind("\x1b[?25h"), std::string::npos) << "the cursor was not shown again";
}

} // namespace
