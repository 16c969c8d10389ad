// The fixture of the window frontend's tests: a private X server, the window frontend on it and
// a Machine showing a test screen whose rows differ in every scan line.
#pragma once

#include "e2e/xvfb.h"
#include "support/wall_clock.h"

#include "host/render/vga_font.h"
#include "host/window/window_frontend.h"
#include "pc/machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// Runs f, or ends the test process with a message naming what when it has not returned within
// the time: a frontend that never opens or never shuts down (a thread of it stuck) is reported as
// such, and long before the suite's timeout would end the test without a word.
template <typename F> void within_seconds(double seconds, const char* what, F&& f) {
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    std::thread watch([&] {
        std::unique_lock<std::mutex> g(lock);
        if (!finished.wait_for(g, std::chrono::duration<double>(seconds), [&] { return done; })) {
            std::fprintf(stderr, "%s did not end within %g s\n", what, seconds);
            std::abort();
        }
    });
    f();
    {
        std::lock_guard<std::mutex> g(lock);
        done = true;
    }
    finished.notify_one();
    watch.join();
}

template <typename Base = testing::Test> class WindowMachineTest : public Base {
  protected:
    explicit WindowMachineTest(int width = 1024, int height = 768) : x_(width, height) {}

    void SetUp() override {
        REQUIRE_XVFB(x_);
        vga_font_baked(font_);
        setenv("DISPLAY", x_.display().c_str(), 1);
        WindowOpenError open_error;
        within_seconds(30, "opening the window frontend",
                       [&] { fe_ = make_window_frontend(open_error); });
        ASSERT_TRUE(fe_) << open_error.message;
        m_ = std::make_unique<Machine>();
        machine_start(*m_, fe_.get(), nullptr, false);
        m_->crtc.reg[0x0A] = 0x20; // no cursor
        // Rows that differ in every scan line: all 256 characters in changing colours.
        for (int cell = 0; cell < 16384; ++cell) {
            m_->vram.bytes[cell * 2] = static_cast<uint8_t>(cell * 7 + cell / 80);
            m_->vram.bytes[cell * 2 + 1] =
                static_cast<uint8_t>((cell / 80) * 0x13 + cell % 16) & 0x7F;
        }
        ++m_->activity;
    }
    void TearDown() override {
        within_seconds(30, "closing the window frontend", [&] { fe_.reset(); });
        unsetenv("DISPLAY");
    }
    // Runs the Machine's polling for a while, as the program's busy loops do.
    void run_for(int ms) {
        // From the clock's time: the Machine's own may still be catching up after a rest.
        const int64_t end = clock_source_now(m_->clock) + int64_t(ms) * 1000000;
        while (clock_now(m_->clock) < end) m_->in8(0x3DA);
    }
    // The window's id once it is there and drawn in (empty after 15 s without it): SDL replaces
    // the X window it made first when its renderer comes, so a window found early may go.
    std::string wait_for_window() {
        std::vector<uint32_t> shot;
        int w = 0, h = 0;
        for (const auto t0 = WallClock::now(); seconds_since(t0) < 15;) {
            run_for(20);
            const std::string id = x_.find_window_of(getpid(), "", "Lumarock");
            if (!id.empty() && x_.screenshot(id, shot, w, h) &&
                std::any_of(shot.begin(), shot.end(), [&](uint32_t p) { return p != shot[0]; }))
                return id;
        }
        return "";
    }

    Xvfb x_;
    VgaFont font_;
    std::unique_ptr<Frontend> fe_;
    std::unique_ptr<Machine> m_;
};
