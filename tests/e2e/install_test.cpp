// `cmake --install` into a temporary prefix: the three programs, their manual pages (the one of
// lumarock-tty a page of its own that leads to lumarock's, as the checkout's does from its top),
// the desktop entry, icon and AppStream description and the definitions of the file types it opens,
// each where a system looks for it; the desktop entry valid and opening what it names; the
// installed programs run; an install that cannot write its files fails.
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
             "bin/lumarock-find",
             "share/man/man1/lumarock.1",
             "share/man/man1/lumarock-tty.1",
             "share/man/man1/lumarock-render.1",
             "share/man/man1/lumarock-find.1",
             "share/applications/org.lumarock.Lumarock.desktop",
             "share/icons/hicolor/scalable/apps/org.lumarock.Lumarock.svg",
             "share/metainfo/org.lumarock.Lumarock.metainfo.xml",
             "share/mime/packages/org.lumarock.Lumarock.xml",
         }) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(fs::is_regular_file(prefix / file)); // no links into the build directory
    }
    EXPECT_EQ(read_file(prefix / "share/man/man1/lumarock-tty.1"), ".so man1/lumarock.1\n");
    // The checkout's own leads to lumarock's from the checkout's top, where `man -l` reads it.
    const fs::path source = LUMAROCK_SOURCE_DIR;
    const std::string page = read_file(source / "man/lumarock-tty.1");
    ASSERT_EQ(page.rfind(".so ", 0), 0u) << page;
    EXPECT_TRUE(fs::is_regular_file(source / page.substr(4, page.find('\n') - 4))) << page;
    if (tool_exists("man")) {
        Command man({"man", "-l", "man/lumarock-tty.1"});
        man.cwd = source.string();
        man.env = {"MANPAGER=cat", "PAGER=cat", "MANWIDTH=80"};
        const CommandResult shown = run_command(man);
        EXPECT_EQ(shown.status, 0) << shown.err;
        EXPECT_NE(shown.out.find("lumarock-tty [DIR"), std::string::npos) << shown.out;
        EXPECT_EQ(shown.err.find(".so"), std::string::npos) << shown.err;
    }
    for (const char* program : {"lumarock", "lumarock-tty", "lumarock-render", "lumarock-find"}) {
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

// The installed desktop entry is valid, is handed the file or folder to open, and names only
// types that the shared MIME database knows once the installed definitions are added to it:
// a picture given by its name is an ANSI-art picture.
TEST_F(Install, TheDesktopEntryOpensTheTypesItNamesAndTheirDefinitionsAreValid) {
    for (const char* tool : {"desktop-file-validate", "update-mime-database", "xmllint"})
        if (!tool_exists(tool)) GTEST_SKIP() << tool << " is not installed";
    const fs::path prefix = dir / "usr";
    ASSERT_EQ(install(prefix), 0) << log;
    const fs::path entry = prefix / "share/applications/org.lumarock.Lumarock.desktop";
    const fs::path mime = prefix / "share/mime";
    const CommandResult valid = run_command({{"desktop-file-validate", entry.string()}});
    EXPECT_EQ(valid.status, 0) << valid.out << valid.err;
    EXPECT_EQ(valid.out + valid.err, "");
    const CommandResult xml = run_command(
        {{"xmllint", "--noout", (mime / "packages/org.lumarock.Lumarock.xml").string()}});
    EXPECT_EQ(xml.status, 0) << xml.err;

    std::string exec, types;
    std::istringstream lines(read_file(entry));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Exec=", 0) == 0) exec = line.substr(5);
        if (line.rfind("MimeType=", 0) == 0) types = line.substr(9);
    }
    EXPECT_EQ(exec, "lumarock %f");

    // The system's types with ours beside them, as a desktop sees them after the install.
    Command update({"update-mime-database", mime.string()});
    update.seconds = 60;
    update.env = {"XDG_DATA_HOME=" + (prefix / "share").string(),
                  "XDG_DATA_DIRS=" + (prefix / "share").string()};
    const CommandResult built = run_command(update);
    ASSERT_EQ(built.status, 0) << built.err;
    EXPECT_EQ(built.err, "");
    const std::string ours = read_file(mime / "types");
    std::string known = ours;
    for (const char* system : {"/usr/share/mime/types", "/usr/local/share/mime/types"})
        known += read_file(system);
    ASSERT_FALSE(types.empty());
    std::istringstream named(types);
    for (std::string type; std::getline(named, type, ';');) {
        SCOPED_TRACE(type);
        if (type == "inode/directory") continue; // a folder, not a file type
        EXPECT_NE(("\n" + known).find("\n" + type + "\n"), std::string::npos);
    }
    const std::string globs = read_file(mime / "globs2");
    EXPECT_NE(globs.find(":text/x-ansi:*.ans\n"), std::string::npos) << globs;
    EXPECT_NE(globs.find(":text/x-diz:*.diz\n"), std::string::npos) << globs;
}

TEST_F(Install, AnInstallThatCannotWriteFails) {
    std::ofstream(dir / "file") << "a file where the prefix's folders would go";
    EXPECT_NE(install(dir / "file"), 0) << log;
}

} // namespace
