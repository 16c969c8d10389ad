// Archives as directories on the real binary in a real terminal (tmux), over a directory that
// holds a ZIP (with a ZIP inside), a tar.gz and a ZIP whose member is corrupt: the archives list
// among the directories, Enter opens them, their pictures show their SAUCE titles and view
// exactly as the same file on disk, ".." comes back onto the archive's row, the corrupt one is
// survived, Escape ends with 0, and nothing on disk has changed.
#include "e2e/pane_reader.h"
#include "e2e/tmux_session.h"
#include "support/archive_maker.h"

#include "support/wall_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string picture(const std::string& title, const std::string& author) {
    std::string body = "\x1b[0;1;33m";
    for (int r = 0; r < 12; ++r)
        body += "\x1b[3" + std::to_string(1 + r % 7) + "m" + std::string(r + 1, '\xDB') + " row " +
                std::to_string(r) + "\r\n";
    std::string sauce = "SAUCE00" + title;
    sauce.resize(42, ' ');
    sauce += author;
    sauce.resize(128, ' ');
    return body + "\x1a" + sauce;
}

// Every file below the directory with its size and modification time.
std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> snapshot(const fs::path& dir) {
    std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        out[e.path().string()] = {e.is_regular_file() ? e.file_size() : 0, e.last_write_time()};
    return out;
}

// Moves the cursor bar onto the row named `name`. The keys go one at a time, each once the bar
// has taken the one before, so that none is taken for a held key that repeats.
void move_to(TmuxSession& t, const std::string& name) {
    const PaneView start = read_pane(t);
    const int from = start.bar, to = start.row_of(name);
    ASSERT_GE(from, 0) << start.text;
    ASSERT_GE(to, 0) << name << "\n" << start.text;
    for (int i = from; i != to;) {
        t.send_keys(to > from ? "Down" : "Up");
        i += to > from ? 1 : -1;
        ASSERT_TRUE(TmuxSession::wait_until([&] { return read_pane(t).bar == i; })) << t.capture();
    }
}

TEST(ArchiveE2e, ArchivesOpenAsDirectoriesInTheRealTerminal) {
    TempTree dir;
    ASSERT_FALSE(dir.path.empty());
    const std::string pic = picture("Zipped Art", "Packer");
    std::string nested =
        make_archive(ArchiveKind::Zip, {{"DEEP.ANS", picture("Deep Inside", "Nester")}});
    write_file((dir.path / "PIC.ANS").string(), pic);
    write_file((dir.path / "ART.ZIP").string(),
               make_archive(ArchiveKind::Zip, {{"PIC.ANS", pic}, {"NEST.ZIP", nested}}));
    write_file((dir.path / "MORE.TGZ").string(),
               make_archive(ArchiveKind::TarGz, {{"TAR.ANS", picture("Tarred Art", "Gzipper")}}));
    std::string broken =
        make_archive(ArchiveKind::Zip, {{"BAD.ANS", std::string(4000, 'z') + pic}});
    std::size_t local = zip_records(broken, "PK\x03\x04").at(0);
    auto field = [&](std::size_t at) {
        return static_cast<uint8_t>(broken[at]) | static_cast<uint8_t>(broken[at + 1]) << 8;
    };
    std::size_t data = local + 30 + field(local + 26) + field(local + 28);
    for (std::size_t i = data + 4; i < data + 12; ++i) broken[i] ^= 0x55;
    write_file((dir.path / "BROKEN.ZIP").string(), broken);
    const auto before = snapshot(dir.path);

    TmuxSession t(lumarock_in_terminal(), dir.path);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.wait_for_text("Zipped Art")) << t.capture();
    // The archives are directories: listed above the pictures, in name order.
    const PaneView listed = read_pane(t);
    const std::vector<std::string> top = listed.names;
    int art = listed.row_of("ART.ZIP"), broken_row = listed.row_of("BROKEN.ZIP"),
        more = listed.row_of("MORE.TGZ"), disk_pic = listed.row_of("PIC.ANS");
    ASSERT_GE(art, 0) << t.capture();
    EXPECT_EQ(broken_row, art + 1) << t.capture();
    EXPECT_EQ(more, art + 2) << t.capture();
    EXPECT_EQ(disk_pic, art + 3) << t.capture();

    // The picture on disk, viewed.
    move_to(t, "PIC.ANS");
    t.send_keys("Enter");
    ASSERT_TRUE(t.wait_for_text("row 11")) << t.capture();
    const std::string on_disk = steady_cells(t);
    t.send_keys("Escape");
    ASSERT_TRUE(t.wait_for_text("Zipped Art")) << t.capture();

    // Into the ZIP: its picture with its title, and the ZIP inside it as a directory.
    move_to(t, "ART.ZIP");
    t.send_keys("Enter");
    ASSERT_TRUE(t.wait_for_text("NEST.ZIP")) << t.capture();
    ASSERT_TRUE(t.wait_for_text("Zipped Art")) << t.capture();
    EXPECT_EQ(read_pane(t).row_of("BROKEN.ZIP"), -1) << t.capture();
    move_to(t, "PIC.ANS");
    t.send_keys("Enter");
    EXPECT_TRUE(TmuxSession::wait_until([&] { return visible_cells(t.capture(true)) == on_disk; }))
        << t.capture();
    t.send_keys("Escape");
    ASSERT_TRUE(t.wait_for_text("Zipped Art")) << t.capture();

    // Into the nested ZIP, then ".." twice: back onto NEST.ZIP, then onto ART.ZIP's row.
    move_to(t, "NEST.ZIP");
    t.send_keys("Enter");
    ASSERT_TRUE(t.wait_for_text("Deep Inside")) << t.capture();
    move_to(t, "..");
    t.send_keys("Enter");
    ASSERT_TRUE(t.wait_for_text("NEST.ZIP")) << t.capture();
    const PaneView back = read_pane(t);
    EXPECT_EQ(back.bar, back.row_of("NEST.ZIP")) << back.text;
    move_to(t, "..");
    t.send_keys("Enter");
    ASSERT_TRUE(t.wait_for_text("BROKEN.ZIP")) << t.capture();
    const PaneView out = read_pane(t);
    EXPECT_EQ(out.names, top);
    EXPECT_EQ(out.bar, art) << out.text;
    t.send_keys("Enter"); // the bar is on ART.ZIP: Enter opens it again
    ASSERT_TRUE(t.wait_for_text("NEST.ZIP")) << t.capture();
    move_to(t, "..");
    t.send_keys("Enter");
    ASSERT_TRUE(t.wait_for_text("BROKEN.ZIP")) << t.capture();

    // The tar.gz.
    move_to(t, "MORE.TGZ");
    t.send_keys("Enter");
    ASSERT_TRUE(t.wait_for_text("Tarred Art")) << t.capture();
    move_to(t, "..");
    t.send_keys("Enter");
    ASSERT_TRUE(t.wait_for_text("BROKEN.ZIP")) << t.capture();

    // The corrupt one: its member has no title and does not open; the program goes on.
    move_to(t, "BROKEN.ZIP");
    t.send_keys("Enter");
    ASSERT_TRUE(t.wait_for_text("BAD.ANS")) << t.capture();
    move_to(t, "BAD.ANS");
    t.send_keys("Enter");
    sleep_ms(500);
    EXPECT_NE(t.capture().find("BAD.ANS"), std::string::npos) << t.capture();
    EXPECT_EQ(t.capture().find("Zipped Art"), std::string::npos) << t.capture();
    t.send_keys("Escape");
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_TRUE(t.restored());
    EXPECT_EQ(snapshot(dir.path), before);
}

} // namespace
