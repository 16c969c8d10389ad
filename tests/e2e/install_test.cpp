// `cmake --install` into a temporary prefix: the three programs, their manual pages (the one of
// lumarock-tty a page of its own that leads to lumarock's), the desktop entry, icon and AppStream
// description, each where a system looks for it; the installed programs run; an install that
// cannot write its files fails.
#include "support/bounded_command.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Install : ::testing::Test {
    TempTree tree;
    const fs::path& dir = tree.path;
    void SetUp() override { ASSERT_FALSE(dir.empty()); }
    // cmake --install into the prefix; its output in `log`.
    int install(const fs::path& prefix) {
        Command c({"cmake", "--install", LUMAROCK_BINARY_DIR, "--prefix", prefix.string()});
        c.seconds = 120;
        const CommandResult r = run_command(c);
        log = r.out + r.err;
        return r.status;
    }
    std::string log;
};

TEST_F(Install, EveryFileLandsUnderThePrefixAndTheProgramsRun) {
    const fs::path prefix = dir / "prefix";
    ASSERT_EQ(install(prefix), 0) << log;
    for (const char* file : {
             "bin/lumarock",
             "bin/lumarock-tty",
             "bin/lumarock-render",
             "share/man/man1/lumarock.1",
             "share/man/man1/lumarock-tty.1",
             "share/man/man1/lumarock-render.1",
             "share/applications/org.lumarock.Lumarock.desktop",
             "share/icons/hicolor/scalable/apps/org.lumarock.Lumarock.svg",
             "share/metainfo/org.lumarock.Lumarock.metainfo.xml",
         }) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(fs::is_regular_file(prefix / file)); // no links into the build directory
    }
    EXPECT_EQ(read_file(prefix / "share/man/man1/lumarock-tty.1"), ".so man1/lumarock.1\n");
    for (const char* program : {"lumarock", "lumarock-tty", "lumarock-render"}) {
        SCOPED_TRACE(program);
        EXPECT_EQ(run_command({{(prefix / "bin" / program).string(), "--version"}}).status, 0);
    }
    // Nothing outside the prefix: every path the install reports lies under it.
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("-- Installing: ", 0) == 0 || line.rfind("-- Up-to-date: ", 0) == 0) {
            EXPECT_EQ(line.substr(15, prefix.string().size()), prefix.string()) << line;
        }
}

TEST_F(Install, AnInstallThatCannotWriteFails) {
    std::ofstream(dir / "file") << "a file where the prefix's folders would go";
    EXPECT_NE(install(dir / "file"), 0) << log;
}

} // namespace
