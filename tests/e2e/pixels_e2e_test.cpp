// The screen as pixels in real terminals. In kitty (under a private X server): the list, and a
// tall picture after a held Down, shown as the renderer draws them, at the size and place of the
// 4:3 fit; Escape ends with 0. In tmux, which does not answer the graphics query: the question
// asked leaves the pane exactly as with pixels turned off. In a terminal whose answer comes
// late: the list in cells first, then pixels. In a kitty window that no whole factor fits: the
// list exactly as the window would draw it, pixel for pixel, the terminal scaling nothing.
#include "e2e/headless_reference.h"
#include "e2e/kitty_process.h"
#include "e2e/pty_run.h"
#include "e2e/tmux_session.h"
#include "e2e/xvfb.h"
#include "support/binaries.h"

#include "host/render/rgb_renderer.h"
#include "host/render/screen_scale.h"
#include "host/render/vga_font.h"
#include "host/terminal/pixels/pixel_fit.h"

#include "support/child_processes.h"
#include "support/wall_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool add_demos(const fs::path& dir) {
    for (const char* name : {"BLINK.ANS", "COLOURS.ANS", "LOGO.ANS", "TALL.ANS"}) {
        std::error_code ec;
        fs::copy_file(fs::path(LUMAROCK_SOURCE_DIR) / "demo" / name, dir / name, ec);
        if (ec) return false;
    }
    return true;
}

TEST(PixelsE2e, TmuxDoesNotAnswerTheQuestionAndShowsTheCellsAsWithoutIt) {
    TempTree dir;
    if (!add_demos(dir.path)) GTEST_SKIP() << "the demo pictures are missing";
    // Outside tmux's own name the question is asked; tmux answers only the device attributes.
    TmuxSession asked("env -u TMUX TERM=xterm-256color " + lumarock_in_terminal(), dir.path, 100,
                      30);
    TmuxSession plain("env LUMAROCK_PIXELS=0 " + lumarock_in_terminal(), dir.path, 100, 30);
    ASSERT_TRUE(asked.started() && plain.started());
    for (TmuxSession* t : {&asked, &plain})
        ASSERT_TRUE(t->wait_for_text("TALL.ANS")) << t->capture();
    for (TmuxSession* t : {&asked, &plain}) steady_cells(*t); // the descriptions filled in
    EXPECT_TRUE(TmuxSession::wait_until([&] { return asked.capture(true) == plain.capture(true); },
                                        5000, 100))
        << "asked:\n"
        << asked.capture() << "\nwithout the question:\n"
        << plain.capture();
    for (TmuxSession* t : {&asked, &plain}) {
        t->send_keys("Escape");
        EXPECT_EQ(t->wait_exit(), 0);
        EXPECT_TRUE(t->restored());
    }
}

// kitty on the X server, running the terminal binary in a directory; the binary's exit code
// written to a file. Stopped, with everything it started, when the object goes.
class Kitty {
  public:
    static constexpr const char* kTitle = "LumarockInKitty";

    Kitty(const Xvfb& x, const fs::path& dir, const fs::path& home)
        : exit_file_(home / "exit"), process_(x, home, launch(dir, exit_file_)) {}
    // kitty's own pid (the child of the timeout that bounds it), 0 until it has started.
    pid_t pid() const { return process_.pid(); }
    // The binary's exit code, or -1 when it has not ended within the time.
    int wait_exit(double seconds) const {
        const auto t0 = WallClock::now();
        do {
            std::ifstream in(exit_file_);
            int code;
            if (in >> code) return code;
            sleep_ms(50);
        } while (seconds_since(t0) < seconds);
        return -1;
    }

  private:
    // The binary in the directory, its exit code to the file, then a shell that waits; the
    // window holds the 4:3 picture at a whole factor of 1 (within a few per cent of the
    // largest), so the terminal shows the image's pixels as they are.
    static KittyLaunch launch(const fs::path& dir, const fs::path& exit_file) {
        KittyLaunch k;
        k.title = kTitle;
        k.options = {"initial_window_width=740", "initial_window_height=580"};
        k.drop = {"LUMAROCK_PIXELS="};
        k.command = {"sh", "-c",
                     "cd '" + dir.string() + "' && '" + built_binary("lumarock-tty") +
                         "'; echo $? > '" + exit_file.string() + "'; exec sleep 60"};
        return k;
    }

    fs::path exit_file_;
    KittyProcess process_;
};

uint64_t hash_row(const uint32_t* px, int n) {
    uint64_t h = 1469598103934665603ull;
    for (int i = 0; i < n; ++i) h = (h ^ px[i]) * 1099511628211ull;
    return h;
}

// Where a picture (lines of 720 pixels) shows in a screenshot at its 4:3 size, 720 × 540 and
// centred to within a cell, the terminal free to round its scaling and place as its renderer
// does: 540 rows whose every row is, in its 720 pixels, exactly one line of the picture, in
// order, each of 400 consecutive lines once or twice. The first of those lines, or -1 when none
// or more than one top fits.
int locate(const std::vector<uint32_t>& shot, int w, int h, const std::vector<uint64_t>& lines) {
    constexpr int kRows = 540, kSlack = 30; // a cell is smaller than the slack
    const int lines_n = static_cast<int>(lines.size());
    const int x_mid = (w - kScreenWidth) / 2, y_mid = (h - kRows) / 2;
    if (x_mid < 0 || y_mid < 0) return -1;
    std::multimap<uint64_t, int> line_at;
    for (int i = 0; i < lines_n; ++i) line_at.emplace(lines[i], i);
    // The left edge: the offset at which most of the middle rows are lines of the picture.
    int best_x = -1, best = 0;
    for (int x = std::max(0, x_mid - kSlack); x <= std::min(w - kScreenWidth, x_mid + kSlack);
         ++x) {
        int hits = 0;
        for (int y = h / 2 - 100; y < h / 2 + 100; y += 10)
            hits += line_at.count(
                        hash_row(shot.data() + static_cast<size_t>(y) * w + x, kScreenWidth)) > 0;
        if (hits > best) {
            best = hits;
            best_x = x;
        }
    }
    if (best_x < 0) return -1;
    std::vector<uint64_t> rows(h);
    for (int y = 0; y < h; ++y)
        rows[y] = hash_row(shot.data() + static_cast<size_t>(y) * w + best_x, kScreenWidth);
    int found = -1;
    std::vector<std::pair<int, int>> states, next; // (line, rows shown of it so far)
    for (int y0 = std::max(0, y_mid - kSlack); y0 <= std::min(h - kRows, y_mid + kSlack); ++y0) {
        auto [from, to] = line_at.equal_range(rows[y0]);
        for (auto it = from; it != to; ++it) {
            const int top = it->second;
            if (top + kScreenHeight > lines_n || top == found) continue;
            states.assign(1, {top, 1});
            for (int y = y0 + 1; y < y0 + kRows && !states.empty(); ++y) {
                next.clear();
                for (auto [at, times] : states) {
                    if (times < 2 && rows[y] == lines[at]) next.push_back({at, times + 1});
                    if (at + 1 < top + kScreenHeight && rows[y] == lines[at + 1])
                        next.push_back({at + 1, 1});
                }
                std::sort(next.begin(), next.end());
                next.erase(std::unique(next.begin(), next.end()), next.end());
                states.swap(next);
            }
            const bool fits = std::any_of(states.begin(), states.end(), [&](auto s) {
                return s.first == top + kScreenHeight - 1;
            });
            if (!fits) continue;
            if (found >= 0) return -1;
            found = top;
        }
    }
    return found;
}

std::vector<uint64_t> line_hashes(const std::vector<uint32_t>& px) {
    std::vector<uint64_t> out;
    for (size_t y = 0; y < px.size() / kScreenWidth; ++y)
        out.push_back(hash_row(px.data() + y * kScreenWidth, kScreenWidth));
    return out;
}

TEST(PixelsE2e, KittyShowsTheListAndTheScrolledPictureAsTheRendererDrawsThem) {
    Xvfb x(1280, 1024);
    REQUIRE_XVFB(x);
    if (!tool_exists("kitty")) GTEST_SKIP() << "kitty is not installed";
    VgaFont font;
    vga_font_baked(font);
    TempTree art, home;
    if (!add_demos(art.path)) GTEST_SKIP() << "the demo pictures are missing";

    const Frame list = headless_list_frame(art.path);
    std::vector<uint32_t> list_px(kScreenWidth * kScreenHeight);
    render_frame(list, font, list_px.data());
    std::vector<uint32_t> picture_px;
    render_cells(interpreted_cells(art.path / "TALL.ANS").data(), 400, font, picture_px);
    const std::vector<uint64_t> list_lines = line_hashes(list_px),
                                picture_lines = line_hashes(picture_px);

    Kitty kitty(x, art.path, home.path);
    std::string id;
    for (const auto t0 = WallClock::now(); id.empty() && seconds_since(t0) < 20; sleep_ms(100))
        if (const pid_t pid = kitty.pid(); pid > 0) id = x.find_window_of(pid, "", Kitty::kTitle);
    ASSERT_FALSE(id.empty()) << "kitty did not open its window";
    std::vector<uint32_t> shot;
    int w = 0, h = 0;
    // A screenshot of kitty's window; a window that has gone (BadDrawable: kitty may replace the
    // window it made first) is looked up again, for the next one.
    int failed_shots = 0;
    auto take_shot = [&] {
        if (x.screenshot(id, shot, w, h)) return true;
        ++failed_shots;
        if (const pid_t pid = kitty.pid(); pid > 0)
            if (std::string again = x.find_window_of(pid, "", Kitty::kTitle); !again.empty())
                id = again;
        return false;
    };
    auto shown = [&](const std::vector<uint64_t>& lines, double seconds) {
        int top = -1;
        for (const auto t0 = WallClock::now(); top < 0 && seconds_since(t0) < seconds;
             sleep_ms(100))
            if (take_shot()) top = locate(shot, w, h, lines);
        return top;
    };
    const int list_top = shown(list_lines, 30);
    ASSERT_EQ(list_top, 0) << "the list is not shown as the renderer draws it (window " << id
                           << ", " << w << "x" << h << ", " << x.screenshot_error() << ")";

    // The tall picture, the last entry: its top, then further down after a held Down, resting.
    // Keys as a keyboard gives them to the focused window (X's own events, with its repeat),
    // each held a moment: the viewer samples the keyboard once a frame.
    x.xdotool("windowfocus --sync " + id);
    // Press and release in one xdotool call: two calls could stretch a tap, on a loaded machine,
    // past the server's repeat delay, and the key would repeat.
    auto hold = [&](const std::string& key, double seconds) {
        x.xdotool("keydown " + key + " sleep " + std::to_string(seconds) + " keyup " + key);
    };
    auto tap = [&](const char* key) { hold(key, 0.1); };
    tap("End");
    sleep_ms(300);
    tap("Return");
    ASSERT_EQ(shown(picture_lines, 10), 0) << "the picture's top is not shown";
    // After a held Down the view glides and comes to rest; wherever it is seen, the picture shows
    // whole as the renderer draws it, and at least once at a scan line between two of its rows.
    // A short hold keeps it clear of the bottom stop however slowly the machine runs; another
    // nudge follows while it has only been seen at whole rows.
    int top = -1;
    bool between_rows = false;
    std::map<int, int> seen_at; // where the picture was seen (-1: not as drawn), how often
    failed_shots = 0;
    for (int attempt = 0; attempt < 4 && !between_rows; ++attempt) {
        hold("Down", attempt == 0 ? 0.4 : 0.15);
        for (const auto t0 = WallClock::now(); !between_rows && seconds_since(t0) < 4;
             sleep_ms(50)) {
            if (!take_shot()) continue;
            const int at = locate(shot, w, h, picture_lines);
            ++seen_at[at];
            if (at > 0) top = at;
            between_rows = at > 0 && at % 16 != 0;
        }
    }
    std::string seen;
    for (auto [at, times] : seen_at) seen += " " + std::to_string(at) + "×" + std::to_string(times);
    EXPECT_GT(top, 0) << "the scrolled picture is not shown as the renderer draws it (seen at"
                      << seen << "; " << failed_shots << " screenshots failed)";
    EXPECT_TRUE(between_rows) << "no screenshot showed the view between two rows (seen at" << seen
                              << ")";

    // Back to the list, the bar still on the picture.
    const Frame back = headless_frame(
        art.path, {{1500 * kMs, Key::End}, {1700 * kMs, Key::Enter}, {2500 * kMs, Key::Escape}},
        3000 * kMs);
    render_frame(back, font, list_px.data());
    tap("Escape");
    // Where the list has not come back, whether the picture still shows tells a tap the viewer
    // missed from a list drawn otherwise.
    if (shown(line_hashes(list_px), 10) != 0)
        ADD_FAILURE() << "the list is not shown again; the picture shows at line "
                      << shown(picture_lines, 1);
    tap("Escape");
    EXPECT_EQ(kitty.wait_exit(15), 0);
}

// kitty at 721 × 451 pixels: the picture's 4:3 fit has no whole factor, so the program draws it
// sharp at factor 1 and reduces it smoothly to the fit, as the window does; the screenshot holds
// that image pixel for pixel, where the terminal's own scaling of the 720 × 400 image would drop
// columns of the font ("local" reading "]ocal").
TEST(PixelsE2e, KittyWithoutAWholeFactorShowsTheListAsTheWindowDrawsIt) {
    Xvfb x(1280, 1024);
    REQUIRE_XVFB(x);
    if (!tool_exists("kitty")) GTEST_SKIP() << "kitty is not installed";
    if (!tool_exists("python3")) GTEST_SKIP() << "python3 is not installed";
    VgaFont font;
    vga_font_baked(font);
    TempTree art, home;
    if (!add_demos(art.path)) GTEST_SKIP() << "the demo pictures are missing";
    std::vector<uint32_t> list(kScreenWidth * kScreenHeight);
    render_frame(headless_list_frame(art.path), font, list.data());

    // The program, with the terminal's size in cells and pixels as it finds it written beside it
    // every half second (from the background, through /dev/tty: kitty may settle its size after
    // the start).
    const fs::path size_file = home.path / "size";
    KittyLaunch k;
    k.title = "LumarockUnwhole";
    k.options = {"initial_window_width=721", "initial_window_height=451"};
    k.drop = {"LUMAROCK_PIXELS="};
    k.command = {"sh", "-c",
                 "while :; do python3 -c 'import fcntl,struct,termios; print(*struct.unpack("
                 "\"4H\", fcntl.ioctl(open(\"/dev/tty\"), termios.TIOCGWINSZ, bytes(8))))' > '" +
                     size_file.string() + ".new' && mv '" + size_file.string() + ".new' '" +
                     size_file.string() + "'; sleep 0.5; done & cd '" + art.path.string() +
                     "' && '" + built_binary("lumarock-tty") + "'; exec sleep 60"};
    KittyProcess kitty(x, home.path, k);
    std::string id;
    for (const auto t0 = WallClock::now(); id.empty() && seconds_since(t0) < 20; sleep_ms(100))
        if (const pid_t pid = kitty.pid(); pid > 0) id = x.find_window_of(pid, "", k.title);
    ASSERT_FALSE(id.empty()) << "kitty did not open its window";

    // The share of the fit's pixels that the screenshot holds as drawn, at the fit's place, for
    // the size the terminal has now.
    double best = 0;
    int rows = 0, cols = 0, width = 0, height = 0;
    PixelFit fit;
    std::vector<uint32_t> want;
    for (const auto t0 = WallClock::now(); best < 1 && seconds_since(t0) < 30; sleep_ms(200)) {
        int now[4] = {0, 0, 0, 0};
        std::ifstream in(size_file);
        if (!(in >> now[0] >> now[1] >> now[2] >> now[3]) || now[0] <= 0 || now[1] <= 0) continue;
        if (now[0] != rows || now[1] != cols || now[2] != width || now[3] != height) {
            rows = now[0];
            cols = now[1];
            width = now[2];
            height = now[3];
            fit = pixel_fit({cols, rows, width / cols, height / rows});
            scale_screen(list.data(), kScreenWidth, fit.screen, want);
        }
        std::vector<uint32_t> shot;
        int w = 0, h = 0;
        if (!x.screenshot(id, shot, w, h) || w < width || h < height) continue;
        // kitty centres its cells in the window.
        const int x0 = (w - width) / 2 + fit.x, y0 = (h - height) / 2 + fit.y;
        long same = 0;
        for (int y = 0; y < fit.height; ++y)
            for (int xx = 0; xx < fit.width; ++xx)
                same += (shot[static_cast<size_t>(y0 + y) * w + x0 + xx] & 0xFFFFFF) ==
                        want[static_cast<size_t>(y) * fit.width + xx];
        best = std::max(best, static_cast<double>(same) / (fit.width * fit.height));
    }
    ASSERT_GT(height, 0) << "the terminal's size was not told";
    EXPECT_TRUE(fit.screen.reduced())
        << cols << "x" << rows << " cells of " << width / cols << "x" << height / rows;
    EXPECT_EQ(best, 1.0) << "of the " << fit.width << "x" << fit.height << " picture at " << fit.x
                         << "," << fit.y << ", this share shows as drawn";
}

// A terminal that answers only after the list has come: the list shows in cells meanwhile, and
// pixels take over once the answer says the terminal draws them.
TEST(PixelsE2e, ALateAnswerLetsPixelsTakeOverFromTheCells) {
    VgaFont font;
    vga_font_baked(font);
    TempTree dir;
    dir.write("ALPHA.ANS", "alpha\x1a");
    PtyRun pty(built_binary("lumarock-tty"), dir.path, "xterm-kitty", true);
    ASSERT_TRUE(pty.started());
    ASSERT_TRUE(pty.read_until_text("ALPHA.ANS", 10000)) << pty.seen().size() << " bytes";
    ASSERT_NE(pty.seen().find("\x1b_Gi=31,"), std::string::npos) << "the question was not asked";
    EXPECT_EQ(pty.seen().find("\x1b_Ga=t"), std::string::npos) << "pixels before the answer";
    pty.send("\x1b_Gi=31;OK\x1b\\\x1b[6;16;9t\x1b[?62;c");
    EXPECT_TRUE(pty.read_until_text("\x1b_Ga=t", 10000)) << "no image after the answer";
    pty.send("\x1b");
    const std::optional<int> status = pty.wait_exit(10000, -1);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

} // namespace
