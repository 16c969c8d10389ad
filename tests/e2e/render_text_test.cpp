// lumarock-render --to utf8, text and html: the text printed by cat in a real terminal (tmux)
// shows the picture's cells, glyph for glyph and colour for colour; the page drawn by a real
// browser (headless Chromium) is the PNG image pixel for pixel; the options and their errors.
#include "e2e/png_pixels.h"
#include "e2e/render_tool.h"
#include "e2e/tmux_session.h"
#include "support/archive_maker.h"

#include "host/render/rgb_renderer.h"
#include "pc/runtime/cp437.h"
#include "pc/runtime/utf8.h"
#include "support/shared_art.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using render_tool::RenderTool;
namespace fs = std::filesystem;

const fs::path kCorpus = shared_art("corpus");

// The corpus pictures the DOS program loads (at most 65000 bytes), by name.
std::vector<fs::path> corpus_pictures() {
    std::vector<fs::path> out;
    if (!fs::is_directory(kCorpus)) return out;
    for (const auto& e : fs::directory_iterator(kCorpus))
        if (e.path().extension() == ".ans" && fs::file_size(e.path()) <= 65000)
            out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

std::string rgb_params(uint32_t rgb) {
    return std::to_string(rgb >> 16 & 0xFF) + ";" + std::to_string(rgb >> 8 & 0xFF) + ";" +
           std::to_string(rgb & 0xFF);
}

// The first `rows` rows of a default-view cell dump as a terminal shows cells, in the form that
// visible_cells gives a captured pane: each glyph of code page 437 in the VGA's colours.
std::string expected_cells(const std::string& dump, int rows) {
    const auto& palette = default_text_palette();
    std::string coloured;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < 80; ++col) {
            const auto ch = static_cast<uint8_t>(dump[static_cast<size_t>(row) * 160 + col * 2]);
            const auto attr =
                static_cast<uint8_t>(dump[static_cast<size_t>(row) * 160 + col * 2 + 1]);
            coloured += "\x1b[38;2;" + rgb_params(palette[attr & 15]) + ";48;2;" +
                        rgb_params(palette[(attr >> 4) & 7]) + "m";
            utf8_append(coloured, ch == 0 ? U' ' : kCp437ToUnicode[ch]);
        }
        coloured += "\n";
    }
    return visible_cells(coloured);
}

int line_count(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST_F(RenderTool, EveryCorpusPicturePrintedByCatShowsItsCellsInTmux) {
    REQUIRE_SHARED_ART(kCorpus);
    const std::vector<fs::path> pictures = corpus_pictures();
    for (const fs::path& picture : pictures) {
        SCOPED_TRACE(picture.filename().string());
        const CommandResult text =
            run_args({"--to", "utf8", picture.string(), "-o", (dir / "pic.txt").string()});
        ASSERT_EQ(text.status, 0) << text.err;
        const CommandResult dump = run_args({"--dump", picture.string()});
        ASSERT_EQ(dump.status, 0) << dump.err;
        const std::string written = read_file(dir / "pic.txt");
        const int rows = line_count(written);
        ASSERT_GE(rows, 25);
        // A pane one line taller than the picture: the line feed after its last row moves the
        // cursor to a line of its own, and nothing scrolls away.
        TmuxSession t("cat pic.txt", dir, 80, rows + 1);
        ASSERT_TRUE(t.started());
        ASSERT_EQ(t.wait_exit(), 0);
        const std::vector<std::string> shown = pane_lines(visible_cells(t.capture(true)));
        const std::vector<std::string> cells = pane_lines(expected_cells(dump.out, rows));
        ASSERT_EQ(cells.size(), static_cast<size_t>(rows));
        ASSERT_GE(shown.size(), cells.size());
        for (int row = 0; row < rows; ++row) ASSERT_EQ(shown[row], cells[row]) << "row " << row;
        for (size_t row = cells.size(); row < shown.size(); ++row) EXPECT_EQ(shown[row], "");
    }
}

// A blinking cell, a bright red one and the line graphics, in a picture the tests write.
const std::string kSample = "x\x1b[1;31mHi \x1b[5;44mblink\x1b[0m\r\n\xdb\xb0 <&>\r\n";

TEST_F(RenderTool, TextOutputsAsTheirOptionsSay) {
    write("A.ANS", kSample);
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> present, absent;
    } cases[] = {
        {{"--to", "utf8"},
         {"\x1b[38;2;170;170;170;48;2;0;0;0mx\x1b[38;2;255;85;85mHi \x1b[5;48;2;0;0;170mblink"
          "\x1b[25;38;2;0;0;0;48;2;0;0;0m",
          "\u2588\u2591 <&>", "\x1b[0m\n"},
         {"\x1b[38;5", "\r"}},
        // iCE: the blink bit a bright background.
        {{"--extended", "--ice", "--to", "utf8"}, {"48;2;85;85;255mblink"}, {"\x1b[5;"}},
        {{"--to", "utf8", "--colours", "256"}, {"\x1b[38;5;", "48;5;"}, {"38;2;"}},
        {{"--to", "utf8", "--colours", "16"}, {"\x1b[37;40mx\x1b[91mHi \x1b[5;44mblink"}, {}},
        {{"--to", "text"}, {"xHi blink\n\u2588\u2591 <&>\n\n"}, {"\x1b", " \n"}},
        {{"--to", "html"},
         {"<span class=\"f12 b1 k\">blink</span>", "\u2588\u2591 &lt;&amp;&gt;</span>",
          "<title>A.ANS</title>"},
         {"<script", "http", "\x1b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(command_text(c.args));
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"A.ANS", "-o", "-"});
        const CommandResult r = run_args(args);
        ASSERT_EQ(r.status, 0) << r.err;
        for (const std::string& s : c.present) EXPECT_NE(r.out.find(s), std::string::npos) << s;
        for (const std::string& s : c.absent) EXPECT_EQ(r.out.find(s), std::string::npos) << s;
    }
    // A font the extended view knows gives its own characters: E9h is Θ in code page 437, Ú in
    // code page 850, é in the Amiga's Latin-1.
    write("E.ANS", "caf\xe9");
    for (auto [font, text] : {std::pair{"", "caf\u0398\n"}, std::pair{"IBM VGA 850", "caf\u00da\n"},
                              std::pair{"Amiga Topaz 2", "caf\u00e9\n"}}) {
        SCOPED_TRACE(font);
        std::vector<std::string> args = {"--extended", "--to", "text", "E.ANS", "-o", "-"};
        if (*font) args.insert(args.begin(), {"--font", font});
        const CommandResult r = run_args(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, text);
    }
    // With -d each kind of output is named for the picture and its kind.
    for (const char* kind : {"utf8", "text", "html"}) {
        ASSERT_EQ(run_args({"--to", kind, "-d", "out", "A.ANS"}).status, 0);
    }
    for (const char* name : {"A.ANS.utf8.ans", "A.ANS.txt", "A.ANS.html"})
        EXPECT_TRUE(fs::is_regular_file(dir / "out" / name)) << name;
}

TEST_F(RenderTool, TextOfTheDrawingProgramsFormatsIsInTheirWidth) {
    const fs::path formats = shared_art("formats");
    REQUIRE_SHARED_ART(formats);
    for (const char* name : {"bs-alove.bin", "bs-alove.xb", "bs-alove.adf", "bs-alove.pcb"}) {
        SCOPED_TRACE(name);
        const CommandResult text =
            run_args({"--extended", "--to", "text", (formats / name).string(), "-o", "-"});
        ASSERT_EQ(text.status, 0) << text.err;
        const CommandResult dump = run_args({"--extended", "--dump", (formats / name).string()});
        ASSERT_EQ(dump.status, 0) << dump.err;
        ASSERT_GE(dump.out.size(), 8u);
        auto le32 = [&](size_t at) {
            uint32_t v = 0;
            for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(dump.out[at + i])) << (8 * i);
            return v;
        };
        const uint32_t width = le32(dump.out.size() - 8), height = le32(dump.out.size() - 4);
        EXPECT_EQ(line_count(text.out), static_cast<int>(height));
        // Each line is the row's glyphs, up to its last that is not blank.
        std::string expected;
        for (uint32_t row = 0; row < height; ++row) {
            std::string line;
            for (uint32_t col = 0; col < width; ++col)
                utf8_append(line, [&] {
                    const auto ch = static_cast<uint8_t>(dump.out[(row * width + col) * 2]);
                    return ch == 0 ? U' ' : kCp437ToUnicode[ch];
                }());
            while (!line.empty() && line.back() == ' ') line.pop_back();
            while (line.size() >= 2 && line.compare(line.size() - 2, 2, "\u00a0") == 0) {
                line.resize(line.size() - 2);
                while (!line.empty() && line.back() == ' ') line.pop_back();
            }
            expected += line + "\n";
        }
        EXPECT_EQ(text.out, expected);
    }
}

// The members of packs (a ZIP and a solid tar.gz, read in one pass) are written out as the
// files are, named under -d by their path through the pack and their kind.
TEST_F(RenderTool, MembersOfPacksAreWrittenOutAsFilesAre) {
    write("A.ANS", kSample);
    const CommandResult file = run("--to utf8 A.ANS -o -");
    ASSERT_EQ(file.status, 0) << file.err;
    for (auto [kind, name] :
         {std::pair{ArchiveKind::Zip, "PACK.ZIP"}, std::pair{ArchiveKind::TarGz, "PACK.TGZ"}}) {
        SCOPED_TRACE(name);
        write(name, make_archive(kind, {{"ART/A.ANS", kSample}, {"B.ANS", "b"}}));
        const CommandResult r = run_args({"--to", "utf8", "-d", "out", name});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(read_file(dir / "out" / name / "ART" / "A.ANS.utf8.ans"), file.out);
        EXPECT_TRUE(fs::is_regular_file(dir / "out" / name / "B.ANS.utf8.ans"));
    }
}

TEST_F(RenderTool, ExportOptionErrorsAreUsageErrorsAndWriteNothing) {
    write("A.ANS", kSample);
    for (const char* args :
         {"--to bogus A.ANS", "--to A.ANS", "--colours 16 A.ANS", "--to utf8 --colours 8 A.ANS",
          "--to apng --baud 300 A.ANS", "--extended --to utf8 --baud 1200 A.ANS",
          "--to utf8 --dump A.ANS", "--thumbnail 256 A.ANS", "--thumbnail 2 A.ANS T.PNG"}) {
        SCOPED_TRACE(args);
        const CommandResult r = run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("Try 'lumarock-render --help'"), std::string::npos) << r.err;
    }
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"A.ANS"});
}

// Chromium started headless for one screenshot of a page at the given size, in a profile of its
// own; false when it did not make the image.
bool browser_screenshot(const fs::path& work, const fs::path& page, int width, int height,
                        const fs::path& shot) {
    Command c({find_program("chromium"), "--headless", "--disable-gpu", "--disable-quic",
               "--no-first-run", "--disable-background-networking", "--disable-component-update",
               "--disable-sync", "--user-data-dir=" + (work / "profile").string(),
               "--hide-scrollbars", "--force-device-scale-factor=1",
               "--force-prefers-reduced-motion",
               "--window-size=" + std::to_string(width) + "," + std::to_string(height),
               "--screenshot=" + shot.string(), "file://" + page.string()});
    if (geteuid() == 0) c.argv.push_back("--no-sandbox"); // Chromium refuses to start as root
    c.seconds = 60;
    c.env = {"HOME=" + work.string()};
    return run_command(c).status == 0 && fs::is_regular_file(shot);
}

TEST_F(RenderTool, ThePageInABrowserIsThePngImage) {
    if (!tool_exists("chromium")) GTEST_SKIP() << "chromium is not installed";
    // Every character in every colour pair, with blinking ones (still in the page, as the image
    // shows them), and two corpus pictures where the corpus is.
    std::string all;
    for (int i = 0; i < 256; ++i) {
        const int attr = (i * 37) & 0xFF;
        all += "\x1b[0;" + std::to_string(30 + (attr & 7)) + ";" +
               std::to_string(40 + ((attr >> 4) & 7)) + (attr & 8 ? ";1" : "") +
               (attr & 0x80 ? ";5" : "") + "m";
        all += i == 0x1B || i == 0x1A || i == '\r' || i == '\n' || i == '\t' || i == 8 || i == 7
                   ? std::string("\x1b[") + char('A' + 0) + "\x1b[B"
                   : std::string(1, static_cast<char>(i));
    }
    write("ALL.ANS", all);
    std::vector<fs::path> pictures = {dir / "ALL.ANS"};
    const std::vector<fs::path> corpus = corpus_pictures();
    if (!corpus.empty()) {
        pictures.push_back(corpus.front());
        pictures.push_back(corpus[corpus.size() / 2]);
    }
    for (const fs::path& picture : pictures) {
        SCOPED_TRACE(picture.filename().string());
        ASSERT_EQ(run_args({picture.string(), "-o", (dir / "pic.png").string()}).status, 0);
        ASSERT_EQ(
            run_args({"--to", "html", picture.string(), "-o", (dir / "pic.html").string()}).status,
            0);
        std::vector<uint32_t> want, got;
        int w = 0, h = 0, sw = 0, sh = 0;
        ASSERT_TRUE(decode_png(read_file(dir / "pic.png"), want, w, h));
        fs::remove(dir / "shot.png");
        ASSERT_TRUE(browser_screenshot(dir, dir / "pic.html", w, h, dir / "shot.png"));
        ASSERT_TRUE(decode_png(read_file(dir / "shot.png"), got, sw, sh));
        ASSERT_EQ(sw, w);
        ASSERT_EQ(sh, h);
        size_t differ = 0;
        for (size_t i = 0; i < want.size(); ++i) differ += want[i] != got[i];
        EXPECT_EQ(differ, 0u);
    }
}

} // namespace
