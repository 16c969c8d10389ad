// The momentum scroll frame by frame against the headless Machine: velocity, position, scan
// line and the CRT controller's registers per frame, the stops, the window steps, and the
// frames the display really shows.
#include "support/test_program.h"

#include "pc/devices/keyboard.h"
#include "pc/runtime/console.h"
#include "program/viewer/momentum_scroll.h"
#include "program/viewer/scroll_viewer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <tuple>
#include <utility>
#include <vector>

namespace {

struct Seen {
    int32_t velocity = 0;
    int32_t position = 0;
    int32_t scan_line = 0;
    uint16_t window_row = 0;
    uint16_t start_address = 0;
    uint8_t preset_row_scan = 0;
    bool leave = false;
};

using Pair = std::pair<uint16_t, uint8_t>; // start address, preset row scan

struct ScrollTest : ::testing::Test {
    TestProgram t;
    Program& p = t.p();

    void SetUp() override {
        // Every RenderBuffer row names itself in its first two cells.
        for (int r = 0; r < 400; ++r) {
            uint8_t* row = p.render_buffer + r * 160;
            row[0] = static_cast<uint8_t>(r & 0xFF);
            row[1] = 0x07;
            row[2] = static_cast<uint8_t>('0' + (r >> 8));
            row[3] = 0x1F;
        }
    }

    // The RenderBuffer row that video memory row k holds.
    int video_row_source(int k) {
        const uint8_t* row = t.video() + k * 160;
        return (row[2] - '0') * 256 + row[0];
    }
    int frame_row_source(const Frame& f, int k) {
        const uint8_t* row = f.text.data() + k * 160;
        return (row[2] - '0') * 256 + row[0];
    }

    // The view as scroll_picture sets it up, at a given place in the picture.
    void begin(uint16_t rows, uint16_t window_row = 0, int32_t position = 0, int32_t velocity = 0) {
        p.rendered_rows = rows;
        ViewerState& v = p.viewer;
        v.window_row = window_row;
        v.position = position;
        v.velocity = velocity;
        v.scan_line = position / 512;
        std::memcpy(t.video(), p.render_buffer + window_row * 160, 20000);
    }

    Pair registers() {
        const auto& r = t.m.crtc.reg;
        return {static_cast<uint16_t>((r[0x0C] << 8) | r[0x0D]), r[0x08]};
    }

    // One frame with the keyboard controller holding the given byte.
    Seen frame(uint8_t port60) {
        machine_port60(t.m, port60);
        Seen s;
        s.leave = scroll_frame(p);
        s.velocity = p.viewer.velocity;
        s.position = p.viewer.position;
        s.scan_line = p.viewer.scan_line;
        s.window_row = p.viewer.window_row;
        std::tie(s.start_address, s.preset_row_scan) = registers();
        return s;
    }

    std::vector<Seen> frames(int n, uint8_t port60) {
        std::vector<Seen> out;
        for (int i = 0; i < n; ++i) out.push_back(frame(port60));
        return out;
    }

    std::vector<Pair> presented_since(std::size_t first) {
        std::vector<Pair> out;
        for (std::size_t i = first; i < t.fe.registers.size(); ++i) {
            out.push_back({t.fe.registers[i].start_address, t.fe.registers[i].preset_row_scan});
        }
        return out;
    }
};

TEST_F(ScrollTest, HeldDownArrowThenReleasedFollowsTheWorkedExample) {
    begin(255);
    struct Row {
        int frame;
        int32_t velocity, position, scan_line;
        uint16_t start;
        uint8_t preset;
    };
    const Row table[] = {
        {1, 150, 150, 0, 0, 0},        {2, 300, 450, 0, 0, 0},        {3, 450, 900, 1, 0, 1},
        {4, 600, 1500, 2, 0, 2},       {5, 750, 2250, 4, 0, 4},       {9, 1350, 6750, 13, 0, 13},
        {10, 1500, 8250, 16, 80, 0},   {12, 1800, 11700, 22, 80, 6},  {13, 1650, 13350, 26, 80, 10},
        {16, 1200, 17400, 33, 160, 1}, {23, 150, 21600, 42, 160, 10}, {24, 0, 21600, 42, 160, 10},
    };
    std::size_t first = t.fe.registers.size();
    std::vector<Seen> seen;
    for (int n = 1; n <= 30; ++n) seen.push_back(frame(n <= 12 ? 0x50 : 0xD0));
    for (const Row& r : table) {
        SCOPED_TRACE(r.frame);
        const Seen& s = seen[r.frame - 1];
        EXPECT_EQ(s.velocity, r.velocity);
        EXPECT_EQ(s.position, r.position);
        EXPECT_EQ(s.scan_line, r.scan_line);
        EXPECT_EQ(s.start_address, r.start);
        EXPECT_EQ(s.preset_row_scan, r.preset);
        EXPECT_FALSE(s.leave);
    }
    EXPECT_EQ(seen.back().velocity, 0);
    EXPECT_EQ(seen.back().position, 21600);

    // The display shows each frame's pair whole, one frame later: the start address latched at
    // the retrace, the row scan written in it.
    std::vector<Pair> presented = presented_since(first);
    ASSERT_EQ(presented.size(), seen.size() - 1);
    for (std::size_t i = 0; i < presented.size(); ++i) {
        EXPECT_EQ(presented[i], Pair(seen[i].start_address, seen[i].preset_row_scan)) << i;
    }
}

TEST_F(ScrollTest, HeldFromRestReachesTopSpeedAndMakesTheForwardWindowStep) {
    begin(255);
    std::size_t first = t.fe.registers.size();
    std::vector<Seen> seen = frames(116, 0x50);
    for (int n = 1; n <= 67; ++n) {
        ASSERT_EQ(seen[n - 1].velocity, 150 * n) << n;
        ASSERT_EQ(seen[n - 1].position, 75 * n * (n + 1)) << n;
    }
    EXPECT_EQ(seen[66].velocity, 10050);
    EXPECT_EQ(seen[67].velocity, 10050); // 10050 is not below 10000
    EXPECT_EQ(seen[114].scan_line, 1609);
    EXPECT_EQ(seen[114].window_row, 0);
    EXPECT_EQ(seen[114].start_address, 100 * 80);
    EXPECT_EQ(seen[114].preset_row_scan, 9);

    const Seen& step = seen[115];
    EXPECT_EQ(step.window_row, 100);
    EXPECT_EQ(step.position, 20250);
    EXPECT_EQ(step.scan_line, 39);
    EXPECT_EQ(step.start_address, 160);
    EXPECT_EQ(step.preset_row_scan, 7);
    for (int k = 0; k < 125; ++k) ASSERT_EQ(video_row_source(k), 100 + k) << k;

    // Frame 116 waited for two retraces: the first showed scan line 19 of the new window.
    std::vector<Pair> presented = presented_since(first);
    ASSERT_EQ(presented.size(), 116u);
    EXPECT_EQ(presented[114], Pair(8000, 9));
    EXPECT_EQ(presented[115], Pair(80, 3));
    // Presented after the step, and with it the window's text: RenderBuffer row 101 on top.
    const Frame& shown = t.fe.frames.back();
    EXPECT_EQ(frame_row_source(shown, shown.start_address / 80), 101);
}

TEST_F(ScrollTest, ReleasedAtTopSpeedGlidesToRestIn67Frames) {
    begin(255);
    frames(67, 0x50);
    ASSERT_EQ(p.viewer.velocity, 10050);
    std::vector<Seen> glide = frames(68, 0xD0);
    EXPECT_EQ(glide[65].velocity, 150);
    EXPECT_EQ(glide[66].velocity, 0);
    EXPECT_EQ(glide[66].position, glide[67].position);
    EXPECT_EQ(glide[66].position, 341700 + 331650);
}

TEST_F(ScrollTest, TopStopsTheViewAndTheUpArrowThere) {
    begin(255);
    for (const Seen& s : frames(5, 0x48)) {
        EXPECT_EQ(s.velocity, 0);
        EXPECT_EQ(s.position, 0);
        EXPECT_EQ(s.start_address, 0);
        EXPECT_EQ(s.preset_row_scan, 0);
    }
    // Gliding upward into the top: 1650, 450, then stopped at 0.
    begin(255, 0, 3000, -1500);
    std::vector<Seen> seen = frames(4, 0x00);
    EXPECT_EQ(seen[0].position, 1650);
    EXPECT_EQ(seen[1].position, 450);
    EXPECT_EQ(seen[2].position, 0);
    EXPECT_EQ(seen[2].velocity, 0);
    EXPECT_EQ(seen[3].position, 0);
}

TEST_F(ScrollTest, BottomStopRestsOnScanLine15OfRowRenderedRowsMinus25) {
    begin(60); // the view's top may reach row 35
    std::vector<Seen> held = frames(160, 0x50);
    int pulled_back = 0;
    for (std::size_t i = 1; i < held.size(); ++i) {
        ASSERT_LT(held[i].position, 37 * 8192) << i; // overshoot under two rows
        if (held[i].position / 8192 > 35) {
            // Past the bottom: pulled back by 150, the speed gone.
            if (held[i - 1].position / 8192 > 35) {
                EXPECT_EQ(held[i].position, held[i - 1].position - 150) << i;
                ++pulled_back;
            }
        }
    }
    EXPECT_GT(pulled_back, 0);
    // Held on: scan line 15 of row 35 and the next one, by turns.
    for (std::size_t i = 150; i < held.size(); ++i) {
        EXPECT_TRUE(held[i].scan_line == 575 || held[i].scan_line == 576) << i;
        EXPECT_NE(held[i].scan_line, held[i - 1].scan_line) << i;
    }
    std::vector<Seen> released = frames(3, 0xD0);
    EXPECT_EQ(released.back().scan_line, 575);
    EXPECT_EQ(released.back().velocity, 0);
    EXPECT_EQ(released.back().start_address, 35 * 80);
    EXPECT_EQ(released.back().preset_row_scan, 15);
}

TEST_F(ScrollTest, KeypadFiveStopsAtOnce) {
    begin(255, 0, 100000, 3000);
    Seen s = frame(0x4C);
    EXPECT_EQ(s.velocity, 0);
    EXPECT_EQ(s.position, 100000);
}

TEST_F(ScrollTest, AnyOtherByteCountsAsNoKey) {
    for (uint8_t byte : {0xD0, 0xC8, 0xE0, 0x00, 0x9C, 0x1E}) {
        SCOPED_TRACE(byte);
        begin(255, 0, 100000, 1500);
        EXPECT_EQ(frame(byte).velocity, 1350);
        begin(255, 0, 100000, -1500);
        EXPECT_EQ(frame(byte).velocity, -1350);
    }
    // The grey arrow keys send E0h first; the last byte is what the frame reads.
    begin(255, 0, 100000, 0);
    machine_input(t.m, key_press(pc_key(Key::Down, true)));
    EXPECT_EQ(t.m.keyboard.port60, 0x50);
    EXPECT_FALSE(scroll_frame(p));
    EXPECT_EQ(p.viewer.velocity, 150);
}

TEST_F(ScrollTest, ArrowAgainstTheGlideTurnsItAt300PerFrame) {
    struct Case {
        uint8_t key;
        int32_t velocity;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {0x50, -900, {-600, -300, 0, 150, 300}},
        {0x48, 900, {600, 300, 0, -150, -300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        begin(255, 0, 200000, c.velocity);
        for (int32_t v : c.expected) EXPECT_EQ(frame(c.key).velocity, v);
    }
}

TEST_F(ScrollTest, BackwardWindowStepAfterAFrameAboveTheWindow) {
    begin(255, 100, 3000, -4500);
    std::size_t first = t.fe.registers.size();
    Seen above = frame(0x48);
    EXPECT_EQ(above.position, 3000 - 4650);
    EXPECT_EQ(above.scan_line, -3);
    EXPECT_EQ(above.window_row, 100);
    // No start address for a place above the window: that frame shows its first scan line.
    EXPECT_EQ(above.start_address, 0);
    EXPECT_EQ(above.preset_row_scan, 0);

    Seen step = frame(0x48);
    EXPECT_EQ(step.window_row, 0);
    EXPECT_EQ(step.velocity, -4800);
    EXPECT_EQ(step.position, -4800 + 819200 + 150 - 4800);
    EXPECT_EQ(step.scan_line, 1581);
    EXPECT_EQ(step.start_address, 98 * 80);
    EXPECT_EQ(step.preset_row_scan, 13);
    for (int k = 0; k < 125; ++k) ASSERT_EQ(video_row_source(k), k) << k;

    frame(0x48);
    std::vector<Pair> presented = presented_since(first);
    ASSERT_EQ(presented.size(), 3u);
    EXPECT_EQ(presented[0], Pair(0, 0));
    EXPECT_EQ(presented[1], Pair(99 * 80, 6)); // the step's own scroll, to scan line 1590
    EXPECT_EQ(presented[2], Pair(98 * 80, 13));
}

TEST_F(ScrollTest, PicturesThatFitTheScreenNeverMoveTheWindow) {
    // 25 rows: the view may go down by up to 15 scan lines; fewer rows: it stays at the top.
    for (uint16_t rows : {25, 24, 3, 0}) {
        SCOPED_TRACE(rows);
        begin(rows);
        for (const Seen& s : frames(200, 0x50)) {
            ASSERT_EQ(s.window_row, 0);
            ASSERT_LE(s.scan_line, rows == 25 ? 16 : 0);
        }
        EXPECT_EQ(frames(3, 0xD0).back().scan_line, rows == 25 ? 15 : 0);
    }
}

TEST_F(ScrollTest, EscapeOrEndEndsTheViewAfterThatFramesScroll) {
    for (uint8_t key : {0x01, 0x4F}) {
        SCOPED_TRACE(key);
        begin(255, 0, 10000, 3000);
        Seen s = frame(key);
        EXPECT_TRUE(s.leave);
        EXPECT_EQ(s.position, 10000 + 2850);
        EXPECT_EQ(s.scan_line, 25);
        EXPECT_EQ(s.start_address, 80);
        EXPECT_EQ(s.preset_row_scan, 9);
    }
}

TEST_F(ScrollTest, EachFrameTakesOneBufferedCharacter) {
    begin(255);
    for (char c : std::string("abcde")) machine_input(t.m, key_press(pc_char_key(c)));
    frame(0x00);
    frame(0x00);
    int left = 0;
    while (con_key_pressed(t.m)) {
        con_read_key(t.m);
        ++left;
    }
    EXPECT_EQ(left, 3);
}

// The pan across a picture wider than the screen (the extended view), frame by frame as the
// scroll above: Left and Right accelerate it, it glides on released and friction stops it, and
// the picture's edges hold it.
struct PanSeen {
    int32_t velocity = 0;
    int32_t position = 0;
    uint16_t start_address = 0; // the pan the hardware shows: its whole cells
    uint8_t panning = 0;        // and the pixels left over (attribute register 13h)
};

struct PanTest : ScrollTest {
    int32_t limit = 0; // in the scroll's units

    // A picture of 160 columns, the view at the given place of the pan.
    void begin_pan(int32_t position = 0, int32_t velocity = 0) {
        p.profile.extended = true;
        p.layout.columns = p.layout.line_cells = 160;
        size_window(p);
        ASSERT_EQ(p.viewer.pan_limit, 80 * 9); // 80 columns of 9 pixels past the screen
        limit = p.viewer.pan_limit * kUnitsPerScanLine;
        begin(255);
        p.viewer.pan_position = position;
        p.viewer.pan_velocity = velocity;
    }

    PanSeen pan(uint8_t port60) {
        const Seen s = frame(port60);
        EXPECT_EQ(s.velocity, 0); // the pan keys leave the vertical scroll alone
        EXPECT_EQ(s.scan_line, 0);
        return PanSeen{p.viewer.pan_velocity, p.viewer.pan_position, s.start_address,
                       t.m.attribute.reg[0x13]};
    }
    std::vector<PanSeen> pans(int n, uint8_t port60) {
        std::vector<PanSeen> out;
        for (int i = 0; i < n; ++i) out.push_back(pan(port60));
        return out;
    }
};

TEST_F(PanTest, HeldRightOrLeftThenReleasedAcceleratesGlidesAndStops) {
    // Twelve frames held, then the break code: 150 a frame on, 150 a frame off, as the
    // vertical scroll's worked example. Left from the middle of the pan mirrors Right.
    struct Case {
        uint8_t make, brk;
        int32_t from, sign;
    };
    for (const Case& c : {Case{0x4D, 0xCD, 0, 1}, Case{0x4B, 0xCB, 200000, -1}}) {
        SCOPED_TRACE(c.make);
        begin_pan(c.from);
        std::vector<PanSeen> seen = pans(12, c.make);
        for (int n = 1; n <= 12; ++n) {
            ASSERT_EQ(seen[n - 1].velocity, c.sign * 150 * n) << n;
            ASSERT_EQ(seen[n - 1].position, c.from + c.sign * 75 * n * (n + 1)) << n;
        }
        std::vector<PanSeen> glide = pans(14, c.brk);
        for (int n = 1; n <= 12; ++n)
            ASSERT_EQ(glide[n - 1].velocity, c.sign * 150 * (12 - n)) << n;
        EXPECT_EQ(glide[11].position, c.from + c.sign * 21600);
        EXPECT_EQ(glide[13].position, glide[11].position);
        EXPECT_EQ(glide[13].velocity, 0);
    }
    // The hardware shows the pan by whole cells in the start address and the rest in pixels:
    // after 12 frames held Right, 11700 units, 22 pixels: 2 cells and 4 pixels (register 3 in
    // 9-dot characters, where 8 means no shift).
    begin_pan();
    const PanSeen held = pans(12, 0x4D).back();
    EXPECT_EQ(held.start_address, 2);
    EXPECT_EQ(held.panning, 3);
}

TEST_F(PanTest, HeldRightReachesTopSpeedAndStopsDeadAtTheEdge) {
    begin_pan();
    std::vector<PanSeen> seen = pans(71, 0x4D);
    EXPECT_EQ(seen[66].velocity, 10050);
    EXPECT_EQ(seen[68].velocity, 10050); // 10050 is not below 10000
    EXPECT_EQ(seen[68].position, 361800);
    // The next 10050 would pass the edge at 368640: the pan ends on it, its speed gone.
    EXPECT_EQ(seen[69].position, limit);
    EXPECT_EQ(seen[69].velocity, 0);
    EXPECT_EQ(seen[70].position, limit);
}

TEST_F(PanTest, EdgesHoldThePanAndStopAGlideIntoThem) {
    // Places measured from the edge the view moves toward; a glide into it: 1650, 450, then
    // held at the edge with its speed gone, as the vertical scroll at the top.
    struct Case {
        bool right_edge;
        int32_t away, speed; // from the edge, and toward it
        uint8_t key;
        std::vector<int32_t> away_seen;
    };
    const Case cases[] = {
        {false, 0, 0, 0x4B, {0, 0, 0}},
        {false, 3000, 1500, 0x00, {1650, 450, 0, 0}},
        {true, 0, 0, 0x4D, {0, 0, 0}},
        {true, 3000, 1500, 0x00, {1650, 450, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.right_edge ? "right" : "left") << " " << c.away);
        begin_pan();
        const int32_t toward = c.right_edge ? 1 : -1;
        const int32_t edge = c.right_edge ? limit : 0;
        begin_pan(edge - toward * c.away, toward * c.speed);
        for (int32_t away : c.away_seen) EXPECT_EQ(pan(c.key).position, edge - toward * away);
        EXPECT_EQ(p.viewer.pan_velocity, 0);
    }
    // At the right edge the screen shows the picture's last 80 columns, unshifted.
    begin_pan(limit);
    const PanSeen at_edge = pan(0x4D);
    EXPECT_EQ(at_edge.start_address, 80);
    EXPECT_EQ(at_edge.panning, 8);
}

TEST_F(PanTest, KeyAgainstTheGlideTurnsItAt300PerFrameAndKeypadFiveStopsIt) {
    struct Case {
        uint8_t key;
        int32_t velocity;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {0x4D, -900, {-600, -300, 0, 150, 300}},
        {0x4B, 900, {600, 300, 0, -150, -300}},
        {0x4C, 3000, {0, 0}},
        {0x4C, -3000, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        begin_pan(200000, c.velocity);
        for (int32_t v : c.expected) EXPECT_EQ(pan(c.key).velocity, v);
    }
}

TEST_F(PanTest, NoPanWhereThePictureFitsTheScreenOrInTheDefaultView) {
    for (bool extended : {true, false}) {
        SCOPED_TRACE(extended);
        p.profile.extended = extended;
        p.layout.columns = p.layout.line_cells = extended ? 80 : 160;
        size_window(p);
        EXPECT_EQ(p.viewer.pan_limit, 0);
        begin(255);
        for (uint8_t key : {0x4D, 0x4B}) {
            for (const PanSeen& s : pans(3, key)) {
                EXPECT_EQ(s.position, 0);
                EXPECT_EQ(s.start_address, 0);
            }
        }
    }
}

// The whole view of an interpreted picture, with keys as the keyboard sends them.
struct ScrollPictureTest : ScrollTest {
    int64_t edge(uint64_t n) { return frame_edge(t.m.frame_clock, n); }
};

TEST_F(ScrollPictureTest, HeldKeyScrollsGlidesAndEscapeLeavesTextMode3WithNothingTyped) {
    p.rendered_rows = 255;
    t.fe.keep_text = false;
    t.fe.press(100 * kMs, pc_key(Key::Down));
    t.fe.release(900 * kMs, pc_key(Key::Down));
    for (int i = 0; i < 6; ++i) t.fe.tap((1000 + 20 * i) * kMs, pc_char_key('a' + i), 5 * kMs);
    // Keys that come in with Escape are still in the buffer when the loop ends.
    for (char c : std::string("qwerty")) t.fe.press(3000 * kMs, pc_char_key(c));
    t.fe.press(3000 * kMs, pc_key(Key::Escape));
    scroll_picture(p);

    EXPECT_GE(clock_now(t.m.clock), 3000 * kMs);
    EXPECT_LT(clock_now(t.m.clock), 3000 * kMs + 8 * kFramePeriodNs); // the flush polls too
    // Scan lines shown never go back while the view moves down: no frame mixes a start
    // address with the row scan of another frame.
    int last = -1, moved = 0;
    for (const FrameRegisters& r : t.fe.registers) {
        if (r.start_address == 0 && r.preset_row_scan == 0 && last > 0) break; // mode 3
        int scan = r.start_address / 80 * 16 + r.preset_row_scan;
        ASSERT_GE(scan, last) << r.number;
        if (scan > last && last >= 0) ++moved;
        last = scan;
    }
    EXPECT_GT(moved, 50);
    // Held for about 56 frames it reached about scan line 467; it glided on after the release
    // to about twice that, and stopped before Escape.
    EXPECT_GT(last, 800);
    EXPECT_EQ(p.viewer.velocity, 0);

    EXPECT_FALSE(con_key_pressed(t.m));
    EXPECT_EQ(t.m.bios.bytes[0x49], 0x03);
    EXPECT_EQ(t.m.crtc.reg[0x08], 0);
    EXPECT_EQ(t.m.crtc.reg[0x0C], 0);
    EXPECT_EQ(t.m.crtc.reg[0x0D], 0);
    EXPECT_TRUE(t.m.crtc.reg[0x0A] & 0x20); // cursor hidden
    EXPECT_EQ(t.video_char(1, 1), ' ');
}

TEST_F(ScrollPictureTest, ShortPictureWaitsForEscapeOrEndShownFromItsTop) {
    for (Key leave : {Key::Escape, Key::End}) {
        SCOPED_TRACE(static_cast<int>(leave));
        TestProgram fresh;
        Program& q = fresh.p();
        std::memcpy(q.render_buffer, p.render_buffer, 64000);
        q.rendered_rows = 10;
        fresh.fe.press(100 * kMs, pc_key(Key::Down));
        fresh.fe.release(300 * kMs, pc_key(Key::Down));
        fresh.fe.press(1000 * kMs, pc_key(leave));
        scroll_picture(q);
        int64_t now = clock_now(fresh.m.clock);
        EXPECT_GE(now, 1000 * kMs);
        EXPECT_LT(now, 1000 * kMs + 3 * kFramePeriodNs);
        ASSERT_GT(fresh.fe.frames.size(), 60u);
        for (const Frame& f : fresh.fe.frames) {
            if (f.text[0] == ' ') break; // text mode 3 again
            ASSERT_EQ(f.start_address, 0);
            ASSERT_EQ(f.preset_row_scan, 0);
            ASSERT_EQ(frame_row_source(f, 0), 0);
            ASSERT_EQ(frame_row_source(f, 24), 24);
        }
        EXPECT_FALSE(con_key_pressed(fresh.m));
    }
}

} // namespace
