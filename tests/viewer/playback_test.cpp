// Playback at a line speed on the headless Machine: the interpretation in parts ends with the
// one run's cells at every split and over the corpus; the bytes interpreted follow the virtual
// clock at each speed; a picture that redraws itself plays in place while a long one scrolls; a
// key shows the rest at once and hands the picture to the view where the screen stood.
#include "pc/dos/memory/memory_dos.h"
#include "pc/runtime/console.h"
#include "program/ansi/interpreter.h"
#include "program/viewer/playback.h"
#include "program/viewer/scroll_viewer.h"
#include "program/viewer/view_preparation.h"
#include "support/shared_art.h"
#include "support/test_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Played : TestProgram {
    explicit Played(uint32_t baud) : TestProgram(nullptr, true) { p().profile.baud = baud; }
};

void load(Program& p, const std::string& bytes) {
    interpret_bytes(p, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// What an interpretation leaves: the cells and the state the next picture starts from.
struct Outcome {
    std::vector<uint8_t> cells;
    int32_t x, y, saved_x, saved_y;
    uint8_t attribute, bold;
    uint32_t rows;
    bool ice, wrap;
    bool operator==(const Outcome&) const = default;
};

Outcome outcome(const Program& p) {
    return {std::vector<uint8_t>(p.render_buffer, p.render_buffer + p.render_size),
            p.interp.cursor_x,
            p.interp.cursor_y,
            p.interp.saved_x,
            p.interp.saved_y,
            p.interp.attribute,
            p.interp.bold_bit,
            p.rendered_rows,
            p.layout.ice,
            p.interp.wrap};
}

Outcome one_run(const std::string& bytes) {
    TestProgram t(nullptr, true);
    load(t.p(), bytes);
    return outcome(t.p());
}

std::string rows(int first, int count) {
    std::string s;
    char line[24];
    for (int r = first; r < first + count; ++r) {
        std::snprintf(line, sizeof line, "ROW %03d\r\n", r);
        s += line;
    }
    return s;
}

// Characters of `length` cells of a text memory row (80 columns at B800h).
std::string screen_row(const uint8_t* text, int row, int length = 7) {
    std::string s;
    for (int c = 0; c < length; ++c) s += static_cast<char>(text[row * 160 + c * 2]);
    return s;
}

// Every kind of step, and sequences long enough to be cut anywhere.
const std::string kSteps =
    "ab\x1b[1;33;44mcd\x1b[s\x1b[5;10Hef\x1b[u\x1b[2Cg\x1b[?33hh\x1b[0m"
    "\r\n\x1b[?7l" +
    std::string(85, 'w') + "\x1b[?7h\x1b[3A\x1b[Dij\x1b[K\x1b[2Jk\nl" +
    "\x1b[38:7:1:2;4:3;1mq\x1b[2:9;5Hq\x1b[12;34;56;78;90;12;34;56;78;90mz\x1b";

TEST(InterpretationInParts, EverySplitEndsAsOneRunAndTakesOnlyWholeSteps) {
    const Outcome whole = one_run(kSteps);
    for (uint32_t k = 0; k <= kSteps.size(); ++k) {
        SCOPED_TRACE(k);
        Played t(300);
        Program& p = t.p();
        load(p, kSteps);
        ASSERT_TRUE(p.run.open);
        EXPECT_EQ(interpret_until(p, k), k == kSteps.size());
        // Stopped at the end of the last whole step within k: the same as a picture of only
        // the bytes before it.
        const uint32_t taken = interpreted_bytes(p);
        EXPECT_LE(taken, k);
        EXPECT_GT(taken + 45, k); // the longest sequence is 41 bytes
        if (k < kSteps.size()) {
            EXPECT_EQ(outcome(p), one_run(kSteps.substr(0, taken)));
        }
        interpret_until(p, k + 3); // a second part
        EXPECT_TRUE(interpret_until(p, UINT32_MAX));
        EXPECT_FALSE(p.run.open);
        EXPECT_EQ(outcome(p), whole);
    }
}

TEST(InterpretationInParts, CorpusPlayedAtSpeedEndsAsOneRun) {
    const fs::path corpus = shared_art("corpus");
    REQUIRE_SHARED_ART(corpus);
    int pictures = 0;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        if (entry.path().extension() != ".ans") continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        Played t(115200);
        t.fe.keep_text = false;
        load(t.p(), bytes);
        EXPECT_TRUE(play_picture(t.p()));
        EXPECT_EQ(t.p().playback.key, 0); // played to its end
        EXPECT_EQ(outcome(t.p()), one_run(bytes));
        ++pictures;
    }
    EXPECT_GT(pictures, 0);
}

// Time 0 is the retrace the playback starts at; t is the time of the last retrace begun.
int64_t frame_time(const Machine& m) {
    return frame_edge(m.frame_clock, m.frame_clock.frame);
}

TEST(Playback, BytesInterpretedFollowTheClock) {
    const std::string text(1900, 'X'); // one step a byte, all on the first screen
    for (uint32_t baud : {300u, 1200u, 2400u, 9600u, 38400u, 115200u}) {
        SCOPED_TRACE(baud);
        Played t(baud);
        Program& p = t.p();
        load(p, text);
        playback_start(p);
        const int64_t start = frame_time(t.m);
        bool ended = false;
        for (int frame = 0; frame < 400 && !ended; ++frame) {
            ended = playback_frame(p);
            const int64_t ns = frame_time(t.m) - start;
            const uint64_t due = static_cast<uint64_t>(ns) * baud / 10 / 1000000000;
            ASSERT_EQ(interpreted_bytes(p), std::min<uint64_t>(due, text.size())) << ns;
            const uint8_t* video = t.video();
            int shown = 0;
            for (int i = 0; i < 4000; i += 2) shown += video[i] == 'X';
            ASSERT_EQ(shown, interpreted_bytes(p));
        }
        EXPECT_EQ(ended, baud >= 9600); // 400 frames are 5.7 s; 1900 bytes take 7.9 s at 2400
    }
}

TEST(Playback, TheScreenFollowsTheLowestRowAndARedrawPlaysInPlace) {
    // 40 rows scrolling by, a clear, then three frames drawn over each other from the home.
    std::string bytes = rows(0, 40) + "\x1b[2J";
    for (int n = 1; n <= 3; ++n) {
        bytes += "\x1b[H";
        for (int r = 0; r < 3; ++r) bytes += "FRAME " + std::to_string(n) + "\r\n";
    }
    Played t(2400);
    load(t.p(), bytes);
    EXPECT_TRUE(play_picture(t.p()));

    std::vector<std::string> labels;
    bool row39_at_foot = false;
    for (const Frame& f : t.fe.frames) {
        if (!f.full_screen_view) continue;
        EXPECT_EQ(f.start_address, 0);
        const std::string top = screen_row(f.text.data(), 0);
        if (screen_row(f.text.data(), 24) == "ROW 039") {
            row39_at_foot = true;
            EXPECT_EQ(top, "ROW 015");
        }
        const bool whole = top.rfind("FRAME ", 0) == 0 && top[6] >= '1' && top[6] <= '3';
        if (whole && (labels.empty() || labels.back() != top)) {
            labels.push_back(top);
            EXPECT_EQ(screen_row(f.text.data(), 3), std::string(7, '\0')); // nothing scrolled
        }
    }
    EXPECT_TRUE(row39_at_foot);
    EXPECT_EQ(labels, (std::vector<std::string>{"FRAME 1", "FRAME 2", "FRAME 3"}));
    EXPECT_EQ(t.p().viewer.start_row, 0u);
}

struct KeyCase {
    const char* name;
    PcKey key;
    bool view_goes_on;
};

TEST(Playback, AKeyShowsTheRestAtOnce) {
    const KeyCase cases[] = {
        {"space", pc_char_key(' '), true},
        {"down", pc_key(Key::Down), true},
        {"escape", pc_key(Key::Escape), false},
        {"end", pc_key(Key::End), false},
    };
    const std::string bytes = rows(0, 40); // 360 bytes: 12 s at 300 baud
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        Played t(300);
        Program& p = t.p();
        load(p, bytes);
        t.fe.tap(0, pc_char_key('x')); // typed before the playback: not its key
        t.fe.tap(1000 * kMs, c.key);
        EXPECT_EQ(play_picture(p), c.view_goes_on);
        EXPECT_LT(clock_now(t.m.clock), 1200 * kMs);
        EXPECT_FALSE(p.run.open);
        EXPECT_EQ(outcome(p), one_run(bytes));
        EXPECT_FALSE(con_key_pressed(t.m)); // the key is taken
        // The screen as the line would leave it (the cursor on the empty row below the last);
        // the view opens at its bottom stop.
        EXPECT_EQ(t.video_row(24).substr(0, 7), "ROW 039");
        EXPECT_EQ(p.viewer.start_row, 15u);
    }
}

// A picture of 24-bit colours played to its end, or cut short by a key, has the colours fitted
// as in one run: the same attributes and the same palette.
TEST(Playback, AColourPictureEndsWithTheOneRunsColours) {
    std::string bytes;
    for (int i = 0; i < 20; ++i)
        bytes += "\x1b[38;2;" + std::to_string(i * 12) + ";40;200mX\x1b[48;2;9;" +
                 std::to_string(250 - i * 7) + ";9m \r\n";
    TestProgram once(nullptr, true);
    load(once.p(), bytes);
    ASSERT_TRUE(once.p().layout.has_palette);
    for (const bool key : {false, true}) {
        SCOPED_TRACE(key ? "a key" : "to the end");
        Played t(115200);
        Program& p = t.p();
        load(p, bytes);
        if (key) t.fe.tap(20 * kMs, pc_char_key(' '));
        EXPECT_TRUE(play_picture(p));
        EXPECT_EQ(outcome(p), outcome(once.p()));
        EXPECT_TRUE(p.layout.has_palette);
        EXPECT_EQ(p.layout.palette, once.p().layout.palette);
    }
}

// One file in the in-memory DOS, selected in the list, for the viewer's whole road.
struct ViewedFile {
    MemoryDos dos;
    TestProgram t{&dos, true};
    FileEntry entry;
    ViewedFile(const char* name, const std::string& bytes, uint32_t baud) {
        t.p().profile.baud = baud;
        dos.set_current("C:\\");
        dos.add_file(name, bytes);
        entry.kind = entry_kind::kPicture;
        entry.name = ShortString<13>(name);
        t.p().list.entries[0] = &entry;
        t.p().list.count = 1;
    }
    ~ViewedFile() { t.p().list.entries[0] = nullptr; }
    // The last frame of the full-screen view shown by the time given.
    const Frame* shown_by(int64_t ns) const {
        const Frame* last = nullptr;
        for (const Frame& f : t.fe.frames)
            if (frame_edge(t.m.frame_clock, f.number) <= ns && f.full_screen_view) last = &f;
        return last;
    }
};

TEST(Playback, TheViewTakesOverWhereThePlaybackStood) {
    ViewedFile v("ROWS.ANS", rows(0, 140), 300);
    Program& p = v.t.p();
    v.t.fe.tap(1000 * kMs, pc_char_key(' '));
    v.t.fe.tap(2000 * kMs, pc_key(Key::Escape));

    view_picture(p);

    // Rows 115 to 139 at the bottom stop: the window 100 rows down, the view 15 rows into it.
    const Frame* viewed = v.shown_by(1900 * kMs);
    ASSERT_NE(viewed, nullptr);
    EXPECT_EQ(viewed->start_address, 15 * 80);
    EXPECT_EQ(screen_row(viewed->text.data(), 15), "ROW 115");
    EXPECT_EQ(p.rendered_rows, 140u);
    EXPECT_GE(clock_now(v.t.m.clock), 2000 * kMs);
    EXPECT_EQ(v.t.m.bios.bytes[0x49], 0x03); // left in text mode 3
}

// The drawing programs' formats hold cells, not a stream: they are shown whole at once.
TEST(Playback, ADrawingProgramsPictureIsShownWhole) {
    std::string cells;
    for (int i = 0; i < 160 * 3; ++i) cells += "A\x1f";
    ViewedFile v("PIC.BIN", cells, 300); // 960 bytes: 32 s at 300 baud
    v.t.fe.tap(500 * kMs, pc_key(Key::Escape));

    view_picture(v.t.p());

    EXPECT_EQ(v.t.p().playback.frames, 0u);
    const Frame* shown = v.shown_by(300 * kMs);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text[2 * 320 + 318], 'A'); // the last cell of the third row of 160
}

} // namespace
