// Enter on a picture in the list, run whole on the headless Machine: the picture scrolled with
// the keys, and Escape back to the list where it was, descriptions and all.
#include "host/headless/headless_frontend.h"
#include "pc/dos/memory/memory_dos.h"
#include "pc/machine.h"
#include "program/shell/run_outcome.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Picture rows "ROW 000" on, then the end-of-file character and a SAUCE record.
std::string picture_with_sauce(int rows, const std::string& title, const std::string& author) {
    std::string s;
    char line[24];
    for (int r = 0; r < rows; ++r) {
        std::snprintf(line, sizeof line, "ROW %03d\r\n", r);
        s += line;
    }
    s += '\x1A';
    std::string record = "SAUCE00";
    record += (title + std::string(35, ' ')).substr(0, 35);
    record += (author + std::string(20, ' ')).substr(0, 20);
    record.resize(128, '\0');
    return s + record;
}

std::string row_text(const Frame& f, int row) {
    std::string s;
    for (int c = 0; c < 80; ++c) s += static_cast<char>(f.text[(row - 1) * 160 + c * 2]);
    return s;
}

int64_t frame_time(const Frame& f) {
    return static_cast<int64_t>(f.number) * kFramePeriodNs;
}

TEST(PictureEntry, EnterScrollsThePictureAndEscapeReturnsToTheListWhereItWas) {
    Machine m;
    HeadlessFrontend fe;
    MemoryDos dos;
    dos.add_file("C:\\ART\\SHORT.ANS", picture_with_sauce(3, "Short One", "Rock"));
    dos.add_file("C:\\ART\\TALL.ANS", picture_with_sauce(200, "Tall Tower", "Lumi"));
    dos.set_current("C:\\ART");
    // The list: C:, "..", SHORT.ANS, TALL.ANS on screen rows 8 to 11.
    fe.tap(1500 * kMs, pc_key(Key::Down));
    fe.tap(1600 * kMs, pc_key(Key::Down));
    fe.tap(1700 * kMs, pc_key(Key::Down));
    fe.tap(1800 * kMs, pc_key(Key::Enter));
    fe.press(2500 * kMs, pc_key(Key::Down));
    fe.release(3200 * kMs, pc_key(Key::Down));
    fe.tap(3500 * kMs, pc_key(Key::PageDown)); // typed in the view: must not move the list
    fe.tap(3600 * kMs, pc_char_key('x'));
    fe.tap(5000 * kMs, pc_key(Key::Escape));
    fe.tap(6000 * kMs, pc_key(Key::Escape));
    machine_start(m, &fe, &dos, true);
    RunOutcome out = run_lumarock(m);
    EXPECT_EQ(out.exit_code, 0);

    const Frame* first_view = nullptr;
    int scan_at_release = -1, last_scan = -1;
    const Frame* list_again = nullptr;
    for (const Frame& f : fe.frames) {
        int64_t t = frame_time(f);
        int scan = f.start_address / 80 * 16 + f.preset_row_scan;
        if (t > 1800 * kMs && t < 2500 * kMs && !first_view &&
            row_text(f, 1).substr(0, 7) == "ROW 000")
            first_view = &f;
        if (t > 1800 * kMs && t < 5000 * kMs) {
            if (t <= 3200 * kMs) scan_at_release = scan;
            last_scan = scan;
        }
        if (t > 5500 * kMs && t < 5900 * kMs && !list_again) list_again = &f;
    }
    ASSERT_NE(first_view, nullptr);
    EXPECT_EQ(first_view->start_address, 0);
    EXPECT_EQ(row_text(*first_view, 25).substr(0, 7), "ROW 024");
    // Held about 49 frames: about scan line 358; the glide takes it about as far again.
    EXPECT_GT(scan_at_release, 300);
    EXPECT_GT(last_scan, scan_at_release + 250);

    ASSERT_NE(list_again, nullptr);
    EXPECT_EQ(list_again->start_address, 0);
    EXPECT_EQ(row_text(*list_again, 11).substr(3, 8), "TALL.ANS");
    EXPECT_EQ(row_text(*list_again, 11).substr(17, 10), "Tall Tower");
    EXPECT_EQ(row_text(*list_again, 10).substr(17, 9), "Short One");
    EXPECT_EQ(list_again->text[10 * 160 + 4 * 2 + 1] & 0x70, 0x10); // the cursor bar
    EXPECT_EQ(list_again->text[9 * 160 + 4 * 2 + 1] & 0x70, 0x00);
}

} // namespace
