// lumarock-render as users run it: the cell dump and the console reports on standard error,
// the PNG's size, and the messages and exit codes for files it cannot take.
#include "support/bounded_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kTool = LUMAROCK_BINARY_DIR "/tools/lumarock-render/lumarock-render";

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct RenderTool : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        char name[] = "/tmp/lumarock-render-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    }
    // The tool run in the directory with the arguments (separated by blanks).
    CommandResult run(const std::string& args) {
        Command c({kTool});
        for (std::string& a : split_words(args)) c.argv.push_back(a);
        c.cwd = dir.string();
        return run_command(c);
    }
};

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
    for (auto [name, height] : {std::pair{"SHORT.png", 400u}, std::pair{"out.png", 61u * 16}}) {
        SCOPED_TRACE(name);
        std::string png = slurp(dir / name);
        ASSERT_GE(png.size(), 24u);
        EXPECT_EQ(png.substr(1, 3), "PNG");
        auto be32 = [&](int at) {
            return static_cast<unsigned>(
                static_cast<uint8_t>(png[at]) << 24 | static_cast<uint8_t>(png[at + 1]) << 16 |
                static_cast<uint8_t>(png[at + 2]) << 8 | static_cast<uint8_t>(png[at + 3]));
        };
        EXPECT_EQ(be32(16), 720u);
        EXPECT_EQ(be32(20), height);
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
    EXPECT_EQ(run("DIR.ANS").status, 1);
    EXPECT_EQ(run("--dump FULL.ANS").status, 0);
}

TEST_F(RenderTool, HelpAndUsage) {
    CommandResult help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--dump"), std::string::npos);
    EXPECT_EQ(run("").status, 2);
    EXPECT_EQ(run("--bogus X.ANS").status, 2);
}

} // namespace
