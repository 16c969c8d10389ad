// The window frontend in a real X server: what it shows equals the RGB renderer's frame after
// the 4:3 scaling, scan-line scrolling shows as the VGA shows it (and iCE, pixel panning, a wide
// logical line and the 8×8 font), and keys become PC keys.
#include "e2e/window_expected.h"
#include "e2e/window_machine.h"
#include "support/wall_clock.h"

#include "host/render/rgb_renderer.h"
#include "host/window/window_frontend.h"
#include "host/window/window_scale.h"
#include "pc/frame.h"
#include "pc/machine.h"
#include "pc/runtime/run_error.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

// Under LeakSanitizer: SDL, D-Bus and Mesa keep memory until the process ends and SDL unloads
// the X and GL libraries at shut-down, so their memory shows as leaks that cannot be told apart
// by module. Leak detection is off for this binary; address and undefined-behaviour checks stay.
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}

namespace {

class WindowFrontendTest : public WindowMachineTest<> {
  protected:
    void set_scroll(uint16_t start, uint8_t preset) {
        m_->out8(0x3D4, 0x0C);
        m_->out8(0x3D5, static_cast<uint8_t>(start >> 8));
        m_->out8(0x3D4, 0x0D);
        m_->out8(0x3D5, static_cast<uint8_t>(start));
        m_->out8(0x3D4, 0x08);
        m_->out8(0x3D5, preset);
    }
    // Waits for the window to show the Machine's latest frame and compares it.
    void expect_window_shows_frame() {
        const std::string id = wait_for_window();
        ASSERT_FALSE(id.empty());
        std::vector<uint32_t> shot, want;
        int w = 0, h = 0;
        for (int attempt = 0; attempt < 20; ++attempt) {
            run_for(100);
            ASSERT_TRUE(x_.screenshot(id, shot, w, h)) << x_.screenshot_error();
            want = expected_window(m_->frame, font_, w, h);
            if (shot == want) break;
        }
        ASSERT_EQ(shot.size(), want.size());
        size_t differ = 0, first = shot.size();
        for (size_t i = 0; i < shot.size(); ++i)
            if (shot[i] != want[i]) {
                ++differ;
                first = std::min(first, i);
            }
        EXPECT_EQ(differ, 0u) << "first at x " << first % w << " y " << first / w << " of " << w
                              << "x" << h;
    }
};

} // namespace

TEST_F(WindowFrontendTest, ShowsTheRenderersFrameScaledTo4By3) {
    expect_window_shows_frame();
}

TEST_F(WindowFrontendTest, ShowsScanLineScrollingAsTheVgaDoes) {
    for (auto [start, preset] : {std::pair<uint16_t, uint8_t>{80, 0}, {160, 5}, {16384 - 40, 15}}) {
        SCOPED_TRACE(testing::Message() << "start " << start << " preset " << int(preset));
        set_scroll(start, preset);
        // The next frame takes the registers: polled until it has (a loaded machine may not
        // reach a frame within any fixed time).
        const auto t0 = WallClock::now();
        do run_for(20);
        while ((m_->frame.start_address != start || m_->frame.preset_row_scan != preset) &&
               seconds_since(t0) < 5);
        ASSERT_EQ(m_->frame.start_address, start);
        ASSERT_EQ(m_->frame.preset_row_scan, preset);
        expect_window_shows_frame();
    }
}

TEST_F(WindowFrontendTest, ShowsIcePanningAWideLineAndAnotherFontAsTheRendererDraws) {
    for (int cell = 0; cell < 16384; cell += 3) m_->vram.bytes[cell * 2 + 1] |= 0x80;
    const auto attribute = [&](uint8_t reg, uint8_t v) {
        m_->in8(0x3DA);
        m_->out8(0x3C0, static_cast<uint8_t>(reg | 0x20));
        m_->out8(0x3C0, v);
    };
    attribute(0x10, 0x04); // blink disabled: bit 7 selects backgrounds 8-15
    m_->out8(0x3D4, 0x13);
    m_->out8(0x3D5, 60);   // a logical line of 120 cells
    attribute(0x13, 0x03); // 4 dots to the left
    Regs r;
    r.ax = 0x1112; // the ROM's 8×8 font: 50 rows
    m_->intr(0x10, r);
    // The next frame takes the font: polled until it has (a loaded machine may not reach a frame
    // within any fixed time).
    for (const auto t0 = WallClock::now(); !m_->frame.fonts && seconds_since(t0) < 5;) run_for(20);
    ASSERT_TRUE(m_->frame.fonts);
    expect_window_shows_frame();
}

TEST_F(WindowFrontendTest, KeysBecomePcKeys) {
    const std::string id = wait_for_window();
    ASSERT_FALSE(id.empty());
    x_.xdotool("windowfocus --sync " + id);
    struct Case {
        const char* key;
        uint8_t ch, scan, released;
    } cases[] =
        {
            {"Down", 0x00, 0x50, 0xD0},   {"KP_Down", 0x00, 0x50, 0xD0},
            {"Escape", 0x1B, 0x01, 0x81}, {"a", 'a', 0x1E, 0x9E},
            {"shift+a", 'A', 0x1E, 0x9E}, {"Return", 0x0D, 0x1C, 0x9C},
            {"F1", 0x00, 0x3B, 0xBB},     {"ctrl+a", 0x01, 0x1E, 0x9E},
            {"End", 0x00, 0x4F, 0xCF},    {"alt+x", 0x00, 0x2D, 0xAD},
            {"space", ' ', 0x39, 0xCC}, // keypad 5's make and break code: the viewer's stop
        };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        keyboard_flush(m_->keyboard);
        x_.xdotool(std::string("key --window ") + id + " " + c.key);
        run_for(100);
        KeyStroke s;
        ASSERT_TRUE(keyboard_pop(m_->keyboard, s));
        EXPECT_EQ(s.ch, c.ch);
        EXPECT_EQ(s.scan, c.scan);
        EXPECT_FALSE(keyboard_pop(m_->keyboard, s)) << "a second keystroke";
        EXPECT_EQ(m_->keyboard.port60, c.released); // the last byte: the last key's break code
    }

    // A held key repeats at the typematic rate: after 500 ms, then about 11 a second.
    keyboard_flush(m_->keyboard);
    x_.xdotool("keydown --window " + id + " Up");
    run_for(1000);
    x_.xdotool("keyup --window " + id + " Up");
    run_for(100);
    int strokes = 0;
    KeyStroke s;
    while (keyboard_pop(m_->keyboard, s)) {
        EXPECT_EQ(s.scan, 0x48);
        ++strokes;
    }
    EXPECT_GE(strokes, 5);
    EXPECT_LE(strokes, 9);

    x_.xdotool("key --window " + id + " ctrl+c");
    run_for(100);
    EXPECT_TRUE(m_->keyboard.break_flag);
}
