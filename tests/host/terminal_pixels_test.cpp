// The screen as pixels in terminals that speak the kitty graphics protocol: a decoder of the
// commands written rebuilds what the terminal shows, and for every frame of a session (the list,
// a tall picture scrolled by a held Down through its window steps, blinking cells, the fade at
// the end) it equals the renderer's frame pixel for pixel; a frame that only scrolls sends no
// pixels, an unchanged one nothing. Also the picture's place in the terminal's pixels.
#include "support/kitty_decoder.h"

#include "host/headless/headless_frontend.h"
#include "host/render/rgb_renderer.h"
#include "host/render/screen_scale.h"
#include "host/terminal/pixels/pixel_fit.h"
#include "host/terminal/pixels/pixel_screen.h"
#include "pc/devices/dac.h"
#include "pc/devices/pc_keys.h"
#include "pc/dos/host/host_dos.h"
#include "pc/frame.h"
#include "pc/machine.h"
#include "program/shell/run_outcome.h"
#include "program/shell/shell.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

bool has_transmit(const std::string& out) {
    return out.find("\x1b_Ga=t") != std::string::npos;
}

} // namespace

TEST(TerminalPixels, EveryFrameOfASessionDecodesToTheRenderersFrame) {
    VgaFont font;
    vga_font_baked(font);
    TempTree dir;
    for (const char* name : {"BLINK.ANS", "TALL.ANS"})
        if (!dir.add_demo(name)) GTEST_SKIP() << "demo/" << name << " is missing";

    auto m = std::make_unique<Machine>();
    HeadlessFrontend fe;
    fe.keep_text = false;
    // The list; the last entry (the tall picture) with Down held through two window steps; back,
    // up to the blinking picture for two blink periods; back, and Escape with the fade.
    fe.tap(1500 * kMs, pc_key(Key::End));
    fe.tap(1700 * kMs, pc_key(Key::Enter));
    fe.press(2500 * kMs, pc_key(Key::Down));
    fe.release(7000 * kMs, pc_key(Key::Down));
    fe.tap(7500 * kMs, pc_key(Key::Escape));
    fe.tap(8000 * kMs, pc_key(Key::Up));
    fe.tap(8300 * kMs, pc_key(Key::Enter));
    fe.tap(10000 * kMs, pc_key(Key::Escape));
    fe.tap(10500 * kMs, pc_key(Key::Escape));

    auto view = std::make_unique<PixelView>();
    view->geometry = {100, 36, 8, 15}; // 800 × 540 pixels: the picture at 720 × 540
    KittyDecoder terminal;
    auto readout = std::make_unique<ScreenReadout>();
    auto last = std::make_unique<Frame>();
    auto last_readout = std::make_unique<ScreenReadout>();
    std::vector<uint32_t> want(kScreenWidth * kScreenHeight);
    std::string out;
    int frames = 0, mismatched = 0, not_on_rows = 0, window_steps = 0, scroll_frames = 0,
        scroll_transmits = 0, unchanged = 0, unchanged_written = 0, blink_phases = 0,
        whole_windows_at_steps = 0, builds = 0;
    bool any_blink_image = false, faded = false;
    fe.on_frame = [&](Machine&, const Frame& f) {
        out.clear();
        screen_readout(f, *readout);
        const bool building = view->build.active; // its bands may go out on any frame
        encode_pixels(*view, f, *readout, font, out);
        builds += !building && view->build.active;
        terminal.feed(out);
        int w = 0, h = 0;
        const std::vector<uint32_t> shown = terminal.shown(w, h);
        render_frame(f, font, want.data());
        if (w != kScreenWidth || h != kScreenHeight || shown != want) {
            if (mismatched++ == 0)
                ADD_FAILURE() << "frame " << f.number << " start " << f.start_address << " preset "
                              << int(f.preset_row_scan) << " shows " << w << "x" << h
                              << ", not the renderer's frame";
        }
        if (frames > 0) {
            const bool same_text = f.text == last->text, same_dac = f.dac == last->dac;
            if (same_text && *readout == *last_readout && !building) { // the monitor shows the same
                ++unchanged;
                unchanged_written += !out.empty();
            }
            if (same_text && same_dac && f.start_address != last->start_address) {
                ++scroll_frames;
                scroll_transmits += has_transmit(out);
            }
            if (f.start_address + 80 * 50 < last->start_address) {
                ++window_steps;
                whole_windows_at_steps +=
                    has_transmit(out) && view->rows > kScanRows + 2 * kPixelBridgeMargin;
            }
            if (f.blink_on() != last->blink_on() && view->blink_image) ++blink_phases;
            faded |= !same_dac;
        }
        any_blink_image |= view->blink_image;
        not_on_rows += (f.preset_row_scan & 15) != 0;
        *last = f;
        *last_readout = *readout;
        ++frames;
    };
    HostDos dos(HostDosOptions{.cwd = dir.path.string()});
    machine_start(*m, &fe, &dos, true);
    const RunOutcome outcome = run_lumarock(*m);
    EXPECT_EQ(outcome.exit_code, 0) << outcome.report;

    EXPECT_EQ(mismatched, 0) << "of " << frames << " frames";
    EXPECT_TRUE(terminal.faults.empty()) << terminal.faults.front();
    // The session went where it should: scan lines between rows, window steps, both blink
    // phases of a blinking picture, and the fade.
    EXPECT_GT(not_on_rows, 20);
    EXPECT_GE(window_steps, 1);
    EXPECT_TRUE(any_blink_image);
    EXPECT_GE(blink_phases, 2);
    EXPECT_TRUE(faded);
    // Scrolling within text memory only moves the placement: pixels go out only at the window
    // steps (and the frame after one, whose rows the step's frame had not yet drawn).
    EXPECT_GT(scroll_frames, 100);
    EXPECT_LE(scroll_transmits, 2 * window_steps);
    // A window step draws no more than the rows shown on its frame (a bridge, where the image
    // before lacks them): the new window is built a band a frame.
    EXPECT_GE(builds, window_steps);
    EXPECT_EQ(whole_windows_at_steps, 0);
    EXPECT_GT(unchanged, 50);
    EXPECT_EQ(unchanged_written, 0);
}

// A terminal of 720 × 442 pixels (a kitty window of 721 × 451) holds the picture at 589 × 442,
// which no whole factor gives: every frame goes out drawn at that size as the window draws it,
// placed over exactly that many pixels, so the terminal scales nothing.
TEST(TerminalPixels, AFitWithoutAWholeFactorIsSentAtTheSizeItShows) {
    VgaFont font;
    vga_font_baked(font);
    TempTree dir;
    if (!dir.add_demo("TALL.ANS")) GTEST_SKIP() << "demo/TALL.ANS is missing";
    auto m = std::make_unique<Machine>();
    HeadlessFrontend fe;
    fe.keep_text = false;
    fe.tap(1500 * kMs, pc_key(Key::End));
    fe.tap(1700 * kMs, pc_key(Key::Enter));
    fe.press(2500 * kMs, pc_key(Key::Down));
    fe.release(3500 * kMs, pc_key(Key::Down));
    fe.tap(5000 * kMs, pc_key(Key::Escape));
    fe.tap(5500 * kMs, pc_key(Key::Escape));

    auto view = std::make_unique<PixelView>();
    view->geometry = {90, 26, 8, 17};
    const PixelFit fit = pixel_fit(view->geometry);
    ASSERT_TRUE(fit.screen.reduced());
    ASSERT_EQ(fit.width, 589);
    ASSERT_EQ(fit.height, 442);
    // The placement covers the picture's pixels exactly: from its offset in the first cell to
    // the far edges of the last.
    EXPECT_EQ(fit.place.cols * 8 - fit.place.offset_x, fit.width);
    EXPECT_EQ(fit.place.rows * 17 - fit.place.offset_y, fit.height);
    KittyDecoder terminal;
    auto readout = std::make_unique<ScreenReadout>();
    std::vector<uint32_t> frame(kScreenWidth * kScreenHeight), want;
    std::string out;
    int frames = 0, mismatched = 0;
    fe.on_frame = [&](Machine&, const Frame& f) {
        out.clear();
        screen_readout(f, *readout);
        encode_pixels(*view, f, *readout, font, out);
        terminal.feed(out);
        int w = 0, h = 0;
        const std::vector<uint32_t> shown = terminal.shown(w, h);
        render_frame(f, font, frame.data());
        scale_screen(frame.data(), kScreenWidth, fit.screen, want);
        if ((w != fit.width || h != fit.height || shown != want) && mismatched++ == 0)
            ADD_FAILURE() << "frame " << f.number << " shows " << w << "x" << h;
        ++frames;
    };
    HostDos dos(HostDosOptions{.cwd = dir.path.string()});
    machine_start(*m, &fe, &dos, true);
    EXPECT_EQ(run_lumarock(*m).exit_code, 0);
    EXPECT_EQ(mismatched, 0) << "of " << frames << " frames";
    EXPECT_TRUE(terminal.faults.empty()) << terminal.faults.front();
}

TEST(TerminalPixels, TheCursorAndAPresetPastTheFontShowTheRenderersPicture) {
    VgaFont font;
    vga_font_baked(font);
    auto f = std::make_unique<Frame>();
    for (std::size_t i = 0; i < f->text.size(); i += 2) {
        f->text[i] = static_cast<uint8_t>('A' + i / 160 % 26);
        f->text[i + 1] = static_cast<uint8_t>(i / 160 % 127 + 1);
    }
    Dac dac;
    dac_default(dac);
    f->dac = dac.rgb;
    auto view = std::make_unique<PixelView>();
    view->geometry = {80, 25, 9, 22};
    KittyDecoder terminal;
    auto r = std::make_unique<ScreenReadout>();
    std::vector<uint32_t> want(kScreenWidth * kScreenHeight);
    struct Case {
        const char* what;
        uint16_t start;
        uint8_t preset, cursor_start;
        uint16_t cursor;
        uint64_t number;
    } cases[] = {
        {"rows", 160, 3, 0x20, 0, 0},
        {"cursor shown", 160, 3, 0x0D, 170, 0},
        {"cursor in its off phase", 160, 3, 0x0D, 170, 8},
        {"preset past the font", 160, 20, 0x20, 0, 0},
        {"view wrapping past the end of text memory", 16384 - 800, 7, 0x20, 0, 0},
        {"rows again", 80 * 30, 9, 0x20, 0, 0},
    };
    for (const Case& c : cases) {
        f->start_address = c.start;
        f->preset_row_scan = c.preset;
        f->cursor_start = c.cursor_start;
        f->cursor_location = c.cursor;
        f->number = c.number;
        std::string out;
        screen_readout(*f, *r);
        encode_pixels(*view, *f, *r, font, out);
        terminal.feed(out);
        int w = 0, h = 0;
        render_frame(*f, font, want.data());
        EXPECT_TRUE(terminal.shown(w, h) == want) << c.what;
    }
    // A terminal without synchronized updates gets the same picture and no mark of one.
    view->sync = false;
    view->valid = false;
    std::string out;
    encode_pixels(*view, *f, *r, font, out);
    EXPECT_EQ(out.find("\x1b[?2026"), std::string::npos);
    terminal.feed(out);
    int w = 0, h = 0;
    EXPECT_TRUE(terminal.shown(w, h) == want);
    EXPECT_TRUE(terminal.faults.empty()) << terminal.faults.front();
}

// Text memory moved by 50 rows with the view moved with it, as a window step does: the step's
// frame sends no pixels (the image before holds those rows 50 further down), and every frame
// while the new window is built a band at a time, then scrolled over it, shows the renderer's
// picture.
TEST(TerminalPixels, AWindowStepShowsTheImageBeforeWhileTheNextIsBuilt) {
    VgaFont font;
    vga_font_baked(font);
    auto f = std::make_unique<Frame>();
    Dac dac;
    dac_default(dac);
    f->dac = dac.rgb;
    f->cursor_start = 0x20;      // no cursor
    auto fill = [&](int shift) { // row k shows the picture's row k + shift
        for (int cell = 0; cell < 16384; ++cell) {
            const int row = cell / 80 + shift, col = cell % 80;
            f->text[cell * 2] = static_cast<uint8_t>('!' + (row * 7 + col) % 90);
            f->text[cell * 2 + 1] =
                static_cast<uint8_t>((1 + row % 15) | (row % 9 == 0 ? 0x80 : 0));
        }
    };
    auto view = std::make_unique<PixelView>();
    view->geometry = {80, 25, 9, 22};
    KittyDecoder terminal;
    auto r = std::make_unique<ScreenReadout>();
    std::vector<uint32_t> want(kScreenWidth * kScreenHeight);
    auto show = [&](uint16_t start, uint8_t preset) {
        f->start_address = start;
        f->preset_row_scan = preset;
        ++f->number;
        std::string out;
        screen_readout(*f, *r);
        encode_pixels(*view, *f, *r, font, out);
        terminal.feed(out);
        int w = 0, h = 0;
        render_frame(*f, font, want.data());
        EXPECT_TRUE(terminal.shown(w, h) == want) << "start " << start << " preset " << int(preset);
        return out;
    };
    fill(0);
    show(80 * 100, 3);
    fill(50);
    f->text[50 * 160] = '#'; // the row above the view is new: the image shows from its second row
    EXPECT_FALSE(has_transmit(show(80 * 51, 0)));
    EXPECT_TRUE(view->build.active);
    for (int i = 0; i < 12 && view->build.active; ++i) show(80 * 51, 0);
    EXPECT_FALSE(view->build.active);
    for (int line = 0; line < 16 * 40; line += 7)
        show(static_cast<uint16_t>(line / 16 * 80), line % 16);
    EXPECT_TRUE(terminal.faults.empty()) << terminal.faults.front();
}

TEST(TerminalPixels, PictureFillsTheTerminalAt4To3AsTheWindowDoesAndEndsOnCellEdges) {
    struct Case {
        PixelGeometry g;
        int width, height;
    } cases[] = {
        {{100, 40, 10, 20}, 1000, 750},  // 1× falls far short: the largest picture
        {{120, 48, 10, 20}, 1200, 900},  // a kitty window of 1200 × 960
        {{146, 55, 10, 20}, 1440, 1080}, // 2× within a few per cent of the largest
        {{160, 60, 10, 20}, 1600, 1200}, // the whole terminal, 4:3
        {{80, 25, 9, 22}, 720, 540},     // just
        {{80, 24, 8, 16}, 512, 384},     // smaller than 720 × 540: scaled down, height bound
        {{40, 50, 9, 18}, 360, 270},     // width bound
        {{100, 40, 7, 13}, 693, 520},
    };
    for (const Case& c : cases) {
        const PixelFit f = pixel_fit(c.g);
        SCOPED_TRACE(testing::Message() << c.g.cols << "x" << c.g.rows << " cells of "
                                        << c.g.cell_width << "x" << c.g.cell_height);
        EXPECT_EQ(f.width, c.width);
        EXPECT_EQ(f.height, c.height);
        const KittyPlacement& p = f.place;
        // The terminal draws from the offset in the first cell to the far edge of the last.
        EXPECT_EQ(p.col * c.g.cell_width + p.offset_x, f.x);
        EXPECT_EQ(p.row * c.g.cell_height + p.offset_y, f.y);
        EXPECT_EQ((p.col + p.cols) * c.g.cell_width, f.x + f.width);
        EXPECT_EQ((p.row + p.rows) * c.g.cell_height, f.y + f.height);
        EXPECT_LT(p.offset_x, c.g.cell_width);
        EXPECT_LT(p.offset_y, c.g.cell_height);
        EXPECT_LE(p.col + p.cols, c.g.cols);
        EXPECT_LE(p.row + p.rows, c.g.rows);
        // Centred to within a cell.
        const int total_w = c.g.cols * c.g.cell_width, total_h = c.g.rows * c.g.cell_height;
        EXPECT_LE(std::abs(2 * f.x + f.width - total_w), c.g.cell_width) << f.x;
        EXPECT_LE(std::abs(2 * f.y + f.height - total_h), c.g.cell_height) << f.y;
    }
}
