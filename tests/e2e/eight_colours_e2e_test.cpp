// Terminals of eight colours of their own (Debian's xterm: TERM=xterm, no COLORTERM), directly
// and through GNU screen, under a private X server: a picture of the sixteen colours shows in
// exactly the colours the render tool draws it in, and once the program has ended the terminal
// shows its own colours again. Every way out gives them back.
#include "e2e/png_pixels.h"
#include "e2e/pty_run.h"
#include "e2e/xterm_process.h"
#include "e2e/xvfb.h"
#include "support/binaries.h"
#include "support/bounded_command.h"
#include "support/temp_tree.h"
#include "support/wall_clock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Eight rows: background i, then full blocks in foreground i and in bright i.
std::string palette_picture() {
    std::string s;
    for (int i = 0; i < 8; ++i) {
        const std::string n = std::to_string(i);
        s += "\x1b[0;4" + n + "m          \x1b[0;3" + n + "m" + std::string(10, '\xDB') +
             "\x1b[1;3" + n + "m" + std::string(10, '\xDB') + "\x1b[0m\r\n";
    }
    return s + "\x1a";
}

// The colours that fill at least a few cells' worth of pixels (a glyph's smoothed edges do not).
std::set<uint32_t> solid_colours(const std::vector<uint32_t>& px) {
    std::map<uint32_t, int> count;
    for (uint32_t p : px) ++count[p & 0xFFFFFF];
    std::set<uint32_t> out;
    for (auto [colour, n] : count)
        if (n >= 200) out.insert(colour);
    return out;
}

std::string hex(const std::set<uint32_t>& colours) {
    std::string s;
    char buf[8];
    for (uint32_t c : colours) {
        std::snprintf(buf, sizeof buf, "%06x", c);
        s += std::string(s.empty() ? "" : " ") + buf;
    }
    return s;
}

struct Way {
    const char* name;
    bool screen; // the program runs in GNU screen, in the xterm
};

class EightColours : public ::testing::TestWithParam<Way> {};

TEST_P(EightColours, APictureShowsInTheVgaColoursAndTheTerminalsOwnComeBackAfter) {
    Xvfb x(1024, 768);
    REQUIRE_XVFB(x);
    for (const char* tool : {"xterm", GetParam().screen ? "screen" : "xterm"})
        if (!tool_exists(tool)) GTEST_SKIP() << tool << " is not installed";
    TempTree art, home;
    art.write("PAL.ANS", palette_picture());

    Command render({built_binary("lumarock-render"), (art.path / "PAL.ANS").string(), "-o", "-"});
    const CommandResult png = run_command(render);
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(png.ok() && decode_png(png.out, px, w, h)) << png.err;
    const std::set<uint32_t> vga = solid_colours(px);
    ASSERT_EQ(vga.size(), 16u) << hex(vga);

    // After the program, the shell writes xterm's own yellow (cdcd00) over a line.
    const fs::path exit_file = home.path / "exit";
    std::ofstream(home.path / "run.sh")
        << "cd '" << art.path.string() << "'\n'" << built_binary("lumarock-tty") << "'\necho $? > '"
        << exit_file.string() << "'\nprintf '\\033[0;43m%80s\\033[0m' ''\nexec sleep 60\n";
    std::string command = "sh '" + (home.path / "run.sh").string() + "'";
    std::vector<std::string> env = {"LUMAROCK_PIXELS=0", "LC_ALL=C.UTF-8"};
    if (GetParam().screen) {
        std::ofstream(home.path / "screenrc") << "startup_message off\n";
        fs::create_directories(home.path / "screens");
        fs::permissions(home.path / "screens", fs::perms::owner_all);
        env.push_back("SCREENDIR=" + (home.path / "screens").string());
        command = "screen -c '" + (home.path / "screenrc").string() + "' " + command;
    }
    XtermProcess xterm(x, home.path, "LumarockEightColours", command, env);
    std::string id;
    for (const auto t0 = WallClock::now(); id.empty() && seconds_since(t0) < 20; sleep_ms(100))
        id = xterm.window();
    ASSERT_FALSE(id.empty()) << "xterm did not open its window";

    // The colours shown until they hold all of the picture's (or the time is up).
    auto shown = [&](const std::function<bool(const std::set<uint32_t>&)>& done) {
        std::set<uint32_t> colours;
        for (const auto t0 = WallClock::now(); seconds_since(t0) < 20; sleep_ms(100)) {
            std::vector<uint32_t> shot;
            int sw = 0, sh = 0;
            if (!x.screenshot(id, shot, sw, sh)) continue;
            colours = solid_colours(shot);
            if (done(colours)) break;
        }
        return colours;
    };
    auto holds_all = [&](const std::set<uint32_t>& c) {
        return std::includes(c.begin(), c.end(), vga.begin(), vga.end());
    };
    // The list first (its bright white frame), then the picture, the last entry.
    shown([](const std::set<uint32_t>& c) { return c.count(0x0000AA) > 0; });
    x.xdotool("windowfocus --sync " + id);
    x.xdotool("key --delay 200 End Return");
    const std::set<uint32_t> picture = shown(holds_all);
    EXPECT_TRUE(holds_all(picture)) << "shown: " << hex(picture) << "\nthe picture's: " << hex(vga);
    std::set<uint32_t> foreign;
    for (uint32_t c : picture)
        if (!vga.count(c)) foreign.insert(c);
    EXPECT_TRUE(foreign.empty()) << "colours the VGA does not have: " << hex(foreign);

    x.xdotool("key --delay 200 Escape Escape");
    bool ended = false;
    for (const auto t0 = WallClock::now(); !ended && seconds_since(t0) < 20; sleep_ms(100))
        ended = fs::exists(exit_file) && fs::file_size(exit_file) > 0;
    ASSERT_TRUE(ended) << "the program did not end";
    const std::set<uint32_t> after =
        shown([](const std::set<uint32_t>& c) { return c.count(0xCDCD00) > 0; });
    EXPECT_TRUE(after.count(0xCDCD00)) << "xterm's own yellow is not back: " << hex(after);
}

INSTANTIATE_TEST_SUITE_P(Terminals, EightColours,
                         ::testing::Values(Way{"Xterm", false}, Way{"ScreenInXterm", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The sixteen entries told, and given back on each way out: after the last of them was told, all
// sixteen are given back (a stop gives them back and tells them again when the program goes on).
struct Exit {
    const char* name;
    const char* bytes; // typed, or null
    int signal;        // sent, or 0
    bool gone_start;   // the start directory removed first: the way out is a run-time error
    int status;        // the wait status the program ends with
};

class PaletteGivenBack : public ::testing::TestWithParam<Exit> {};

TEST_P(PaletteGivenBack, OnEveryWayOut) {
    TempTree dir;
    const fs::path start = dir.path / "start";
    fs::create_directory(start);
    std::ofstream(start / "ALPHA.ANS") << "alpha\x1a";
    PtyRun pty(built_binary("lumarock-tty"), start, "xterm", false, "");
    ASSERT_TRUE(pty.started());
    ASSERT_TRUE(pty.read_until_text("ALPHA.ANS", 10000)) << pty.seen().size() << " bytes";
    const std::string told = "\x1b]4;0;rgb:00/00/00;1;rgb:aa/00/00;2;rgb:00/aa/00;3;rgb:aa/55/00";
    ASSERT_NE(pty.seen().find(told), std::string::npos) << "the palette was not told";
    ASSERT_NE(pty.seen().find("12;rgb:55/55/ff"), std::string::npos);
    const Exit& e = GetParam();
    if (e.gone_start) fs::remove_all(start);
    if (e.bytes) pty.send(e.bytes);
    if (e.signal) kill(pty.pid(), e.signal);
    const std::string back = "\x1b]104;12;13;14;15\x1b\\";
    auto given_back = [&] {
        const std::string& s = pty.seen();
        const std::size_t last = s.rfind("\x1b]4;");
        for (const char* group : {"\x1b]104;0;1;2;3\x1b\\", "\x1b]104;4;5;6;7\x1b\\",
                                  "\x1b]104;8;9;10;11\x1b\\", "\x1b]104;12;13;14;15\x1b\\"})
            if (s.find(group, last) == std::string::npos) return false;
        return true;
    };
    if (std::string(e.name) == "CtrlZ") {
        // Stopped (or, in this group of its own that cannot stop, given back and taken again).
        EXPECT_TRUE(pty.read_until_text(back, 10000)) << "not given back on the stop";
        pty.send("\x1b");
    }
    const std::optional<int> status = pty.wait_exit(15000, -1);
    ASSERT_TRUE(status.has_value()) << "the program did not end";
    EXPECT_EQ(*status, e.status);
    EXPECT_TRUE(given_back()) << "the palette was not given back";
}

INSTANTIATE_TEST_SUITE_P(Ways, PaletteGivenBack,
                         ::testing::Values(Exit{"Escape", "\x1b", 0, false, 0},
                                           Exit{"CtrlC", "\x03", 0, false, 255 << 8},
                                           Exit{"Sigterm", nullptr, SIGTERM, false, SIGTERM},
                                           Exit{"Sighup", nullptr, SIGHUP, false, SIGHUP},
                                           Exit{"CtrlZ", "\x1a", 0, false, 0},
                                           Exit{"RunTimeError", "\x1b", 0, true, 3 << 8}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
