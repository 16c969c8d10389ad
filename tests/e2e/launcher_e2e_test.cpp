// The launchers' command lines in a real terminal (tmux): --help and --version on standard
// output with 0; an unknown option, two directories or one that is not there give a line and the
// usage on standard error, 2, and not a byte of screen control to the terminal nor a change to
// its settings; a directory or a picture given opens the list there.
#include "e2e/tmux_session.h"
#include "support/binaries.h"
#include "support/bounded_command.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const std::string kDir = LUMAROCK_BINARY_DIR;

struct Case {
    const char* args;
    int code;
    const char* shows; // text the pane shows afterwards
};

TEST(LauncherE2e, CommandLinesOutsideTheProgramLeaveTheTerminalAsItWas) {
    const Case cases[] = {
        {"--help", 0, "More in man NAME."}, // its last line: the keys make it longer than the pane
        {"--version", 0, "NAME 2.0"},
        {"--bogus", 2, "NAME: unknown option --bogus"},
        {"NOWHERE", 2, "NAME: cannot open NOWHERE: No such file or directory"},
        {"A B", 2, "NAME: one directory only (A and B given)"},
    };
    for (const char* name : {"lumarock", "lumarock-tty"})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + " " + c.args);
            TempTree dir;
            fs::create_directory(dir.path / "A");
            fs::create_directory(dir.path / "B");
            // The window launcher with no display: it would take the terminal if it ran.
            GatedRun run("env -u DISPLAY -u WAYLAND_DISPLAY " + kDir + "/" + name + " " + c.args,
                         dir.path);
            ASSERT_TRUE(run.session().started());
            const fs::path written = dir.path / ".written";
            run.release(written);
            EXPECT_EQ(run.session().wait_exit(), c.code);
            std::string shows = c.shows;
            shows.replace(shows.find("NAME"), 4, name);
            EXPECT_NE(run.session().capture().find(shows), std::string::npos)
                << run.session().capture();
            if (c.code == 2) {
                EXPECT_NE(run.session().capture().find("Try '" + std::string(name) + " --help'"),
                          std::string::npos);
            }
            EXPECT_EQ(read_file(written).find('\x1b'), std::string::npos)
                << "screen control written";
            EXPECT_TRUE(run.session().restored());
        }
}

TEST(LauncherE2e, UsageErrorsGoToStandardErrorAndHelpToStandardOutput) {
    const std::string tty = kDir + "/lumarock-tty";
    const CommandResult help = run_command({{tty, "--help"}});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--version"), std::string::npos);
    EXPECT_TRUE(help.err.empty());
    const CommandResult bad = run_command({{tty, "-x"}});
    EXPECT_EQ(bad.status, 2);
    EXPECT_TRUE(bad.out.empty());
    EXPECT_EQ(bad.err.substr(0, 33), "lumarock-tty: unknown option -x\nU");
}

// With no terminal to run in (and no display), each program says so under its own name, with 1.
TEST(LauncherE2e, WithoutATerminalEachProgramNamesItself) {
    for (const char* name : {"lumarock", "lumarock-tty"}) {
        SCOPED_TRACE(name);
        Command c({built_binary(name)});
        c.env = {"DISPLAY", "WAYLAND_DISPLAY"};
        const CommandResult r = run_command(c);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.substr(0, std::string(name).size() + 2), std::string(name) + ": ") << r.err;
    }
}

// The list's rows show the start directory: its subdirectory INSIDE, not the pane's OUTSIDE.
void expect_list_of_start(const std::string& args, const fs::path& pane_dir) {
    TmuxSession t("env -u DISPLAY -u WAYLAND_DISPLAY " + kDir + "/lumarock-tty " + args, pane_dir);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.wait_for_text("INSIDE")) << t.capture();
    EXPECT_EQ(t.capture().find("OUTSIDE"), std::string::npos) << t.capture();
    t.send_keys("Escape");
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_TRUE(t.restored());
}

TEST(LauncherE2e, ADirectoryOrAPictureGivenStartsTheListThere) {
    TempTree dir;
    fs::create_directories(dir.path / "ART" / "INSIDE");
    fs::create_directories(dir.path / "OUTSIDE");
    std::ofstream(dir.path / "ART" / "PIC.ANS") << "picture";
    {
        SCOPED_TRACE("a directory");
        expect_list_of_start("ART", dir.path);
    }
    {
        SCOPED_TRACE("a picture in it");
        expect_list_of_start("ART/PIC.ANS", dir.path);
    }
    {
        SCOPED_TRACE("an absolute path");
        expect_list_of_start("'" + (dir.path / "ART").string() + "'", dir.path);
    }
}

} // namespace
