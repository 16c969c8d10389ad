// lumarock-render as users run it: the cell dump and the console reports on standard error, the
// PNG's size, members of archives, batches (the naming rule, -d, -r, a failing file among good
// ones, the images equal to one-file renders and to the RGB renderer pixel for pixel), -o -,
// --info's JSON lines with and without SAUCE, and the messages and exit codes for what it cannot
// take.
#include "e2e/png_pixels.h"
#include "e2e/render_tool.h"
#include "e2e/tmux_session.h"
#include "support/archive_maker.h"
#include "support/shared_art.h"

#include "host/render/rgb_renderer.h"
#include "host/render/vga_font.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace render_tool;

unsigned be32(const std::string& png, int at) {
    return static_cast<unsigned>(
        static_cast<uint8_t>(png[at]) << 24 | static_cast<uint8_t>(png[at + 1]) << 16 |
        static_cast<uint8_t>(png[at + 2]) << 8 | static_cast<uint8_t>(png[at + 3]));
}

// A picture with a SAUCE record: the title with a quote, a backslash and code page 437 letters,
// two comment lines, 80 columns by 3 rows, the iCE colours flag, the font name.
std::string with_sauce(const std::string& art) {
    auto field = [](std::string s, size_t n) {
        s.resize(n, ' ');
        return s;
    };
    std::string comments = "COMNT" + field("first \"line\"", 64) + field("second", 64);
    std::string r = "SAUCE00" + field("Caf\x82 \"Q\" \\ \x01", 35) + field("Artist", 20) +
                    field("Group", 20) + "20261224";
    const uint32_t size = static_cast<uint32_t>(art.size());
    for (int i = 0; i < 4; ++i) r.push_back(static_cast<char>(size >> (8 * i)));
    r += std::string("\x01\x01\x50\x00\x03\x00\x00\x00\x00\x00", 10); // text, ANSi, 80, 3
    r.push_back(2);                                                   // two comment lines
    r.push_back(1);                                                   // iCE colours
    r += field("IBM VGA", 22);
    r.resize(128, '\0');
    return art + "\x1a" + comments + r;
}

TEST_F(RenderTool, DumpHoldsTheCellsRowsAndReports) {
    write("PIC.ANS", "\x1b[1;31mAB\r\n\x1b[22;44mC\x1bX\r\n\r\n\x1a"
                     "SAUCE00 never interpreted");
    CommandResult r = run("--dump PIC.ANS");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.out.size(), 64002u);
    EXPECT_EQ(r.out.substr(0, 4), "A\x0C"
                                  "B\x0C");
    EXPECT_EQ(r.out.substr(160, 4), "C\x1C"
                                    "X\x1C");
    EXPECT_EQ(r.out[64000], 3);
    EXPECT_EQ(r.out[64001], 0);
    EXPECT_EQ(r.err, "invalid graphics rendition code:22\nunknown Code: ESC X\n");
}

TEST_F(RenderTool, PngHasTheRowsThePictureReaches) {
    write("SHORT.ANS", "one line");
    std::string tall;
    for (int i = 0; i < 60; ++i) tall += "row\r\n";
    write("TALL.ANS", tall + "last");
    ASSERT_EQ(run("SHORT.ANS").status, 0);
    ASSERT_EQ(run("TALL.ANS -o out.png").status, 0);
    for (auto [name, height] : {std::pair{"SHORT.ANS.png", 400u}, std::pair{"out.png", 61u * 16}}) {
        SCOPED_TRACE(name);
        std::string png = read_file(dir / name);
        ASSERT_GE(png.size(), 24u);
        EXPECT_EQ(png.substr(1, 3), "PNG");
        EXPECT_EQ(be32(png, 16), 720u);
        EXPECT_EQ(be32(png, 20), height);
    }
}

TEST_F(RenderTool, FilesItCannotTakeGetAMessageAndExitCode1) {
    write("BIG.ANS", std::string(65001, 'x'));
    write("FULL.ANS", std::string(65000, 'x'));
    fs::create_directory(dir / "DIR.ANS");
    CommandResult big = run("--dump BIG.ANS");
    EXPECT_EQ(big.status, 1);
    EXPECT_NE(big.err.find("65001 bytes"), std::string::npos) << big.err;
    EXPECT_TRUE(big.out.empty());
    CommandResult missing = run("NONE.ANS");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("cannot read NONE.ANS"), std::string::npos) << missing.err;
    CommandResult directory = run("DIR.ANS");
    EXPECT_EQ(directory.status, 1);
    EXPECT_NE(directory.err.find("DIR.ANS is a directory; -r renders"), std::string::npos);
    EXPECT_EQ(run("--dump FULL.ANS").status, 0);
    CommandResult unwritable = run("FULL.ANS -o no/such/dir.png");
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.err.find("cannot write no/such/dir.png"), std::string::npos);
}

TEST_F(RenderTool, MembersOfArchivesRenderAsTheSameFileOnDisk) {
    const std::string pic = "\x1b[1;35mIN A PACK\r\n\x1b[0;42m   \r\n";
    write("PIC.ANS", pic);
    std::string inner = make_archive(ArchiveKind::Zip, {{"Deep Name.ans", pic}});
    write("PACK.ZIP", make_archive(ArchiveKind::Zip, {{"SUB/PIC.ANS", pic}, {"IN.TGZ", ""}}));
    write("OUTER.TGZ", make_archive(ArchiveKind::TarGz, {{"INNER.ZIP", inner}}));
    CommandResult disk = run("--dump PIC.ANS");
    ASSERT_EQ(disk.status, 0) << disk.err;
    // The host path as it is; inside the archive, stored names or DOS names in any case.
    for (const char* member :
         {"PACK.ZIP/SUB/PIC.ANS", "PACK.ZIP/sub/pic.ans", "OUTER.TGZ/INNER.ZIP/Deep Name.ans",
          "OUTER.TGZ/INNER.ZIP/DEEPNA~1.ANS"}) {
        CommandResult r = run_args({"--dump", member});
        EXPECT_EQ(r.status, 0) << member << ": " << r.err;
        EXPECT_TRUE(r.out == disk.out) << member;
    }
    for (const char* missing : {"PACK.ZIP/NONE.ANS", "PACK.ZIP/SUB", "PACK.ZIP/SUB/PIC.ANS/X",
                                "PIC.ANS/X.ANS", "pack.zip/SUB/PIC.ANS"}) {
        CommandResult r = run_args({"--dump", missing});
        EXPECT_EQ(r.status, 1) << missing;
        EXPECT_NE(r.err.find("cannot read"), std::string::npos) << missing << ": " << r.err;
    }
    // An image has no place beside a member: -d or -o says where it goes.
    CommandResult beside = run("PACK.ZIP/SUB/PIC.ANS");
    EXPECT_EQ(beside.status, 1);
    EXPECT_NE(beside.err.find("inside an archive"), std::string::npos) << beside.err;
    ASSERT_EQ(run("PIC.ANS").status, 0);
    ASSERT_EQ(run("PACK.ZIP/SUB/PIC.ANS -d out").status, 0);
    EXPECT_EQ(read_file(dir / "out/PIC.ANS.png"), read_file(dir / "PIC.ANS.png"));
    ASSERT_EQ(run("PACK.ZIP/SUB/PIC.ANS -o member.png").status, 0);
    EXPECT_EQ(read_file(dir / "member.png"), read_file(dir / "PIC.ANS.png"));
}

TEST_F(RenderTool, HelpVersionAndUsageErrors) {
    CommandResult help = run("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* part : {"--dump", "--info", "FILE.ANS.png beside it", "-d DIR", "-o -"})
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
    CommandResult version = run("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "lumarock-render 2.0\n");
    write("A.ANS", "a");
    write("B.ANS", "b");
    const std::pair<const char*, const char*> errors[] = {
        {"", "no picture given"},
        {"--bogus A.ANS", "unknown option --bogus"},
        {"A.ANS B.ANS -o x.png", "-o names the image of a single picture"},
        {"A.ANS -o", "-o needs a value"},
        {"-j 0 A.ANS", "-j needs a number of workers"},
        {"-j two A.ANS", "-j needs a number of workers"},
        {"--dump A.ANS B.ANS", "--dump takes a single picture"},
        {"--dump -o x A.ANS", "--dump writes to standard output"},
        {"--info -d out A.ANS", "--info writes no images"},
        {"--info --dump A.ANS", "cannot be combined"},
        {"A.ANS -o x.png -d out", "-o and -d cannot be combined"},
        {"-", "standard input is not read"},
    };
    for (auto [args, message] : errors) {
        SCOPED_TRACE(args);
        CommandResult r = run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("Try 'lumarock-render --help'"), std::string::npos);
        EXPECT_TRUE(r.out.empty());
    }
    EXPECT_FALSE(fs::exists(dir / "x.png"));
}

TEST_F(RenderTool, BatchNamesEachImageAfterItsPicture) {
    write("A.ANS", "a");
    write("sub/b.ans", "b");
    write("tree/x/C.AnS", "c");
    write("tree/x/NOTE.TXT", "not a picture");
    write("tree/D.ANS", "d");
    ASSERT_EQ(run("A.ANS sub/b.ans").status, 0);
    EXPECT_TRUE(fs::exists(dir / "A.ANS.png"));
    EXPECT_TRUE(fs::exists(dir / "sub/b.ans.png"));

    ASSERT_EQ(run("-d out A.ANS sub/b.ans").status, 0);
    EXPECT_TRUE(fs::exists(dir / "out/A.ANS.png"));
    EXPECT_TRUE(fs::exists(dir / "out/b.ans.png"));

    CommandResult tree = run("-r tree");
    ASSERT_EQ(tree.status, 0) << tree.err;
    EXPECT_TRUE(fs::exists(dir / "tree/x/C.AnS.png"));
    EXPECT_TRUE(fs::exists(dir / "tree/D.ANS.png"));
    EXPECT_FALSE(fs::exists(dir / "tree/x/NOTE.TXT.png"));

    ASSERT_EQ(run("-r --output-dir=copy tree A.ANS").status, 0);
    EXPECT_TRUE(fs::exists(dir / "copy/x/C.AnS.png"));
    EXPECT_TRUE(fs::exists(dir / "copy/D.ANS.png"));
    EXPECT_TRUE(fs::exists(dir / "copy/A.ANS.png"));

    // Two pictures of the same name into one directory: the second is not rendered over the first.
    CommandResult clash = run("-d same A.ANS sub/A.ANS tree/D.ANS");
    EXPECT_EQ(clash.status, 1);
    EXPECT_NE(clash.err.find("sub/A.ANS"), std::string::npos) << clash.err;
    EXPECT_TRUE(fs::exists(dir / "same/D.ANS.png"));
}

TEST_F(RenderTool, AFailingFileIsReportedAndTheOthersGoOn) {
    write("A.ANS", "\x1b[22ma");
    write("BIG.ANS", std::string(65001, 'x'));
    write("C.ANS", "c");
    CommandResult r = run("-j 2 A.ANS NONE.ANS BIG.ANS C.ANS");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(fs::exists(dir / "A.ANS.png"));
    EXPECT_TRUE(fs::exists(dir / "C.ANS.png"));
    EXPECT_FALSE(fs::exists(dir / "BIG.ANS.png"));
    // In the order given, a report prefixed with its picture's name.
    EXPECT_EQ(r.err, "A.ANS: invalid graphics rendition code:22\n"
                     "lumarock-render: cannot read NONE.ANS: no such file\n"
                     "lumarock-render: BIG.ANS is 65001 bytes; a picture may have at most 65000\n");
}

// A name can hold any byte: on standard error each control byte, DEL, C1 control and invalid
// UTF-8 byte shows as U+FFFD, in messages and in the name before a report alike.
TEST_F(RenderTool, ControlBytesInNamesNeverReachTheTerminal) {
    const std::string hostile = "x \x1b]0;PWNED\x07 \x1b[2J\x9b\xc2\x9b.ans";
    write(hostile, "\x1b[22mreported");
    write("B.ANS", "b");
    const std::vector<std::vector<std::string>> calls = {
        {"-d", "out", hostile, "B.ANS"},              // a report prefixed with the name
        {hostile + "/missing.ans", "B.ANS"},          // a message naming it
        {"--dump", hostile + "x"},                    // one picture's message
        {"--\x1b[2Jbogus", "B.ANS"},                  // a usage error
        {"-d", "out", "B.ANS", "B.ANS/\x1b]0;T\x07"}, // a message with a path through a file
    };
    for (const auto& args : calls) {
        SCOPED_TRACE(args.back());
        CommandResult r = run_args(args);
        ASSERT_FALSE(r.err.empty());
        EXPECT_NE(r.err.find("\xEF\xBF\xBD"), std::string::npos) << r.err;
        for (size_t i = 0; i < r.err.size(); ++i) {
            const uint8_t b = static_cast<uint8_t>(r.err[i]);
            EXPECT_TRUE(b == '\n' || (b >= 0x20 && b != 0x7F)) << "byte " << int(b) << " at " << i;
            const uint8_t next = i + 1 < r.err.size() ? static_cast<uint8_t>(r.err[i + 1]) : 0;
            EXPECT_FALSE(b == 0xC2 && next >= 0x80 && next < 0xA0) << "a C1 control at " << i;
        }
    }
    CommandResult report = run_args({"-d", "out", hostile, "B.ANS"});
    EXPECT_EQ(report.err,
              "x \xEF\xBF\xBD]0;PWNED\xEF\xBF\xBD \xEF\xBF\xBD[2J\xEF\xBF\xBD\xEF\xBF\xBD"
              ".ans: invalid graphics rendition code:22\n");
}

TEST_F(RenderTool, ImageToStandardOutputIsTheImageOfTheFile) {
    write("A.ANS", "\x1b[1;33mhello");
    ASSERT_EQ(run("A.ANS -o file.png").status, 0);
    CommandResult r = run("A.ANS -o -");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, read_file(dir / "file.png"));
    EXPECT_FALSE(fs::exists(dir / "-"));
}

TEST_F(RenderTool, BatchImagesEqualOneFileRendersAndTheRgbRenderer) {
    VgaFont font;
    vga_font_baked(font);
    // Pictures of our own, and the corpus where it is.
    std::vector<std::string> names;
    std::string colours;
    for (int i = 0; i < 256; ++i)
        colours += "\x1b[" + std::to_string(30 + i % 8) + ";" + std::to_string(40 + i / 8 % 8) +
                   (i & 1 ? ";1" : "") + (i & 2 ? ";5" : "") + "m" + static_cast<char>(i ? i : 1);
    for (int i = 0; i < 12; ++i) {
        const std::string name = "P" + std::to_string(i) + ".ANS";
        write(name, colours.substr(static_cast<size_t>(i) * 97) + std::string(i * 3, '\n'));
        names.push_back(name);
    }
    const fs::path corpus = shared_art("corpus");
    if (fs::is_directory(corpus))
        for (const auto& e : fs::directory_iterator(corpus))
            if (e.path().extension() == ".ans") {
                fs::copy_file(e.path(), dir / e.path().filename());
                names.push_back(e.path().filename().string());
            }
    std::string all;
    for (const std::string& n : names) all += " " + n;
    ASSERT_EQ(run("-d batch" + all).status, 0);
    for (const std::string& n : names) {
        SCOPED_TRACE(n);
        ASSERT_EQ(run(n + " -o one.png").status, 0);
        std::vector<uint32_t> batch, one;
        int bw = 0, bh = 0, w = 0, h = 0;
        ASSERT_TRUE(decode_png(read_file(dir / "batch" / (n + ".png")), batch, bw, bh));
        ASSERT_TRUE(decode_png(read_file(dir / "one.png"), one, w, h));
        ASSERT_EQ(bw, w);
        ASSERT_EQ(bh, h);
        EXPECT_TRUE(batch == one);
        // The same cells through the RGB renderer that the window draws with.
        CommandResult dump = run("--dump " + n);
        ASSERT_EQ(dump.out.size(), 64002u);
        std::vector<uint32_t> rgb;
        render_cells(reinterpret_cast<const uint8_t*>(dump.out.data()), h / 16, font, rgb);
        EXPECT_TRUE(rgb == one);
    }
    REQUIRE_SHARED_ART(corpus); // the own pictures above are checked without it
}

TEST_F(RenderTool, InfoDescribesEachPictureInAJsonLine) {
    write("PLAIN.ANS", "\x1b[22mplain\r\nrows");
    write("SAUCED.ANS", with_sauce("\x1b[1;31mred"));
    write("na\xffme.ANS", "x");
    CommandResult r = run("--info PLAIN.ANS SAUCED.ANS na\xffme.ANS");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\"file\":\"PLAIN.ANS\",\"size\":16,\"sauce\":null,\"rendered_rows\":1,"
                     "\"image_rows\":25,\"reports\":[\"invalid graphics rendition code:22\"]}\n"
                     "{\"file\":\"SAUCED.ANS\",\"size\":" +
                         std::to_string(read_file(dir / "SAUCED.ANS").size()) +
                         ",\"sauce\":{\"version\":\"00\",\"title\":\"Caf\xC3\xA9 \\\"Q\\\" \\\\ "
                         "\xE2\x98\xBA\",\"author\":\"Artist\",\"group\":\"Group\",\"date\":"
                         "\"20261224\",\"file_size\":10,\"data_type\":1,\"file_type\":1,"
                         "\"tinfo1\":80,\"tinfo2\":3,\"tinfo3\":0,\"tinfo4\":0,\"flags\":1,"
                         "\"tinfos\":\"IBM VGA\",\"comments\":[\"first \\\"line\\\"\","
                         "\"second\"]},\"rendered_rows\":0,\"image_rows\":25,\"reports\":[]}\n"
                         "{\"file\":\"na\xEF\xBF\xBDme.ANS\",\"size\":1,\"sauce\":null,"
                         "\"rendered_rows\":0,\"image_rows\":25,\"reports\":[]}\n");
    EXPECT_TRUE(r.err.empty()) << r.err;
    EXPECT_FALSE(fs::exists(dir / "PLAIN.ANS.png"));

    // A picture it cannot take still has its line, so that a catalogue stays complete.
    write("BIG.ANS", std::string(65001, 'x'));
    CommandResult failing = run("--info NONE.ANS BIG.ANS PLAIN.ANS");
    EXPECT_EQ(failing.status, 1);
    EXPECT_NE(failing.err.find("cannot read NONE.ANS"), std::string::npos);
    EXPECT_NE(failing.err.find("BIG.ANS is 65001 bytes"), std::string::npos);
    EXPECT_EQ(failing.out.substr(0, failing.out.find("{\"file\":\"PLAIN.ANS\"")),
              "{\"file\":\"NONE.ANS\",\"error\":\"cannot read NONE.ANS: no such file\"}\n"
              "{\"file\":\"BIG.ANS\",\"error\":\"BIG.ANS is 65001 bytes; a picture may have at "
              "most 65000\"}\n");
}

// On a terminal: binary output is refused with 2, and a batch shows its progress.
TEST_F(RenderTool, OnATerminal) {
    write("A.ANS", "a");
    for (const char* args : {"--dump A.ANS", "A.ANS -o -"}) {
        SCOPED_TRACE(args);
        TmuxSession t(kTool + " " + args, dir);
        ASSERT_TRUE(t.started());
        EXPECT_EQ(t.wait_exit(), 2);
        EXPECT_NE(t.capture().find("standard output is a terminal"), std::string::npos)
            << t.capture();
        EXPECT_TRUE(t.restored());
    }
    for (int i = 0; i < 40; ++i) write("many/P" + std::to_string(i) + ".ANS", std::string(i, 'x'));
    GatedRun run(kTool + " -j 2 -r many", dir);
    TmuxSession& t = run.session();
    ASSERT_TRUE(t.started());
    run.release(dir / "terminal");
    EXPECT_EQ(t.wait_exit(), 0);
    const std::string shown = read_file(dir / "terminal");
    EXPECT_NE(shown.find("lumarock-render: 40/40 pictures"), std::string::npos) << shown;
    EXPECT_TRUE(fs::exists(dir / "many/P39.ANS.png"));
}

} // namespace
