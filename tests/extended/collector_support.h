// The extended view run whole on the headless Machine over the in-memory DOS, with keys typed
// one after the other and the screen read as it stood before each next key.
#pragma once

#include "host/headless/headless_frontend.h"
#include "pc/devices/frame_clock.h"
#include "pc/dos/memory/memory_dos.h"
#include "pc/machine.h"
#include "program/records/profile.h"
#include "program/shell/run_outcome.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A SAUCE record (after the end-of-file byte) with title, author, group and date.
inline std::string sauce_of(const std::string& title, const std::string& author = "",
                            const std::string& group = "", const std::string& date = "") {
    std::string r(128, '\0');
    r.replace(0, 7, "SAUCE00");
    r.replace(7, title.size(), title);
    r.replace(42, author.size(), author);
    r.replace(62, group.size(), group);
    r.replace(82, date.size(), date);
    r[94] = 1;
    r[95] = 1;
    return "\x1A" + r;
}

struct CollectorRun : ::testing::Test {
    Machine m;
    HeadlessFrontend fe;
    MemoryDos dos;
    int64_t t = 1500 * kMs; // when the next key is typed
    std::vector<int64_t> marks;

    CollectorRun() {
        dos.add_dir("C:\\ART");
        dos.set_current("C:\\ART");
    }
    void key(PcKey k, int64_t gap_ms = 200) {
        fe.tap(t, k);
        t += gap_ms * kMs;
    }
    void key(Key k, int64_t gap_ms = 200) { key(pc_key(k), gap_ms); }
    void type(const std::string& s, int64_t gap_ms = 200) {
        for (char c : s) key(pc_char_key(static_cast<uint8_t>(c)), gap_ms);
    }
    // A look at the screen just before the next key; its index for screen().
    int mark() {
        marks.push_back(t - 20 * kMs);
        return static_cast<int>(marks.size()) - 1;
    }
    RunOutcome run(Profile profile = extended_profile()) {
        key(Key::Escape);
        key(Key::Escape);
        key(Key::Escape);
        machine_start(m, &fe, &dos, true);
        return run_lumarock(m, profile);
    }
    // The frame on screen at a mark.
    const Frame& screen(int mark) const {
        const int64_t at = marks.at(static_cast<std::size_t>(mark));
        const Frame* shown = &fe.frames.front();
        for (const Frame& f : fe.frames)
            if (static_cast<int64_t>(f.number) * kFramePeriodNs <= at) shown = &f;
        return *shown;
    }
    static std::string row(const Frame& f, int r) {
        std::string s;
        for (int c = 0; c < 80; ++c) s += static_cast<char>(f.text[(r - 1) * 160 + c * 2]);
        return s;
    }
    std::string row(int mark, int r) const { return row(screen(mark), r); }
    // The names on the list's 15 rows (columns 4 to 15, NULs and blanks cut).
    std::vector<std::string> names(int mark) const {
        std::vector<std::string> out;
        for (int r = 8; r <= 22; ++r) {
            std::string n = row(mark, r).substr(3, 12);
            while (!n.empty() && (n.back() == ' ' || n.back() == '\0')) n.pop_back();
            if (!n.empty()) out.push_back(n);
        }
        return out;
    }
    // The name on the row with the selection bar.
    std::string selected(int mark) const {
        const Frame& f = screen(mark);
        for (int r = 8; r <= 22; ++r)
            if ((f.text[(r - 1) * 160 + 2 * 2 + 1] & 0xF0) == 0x10) {
                std::string n = row(f, r).substr(3, 12);
                while (!n.empty() && (n.back() == ' ' || n.back() == '\0')) n.pop_back();
                return n;
            }
        return "";
    }
};
