// The real binary in a real terminal (tmux) started in the hard places of the host filesystem: a
// directory under an ancestor that cannot be listed, a directory that cannot be listed itself,
// one deeper than PATH_MAX, and a start directory whose alias a newcomer takes while the program
// runs. In each the list shows the way on, and Escape returns to the start directory and ends
// the program with 0.
#include "e2e/ordinary_user.h"
#include "e2e/tmux_session.h"
#include "support/binaries.h"
#include "support/deep_tree.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The program started in `dir`, as the ordinary user when asked (and the tests run as root).
// A directory too deep for tmux to start in is reached from `dir` through `below`, in pieces
// that the kernel takes.
struct ProgramRun {
    TempTree work; // the copy of the binary for the ordinary user
    std::unique_ptr<TmuxSession> tmux;

    explicit ProgramRun(const fs::path& dir, bool ordinary_user = false,
                        const std::string& below = "") {
        bool as_other = ordinary_user && ::geteuid() == 0;
        std::string bin = as_other ? binary_for_ordinary_user(work.path) : built_binary("lumarock");
        // env changes directory by the relative piece itself (a shell's cd would join it to
        // the whole path first).
        std::string cd;
        for (std::size_t from = 0; from < below.size();) {
            std::size_t cut =
                below.size() - from < 2000 ? below.size() : below.rfind('/', from + 2000);
            cd += "env -C " + below.substr(from, cut - from) + " ";
            from = cut + 1;
        }
        tmux =
            std::make_unique<TmuxSession>("sh -c \"exec " + cd + (as_other ? kAsOrdinaryUser : "") +
                                              "env -u DISPLAY -u WAYLAND_DISPLAY " + bin + "\"",
                                          dir);
    }
    bool shows(const std::string& text) { return tmux->wait_for_text(text, 10000); }
    // The list row (0 for the first) that shows `text`; -1 when none does.
    int row_of(const std::string& text) {
        std::vector<std::string> lines = pane_lines(tmux->capture());
        for (int r = 7; r < 22 && r < static_cast<int>(lines.size()); ++r)
            if (lines[r].find(text) != std::string::npos) return r - 7;
        return -1;
    }
    // Moves the bar from the first row onto the row that shows `text` and presses Enter.
    void enter(const std::string& text) {
        int row = row_of(text);
        ASSERT_GE(row, 0) << text << " not shown:\n" << tmux->capture();
        tmux->send_keys("Home");
        for (int i = 0; i < row; ++i) tmux->send_keys("Down");
        tmux->send_keys("Enter");
    }
    // Escape in the list: the program returns to its start directory and ends with 0.
    void quit_cleanly() {
        tmux->send_keys("Escape");
        std::optional<int> code = tmux->wait_exit(10000);
        ASSERT_TRUE(code.has_value()) << "the program did not end:\n" << tmux->capture();
        EXPECT_EQ(*code, 0) << tmux->capture();
        EXPECT_EQ(tmux->capture().find("Runtime error"), std::string::npos) << tmux->capture();
        EXPECT_TRUE(tmux->restored());
    }
};

void write_file(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

class HostDosE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!tool_exists("tmux")) GTEST_SKIP() << "tmux not installed";
        ASSERT_FALSE(dir.path.empty());
        fs::permissions(dir.path, fs::perms::owner_all | fs::perms::others_exec |
                                      fs::perms::others_read | fs::perms::group_exec |
                                      fs::perms::group_read);
    }
    void TearDown() override {
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(dir.path, ec))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    TempTree dir;
};

// As many home directories are: SHARED can be passed but not listed by others. Its ART lists,
// a picture is viewed, ".." (into SHARED) changes nothing, and Escape ends with 0.
TEST_F(HostDosE2e, ADirectoryUnderAnAncestorThatCannotBeListed) {
    fs::create_directories(dir.path / "SHARED" / "ART");
    write_file(dir.path / "SHARED" / "ART" / "FIRST.ANS", "first picture\x1a");
    write_file(dir.path / "SHARED" / "ART" / "SECOND.ANS", "second picture\x1a");
    fs::permissions(dir.path / "SHARED",
                    fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    ProgramRun run(dir.path / "SHARED" / "ART", true);
    ASSERT_TRUE(run.tmux->started());
    ASSERT_TRUE(run.shows("SECOND.ANS")) << run.tmux->capture();
    EXPECT_GE(run.row_of("FIRST.ANS"), 0);
    EXPECT_GE(run.row_of(".."), 0);
    run.enter("SECOND.ANS");
    EXPECT_TRUE(run.shows("second picture")) << run.tmux->capture();
    run.tmux->send_keys("Escape");
    ASSERT_TRUE(run.shows("FIRST.ANS")) << "the list did not come back:\n" << run.tmux->capture();
    run.enter("..");
    EXPECT_FALSE(TmuxSession::wait_until([&] { return run.row_of("FIRST.ANS") < 0; }, 1000))
        << "the list changed:\n"
        << run.tmux->capture();
    run.quit_cleanly();
}

// Started in a directory that can be passed but not listed: ".." leads out, and the way home
// at the end still goes back into it.
TEST_F(HostDosE2e, AStartDirectoryThatCannotBeListed) {
    fs::create_directories(dir.path / "ART" / "LOCKED");
    write_file(dir.path / "ART" / "OUTSIDE.ANS", "outside\x1a");
    write_file(dir.path / "ART" / "LOCKED" / "INSIDE.ANS", "inside\x1a");
    fs::permissions(dir.path / "ART" / "LOCKED", fs::perms::owner_write | fs::perms::owner_exec |
                                                     fs::perms::group_exec |
                                                     fs::perms::others_exec); // 0311
    ProgramRun run(dir.path / "ART" / "LOCKED", true);
    ASSERT_TRUE(run.tmux->started());
    ASSERT_TRUE(run.shows("..")) << run.tmux->capture();
    run.enter("..");
    ASSERT_TRUE(run.shows("OUTSIDE.ANS")) << run.tmux->capture();
    EXPECT_GE(run.row_of("LOCKED"), 0);
    run.quit_cleanly();
}

// Started in longdirectoryname_b (LONGDI~1); a file, then a directory, named LONGDI~1 appears
// beside it: the way home still leads into the start directory.
TEST_F(HostDosE2e, TheWayHomeWhenANewcomerIsNamedLikeTheStartDirectory) {
    for (bool as_directory : {false, true}) {
        SCOPED_TRACE(as_directory ? "directory" : "file");
        fs::path top = dir.path / (as_directory ? "D" : "F");
        fs::create_directories(top / "longdirectoryname_b");
        write_file(top / "longdirectoryname_b" / "HOME.ANS", "home\x1a");
        ProgramRun run(top / "longdirectoryname_b");
        ASSERT_TRUE(run.tmux->started());
        ASSERT_TRUE(run.shows("HOME.ANS")) << run.tmux->capture();
        if (as_directory) {
            fs::create_directory(top / "LONGDI~1");
        } else {
            write_file(top / "LONGDI~1", "impostor");
        }
        run.quit_cleanly();
    }
}

// A start directory whose host path is longer than PATH_MAX lists its own pictures.
TEST_F(HostDosE2e, AStartDirectoryDeeperThanPathMax) {
    DeepTree tree(dir.path.string(), std::string(100, 'd'), PATH_MAX + 500);
    ASSERT_FALSE(tree.path.empty());
    ASSERT_TRUE(write_at(tree.deepest, "DEEP.ANS", "deep down\x1a"));
    ProgramRun run(dir.path, false, tree.path);
    ASSERT_TRUE(run.tmux->started());
    ASSERT_TRUE(run.shows("DEEP.ANS")) << run.tmux->capture();
    run.enter("DEEP.ANS");
    EXPECT_TRUE(run.shows("deep down")) << run.tmux->capture();
    run.tmux->send_keys("Escape");
    ASSERT_TRUE(run.shows("DEEP.ANS")) << run.tmux->capture();
    run.quit_cleanly();
}

} // namespace
