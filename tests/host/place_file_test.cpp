// The extended view's place on the host: the state file written whole (a temporary renamed over
// it, none left behind), read back into a start through a pack, and ignored when it is garbage
// or names a place no longer there; the start a command line names through a pack.
#include "host/entry/place_file.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct PlaceFileTest : ::testing::Test {
    TempTree tree;
    fs::path state;
    fs::path was = fs::current_path();
    PlaceFileTest() {
        state = tree.path / "state" / "lumarock" / "place";
        fs::create_directories(tree.path / "art");
        std::ofstream(tree.path / "art" / "pack.zip") << "a pack";
    }
    ~PlaceFileTest() override { fs::current_path(was); }
    std::vector<std::string> state_dir() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(state.parent_path()))
            names.push_back(e.path().filename().string());
        return names;
    }
};

TEST_F(PlaceFileTest, WrittenWholeAndReadBackThroughAPackWithItsEntry) {
    PlaceFile places({}, state.string());
    const std::string dir = (tree.path / "art" / "pack.zip" / "Sub").string();
    places.remember(dir, "\x8ERGER.ANS"); // code page 437's capital A umlaut
    EXPECT_EQ(state_dir(), std::vector<std::string>{"place"});
    EXPECT_NE(read_file(state).find("entry \xC3\x84RGER.ANS\n"), std::string::npos);

    StartPlace start;
    plan_remembered_start(state.string(), start);
    EXPECT_EQ(fs::current_path(), tree.path / "art");
    EXPECT_EQ(start.enter, (std::vector<std::string>{"pack.zip", "Sub"}));
    EXPECT_EQ(start.select, "\x8ERGER.ANS");
    EXPECT_FALSE(start.show);
}

TEST_F(PlaceFileTest, GarbageOrAPlaceNoLongerThereIsIgnored) {
    const std::string cases[] = {
        "",
        std::string("\0\xFF\x1B[2J", 6),
        "lumarock place 1\ndir relative/path\nentry A.ANS\n",
        "lumarock place 1\ndir " + (tree.path / "gone" / "deeper").string() + "\nentry A.ANS\n",
        "lumarock place 2\ndir " + tree.path.string() + "\nentry A.ANS\n",
        "lumarock place 1\ndir " + tree.path.string() + "\n",
    };
    for (const std::string& text : cases) {
        fs::create_directories(state.parent_path());
        std::ofstream(state, std::ios::binary) << text;
        fs::current_path(was);
        StartPlace start;
        plan_remembered_start(state.string(), start);
        EXPECT_EQ(fs::current_path(), was) << text;
        EXPECT_TRUE(start.enter.empty() && start.select.empty()) << text;
    }
}

TEST_F(PlaceFileTest, AStateFileThatCannotBeReplacedIsLeftAsItIsWithNothingBeside) {
    fs::create_directories(state); // a directory where the file would go
    std::ofstream(state / "mine") << "kept";
    PlaceFile places({}, state.string());
    places.remember(tree.path.string(), "A.ANS");
    EXPECT_EQ(read_file(state / "mine"), "kept");
    EXPECT_EQ(state_dir(), std::vector<std::string>{"place"});
}

TEST_F(PlaceFileTest, ANamedMemberPathEntersThePackAndOpensTheMember) {
    StartPlace start;
    std::string error;
    ASSERT_TRUE(
        plan_named_start((tree.path / "art" / "pack.zip" / "Sub" / "a.ans").string(), start, error))
        << error;
    EXPECT_EQ(fs::current_path(), tree.path / "art");
    EXPECT_EQ(start.enter, (std::vector<std::string>{"pack.zip", "Sub"}));
    EXPECT_EQ(start.select, "a.ans");
    EXPECT_TRUE(start.show);

    StartPlace none;
    EXPECT_FALSE(plan_named_start((tree.path / "art" / "nothing" / "a.ans").string(), none, error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

} // namespace
