// The file list over the real filesystem: host names as their DOS names, long ones as their
// aliases, which open and can be entered.
#include "pc/dos/host/host_dos.h"
#include "pc/runtime/current_directory.h"
#include "program/browser/drives.h"
#include "program/browser/file_list.h"
#include "program/shell/directory_change.h"
#include "support/temp_tree.h"
#include "support/test_program.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Rows = std::vector<std::string>;

Rows rows(const FileList& list) {
    Rows out;
    for (int i = 0; i < list.count; ++i) {
        out.push_back(list.entries[i]->name.str() + "/" + std::to_string(list.entries[i]->kind));
    }
    return out;
}

class HostListTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_FALSE(tree_.path.empty()); }
    void write(const std::string& rel, std::size_t size) const {
        tree_.write(rel, std::string(size, 'x'));
    }
    TempTree tree_;
    std::string root_ = tree_.path.string();
};

TEST_F(HostListTest, LongNamesShowAsAliasesThatOpenAndEnter) {
    write("Long Picture Name.ans", 10);
    write("small.ans", 65000);
    write("toolarge.ans", 65001);
    write("readme.txt", 5);
    write("a long directory/inner.ans", 3);
    fs::create_directory(root_ + "/PACK1");
    ASSERT_EQ(::mkfifo((root_ + "/pipe.ans").c_str(), 0644), 0); // never listed, never opened
    HostDos dos(HostDosOptions{
        .root = root_, .mountinfo = "", .cwd = root_, .sys = root_ + "/sys", .floppy = ""});
    TestProgram t(&dos);
    Program& p = t.p();

    update_file_list(p, 1);
    EXPECT_EQ(rows(p.list), (Rows{"ALONGD~1/1", "PACK1/1", "LONGPI~1.ANS/2", "SMALL.ANS/2"}));
    uint16_t handle = 0;
    ASSERT_EQ(p.m.dos.open("LONGPI~1.ANS", 0, handle), 0);
    p.m.dos.close(handle);

    p.list.cursor = 0; // ALONGD~1
    enter_directory(p);
    EXPECT_EQ(rows(p.list), (Rows{"../1", "INNER.ANS/2"}));

    p.list.cursor = 0; // ".."
    enter_directory(p);
    EXPECT_EQ(p.focus_name.str(), "ALONGD~1");
    EXPECT_EQ(p.list.cursor, 0);
    EXPECT_EQ(p.list.entries[0]->name.str(), "ALONGD~1");
}

// Names as DOS gives them, all in upper case, so that the list's byte order is name order
// whatever case the host wrote them in; a name that differs from another only in case is
// listed under an alias of its own.
TEST_F(HostListTest, HostNamesOfAnyCaseListInNameOrder) {
    for (const char* name : {"Mixed.AnS", "b.ans", "C.ANS", "a.ans", "A.ANS", "zeta/x.ans",
                             "Beta/x.ans", "ALPHA/x.ans"})
        write(name, 1);
    HostDos dos(HostDosOptions{.root = root_,
                               .mountinfo = "",
                               .cwd = root_ + "/Beta",
                               .sys = root_ + "/sys",
                               .floppy = ""});
    TestProgram t(&dos);
    Program& p = t.p();
    EXPECT_EQ(current_directory(p.m), "C:\\BETA");
    ASSERT_EQ(change_directory(p.m, ".."), 0);
    update_file_list(p, 1);
    EXPECT_EQ(rows(p.list), (Rows{"ALPHA/1", "BETA/1", "ZETA/1", "A.ANS/2", "A~1.ANS/2", "B.ANS/2",
                                  "C.ANS/2", "MIXED.ANS/2"}));
    EXPECT_EQ(change_directory(p.m, "C:"), 0);
    EXPECT_EQ(change_directory(p.m, "C:\\BETA"), 0);
    EXPECT_EQ(dos.current_host_path(), root_ + "/Beta");
}

// A directory whose entries cannot be read is not entered; a current directory that has gone
// gives way to the nearest one above it when its drive is chosen. The list always keeps ".."
// or a drive that leads on.
TEST_F(HostListTest, NoListIsLeftWithoutAWayOn) {
    write("ART/A.ANS", 1);
    write("ART/LOCKED/IN.ANS", 1);
    write("ART/GONE/SUB/X.ANS", 1);
    HostDos dos(HostDosOptions{
        .root = root_,
        .mountinfo = "",
        .cwd = root_ + "/ART",
        .sys = root_ + "/sys",
        .floppy = "",
        .list_fault = [](const std::string& path) { return path == "ART/LOCKED" ? EACCES : 0; }});
    TestProgram t(&dos);
    Program& p = t.p();
    detect_drives(p);
    update_file_list(p, 1);
    const Rows art{"C:/0", "../1", "GONE/1", "LOCKED/1", "A.ANS/2"};
    ASSERT_EQ(rows(p.list), art);

    p.list.cursor = 3; // LOCKED
    enter_directory(p);
    EXPECT_EQ(rows(p.list), art);
    EXPECT_EQ(p.list.cursor, 3);
    EXPECT_EQ(current_directory(p.m), "C:\\ART");

    p.list.cursor = 2; // GONE, then SUB inside
    enter_directory(p);
    ASSERT_EQ(rows(p.list), (Rows{"C:/0", "../1", "SUB/1"}));
    p.list.cursor = 2;
    enter_directory(p);
    ASSERT_EQ(current_directory(p.m), "C:\\ART\\GONE\\SUB");
    fs::remove_all(root_ + "/ART/GONE");
    p.list.cursor = 0; // C:
    enter_drive(p);
    EXPECT_EQ(current_directory(p.m), "C:\\ART");
    EXPECT_EQ(rows(p.list), (Rows{"C:/0", "../1", "LOCKED/1", "A.ANS/2"}));
}

} // namespace
