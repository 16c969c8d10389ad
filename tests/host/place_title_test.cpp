// The title that names the current directory: every harmful byte of a name made harmless, in
// UTF-8 and in ASCII; and the place followed through the host DOS's changes of directory, into
// archives and out of them.
#include "host/title/place_title.h"
#include "pc/dos/host/host_dos.h"
#include "support/archive_maker.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// No byte of a control character (C0, DEL, or C1 in UTF-8) and valid UTF-8 throughout.
bool harmless(const std::string& s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x20 || b == 0x7F) return false;
        if (b == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) < 0xA0)
            return false;
    }
    return true;
}

const std::string kBad = "\xef\xbf\xbd"; // U+FFFD

TEST(PlaceTitle, EveryHarmfulByteBecomesTheReplacementCharacter) {
    struct Case {
        const char* what;
        std::string raw, utf8, ascii;
    };
    const Case cases[] = {
        {"plain", "/home/me/art/Pack 27", "/home/me/art/Pack 27", "/home/me/art/Pack 27"},
        {"letters beyond ASCII", "/art/caf\xc3\xa9 \xe2\x96\x93", "/art/caf\xc3\xa9 \xe2\x96\x93",
         "/art/caf? ?"},
        {"escape and OSC", "/a\x1b]2;x\x07z", "/a" + kBad + "]2;x" + kBad + "z", "/a?]2;x?z"},
        {"C0 and DEL", std::string("/a\x01\n\x7f", 5) + "b", "/a" + kBad + kBad + kBad + "b",
         "/a???b"},
        {"C1 as UTF-8",
         "/a\xc2\x9b"
         "b",
         "/a" + kBad + "b", "/a?b"},
        {"invalid bytes", "/a\xff\xfe\x80", "/a" + kBad + kBad + kBad, "/a???"},
        {"overlong and surrogate", "/\xc0\xaf\xed\xa0\x80", "/" + kBad + kBad + kBad + kBad + kBad,
         "/?????"},
        {"cut short", "/a\xe2\x96", "/a" + kBad + kBad, "/a??"},
        {"direction override",
         "/a\xe2\x80\xae"
         "b",
         "/a" + kBad + "b", "/a?b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(harmless_title_text(c.raw, true), c.utf8) << c.what;
        EXPECT_EQ(harmless_title_text(c.raw, false), c.ascii) << c.what;
    }
}

TEST(PlaceTitle, AnyBytesComeOutHarmlessAndALongPathKeepsItsEnd) {
    std::string every;
    for (int b = 1; b < 256; ++b) every += static_cast<char>(b);
    const std::string utf8 = harmless_title_text(every, true);
    EXPECT_TRUE(harmless(utf8));
    for (unsigned char c : harmless_title_text(every, false)) EXPECT_LT(c, 0x7F);

    const std::string deep = "/" + std::string(300, 'a') + "/Blocktronics Pack 27";
    const std::string title = place_title(deep, true);
    EXPECT_EQ(title.rfind("Lumarock \xe2\x80\x94 \xe2\x80\xa6", 0), 0u) << title;
    EXPECT_EQ(title.substr(title.size() - 21), "/Blocktronics Pack 27");
    EXPECT_LT(title.size(), 230u);
    EXPECT_EQ(place_title("/x", false), "Lumarock - /x");
}

TEST(PlaceTitle, FollowsTheHostDirectoryThroughChanges) {
    const TempTree tree;
    ASSERT_FALSE(tree.path.empty());
    const std::string root = tree.path.string();
    tree.dir("Art Pack/Sub Dir");
    HostDos dos(HostDosOptions{.root = root,
                               .mountinfo = "",
                               .cwd = root + "/Art Pack",
                               .sys = root + "/sys",
                               .floppy = ""});
    PlaceTracker place;
    std::string path;
    ASSERT_TRUE(place_changed(place, &dos, path));
    EXPECT_EQ(path, root + "/Art Pack");
    EXPECT_FALSE(place_changed(place, &dos, path));

    std::string dir;
    ASSERT_EQ(dos.get_current_dir(0, dir), 0);
    ASSERT_EQ(dos.change_dir("SUBDIR~1"), 0) << dir;
    ASSERT_TRUE(place_changed(place, &dos, path));
    EXPECT_EQ(path, root + "/Art Pack/Sub Dir");
    ASSERT_EQ(dos.change_dir(".."), 0);
    ASSERT_TRUE(place_changed(place, &dos, path));
    EXPECT_EQ(path, root + "/Art Pack");

    EXPECT_FALSE(place_changed(place, nullptr, path));
    std::error_code ec;
    fs::remove_all(root, ec);
}

// Inside a pack the title names the way through it, with the names as the archive holds them
// (an archive inside the pack too), and names the directory again once out of it.
TEST(PlaceTitle, InsideAPackNamesThePathThroughIt) {
    TempTree tree;
    ASSERT_FALSE(tree.path.empty());
    const std::string root = tree.dir("Art").parent_path().string();
    const std::string inner = make_archive(ArchiveKind::Zip, {{"IN.ANS", "inner"}});
    write_file(
        root + "/Art/Pack.zip",
        make_archive(ArchiveKind::Zip, {{"Sub Dir/A.ANS", "a"}, {"Sub Dir/More.zip", inner}}));
    HostDos dos(HostDosOptions{
        .root = root, .mountinfo = "", .cwd = root + "/Art", .sys = root + "/sys", .floppy = ""});
    PlaceTracker place;
    std::string path;
    ASSERT_TRUE(place_changed(place, &dos, path));
    const struct {
        const char* dos_path;
        std::string shown;
    } steps[] = {
        {"PACK.ZIP", root + "/Art/Pack.zip"},
        {"SUBDIR~1", root + "/Art/Pack.zip/Sub Dir"},
        {"MORE.ZIP", root + "/Art/Pack.zip/Sub Dir/More.zip"},
        {"..", root + "/Art/Pack.zip/Sub Dir"},
        {"\\ART\\PACK.ZIP", root + "/Art/Pack.zip"},
        {"..", root + "/Art"},
    };
    for (const auto& step : steps) {
        ASSERT_EQ(dos.change_dir(step.dos_path), 0) << step.dos_path;
        ASSERT_TRUE(place_changed(place, &dos, path)) << step.dos_path;
        EXPECT_EQ(path, step.shown) << step.dos_path;
        EXPECT_EQ(place_title(path, true), "Lumarock \u2014 " + step.shown);
    }
    // A drive selected again keeps its place inside the pack.
    ASSERT_EQ(dos.change_dir("PACK.ZIP\\SUBDIR~1"), 0);
    dos.select_drive(dos.current_drive());
    EXPECT_EQ(dos.current_host_path(), root + "/Art/Pack.zip/Sub Dir");
}

} // namespace
