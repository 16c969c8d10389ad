// lumarock-render --to apng and --to gif: decoded frame by frame (Debian's apngdis for the APNG,
// giflib for the GIF), every frame is the render tool's still image of what the screen shows
// then, for as long as the playback or the blink shows it; the bounds on a long animation.
#include "e2e/png_pixels.h"
#include "e2e/render_tool.h"

#include "pc/devices/frame_clock.h"
#include "support/shared_art.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using render_tool::RenderTool;
namespace fs = std::filesystem;

struct Frame {
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    uint32_t delay_ms = 0;
};

// The APNG's frames as apngdis writes them (each whole, with its delay).
std::vector<Frame> apng_frames(const fs::path& apng, const fs::path& work) {
    fs::create_directories(work);
    fs::copy_file(apng, work / "in.png", fs::copy_options::overwrite_existing);
    Command c({"apngdis", "in.png"});
    c.cwd = work.string();
    c.seconds = 60;
    const CommandResult r = run_command(c);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    std::vector<Frame> frames;
    for (int i = 1; fs::exists(work / ("apngframe" + std::to_string(i) + ".png")); ++i) {
        Frame f;
        const std::string stem = (work / ("apngframe" + std::to_string(i))).string();
        EXPECT_TRUE(decode_png(read_file(stem + ".png"), f.px, f.w, f.h));
        unsigned num = 0, den = 1;
        EXPECT_EQ(std::sscanf(read_file(stem + ".txt").c_str(), "delay=%u/%u", &num, &den), 2);
        f.delay_ms = den ? (num * 1000 + den / 2) / den : 0;
        frames.push_back(std::move(f));
    }
    return frames;
}

// The GIF's frames as a viewer shows them: each image drawn over the one before.
std::vector<Frame> gif_frames(const fs::path& gif_file, bool& loops) {
    std::vector<Frame> frames;
    int err = 0;
    GifFileType* gif = DGifOpenFileName(gif_file.c_str(), &err);
    EXPECT_NE(gif, nullptr) << GifErrorString(err);
    if (!gif) return frames;
    EXPECT_EQ(DGifSlurp(gif), GIF_OK);
    loops = false;
    Frame canvas;
    canvas.w = gif->SWidth;
    canvas.h = gif->SHeight;
    canvas.px.assign(static_cast<size_t>(canvas.w) * canvas.h, 0);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        for (int e = 0; e < image.ExtensionBlockCount; ++e)
            if (image.ExtensionBlocks[e].Function == APPLICATION_EXT_FUNC_CODE) loops = true;
        GraphicsControlBlock gcb{};
        DGifSavedExtensionToGCB(gif, i, &gcb);
        const ColorMapObject* map =
            image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        const GifImageDesc& d = image.ImageDesc;
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x) {
                const GifColorType c = map->Colors[image.RasterBits[y * d.Width + x]];
                canvas.px[static_cast<size_t>(d.Top + y) * canvas.w + d.Left + x] =
                    uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue;
            }
        canvas.delay_ms = static_cast<uint32_t>(gcb.DelayTime) * 10;
        frames.push_back(canvas);
    }
    DGifCloseFile(gif, &err);
    return frames;
}

// The number of frames an APNG's acTL chunk gives (0 without one).
uint32_t apng_frame_count(const std::string& png) {
    auto u32 = [&](size_t at) {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(png[at + i]);
        return v;
    };
    for (size_t at = 8; at + 12 <= png.size(); at += 12 + u32(at))
        if (png.compare(at + 4, 4, "acTL") == 0) return u32(at + 8);
    return 0;
}

struct Still {
    std::vector<uint32_t> px;
    int w = 0, h = 0;
};

// When the byte at `index` (from 0) has come over a line of `baud` bits per second: the first
// retrace by which 10 bits a byte have arrived, in milliseconds as the tool counts them.
uint32_t arrival_ms(int index, int baud) {
    for (uint64_t frame = 1;; ++frame)
        if (frame * static_cast<uint64_t>(kFramePeriodNs) * baud / 1000000000 / 10 >
            static_cast<uint64_t>(index))
            return static_cast<uint32_t>(frame * static_cast<uint64_t>(kFramePeriodNs) / 1000000);
}

struct Animations : RenderTool {
    // The tool's still image of a picture.
    // In the extended view the image ends with the last row that holds a cell: a blank at the
    // start of row 25 makes it a whole screen, as the playback shows.
    Still still(const std::string& bytes, bool extended = true) {
        write("STILL.ANS", (extended ? "\x1b[25;1H \x1b[H" : "") + bytes);
        std::vector<std::string> args = {"STILL.ANS", "-o", "still.png"};
        if (extended) args.insert(args.begin(), "--extended");
        EXPECT_EQ(run_args(args).status, 0);
        Still s;
        EXPECT_TRUE(decode_png(read_file(dir / "still.png"), s.px, s.w, s.h));
        return s;
    }
    void expect_frames(const std::vector<Frame>& frames, const std::vector<Still>& stills,
                       const std::vector<uint32_t>& delays, uint32_t tolerance_ms) {
        ASSERT_EQ(frames.size(), stills.size());
        for (size_t i = 0; i < frames.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i + 1));
            ASSERT_EQ(frames[i].w, stills[i].w);
            ASSERT_EQ(frames[i].h, stills[i].h);
            size_t differ = 0;
            for (size_t p = 0; p < frames[i].px.size(); ++p)
                differ += (frames[i].px[p] & 0xFFFFFF) != stills[i].px[p];
            EXPECT_EQ(differ, 0u);
            if (i < delays.size()) {
                EXPECT_NEAR(frames[i].delay_ms, delays[i], tolerance_ms);
            }
        }
    }
};

// A picture that redraws itself: A, then AB beside it, then the cursor home and C over the A.
const std::string kRedraw = "AB\x1b[HC";

TEST_F(Animations, APlaybackIsTheScreensAsTheBytesArrive) {
    if (!tool_exists("apngdis")) GTEST_SKIP() << "apngdis is not installed";
    const std::vector<Still> stills = {still(""), still("A"), still("AB"), still("CB")};
    // The screen changes when A, B and C have come (bytes 0, 1 and 5).
    const std::vector<uint32_t> starts = {0, arrival_ms(0, 300), arrival_ms(1, 300),
                                          arrival_ms(5, 300)};
    std::vector<uint32_t> delays;
    for (size_t i = 0; i + 1 < starts.size(); ++i) delays.push_back(starts[i + 1] - starts[i]);
    write("REDRAW.ANS", kRedraw);
    for (const char* kind : {"apng", "gif"}) {
        SCOPED_TRACE(kind);
        const CommandResult r =
            run_args({"--extended", "--baud", "300", "--to", kind, "REDRAW.ANS"});
        ASSERT_EQ(r.status, 0) << r.err;
        bool loops = false;
        const std::vector<Frame> frames = std::string(kind) == "apng"
                                              ? apng_frames(dir / "REDRAW.ANS.apng", dir / "apng")
                                              : gif_frames(dir / "REDRAW.ANS.gif", loops);
        // Hundredths of a second in a GIF, each delay rounded so that the sum is not.
        expect_frames(frames, stills, delays, std::string(kind) == "gif" ? 10 : 1);
        EXPECT_FALSE(loops); // a playback plays once
    }
}

TEST_F(Animations, ABlinkingPictureIsALoopOfTheTwoBlinkPhases) {
    if (!tool_exists("apngdis")) GTEST_SKIP() << "apngdis is not installed";
    const std::string blinking = "x\x1b[5;31mblink\x1b[0m y";
    const std::vector<Still> stills = {still(blinking, false), still("x      y", false)};
    write("BLINK.ANS", blinking);
    // 16 frames of the VGA's 70.086 a second for each phase.
    const uint32_t phase = static_cast<uint32_t>(16 * kFramePeriodNs / 1000000);
    for (const char* kind : {"apng", "gif"}) {
        SCOPED_TRACE(kind);
        const CommandResult r = run_args({"--to", kind, "BLINK.ANS"});
        ASSERT_EQ(r.status, 0) << r.err;
        bool loops = false;
        const std::vector<Frame> frames = std::string(kind) == "apng"
                                              ? apng_frames(dir / "BLINK.ANS.apng", dir / "apng")
                                              : gif_frames(dir / "BLINK.ANS.gif", loops);
        expect_frames(frames, stills, {phase, phase}, std::string(kind) == "gif" ? 10 : 1);
        if (std::string(kind) == "gif") {
            EXPECT_TRUE(loops);
        }
    }
    // Nothing blinks: one frame, and the message says so.
    write("STEADY.ANS", "steady");
    const CommandResult r = run_args({"--to", "apng", "STEADY.ANS"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("nothing in it blinks"), std::string::npos) << r.err;
    EXPECT_EQ(apng_frames(dir / "STEADY.ANS.apng", dir / "steady").size(), 1u);
}

// 50 000 rows: the playback stops at the bound on frames, the GIF of its blink loop at the rows
// a GIF can hold; each says so, exits 0 and leaves its file whole and nothing else.
TEST_F(Animations, AnAnimationOf50000RowsIsBoundedAndSaysSo) {
    std::string tall = "\x1b[5m";
    for (int row = 0; row < 50000; ++row) tall += "x\r\n";
    write("TALL.ANS", tall);
    struct Case {
        std::vector<std::string> args;
        std::string said, file;
    } cases[] = {
        {{"--extended", "--baud", "300", "--to", "apng"},
         "stops after 10000 frames",
         "TALL.ANS.apng"},
        {{"--extended", "--to", "gif"}, "a GIF holds 4095 of its 50000 rows", "TALL.ANS.gif"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::string> args = c.args;
        args.push_back("TALL.ANS");
        const CommandResult r = run_args(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_GT(fs::file_size(dir / c.file), 0u);
        EXPECT_LT(fs::file_size(dir / c.file), size_t{256} << 20);
    }
    EXPECT_EQ(apng_frame_count(read_file(dir / "TALL.ANS.apng")), 10000u);
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++files;
    EXPECT_EQ(files, 3); // no temporary left
}

TEST_F(Animations, APlaybackOfAFormatWithoutPlaybackIsRefused) {
    const fs::path formats = shared_art("formats");
    REQUIRE_SHARED_ART(formats / "bs-alove.xb");
    const CommandResult r = run_args({"--extended", "--baud", "1200", "--to", "apng",
                                      (formats / "bs-alove.xb").string(), "-o", "x.apng"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no playback"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "x.apng"));
}

} // namespace
