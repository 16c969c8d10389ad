// The files dropped on the page as the in-memory DOS's drive C:: their names as the host DOS
// gives them, the long names kept, odd paths and clashes, and folders that cannot be read.
#include "pc/dos/memory/dropped_files.h"
#include "pc/dos/memory/memory_dos.h"
#include "support/dos_search.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <utility>
#include <vector>

namespace {

// The long names the long-name search gives in a directory, as "LONG=SHORT".
std::vector<std::string> long_listing(DosBackend& dos, std::string_view filespec) {
    std::vector<std::string> out;
    FindData f;
    uint16_t handle = 0;
    for (uint16_t e = dos.find_first_long(filespec, 0x3F, 0, 1, handle, f); e == 0;
         e = dos.find_next_long(handle, 1, f)) {
        const std::string name(f.long_name.view());
        if (name != "." && name != "..")
            out.push_back(name + "=" + std::string(find_data_alias(f)));
    }
    dos.find_close_long(handle);
    return out;
}

TEST(DroppedFiles, NamesAreTheHostDosNamesWithTheLongNamesKept) {
    DroppedFiles d;
    ASSERT_TRUE(dropped_add_file(d, "pack/Long picture name.ans", "one"));
    ASSERT_TRUE(dropped_add_file(d, "pack/a.ans", "lower"));
    ASSERT_TRUE(dropped_add_file(d, "pack/A.ANS", "upper"));
    ASSERT_TRUE(dropped_add_file(d, "pack/Ünïcode.ans", "u"));
    ASSERT_TRUE(dropped_add_folder(d, "empty folder"));
    MemoryDos dos;
    dropped_fill(d, dos);

    EXPECT_EQ(names(search(dos, "C:\\*.*")), (DosNames{"EMPTYF~1", "PACK"}));
    // A.ANS passes as it is; a.ans, whose upper case it took, and the long names get aliases.
    EXPECT_EQ(names(search(dos, "C:\\PACK\\*.*")),
              (DosNames{".", "..", "A.ANS", "LONGPI~1.ANS", "A~1.ANS",
                        "\x9AN\x8B"
                        "COD~1.ANS"}));
    EXPECT_EQ(read_all(dos, "C:\\PACK\\A.ANS"), "upper");
    EXPECT_EQ(read_all(dos, "C:\\PACK\\A~1.ANS"), "lower");
    EXPECT_EQ(read_all(dos, "C:\\PACK\\LONGPI~1.ANS"), "one");
    const std::vector<std::string> longs = long_listing(dos, "C:\\PACK\\*");
    EXPECT_NE(std::find(longs.begin(), longs.end(), "Long picture name.ans=LONGPI~1.ANS"),
              longs.end());
    EXPECT_EQ(current(dos), "");
}

TEST(DroppedFiles, OddPathsAndClashes) {
    struct Case {
        std::vector<std::pair<std::string, bool>> given; // path, folder
        std::vector<bool> added;
        DosNames root;
    };
    const Case cases[] = {
        // Empty names and "." are left out, ".." goes up but never above the root.
        {{{"../../etc/x.ans", false}, {"./a//b\\c.ans", false}, {"a/../d.ans", false}},
         {true, true, true},
         {"A", "D.ANS", "ETC"}},
        {{{"", false}, {"/", true}, {"..", false}}, {false, false, false}, {}},
        // The first of a file and a folder of one path stays; the same file twice keeps the first.
        {{{"x", false}, {"x/y.ans", false}, {"x", true}}, {true, false, false}, {"X"}},
        {{{"x/y.ans", false}, {"x", false}, {"x/y.ans", false}}, {true, false, false}, {"X"}},
    };
    for (const Case& c : cases) {
        DroppedFiles d;
        std::vector<bool> added;
        for (const auto& [path, folder] : c.given)
            added.push_back(folder ? dropped_add_folder(d, path) : dropped_add_file(d, path, "b"));
        MemoryDos dos;
        dropped_fill(d, dos);
        EXPECT_EQ(added, c.added) << c.given.front().first;
        EXPECT_EQ(names(search(dos, "C:\\*.*")), c.root) << c.given.front().first;
    }
}

TEST(DroppedFiles, AFolderTheBrowserWouldNotReadFailsItsListing) {
    DroppedFiles d;
    dropped_add_folder(d, "locked", 5);
    MemoryDos dos;
    dropped_fill(d, dos);
    EXPECT_EQ(names(search(dos, "C:\\*.*")), (DosNames{"LOCKED"}));
    EXPECT_EQ(dos.change_dir("C:\\LOCKED"), 5);
    EXPECT_EQ(search_to_end(dos, "C:\\LOCKED\\*.*").second, 5);
}

} // namespace
