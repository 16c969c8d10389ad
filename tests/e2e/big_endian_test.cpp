// The scan-line deflater on a big-endian machine: built for s390x with Debian's cross compiler
// and run under QEMU, it writes the same streams as on this machine, byte for byte.
#include "support/binaries.h"
#include "support/bounded_command.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <string>

TEST(BigEndian, TheScanLineDeflaterWritesTheSameStreamsOnABigEndianMachine) {
    for (const char* tool : {"s390x-linux-gnu-g++", "qemu-s390x"})
        if (!tool_exists(tool)) GTEST_SKIP() << tool << " is missing (scripts/setup installs it)";
    const std::string src = LUMAROCK_SOURCE_DIR;
    TempTree dir;
    const std::string program = dir.at("encode_scan_lines").string();
    Command build({"s390x-linux-gnu-g++", "-std=c++20", "-O1", "-static",
                   "-I" + src + "/tests/e2e/big_endian", "-I" + src + "/src",
                   src + "/tests/e2e/big_endian/encode_scan_lines.cpp",
                   src + "/src/host/render/scan_line_deflate.cpp", "-o", program});
    build.seconds = 110;
    const CommandResult built = run_command(build);
    ASSERT_TRUE(built.ok()) << built.err;

    Command order({"qemu-s390x", program, "--byte-order"});
    EXPECT_EQ(run_command(order).out, "big\n");
    Command there({"qemu-s390x", program});
    there.seconds = 60;
    Command here({built_binary("tests/encode_scan_lines")});
    const CommandResult big = run_command(there), little = run_command(here);
    ASSERT_TRUE(big.ok()) << big.err;
    ASSERT_TRUE(little.ok()) << little.err;
    EXPECT_GT(little.out.size(), 1000u);
    EXPECT_TRUE(big.out == little.out)
        << big.out.size() << " bytes there, " << little.out.size() << " here";
}
