// Host paths through archives as tools take them: every member below an archive (or a
// directory or archive inside one) listed in the archive's order, each read back through one
// shelf, and the paths that lead to no member refused with a message.
#include "support/archive_maker.h"
#include "support/temp_tree.h"

#include "pc/dos/archive/archive_path.h"
#include "pc/dos/archive/archive_shelf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

class ArchivePathTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(tree_.path.empty());
        root_ = tree_.path.string();
        const std::string inner = make_archive(ArchiveKind::Zip, {{"X.ANS", "x"}});
        // Stored out of name order, with a directory only implied and an archive inside.
        const std::vector<ArchiveMember> members = {
            {"Sub Dir/Z.ANS", "z"}, {"B.ANS", "b"}, {"Sub Dir/In.zip", inner}, {"A.ANS", "a"}};
        for (ArchiveKind kind : {ArchiveKind::Zip, ArchiveKind::TarGz, ArchiveKind::SevenZip})
            write_file(at(kind), make_archive(kind, members));
        write_file(root_ + "/PLAIN.ANS", "not an archive");
    }
    std::string at(ArchiveKind kind) const {
        return root_ + (kind == ArchiveKind::Zip     ? "/Pack.zip"
                        : kind == ArchiveKind::TarGz ? "/Pack.tar.gz"
                                                     : "/Pack.7z");
    }
    TempTree tree_;
    std::string root_;
};

TEST_F(ArchivePathTest, EveryMemberListsInArchiveOrderAndReadsBackThroughOneShelf) {
    for (ArchiveKind kind : {ArchiveKind::Zip, ArchiveKind::TarGz, ArchiveKind::SevenZip}) {
        const std::string pack = at(kind);
        ArchiveShelf shelf;
        Names members;
        std::string error;
        ASSERT_TRUE(list_archive_members(shelf, pack, members, error)) << error;
        EXPECT_EQ(members, (Names{pack + "/Sub Dir/Z.ANS", pack + "/B.ANS",
                                  pack + "/Sub Dir/In.zip/X.ANS", pack + "/A.ANS"}));
        std::string all;
        for (const std::string& m : members) {
            std::string bytes;
            ASSERT_TRUE(read_archive_path(shelf, m, 100, bytes, error)) << error;
            all += bytes;
        }
        EXPECT_EQ(all, "zbxa") << pack;
        // Below a directory of the archive, and below an archive inside it.
        ASSERT_TRUE(list_archive_members(shelf, pack + "/Sub Dir/", members, error)) << error;
        EXPECT_EQ(members, (Names{pack + "/Sub Dir/Z.ANS", pack + "/Sub Dir/In.zip/X.ANS"}));
        ASSERT_TRUE(list_archive_members(shelf, pack + "/Sub Dir/In.zip", members, error));
        EXPECT_EQ(members, (Names{pack + "/Sub Dir/In.zip/X.ANS"}));
    }
}

TEST_F(ArchivePathTest, PathsThatLeadToNoMemberAreRefusedWithAMessage) {
    const std::string pack = at(ArchiveKind::Zip);
    ArchiveShelf shelf;
    Names members;
    std::string bytes, error;
    const struct {
        std::string path;
        bool list; // listed, else read with at most `largest` bytes
        std::size_t largest;
        const char* message; // a part of the message
    } cases[] = {
        {pack + "/B.ANS", true, 0, "a member, not a directory"},
        {root_ + "/PLAIN.ANS", true, 0, "no such file"},
        {root_ + "/missing.zip", true, 0, "no such file"},
        {pack + "/Sub Dir", false, 100, "a directory of the archive"},
        {pack + "/NONE.ANS", false, 100, "no member NONE.ANS there"},
        {pack + "/B.ANS/X", false, 100, "no member B.ANS there"},
        {pack + "/A.ANS", false, 0, "a picture may have at most 0"},
    };
    for (const auto& c : cases) {
        error.clear();
        bool ok = c.list ? list_archive_members(shelf, c.path, members, error)
                         : read_archive_path(shelf, c.path, c.largest, bytes, error);
        EXPECT_FALSE(ok) << c.path;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.path << ": " << error;
    }
}

} // namespace
