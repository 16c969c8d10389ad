// Archives as directories on the real binary in a real terminal (tmux), over a directory that
// holds a ZIP (with a ZIP inside), a tar.gz and a ZIP whose member is corrupt: the archives list
// among the directories, Enter opens them, their pictures show their SAUCE titles and view
// exactly as the same file on disk, ".." comes back onto the archive's row, the corrupt one is
// survived, Escape ends with 0, and nothing on disk has changed.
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

// The list as the pane shows it: the name in columns 4 to 15 of screen rows 8 to 22.
std::vector<std::string> list_names(TmuxSession& t) {
    std::vector<std::string> names;
    std::vector<std::string> lines = pane_lines(t.capture());
    for (int r = 7; r < 22 && r < static_cast<int>(lines.size()); ++r) {
        std::string name;
        int column = 0;
        for (unsigned char c : lines[r]) {
            if ((c & 0xC0) != 0x80) ++column; // a character starts
            if (column >= 4 && column <= 15) name += static_cast<char>(c);
        }
        while (!name.empty() && name.back() == ' ') name.pop_back();
        names.push_back(name);
    }
    return names;
}

int row_of(TmuxSession& t, const std::string& name) {
    std::vector<std::string> names = list_names(t);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

// The list row that the cursor bar is on: the one whose third column has the blue background.
int bar_row(TmuxSession& t) {
    std::vector<std::string> lines = pane_lines(t.capture(true));
    for (int r = 7; r < 22 && r < static_cast<int>(lines.size()); ++r)
        for (const char* blue : {"[48;5;19m", "[48;2;0;0;170m", "[44m"})
            if (lines[r].find(blue) != std::string::npos) return r - 7;
    return -1;
}

// Moves the cursor bar onto the row named `name`. The keys go one at a time, so that none is
// taken for a held key that repeats.
void move_to(TmuxSession& t, const std::string& name) {
    int from = bar_row(t), to = row_of(t, name);
    ASSERT_GE(from, 0) << t.capture();
    ASSERT_GE(to, 0) << name << "\n" << t.capture();
    for (int i = from; i != to; i += to > from ? 1 : -1) {
        t.send_keys(to > from ? "Down" : "Up");
        sleep_ms(150);
    }
    sleep_ms(100);
    ASSERT_EQ(bar_row(t), to) << t.capture();
}

TEST(ArchiveE2e, ArchivesOpenAsDirectoriesInTheRealTerminal) {
    TempDir dir;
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
    std::vector<std::string> top = list_names(t);
    int art = row_of(t, "ART.ZIP"), broken_row = row_of(t, "BROKEN.ZIP"),
        more = row_of(t, "MORE.TGZ"), disk_pic = row_of(t, "PIC.ANS");
    ASSERT_GE(art, 0) << t.capture();
    EXPECT_EQ(broken_row, art + 1) << t.capture();
    EXPECT_EQ(more, art + 2) << t.capture();
    EXPECT_EQ(disk_pic, art + 3) << t.capture();

    // The picture on disk, viewed.
    move_to(t, "PIC.ANS");
    t.send_keys("Enter");
    ASSERT_TRUE(t.wait_for_text("row 11")) << t.capture();
    sleep_ms(300);
    const std::string on_disk = visible_cells(t.capture(true));
    t.send_keys("Escape");
    ASSERT_TRUE(t.wait_for_text("Zipped Art")) << t.capture();

    // Into the ZIP: its picture with its title, and the ZIP inside it as a directory.
    move_to(t, "ART.ZIP");
    t.send_keys("Enter");
    ASSERT_TRUE(t.wait_for_text("NEST.ZIP")) << t.capture();
    ASSERT_TRUE(t.wait_for_text("Zipped Art")) << t.capture();
    EXPECT_EQ(row_of(t, "BROKEN.ZIP"), -1) << t.capture();
    move_to(t, "PIC.ANS");
    t.send_keys("Enter");
    ASSERT_TRUE(t.wait_for_text("row 11")) << t.capture();
    sleep_ms(300);
    EXPECT_EQ(visible_cells(t.capture(true)), on_disk);
    t.send_keys("Escape");
    ASSERT_TRUE(t.wait_for_text("Zipped Art")) << t.capture();

    // Into the nested ZIP, then ".." twice: back onto NEST.ZIP, then onto ART.ZIP's row.
    move_to(t, "NEST.ZIP");
    t.send_keys("Enter");
    ASSERT_TRUE(t.wait_for_text("Deep Inside")) << t.capture();
    move_to(t, "..");
    t.send_keys("Enter");
    ASSERT_TRUE(t.wait_for_text("NEST.ZIP")) << t.capture();
    EXPECT_EQ(bar_row(t), row_of(t, "NEST.ZIP")) << t.capture();
    move_to(t, "..");
    t.send_keys("Enter");
    ASSERT_TRUE(t.wait_for_text("BROKEN.ZIP")) << t.capture();
    EXPECT_EQ(list_names(t), top);
    EXPECT_EQ(bar_row(t), art) << t.capture();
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
