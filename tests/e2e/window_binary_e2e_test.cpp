// The real lumarock binary in its window, in a private X server: the list screen equals, pixel
// for pixel after the 4:3 scaling, the RGB renderer's frame of the same program run on the
// headless Machine over the same directory; Escape fades the screen and ends with 0; a held
// Down arrow in a tall picture moves the view by single scan lines, faster and faster; in the
// extended view a held Right pans pictures of 160 and 1000 columns to their right edge, and the
// mouse opens, scrolls and leaves a picture.
#include "e2e/headless_reference.h"
#include "e2e/window_expected.h"
#include "e2e/xvfb.h"
#include "support/binaries.h"
#include "support/temp_tree.h"

#include "host/headless/headless_frontend.h"
#include "host/render/rgb_renderer.h"
#include "host/window/window_scale.h"
#include "pc/devices/dac.h"
#include "pc/devices/pc_keys.h"
#include "pc/dos/host/host_dos.h"
#include "pc/dos/memory/memory_dos.h"
#include "pc/frame.h"
#include "pc/machine.h"
#include "pc/runtime/console.h"
#include "program/records/program.h"
#include "program/shell/run_outcome.h"
#include "program/shell/shell.h"
#include "program/viewer/scroll_viewer.h"
#include "program/viewer/view_preparation.h"
#include "started-program/started_program.h"

#include "support/child_processes.h"
#include "support/wall_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// A temporary directory with the pictures in ART (a DOS name, so the list shows it as it is)
// and the binary's output in a log beside it.
struct ArtDir {
    TempTree tree;
    fs::path root = tree.path, art = tree.dir("ART"), log = tree.at("lumarock.log");
    bool add_demo(const char* name) const { return tree.add_demo(name, "ART"); }
    std::string log_text() const { return read_file(log); }
};

// build/lumarock started in a directory with DISPLAY set (and the extended view where asked),
// its output to a log; killed if the test ends before it does.
class Lumarock {
  public:
    Lumarock(const ArtDir& dir, const std::string& display, bool extended = false) {
        const std::string binary = built_binary("lumarock");
        // Everything the child needs is made before the fork.
        std::vector<std::string> env;
        std::string lsan = "LSAN_OPTIONS=";
        for (char** e = environ; *e; ++e) {
            if (std::strncmp(*e, "LSAN_OPTIONS=", 13) == 0)
                lsan = std::string(*e) + ":";
            else if (std::strncmp(*e, "DISPLAY=", 8) && std::strncmp(*e, "WAYLAND_DISPLAY=", 16))
                env.push_back(*e);
        }
        env.push_back("DISPLAY=" + display);
        if (extended) env.push_back("LUMAROCK_EXTENDED=1");
        // Built with the sanitizers, the binary would report at exit the memory that SDL,
        // D-Bus and Mesa keep until then (from libraries already unloaded, so it cannot be told
        // apart by module) and end with the leak checker's code; as in the other window tests,
        // leak detection is off there, address and undefined-behaviour checks stay.
        env.push_back(lsan + "detect_leaks=0");
        std::vector<char*> envp;
        for (std::string& s : env) envp.push_back(s.data());
        envp.push_back(nullptr);
        const std::string cwd = dir.art.string(), log = dir.log.string();
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            child_process_setup(parent);
            int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int null = ::open("/dev/null", O_RDONLY);
            if (fd < 0 || null < 0 || chdir(cwd.c_str()) != 0) _exit(126);
            dup2(null, 0);
            dup2(fd, 1);
            dup2(fd, 2);
            execle(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr), envp.data());
            _exit(127);
        }
        child_process_adopt(pid_);
    }
    ~Lumarock() {
        if (running()) child_process_end(pid_);
    }
    bool running() {
        if (pid_ <= 0 || exited_) return false;
        if (child_process_ended(pid_)) {
            const int status = child_process_end(pid_);
            exited_ = true;
            code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        return !exited_;
    }
    // The exit code, or -1 when it has not ended within the time.
    int wait_exit(double seconds) {
        const auto t0 = WallClock::now();
        while (running() && seconds_since(t0) < seconds) sleep_ms(20);
        return exited_ ? code_ : -1;
    }
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
    bool exited_ = false;
    int code_ = -1;
};

uint64_t hash_pixels(const uint32_t* px, int n, int step) {
    uint64_t h = 1469598103934665603ull;
    for (int i = 0; i < n; ++i) h = (h ^ px[i * step]) * 1099511628211ull;
    return h;
}

// Finds which scan line of a picture is at the top of the view in a screenshot of the window:
// the one offset at which every row of the window shows, spread as the window spreads it, the
// picture's scan line under it. -1 when no offset or more than one fits.
class PictureLocator {
  public:
    PictureLocator(const std::vector<uint8_t>& cells, const VgaFont& font) {
        std::vector<uint32_t> px;
        render_cells(cells.data(), 400, font, px);
        lines_ = static_cast<int>(px.size() / kScreenWidth);
        for (int y = 0; y < lines_; ++y)
            line_hash_.push_back(hash_pixels(px.data() + y * kScreenWidth, kScreenWidth, 1));
    }
    int locate(const std::vector<uint32_t>& shot, int w, int h) const {
        const WindowFit fit = window_fit(w, h);
        if (fit.x < 0 || fit.y < 0) return -1;
        std::vector<uint64_t> rows(fit.height);
        for (int y = 0; y < fit.height; ++y) {
            const uint32_t* row = shot.data() + static_cast<size_t>(fit.y + y) * w + fit.x;
            // Each picture pixel must be repeated across by the whole factor.
            for (int x = 0; x < fit.width; ++x)
                if (row[x] != row[x - x % fit.factor]) return -1;
            rows[y] = hash_pixels(row, kScreenWidth, fit.factor);
        }
        int found = -1;
        for (int top = 0; top + kScreenHeight <= lines_; ++top) {
            bool fits = true;
            for (int y = 0; y < fit.height && fits; ++y)
                fits = rows[y] == line_hash_[top + window_source_line(y, fit.factor)];
            if (!fits) continue;
            if (found >= 0) return -1;
            found = top;
        }
        return found;
    }

  private:
    int lines_ = 0;
    std::vector<uint64_t> line_hash_;
};

class WindowBinaryE2e : public testing::Test {
  protected:
    void SetUp() override {
        REQUIRE_XVFB(x_);
        vga_font_baked(font_);
        ASSERT_FALSE(dir_.root.empty());
    }
    // Waits (bounded) for the binary's window to be shown: found by its title and readable (a
    // window is found before it is mapped, and cannot be read until then).
    std::string wait_for_window(Lumarock& app) {
        std::vector<uint32_t> shot;
        int w = 0, h = 0;
        const auto t0 = WallClock::now();
        while (app.running() && seconds_since(t0) < 15) {
            // Its own, by its pid and class: its title soon names the directory, beyond ASCII.
            const std::string id = x_.find_window_of(app.pid(), "lumarock");
            // Something drawn in it: the window that the program's renderer draws into, not one
            // made before it and replaced when the renderer came (SDL makes a new X window then).
            if (!id.empty() && x_.screenshot(id, shot, w, h) &&
                std::any_of(shot.begin(), shot.end(), [&](uint32_t p) { return p != shot[0]; }))
                return id;
            sleep_ms(50);
        }
        return "";
    }
    // The list with the bar on its last entry, after End.
    Frame list_at_end(const Profile& profile = {}) const {
        return headless_frame(dir_.art, {{1500 * kMs, Key::End}}, 2000 * kMs, profile);
    }
    // Screenshots until the window shows exactly `want` or the time is up; the last shot.
    bool wait_for_picture(const std::string& id, const Frame& f, double seconds,
                          std::vector<uint32_t>& shot, int& w, int& h) {
        const auto t0 = WallClock::now();
        do {
            if (x_.screenshot(id, shot, w, h) && shot == expected_window(f, font_, w, h))
                return true;
            sleep_ms(50);
        } while (seconds_since(t0) < seconds);
        return false;
    }
    // The binary's window once it shows `list` exactly, with the keyboard focus: its id, or ""
    // with the failure recorded (what the window showed instead, or what the binary said).
    std::string launch(Lumarock& app, const Frame& list) {
        const std::string id = wait_for_window(app);
        if (id.empty()) {
            ADD_FAILURE() << "no window (" << x_.screenshot_error()
                          << "); the binary said: " << dir_.log_text();
            return "";
        }
        std::vector<uint32_t> shot;
        int w = 0, h = 0;
        if (!wait_for_picture(id, list, 10, shot, w, h)) {
            ADD_FAILURE() << "the list is not shown: " << difference(shot, list, w, h);
            return "";
        }
        x_.xdotool("windowfocus --sync " + id);
        return id;
    }
    // End, and once the window shows the bar on the last entry (`at_end`), Return.
    bool end_then_return(const std::string& id, const Frame& at_end) {
        std::vector<uint32_t> shot;
        int w = 0, h = 0;
        x_.xdotool("key --window " + id + " End");
        if (!wait_for_picture(id, at_end, 10, shot, w, h)) return false;
        x_.xdotool("key --window " + id + " Return");
        return true;
    }
    // The extended view's window on the art, its last entry opened and its top shown: the
    // window's id, or "" with the failure recorded.
    std::string open_last_extended(Lumarock& app) {
        const Profile extended = extended_profile();
        // The view at its top at 2.5 s; its Escape at 2.52 s goes back to the list, which the
        // one at 3 s ends.
        const Frame top = headless_frame(
            dir_.art, {{1500 * kMs, Key::End}, {1700 * kMs, Key::Enter}, {3000 * kMs, Key::Escape}},
            2500 * kMs, extended);
        const std::string id = launch(app, headless_frame(dir_.art, {}, 1500 * kMs, extended));
        if (id.empty()) return "";
        std::vector<uint32_t> shot;
        int w = 0, h = 0;
        if (!end_then_return(id, list_at_end(extended))) {
            ADD_FAILURE() << "End did not select";
            return "";
        }
        if (!wait_for_picture(id, top, 10, shot, w, h)) {
            ADD_FAILURE() << "the picture's top is not shown";
            return "";
        }
        return id;
    }
    // Escape from the view, and once the list is back with the bar on the picture (the last
    // entry), Escape again: the program ends with 0.
    void leave_view_and_end(Lumarock& app, const std::string& id, const Profile& profile = {}) {
        const Frame back = headless_frame(
            dir_.art, {{1500 * kMs, Key::End}, {1700 * kMs, Key::Enter}, {2500 * kMs, Key::Escape}},
            3000 * kMs, profile);
        std::vector<uint32_t> shot;
        int w = 0, h = 0;
        x_.xdotool("key --window " + id + " Escape");
        EXPECT_TRUE(wait_for_picture(id, back, 10, shot, w, h))
            << "the list is not shown again: " << difference(shot, back, w, h);
        x_.xdotool("key --window " + id + " Escape");
        EXPECT_EQ(app.wait_exit(20), 0) << dir_.log_text();
    }
    // How a screenshot differs from the window that shows `f`.
    std::string difference(const std::vector<uint32_t>& shot, const Frame& f, int w, int h) {
        const std::vector<uint32_t> want = expected_window(f, font_, w, h);
        if (shot.size() != want.size() || shot.empty())
            return "a shot of " + std::to_string(w) + "x" + std::to_string(h) + " " +
                   x_.screenshot_error();
        size_t differ = 0, first = shot.size();
        for (size_t i = 0; i < shot.size(); ++i)
            if (shot[i] != want[i]) {
                ++differ;
                first = std::min(first, i);
            }
        std::ostringstream out;
        out << differ << " pixels differ, the first at x " << first % w << " y " << first / w
            << " of " << w << "x" << h;
        return out.str();
    }

    Xvfb x_{1600, 1200}; // room for the window at twice the size
    VgaFont font_;
    ArtDir dir_;
};

TEST_F(WindowBinaryE2e, ListScreenEqualsTheRenderersFrameAndEscapeFadesAndEndsWithZero) {
    for (const char* name : {"BLINK.ANS", "COLOURS.ANS", "LOGO.ANS", "TALL.ANS"})
        if (!dir_.add_demo(name)) GTEST_SKIP() << "demo/" << name << " is missing";
    const Frame reference = headless_list_frame(dir_.art);

    Lumarock app(dir_, x_.display());
    const std::string id = launch(app, reference);
    ASSERT_FALSE(id.empty());
    std::vector<uint32_t> shot;
    int w = 0, h = 0;
    ASSERT_TRUE(x_.screenshot(id, shot, w, h)) << x_.screenshot_error();
    ASSERT_EQ(window_fit(w, h).factor, 2) << w << "x" << h;
    // The title says where the program is.
    EXPECT_EQ(x_.window_name(id), "Lumarock \u2014 " + dir_.art.string());
    // Found by its name as every client reads it (WM_NAME, set just after the title that
    // _NET_WM_NAME holds), and with an icon of its own.
    std::string named;
    for (const auto t0 = WallClock::now(); named != id && seconds_since(t0) < 5; sleep_ms(20))
        named = x_.find_window_of(app.pid(), "lumarock", "Lumarock .*");
    EXPECT_EQ(named, id);
    EXPECT_NE(x_.window_property(id, "_NET_WM_ICON").find("Icon (64 x 64)"), std::string::npos)
        << x_.window_property(id, "_NET_WM_ICON").substr(0, 200);
    // Nothing moves on the list screen while it waits: still the same a moment later.
    sleep_ms(600);
    ASSERT_TRUE(x_.screenshot(id, shot, w, h)) << x_.screenshot_error();
    EXPECT_TRUE(shot == expected_window(reference, font_, w, h));

    // Escape: the colours fade towards black (the window darker but not yet black), then the
    // program ends with 0.
    auto brightness = [](const std::vector<uint32_t>& px) {
        uint64_t sum = 0;
        for (uint32_t p : px) sum += (p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF);
        return sum;
    };
    const uint64_t full = brightness(shot);
    x_.xdotool("key --window " + id + " Escape");
    bool fading = false;
    const auto t0 = WallClock::now();
    while (app.running() && seconds_since(t0) < 10) {
        std::vector<uint32_t> now;
        int nw = 0, nh = 0;
        if (!x_.screenshot(id, now, nw, nh)) break;
        const uint64_t b = brightness(now);
        fading |= b > full / 20 && b < full * 19 / 20;
        sleep_ms(30);
    }
    EXPECT_TRUE(fading) << "no screenshot showed the fade under way";
    EXPECT_EQ(app.wait_exit(10), 0) << dir_.log_text();
}

TEST_F(WindowBinaryE2e, ClosingTheWindowEndsTheProgramWithZero) {
    if (!dir_.add_demo("LOGO.ANS")) GTEST_SKIP() << "demo/LOGO.ANS is missing";
    const Frame list = headless_list_frame(dir_.art);
    Lumarock app(dir_, x_.display());
    const std::string id = launch(app, list);
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(x_.close_window(id)) << x_.close_error();
    EXPECT_EQ(app.wait_exit(10), 0) << dir_.log_text();
}

TEST_F(WindowBinaryE2e, HeldDownScrollsTallPictureByScanLinesAndAccelerates) {
    if (!dir_.add_demo("TALL.ANS")) GTEST_SKIP() << "demo/TALL.ANS is missing";
    const Frame list = headless_list_frame(dir_.art);
    const PictureLocator picture(interpreted_cells(dir_.art / "TALL.ANS"), font_);

    Lumarock app(dir_, x_.display());
    const std::string id = launch(app, list);
    ASSERT_FALSE(id.empty());
    std::vector<uint32_t> shot;
    int w = 0, h = 0;

    // The picture is the last entry: End, Enter, and the view rests at its top.
    ASSERT_TRUE(end_then_return(id, list_at_end())) << "End did not select";
    int top = -1;
    for (const auto t0 = WallClock::now(); top != 0 && seconds_since(t0) < 10; sleep_ms(50))
        if (x_.screenshot(id, shot, w, h)) top = picture.locate(shot, w, h);
    ASSERT_EQ(top, 0) << "the picture's top is not shown";

    // Down held: screenshots as fast as they come, each located in the picture, until the view
    // nears the bottom or four seconds have passed.
    struct Sample {
        double t;
        int top;
    };
    std::vector<Sample> samples;
    int unlocated = 0;
    const auto t0 = WallClock::now();
    x_.xdotool("keydown --window " + id + " Down");
    samples.push_back({0, 0});
    while (seconds_since(t0) < 4 && samples.back().top < 3000) {
        const double before = seconds_since(t0);
        if (!x_.screenshot(id, shot, w, h)) break;
        const double at = (before + seconds_since(t0)) / 2;
        const int found = picture.locate(shot, w, h);
        if (found >= 0)
            samples.push_back({at, found});
        else
            ++unlocated;
    }
    x_.xdotool("keyup --window " + id + " Down");

    std::ostringstream seen;
    for (const Sample& s : samples) seen << " " << s.top << "@" << int(s.t * 1000) << "ms";
    SCOPED_TRACE("tops seen:" + seen.str() + "; not located: " + std::to_string(unlocated));
    ASSERT_GE(samples.size(), 8u);
    // Every screenshot but a few shows the picture whole at some scan line (a shot can catch the
    // window mid-update).
    EXPECT_LE(unlocated, static_cast<int>(samples.size()) / 4);
    // The view only moves down, and far enough to have passed the first window step (row 100).
    int steps = 0, not_whole_rows = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        const int d = samples[i].top - samples[i - 1].top;
        EXPECT_GE(d, 0) << "at sample " << i;
        if (d > 0) ++steps;
        if (d > 0 && d % 16 != 0) ++not_whole_rows;
    }
    EXPECT_GT(samples.back().top, 1700);
    // Scan lines, not rows: most of the steps between shots are not whole rows of 16 lines.
    EXPECT_GT(not_whole_rows * 2, steps);
    // It accelerates: from rest, the first stretch is slower than the speed it reaches later
    // (about 1.4 scan lines a millisecond at the top speed; the first second averages half that).
    const Sample& first = samples[1];
    ASSERT_LT(first.t, 1.0) << "the first screenshot came too late to see the view speed up";
    const double start_speed = first.top / first.t;
    double later_speed = 0;
    for (size_t i = 2; i < samples.size(); ++i)
        if (samples[i - 1].t > 1.3 && samples[i].top < 3000)
            later_speed = std::max(later_speed, (samples[i].top - samples[i - 1].top) /
                                                    (samples[i].t - samples[i - 1].t));
    EXPECT_LT(start_speed, 0.8 * later_speed);

    // Escape back to the list, the bar still on the picture, then Escape again: the end, with 0.
    leave_view_and_end(app, id);
}

// The extended view (LUMAROCK_EXTENDED=1) in the window: a picture of 500 rows, Down held, rests
// at its bottom stop with its last row on screen, pixel for pixel the headless Machine's frame of
// the same view.
TEST_F(WindowBinaryE2e, ExtendedViewScrollsATallPictureToItsLastRow) {
    std::string picture;
    for (int r = 0; r < 500; ++r)
        picture += std::to_string(r) + (r == 499 ? " the very end" : "") + "\r\n";
    std::ofstream(dir_.art / "LONG.ANS", std::ios::binary) << picture;

    // The reference: the same picture viewed on the headless Machine until it rests.
    MemoryDos memory;
    memory.add_dir("C:\\ART");
    memory.add_file("C:\\ART\\LONG.ANS", picture);
    memory.set_current("C:\\ART");
    StartedProgram ref({.dos = &memory, .extended = true});
    FileEntry entry;
    entry.name = ShortString<13>("LONG.ANS");
    entry.kind = entry_kind::kPicture;
    ref.p().list.entries[0] = &entry;
    ref.p().list.count = 1;
    ref.fe.press(100 * kMs, pc_key(Key::Down));
    ref.fe.press(12000 * kMs, pc_key(Key::Escape));
    view_picture(ref.p());
    ref.p().list.entries[0] = nullptr;
    const Frame bottom = ref.fe.frames.at(ref.fe.frames.size() - 3);

    const Profile extended = extended_profile();
    Lumarock app(dir_, x_.display(), true);
    const std::string id = open_last_extended(app);
    ASSERT_FALSE(id.empty());
    std::vector<uint32_t> shot;
    int w = 0, h = 0;
    x_.xdotool("keydown --window " + id + " Down");
    sleep_ms(9000);
    x_.xdotool("keyup --window " + id + " Down");
    EXPECT_TRUE(wait_for_picture(id, bottom, 10, shot, w, h))
        << "the view did not rest with the last row at its foot " << x_.screenshot_error();
    leave_view_and_end(app, id, extended);
}

// c in the extended view's viewer puts the picture on the window's clipboard as the render
// tool's UTF-8 text of it, which another program (xclip) reads from the X selection.
TEST_F(WindowBinaryE2e, ExtendedViewCopiesThePictureToTheClipboard) {
    if (!tool_exists("xclip")) GTEST_SKIP() << "xclip is not installed";
    const std::string picture = "\x1b[1;33mCOPY ME\x1b[0m \x1b[5;44mblinking\x1b[0m\r\n\xdb\xb2";
    std::ofstream(dir_.art / "PIC.ANS", std::ios::binary) << picture;
    Command render({built_binary("lumarock-render"), "--extended", "--to", "utf8",
                    (dir_.art / "PIC.ANS").string(), "-o", "-"});
    const CommandResult text = run_command(render);
    ASSERT_EQ(text.status, 0) << text.err;

    const Profile extended = extended_profile();
    Lumarock app(dir_, x_.display(), true);
    const std::string id = open_last_extended(app);
    ASSERT_FALSE(id.empty());
    x_.xdotool("key --window " + id + " c");
    Command paste({"xclip", "-o", "-selection", "clipboard", "-target", "UTF8_STRING"});
    paste.env = {"DISPLAY=" + x_.display()};
    paste.seconds = 5;
    std::string pasted;
    for (const auto t0 = WallClock::now(); pasted != text.out && seconds_since(t0) < 10;
         sleep_ms(100))
        pasted = run_command(paste).out;
    EXPECT_EQ(pasted, text.out);
    // The copy's notice leaves the view as it was under it: Escape still leaves it.
    x_.xdotool("key --window " + id + " Tab");
    leave_view_and_end(app, id, extended);
}

// The extended view's mouse in the window, through the X server's pointer (xdotool): a double
// click on the picture's row opens it at its top, the wheel scrolls it, the right button goes
// back to the list with the bar on the picture, and once more ends the program.
TEST_F(WindowBinaryE2e, ExtendedViewMouseOpensScrollsAndLeaves) {
    if (!dir_.add_demo("TALL.ANS")) GTEST_SKIP() << "demo/TALL.ANS is missing";
    const Profile extended = extended_profile();
    const Frame list = headless_frame(dir_.art, {}, 1500 * kMs, extended);
    const Frame top = headless_frame(
        dir_.art, {{1500 * kMs, Key::End}, {1700 * kMs, Key::Enter}, {3000 * kMs, Key::Escape}},
        2500 * kMs, extended);
    int row = 0;
    for (int r = 1; r <= 25 && !row; ++r) {
        std::string text;
        for (int c = 0; c < 80; ++c) text += static_cast<char>(list.text[(r - 1) * 160 + c * 2]);
        if (text.find("TALL.ANS") != std::string::npos) row = r;
    }
    ASSERT_GT(row, 0) << "the picture is not in the list";

    Lumarock app(dir_, x_.display(), true);
    const std::string id = launch(app, list);
    ASSERT_FALSE(id.empty());
    std::vector<uint32_t> shot;
    int w = 0, h = 0;
    ASSERT_TRUE(x_.screenshot(id, shot, w, h));
    const WindowFit fit = window_fit(w, h);
    const int x = fit.x + fit.width * 10 / 80;
    const int y = fit.y + fit.height * (2 * row - 1) / 50; // the middle of the row
    x_.xdotool("mousemove --window " + id + " " + std::to_string(x) + " " + std::to_string(y));
    x_.xdotool("click --repeat 2 --delay 80 1");
    ASSERT_TRUE(wait_for_picture(id, top, 10, shot, w, h))
        << "the double click did not open the picture: " << difference(shot, top, w, h);
    x_.xdotool("click --repeat 3 --delay 50 5"); // the wheel towards the user
    const std::vector<uint32_t> at_top = expected_window(top, font_, w, h);
    bool moved = false;
    for (const auto t0 = WallClock::now(); !moved && seconds_since(t0) < 10; sleep_ms(50))
        moved = x_.screenshot(id, shot, w, h) && !shot.empty() && shot != at_top;
    EXPECT_TRUE(moved) << "the wheel did not scroll";

    const Frame back = headless_frame(
        dir_.art, {{1500 * kMs, Key::End}, {1700 * kMs, Key::Enter}, {2500 * kMs, Key::Escape}},
        3000 * kMs, extended);
    x_.xdotool("click 3");
    EXPECT_TRUE(wait_for_picture(id, back, 10, shot, w, h))
        << "the right button did not go back: " << difference(shot, back, w, h);
    x_.xdotool("click 3");
    EXPECT_EQ(app.wait_exit(20), 0) << dir_.log_text();
}

// Ctrl-C and SIGINT end the program with 255 within a second also where it waits without a
// console call: the view of a picture that fits the screen, which reads the keyboard port.
class WindowCtrlBreakE2e : public WindowBinaryE2e, public testing::WithParamInterface<bool> {};

TEST_P(WindowCtrlBreakE2e, TheViewOfASmallPictureEndsWith255WithinASecond) {
    std::ofstream(dir_.art / "T.ANS") << "hello\r\n";
    const Frame list = headless_list_frame(dir_.art);
    // The view at 2.5 s; its Escape at 2.52 s goes back to the list, which the one at 3 s ends.
    const Frame view = headless_frame(
        dir_.art, {{1500 * kMs, Key::End}, {1700 * kMs, Key::Enter}, {3000 * kMs, Key::Escape}},
        2500 * kMs);

    Lumarock app(dir_, x_.display());
    const std::string id = launch(app, list);
    ASSERT_FALSE(id.empty());
    std::vector<uint32_t> shot;
    int w = 0, h = 0;
    ASSERT_TRUE(end_then_return(id, list_at_end())) << "End did not select";
    ASSERT_TRUE(wait_for_picture(id, view, 10, shot, w, h)) << "the picture is not shown";
    sleep_ms(300); // the view is waiting for its key

    const auto t0 = WallClock::now();
    if (GetParam())
        x_.xdotool("key --window " + id + " ctrl+c");
    else
        kill(app.pid(), SIGINT);
    EXPECT_EQ(app.wait_exit(5), 255) << dir_.log_text();
    EXPECT_LT(seconds_since(t0), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Ways, WindowCtrlBreakE2e, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& i) {
                             return i.param ? "CtrlC" : "SigInt";
                         });

} // namespace

namespace {

// A picture `width` columns wide by SAUCE, 30 rows: each row's number at the left, dots, "EDGE"
// at the end.
std::string wide_picture(int width) {
    std::string picture;
    char number[16];
    for (int r = 0; r < 30; ++r) {
        std::snprintf(number, sizeof number, "%-6d", r);
        picture += std::string(number) + std::string(width - 10, '.') + "EDGE";
    }
    std::string sauce(128, '\0');
    sauce.replace(0, 7, "SAUCE00");
    sauce.replace(7, 10, "Wide thing");
    sauce[94] = 1; // character, ANSI
    sauce[95] = 1;
    sauce[96] = static_cast<char>(width & 0xFF); // TInfo1: the width
    sauce[97] = static_cast<char>(width >> 8);
    return picture + '\x1A' + sauce;
}

} // namespace

TEST_F(WindowBinaryE2e, ExtendedViewPansAWidePictureToItsRightEdge) {
    // 1000 columns: past 510 cells the logical line is counted in doublewords.
    for (int width : {160, 1000}) {
        SCOPED_TRACE(width);
        std::ofstream(dir_.art / "WIDE.ANS", std::ios::binary) << wide_picture(width);
        // At its right edge the view shows the last 80 columns of every row: dots, and EDGE at
        // the end.
        auto edge = std::make_unique<Frame>();
        Dac dac;
        dac_default(dac);
        edge->dac = dac.rgb;
        edge->cursor_start = 0x20;
        for (int cell = 0; cell < 26 * 80; ++cell) {
            edge->text[cell * 2] =
                static_cast<uint8_t>(cell % 80 < 76 ? '.' : "EDGE"[cell % 80 - 76]);
            edge->text[cell * 2 + 1] = 0x07;
        }

        const Profile extended = extended_profile();
        // Each width starts afresh in the directory, not where the run before ended.
        if (const char* state = std::getenv("XDG_STATE_HOME"))
            std::filesystem::remove_all(std::filesystem::path(state) / "lumarock");
        Lumarock app(dir_, x_.display(), true);
        const std::string id = launch(app, headless_frame(dir_.art, {}, 1500 * kMs, extended));
        ASSERT_FALSE(id.empty());
        ASSERT_TRUE(end_then_return(id, list_at_end(extended))) << "End did not select";
        x_.xdotool("keydown --window " + id + " Right");
        std::vector<uint32_t> shot;
        int w = 0, h = 0;
        // Held until the view rests at the edge (bounded, the widest picture's 8000 pixels given
        // time for a slow build or a loaded machine), then released: it stays there.
        const bool reached = wait_for_picture(id, *edge, width > 510 ? 60 : 20, shot, w, h);
        x_.xdotool("keyup --window " + id + " Right");
        ASSERT_TRUE(reached) << "the view did not come to the right edge";
        sleep_ms(300);
        ASSERT_TRUE(x_.screenshot(id, shot, w, h)) << x_.screenshot_error();
        EXPECT_TRUE(shot == expected_window(*edge, font_, w, h)) << "the view moved past the edge";
        leave_view_and_end(app, id, extended);
    }
}

// The collector's screens in the window, pixel for pixel the headless Machine's: F1 over the
// list, back with Escape, then F2 twice to the title order with row 25 saying so.
TEST_F(WindowBinaryE2e, ExtendedViewHelpAndOrderInTheWindow) {
    std::ofstream(dir_.art / "ZEBRA.ANS", std::ios::binary)
        << "z\x1A" << std::string("SAUCE00Zebra") + std::string(116, '\0');
    std::ofstream(dir_.art / "APPLE.ANS", std::ios::binary)
        << "a\x1A" << std::string("SAUCE00Apple") + std::string(116, '\0');
    const Profile extended = extended_profile();
    // The Escape after the frame closes the help; the one at 2.3 s ends the run.
    const Frame help = headless_frame(dir_.art, {{1500 * kMs, Key::F1}, {2300 * kMs, Key::Escape}},
                                      2000 * kMs, extended);
    const Frame back = headless_frame(dir_.art, {{1500 * kMs, Key::F1}, {1700 * kMs, Key::Escape}},
                                      2200 * kMs, extended);
    const Frame by_title = headless_frame(dir_.art,
                                          {{1500 * kMs, Key::F1},
                                           {1700 * kMs, Key::Escape},
                                           {1900 * kMs, Key::F2},
                                           {2100 * kMs, Key::F2}},
                                          2600 * kMs, extended);
    Lumarock app(dir_, x_.display(), true);
    const std::string id = launch(app, headless_frame(dir_.art, {}, 1500 * kMs, extended));
    ASSERT_FALSE(id.empty());
    std::vector<uint32_t> shot;
    int w = 0, h = 0;
    x_.xdotool("key --window " + id + " F1");
    EXPECT_TRUE(wait_for_picture(id, help, 10, shot, w, h))
        << "no help: " << difference(shot, help, w, h);
    x_.xdotool("key --window " + id + " Escape");
    EXPECT_TRUE(wait_for_picture(id, back, 10, shot, w, h))
        << "the list is not back: " << difference(shot, back, w, h);
    x_.xdotool("key --window " + id + " F2");
    x_.xdotool("key --window " + id + " F2");
    EXPECT_TRUE(wait_for_picture(id, by_title, 10, shot, w, h))
        << "not in title order: " << difference(shot, by_title, w, h);
    x_.xdotool("key --window " + id + " Escape");
    EXPECT_EQ(app.wait_exit(20), 0) << dir_.log_text();
}
