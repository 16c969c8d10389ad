// The collector's extended view on the real binary in a real terminal (tmux): row 25, F1 and
// F3, type-ahead, the filter line and F2 over a directory of real art; the viewer's PgDn, Home,
// Tab and q; starting where named (a picture, a pack, a member path through a pack) and where
// the last run ended; files it cannot show and packs nested too deep listed dim; names with
// control bytes and a state file of garbage. The terminal is restored every time.
#include "e2e/tmux_session.h"
#include "support/archive_maker.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kCommand = lumarock_in_terminal() + " --extended";

std::string sauce(const std::string& title, const std::string& author, const std::string& group,
                  const std::string& date) {
    std::string r(128, '\0');
    r.replace(0, 7, "SAUCE00");
    r.replace(7, title.size(), title);
    r.replace(42, author.size(), author);
    r.replace(62, group.size(), group);
    r.replace(82, date.size(), date);
    r[94] = 1;
    r[95] = 1;
    return "\x1A" + r;
}

std::string rows(int n) {
    std::string s;
    char line[32];
    for (int r = 0; r < n; ++r) {
        std::snprintf(line, sizeof line, "row %03d\r\n", r);
        s += line;
    }
    return s;
}

void write(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// The last line of the pane: row 25, the status line.
std::string status_row(TmuxSession& t) {
    const std::vector<std::string> lines = pane_lines(t.capture());
    return lines.empty() ? "" : lines.back();
}

bool status_holds(TmuxSession& t, const std::string& text) {
    return TmuxSession::wait_until([&] { return status_row(t).find(text) != std::string::npos; });
}

void end_run(TmuxSession& t) {
    t.send_keys("Escape");
    EXPECT_EQ(t.wait_exit(), 0) << t.capture();
    EXPECT_TRUE(t.restored());
}

struct CollectorE2e : ::testing::Test {
    TempTree dir;
    CollectorE2e() {
        write(dir.path / "zebra.ans", "zz" + sauce("Zebra dance", "Kid", "Fuel", "19960814"));
        write(dir.path / "apple.ans", "aa" + sauce("Apple pie", "Avg", "ACiD", "20010102"));
        write(dir.path / "tall.ans", rows(300) + sauce("Three hundred", "Lister", "Counters", ""));
    }
};

TEST_F(CollectorE2e, RealArtListedWithStatusLineHelpSauceTypeAheadFilterAndOrder) {
    const fs::path corpus = fs::path(LUMAROCK_SOURCE_DIR) / ".." / "shared" / "corpus";
    if (!fs::exists(corpus)) GTEST_SKIP() << "no ../shared/corpus";
    for (const char* name : {"bs-alove.ans", "rad-love.ans", "cl!-al06.ans"})
        fs::copy_file(corpus / name, dir.path / name);
    TmuxSession t(kCommand, dir.path, 80, 25);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.wait_for_text("rad-love.ans")) << t.capture();
    // Type-ahead: "ra" selects RAD-LOVE.ANS, row 25 names it with its size, date and group.
    t.send_text("ra");
    ASSERT_TRUE(status_holds(t, " rad-love.ans ")) << t.capture();
    EXPECT_NE(status_row(t).find("F2 listed"), std::string::npos) << status_row(t);
    // F1 lists the keys; any key returns.
    t.send_keys("F1");
    ASSERT_TRUE(t.wait_for_text("the keys of the list")) << t.capture();
    t.send_keys("Space");
    ASSERT_TRUE(status_holds(t, " rad-love.ans ")) << t.capture();
    // F3: the whole record.
    t.send_keys("F3");
    ASSERT_TRUE(t.wait_for_text("SAUCE record of rad-love.ans")) << t.capture();
    EXPECT_NE(t.capture().find("data type"), std::string::npos) << t.capture();
    t.send_keys("Escape");
    ASSERT_TRUE(status_holds(t, " rad-love.ans ")) << t.capture();
    // The filter keeps what holds "fuel" in any case: the group of two pictures.
    t.send_keys("/");
    t.send_text("FUEL");
    ASSERT_TRUE(status_holds(t, "/FUEL_")) << t.capture();
    t.send_keys("Enter");
    ASSERT_TRUE(status_holds(t, "/FUEL")) << t.capture();
    EXPECT_EQ(t.capture().find("rad-love.ans"), std::string::npos) << t.capture();
    EXPECT_NE(t.capture().find("zebra.ans"), std::string::npos) << t.capture();
    // A filter that holds nothing: an empty list, and row 25 says so.
    t.send_keys("/");
    t.send_text("xyzzy");
    ASSERT_TRUE(status_holds(t, "0 of ")) << t.capture();
    t.send_keys("Escape");
    ASSERT_TRUE(t.wait_for_text("rad-love.ans")) << t.capture();
    // F2 to the title order: Apple pie before Zebra dance.
    t.send_keys("F2");
    t.send_keys("F2");
    ASSERT_TRUE(status_holds(t, "F2 title")) << t.capture();
    const std::string list = t.capture();
    EXPECT_LT(list.find("Apple pie"), list.find("Zebra dance")) << list;
    end_run(t);
}

TEST_F(CollectorE2e, ViewerPagesGoesHomeShowsItsStatusLineAndLeavesWithQ) {
    TmuxSession t(kCommand + " tall.ans", dir.path, 80, 25);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.wait_for_text("row 000")) << t.capture();
    t.send_keys("PageDown");
    ASSERT_TRUE(TmuxSession::wait_until([&] { return pane_lines(t.capture())[0] == "row 025"; }))
        << t.capture();
    t.send_keys("Tab");
    ASSERT_TRUE(t.wait_for_text("tall.ans  rows 26-50 of 300")) << t.capture();
    t.send_keys("Home");
    ASSERT_TRUE(t.wait_for_text("rows 1-25 of 300  0%  Three hundred")) << t.capture();
    t.send_keys("q");
    ASSERT_TRUE(status_holds(t, " tall.ans ")) << t.capture(); // back in its list, selected
    end_run(t);
}

TEST_F(CollectorE2e, StartsInAPackAtAMemberThroughItAndWhereTheLastRunEnded) {
    const std::string zip =
        make_archive(ArchiveKind::Zip, {{"Sub/inner.ans", rows(40) + sauce("Inner", "", "", "")},
                                        {"top.ans", "top"}});
    write(dir.path / "pack.zip", zip);
    {
        // A member path: the picture shown, Escape to its list inside the pack.
        TmuxSession t(kCommand + " pack.zip/Sub/inner.ans", dir.path, 80, 25);
        ASSERT_TRUE(t.started());
        ASSERT_TRUE(t.wait_for_text("row 000")) << t.capture();
        t.send_keys("Escape");
        ASSERT_TRUE(status_holds(t, " inner.ans ")) << t.capture();
        end_run(t);
    }
    {
        // No DIR: where the last run ended, inside the pack, on the same entry.
        TmuxSession t(kCommand, dir.path.parent_path(), 80, 25);
        ASSERT_TRUE(t.started());
        ASSERT_TRUE(status_holds(t, " inner.ans ")) << t.capture();
        end_run(t);
    }
    {
        // A pack: the list opens inside it.
        TmuxSession t(kCommand + " pack.zip", dir.path, 80, 25);
        ASSERT_TRUE(t.started());
        ASSERT_TRUE(t.wait_for_text("top.ans")) << t.capture();
        ASSERT_TRUE(status_holds(t, " .. ")) << t.capture();
        end_run(t);
    }
}

// Packs open four levels deep: a fifth inside them is listed dim, and says why.
TEST_F(CollectorE2e, APackNestedTooDeepIsListedDimWithTheReason) {
    std::string pack = make_archive(ArchiveKind::Zip, {{"in5.ans", "five"}});
    pack = make_archive(ArchiveKind::Zip, {{"deep.zip", pack}, {"in4.ans", "four"}});
    for (const char* name : {"l4.zip", "l3.zip", "l2.zip"})
        pack = make_archive(ArchiveKind::Zip, {{name, pack}});
    write(dir.path / "pack.zip", pack);
    TmuxSession t(kCommand + " pack.zip/l2.zip/l3.zip/l4.zip", dir.path, 80, 25);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.wait_for_text("deep.zip")) << t.capture();
    EXPECT_NE(t.capture().find("in4.ans"), std::string::npos) << t.capture();
    t.send_text("de");
    ASSERT_TRUE(status_holds(t, "nested too deep: packs open 4")) << t.capture();
    t.send_keys("Enter");
    ASSERT_TRUE(status_holds(t, "deep.zip: not shown, nested too deep: packs open 4 levels deep"))
        << t.capture();
    end_run(t);
}

TEST_F(CollectorE2e, AStateFileOfGarbageIsIgnoredAndTheDosViewWritesNone) {
    const char* state_home = std::getenv("XDG_STATE_HOME");
    ASSERT_NE(state_home, nullptr);
    const fs::path state = fs::path(state_home) / "lumarock" / "place";
    fs::create_directories(state.parent_path());
    write(state, std::string("\x00\xFF garbage\ndir /nowhere\n\x1B[2J", 25));
    {
        TmuxSession t(kCommand, dir.path, 80, 25);
        ASSERT_TRUE(t.started());
        ASSERT_TRUE(t.wait_for_text("zebra.ans")) << t.capture(); // in its own directory
        end_run(t);
    }
    EXPECT_NE(read_file(state).find("dir " + dir.path.string()), std::string::npos);
    // The DOS program's view neither reads nor writes it.
    fs::remove(state);
    TmuxSession t(lumarock_in_terminal(), dir.path, 80, 25);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.wait_for_text("ZEBRA.ANS")) << t.capture();
    end_run(t);
    EXPECT_FALSE(fs::exists(state));
    EXPECT_EQ(std::distance(fs::directory_iterator(state.parent_path()), {}), 0);
}

TEST_F(CollectorE2e, FilesItCannotShowAreDimAndNamesWithControlBytesStayGlyphs) {
    {
        std::ofstream big(dir.path / "huge.ans", std::ios::binary);
        big.seekp((8 << 20) + 10);
        big << "x";
    }
    write(dir.path / "odd\x1b[31m\x07name.ans", "odd");
    write(dir.path / "bad\xffutf8.ans", "bad");
    TmuxSession t(kCommand, dir.path, 80, 25);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.wait_for_text("huge.ans")) << t.capture();
    // A name that is not UTF-8 is listed, its bad byte as an underscore.
    EXPECT_NE(t.capture().find("bad_utf8.ans"), std::string::npos) << t.capture();
    t.send_text("hu");
    ASSERT_TRUE(status_holds(t, "over the 8 MiB")) << t.capture();
    t.send_keys("Enter");
    ASSERT_TRUE(status_holds(t, "huge.ans: not shown")) << t.capture();
    // The odd name's control characters stand as underscores: nothing of it acts on the
    // terminal. (The key that types ahead also takes the notice away.)
    t.send_text("o");
    ASSERT_TRUE(status_holds(t, " odd_[31m_name.ans ")) << t.capture();
    end_run(t);
}

} // namespace
