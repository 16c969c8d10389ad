// The host DOS backend on real temporary directories: DOS names and aliases, searches and their
// attributes, files that must never block, directories that vanish, and the drive map.
#include "pc/dos/dos_errors.h"
#include "pc/dos/host/host_dos.h"
#include "pc/dos/host/host_names.h"
#include "support/deep_tree.h"
#include "support/dos_search.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Names = DosNames;

// The DOS name of each host name in a listing of them all.
std::map<std::string, std::string> dos_names(HostNameTable& table, std::vector<std::string> hosts) {
    std::map<std::string, std::string> out;
    for (const HostNameTable::Entry& e : table.name_listing(std::move(hosts))) out[e.host] = e.dos;
    return out;
}

TEST(HostNames, DosNamesPassUpperCasedAndOthersGetStableAliases) {
    struct Case {
        const char* host;
        const char* dos;
    };
    const Case cases[] = {
        {"readme.txt", "README.TXT"},
        {"Mixed.AnS", "MIXED.ANS"},
        {"A.ANS", "A.ANS"},
        {"a.ans", "A~1.ANS"}, // differs only in case: an alias of its own
        {"PICTUR~1.ANS", "PICTUR~1.ANS"},
        {"Long File Name.ansi", "LONGFI~1.ANS"},
        {"longfile.ans.bak", "LONGFI~1.BAK"},
        {"longfiles.ans", "LONGFI~2.ANS"},
        {"a.b.c.ans", "ABC~1.ANS"},
        {"my pic.ans", "MYPIC~1.ANS"},
        {"x\x1b[2J.ans", "X__2J~1.ANS"},
        {"new\nline", "NEW_LI~1"},
        {"\xff\xfe.ans", "__~2.ANS"},
        {"caf\xc3\xa9.ans", "CAF\x90~1.ANS"},         // é shown as the cp437 É
        {"\xe6\x97\xa5\xe6\x9c\xac.ans", "__~1.ANS"}, // no cp437 glyph
        {".bashrc", "BASHRC~1"},
        {"trailing.", "TRAILI~1"},
        {"pic", "PIC"},
        {"PICtur~1.ans", "PICTUR~2.ANS"},    // its upper case is taken
        {"picture one.ans", "PICTUR~3.ANS"}, // ~1 is taken by a name that passed
    };
    std::vector<std::string> hosts;
    for (const Case& c : cases) hosts.push_back(c.host);
    HostNameTable table;
    auto names = dos_names(table, hosts);
    for (const Case& c : cases) {
        EXPECT_EQ(names[c.host], c.dos) << c.host;
        ASSERT_NE(table.host_of(c.dos), nullptr) << c.dos;
        EXPECT_EQ(*table.host_of(c.dos), c.host) << c.dos;
    }
    // DOS names are found without regard to case.
    EXPECT_EQ(*table.host_of("longfi~1.ans"), "Long File Name.ansi");
    EXPECT_EQ(*table.host_of("readme.txt"), "readme.txt");
    EXPECT_EQ(*table.host_of("a~1.Ans"), "a.ans");
    EXPECT_EQ(table.host_of("NOPE"), nullptr);

    // The same directory in another order gives the same names.
    std::shuffle(hosts.begin(), hosts.end(), std::mt19937(7));
    HostNameTable again;
    EXPECT_EQ(dos_names(again, hosts), names);
}

TEST(HostNames, AGivenNameStaysWithItsEntryForTheWholeRun) {
    HostNameTable table;
    dos_names(table, {"longdirectoryname_b", "a.ans", "My Pack Two"});
    // New names that would take a given name in a fresh listing get names of their own, and
    // a name gone and back keeps its name.
    auto later = dos_names(table, {"LONGDI~1", "longdirectoryname_b", "A.ANS", "a.ans",
                                   "My Pack One", "LONGDI~2.txt"});
    EXPECT_EQ(later["longdirectoryname_b"], "LONGDI~1");
    EXPECT_EQ(later["LONGDI~1"], "LONGDI~2");
    EXPECT_EQ(later["a.ans"], "A.ANS");
    EXPECT_EQ(later["A.ANS"], "A~1.ANS");
    EXPECT_EQ(later["My Pack One"], "MYPACK~2");
    EXPECT_EQ(later["LONGDI~2.txt"], "LONGDI~2.TXT");
    EXPECT_EQ(*table.host_of("MYPACK~1"), "My Pack Two"); // gone, its name still kept
    EXPECT_EQ(dos_names(table, {"My Pack Two"})["My Pack Two"], "MYPACK~1");
    // One name given without a listing takes a free name the same way.
    EXPECT_EQ(table.name_one("longdirectoryname_c"), "LONGDI~3");
    EXPECT_EQ(table.name_one("longdirectoryname_b"), "LONGDI~1");
}

TEST(HostNames, ManySimilarNamesStayUniqueAndShortenTheBase) {
    std::vector<std::string> hosts;
    for (int i = 0; i < 120; ++i)
        hosts.push_back("IMG_2023_long_" + std::to_string(1000 + i) + ".jpeg");
    HostNameTable table;
    auto names = dos_names(table, hosts);
    EXPECT_EQ(names["IMG_2023_long_1000.jpeg"], "IMG_20~1.JPE");
    EXPECT_EQ(names["IMG_2023_long_1009.jpeg"], "IMG_2~10.JPE");
    EXPECT_EQ(names["IMG_2023_long_1119.jpeg"], "IMG_~120.JPE");
    std::vector<std::string> dos;
    for (const auto& [host, name] : names) dos.push_back(name);
    std::sort(dos.begin(), dos.end());
    EXPECT_EQ(std::adjacent_find(dos.begin(), dos.end()), dos.end());
}

// A temporary directory as the host's root, removed with everything in it afterwards.
class HostDosTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_FALSE(tree_.path.empty()); }
    std::string path(const std::string& rel) const { return root_ + "/" + rel; }
    void write(const std::string& rel, const std::string& bytes) const {
        fs::create_directories(fs::path(path(rel)).parent_path());
        std::ofstream(path(rel), std::ios::binary) << bytes;
    }
    HostDos make(const std::string& cwd_rel = "", const std::string& mountinfo = "") const {
        return HostDos(HostDosOptions{.root = root_,
                                      .mountinfo = mountinfo,
                                      .cwd = cwd_rel.empty() ? root_ : path(cwd_rel),
                                      .sys = path("sys"),
                                      .floppy = ""});
    }
    TempTree tree_;
    std::string root_ = tree_.path.string();
};

TEST_F(HostDosTest, SearchListsDirectoriesAndFilesWithTheirAttributes) {
    write("ART/A.ANS", "picture");
    write("ART/Long Name.ans", "x");
    write("ART/.hidden.ans", "h");
    write("ART/caf\xc3\xa9.ans", "c");
    fs::create_directories(path("ART/sub"));
    fs::create_directories(path("ART/.git"));
    ASSERT_EQ(::mkfifo(path("ART/fifo").c_str(), 0644), 0);
    int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string sock_path = path("ART/sock");
    ASSERT_LT(sock_path.size(), sizeof addr.sun_path);
    std::copy(sock_path.begin(), sock_path.end(), addr.sun_path);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    fs::create_symlink("A.ANS", path("ART/link.ans"));
    fs::create_symlink("sub", path("ART/linkdir"));
    fs::create_symlink("nowhere", path("ART/dangling"));
    fs::create_symlink("loop", path("ART/loop"));
    fs::create_symlink("/dev/null", path("ART/null"));

    HostDos dos = make();
    EXPECT_EQ(search(dos, "*.*"), (Names{"ART/10"})); // the root: no "." and ".."
    EXPECT_EQ(search(dos, "C:\\ART\\*.*"),
              (Names{"./10", "../10", "GIT~1/12", "HIDDEN~1.ANS/22", "A.ANS/20", "LONGNA~1.ANS/20",
                     "CAF\x90~1.ANS/20", "LINK.ANS/20", "LINKDIR/10", "SUB/10"}));
    EXPECT_EQ(search(dos, "C:\\ART\\*.*", 0x00),
              (Names{"A.ANS/20", "LONGNA~1.ANS/20", "CAF\x90~1.ANS/20", "LINK.ANS/20"}));
    EXPECT_EQ(search(dos, "c:\\art\\?.ans"), (Names{"A.ANS/20"}));

    // Whatever is not a regular file is refused at once, listed or not.
    uint16_t h = 0;
    for (const char* name : {"C:\\ART\\FIFO", "C:\\ART\\SOCK", "C:\\ART\\NULL", "C:\\ART\\SUB",
                             "C:\\ART\\LOOP", "C:\\ART"})
        EXPECT_EQ(dos.open(name, 0, h), dos_error::kAccessDenied) << name;
    EXPECT_EQ(dos.open("C:\\ART\\DANGLING", 0, h), dos_error::kFileNotFound);
    ::close(sock);
}

TEST_F(HostDosTest, UnwritableFilesAreReadOnly) {
    write("ro.ans", "r");
    write("rw.ans", "w");
    ASSERT_EQ(::chmod(path("ro.ans").c_str(), 0444), 0);
    ASSERT_EQ(::chmod(root_.c_str(), 0755), 0);
    auto attrs = [&] {
        HostDos dos = make();
        return search(dos, "*.*");
    };
    const Names expected{"RO.ANS/21", "RW.ANS/20"};
    if (::geteuid() != 0) {
        EXPECT_EQ(attrs(), expected);
        return;
    }
    // Root may write everything: look as an ordinary user, in a child process.
    ASSERT_EQ(::chmod(path("rw.ans").c_str(), 0666), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        bool ok = ::setgid(65534) == 0 && ::setuid(65534) == 0 && attrs() == expected;
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(HostDosTest, AliasesOpenAndNoPathGoesThroughAFile) {
    write("ART/Long Name.ans", "0123456789");
    HostDos dos = make("ART");
    uint16_t h = 0, got = 0;
    uint8_t buf[16] = {};
    ASSERT_EQ(dos.open("longna~1.ans", 0, h), 0);
    EXPECT_EQ(dos.read(h, buf, 16, got), dos_error::kShortRead);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), got), "0123456789");
    EXPECT_EQ(dos.close(h), 0);
    EXPECT_EQ(dos.open("LONGNA~1.ANS\\X", 0, h), dos_error::kPathNotFound);
    EXPECT_EQ(dos.change_dir("LONGNA~1.ANS"), dos_error::kPathNotFound);
    EXPECT_EQ(dos.open("Long Name.ans", 0, h), dos_error::kFileNotFound); // not a DOS name
}

TEST_F(HostDosTest, HugeFileReportsLargestDosSize) {
    int fd = ::open(path("big.ans").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 0x80000000LL + 5), 0);
    ::close(fd);
    HostDos dos = make();
    Dta dta;
    ASSERT_EQ(dos.find_first("BIG.ANS", 0x3F, dta), 0);
    EXPECT_EQ(dta.size, 0x7FFFFFFFu);
    uint16_t h = 0;
    uint32_t size = 0;
    ASSERT_EQ(dos.open("big.ans", 0, h), 0);
    EXPECT_EQ(dos.file_size(h, size), 0);
    EXPECT_EQ(size, 0x7FFFFFFFu);
    dos.close(h);
}

TEST_F(HostDosTest, PathsStayInsideTheirDrive) {
    write("etc/passwd", "inside");
    fs::create_directories(path("ART/My Pack/sub"));
    HostDos dos = make("ART/My Pack");
    std::string cwd;
    EXPECT_EQ(dos.current_drive(), 2);
    EXPECT_EQ(dos.get_current_dir(0, cwd), 0);
    EXPECT_EQ(cwd, "ART\\MYPACK~1");

    EXPECT_EQ(dos.change_dir("..\\..\\..\\..\\.."), 0);
    EXPECT_EQ(dos.get_current_dir(0, cwd), 0);
    EXPECT_EQ(cwd, "");
    uint16_t h = 0;
    ASSERT_EQ(dos.open("..\\..\\etc\\passwd", 0, h), 0); // the root's own etc, not the host's
    uint8_t buf[16];
    uint16_t got = 0;
    dos.read(h, buf, 16, got);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), got), "inside");
    dos.close(h);

    EXPECT_EQ(dos.change_dir("art\\mypack~1\\sub"), 0);
    EXPECT_EQ(dos.get_current_dir(0, cwd), 0);
    EXPECT_EQ(cwd, "ART\\MYPACK~1\\SUB");
}

TEST_F(HostDosTest, DrivesFromTheMountTable) {
    // Mount points of the fake table exist below the test root; the USB stick is a partition
    // of a removable disk, as sysfs shows it.
    for (const char* dir : {"media/cd", "media/usb/pics", "mnt/nas", "mnt/space dir",
                            "run/media/u/x", "srv/data", "sys/devices/sdb/sdb1"})
        fs::create_directories(path(dir));
    write("sys/devices/sdb/removable", "1\n");
    fs::create_directories(path("sys/dev/block"));
    fs::create_symlink("../../devices/sdb/sdb1", path("sys/dev/block/8:17"));
    write("mountinfo", "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                       "40 22 8:17 / /media/usb rw shared:5 - vfat /dev/sdb1 rw\n"
                       "41 22 0:50 / /mnt/nas rw - nfs4 srv:/art rw\n"
                       "42 22 11:0 / /media/cd ro - iso9660 /dev/sr0 ro\n"
                       "43 22 0:51 / /run/media/u/x rw - fuse.sshfs u@h:/ rw\n"
                       "44 22 8:2 / /mnt/space\\040dir rw - ext4 /dev/sda2 rw\n"
                       "45 22 8:3 / /srv/data rw - ext4 /dev/sda3 rw\n"
                       "garbage line\n");
    HostDos dos = make("media/usb/pics", path("mountinfo"));

    EXPECT_EQ(dos.current_drive(), 4); // E:, the stick, holds the start directory
    std::string cwd;
    EXPECT_EQ(dos.get_current_dir(0, cwd), 0);
    EXPECT_EQ(cwd, "PICS");

    struct Case {
        uint8_t drive; // 1 for A
        bool exists;
        uint16_t dx;
        uint16_t ax;
        bool cdrom;
    };
    const Case cases[] = {
        {1, false, 0, 0, false},     {2, false, 0, 0, false},     {3, true, 0x0800, 1, false},
        {4, true, 0x1000, 0, true},  {5, true, 0x0800, 0, false}, {6, true, 0x1000, 1, false},
        {7, true, 0x0800, 1, false}, {8, true, 0x1000, 1, false}, {9, false, 0, 0, false},
    };
    for (const Case& c : cases) {
        uint16_t dx = 0, ax = 0xFFFF;
        EXPECT_EQ(dos.ioctl_remote(c.drive, dx), !c.exists) << int(c.drive);
        if (!c.exists) continue;
        EXPECT_EQ(dx, c.dx) << int(c.drive);
        EXPECT_FALSE(dos.ioctl_removable(c.drive, ax));
        EXPECT_EQ(ax, c.ax) << int(c.drive);
        EXPECT_EQ(dos.cdrom_drive_check(c.drive - 1) != 0, c.cdrom) << int(c.drive);
    }
    EXPECT_EQ(dos.cdrom_installation_check(), 1);

    EXPECT_EQ(dos.select_drive(8), 8); // I: does not exist
    EXPECT_EQ(dos.current_drive(), 4);
    EXPECT_EQ(dos.select_drive(6), 8);
    EXPECT_EQ(dos.current_drive(), 6);
    EXPECT_EQ(dos.get_current_dir(0, cwd), 0);
    EXPECT_EQ(cwd, "");
    EXPECT_EQ(dos.change_dir("I:\\"), dos_error::kInvalidDrive);
    EXPECT_EQ(dos.get_current_dir(9, cwd), dos_error::kInvalidDrive);
    EXPECT_EQ(search(dos, "E:*.*"), (Names{"./10", "../10"}));
    EXPECT_EQ(search(dos, "E:\\*.*"), (Names{"PICS/10"}));
}

TEST_F(HostDosTest, FloppyDriveExistsWithItsDeviceButReadsNothing) {
    write("fd0", "");
    HostDos dos(HostDosOptions{
        .root = root_, .mountinfo = "", .cwd = root_, .sys = path("sys"), .floppy = path("fd0")});
    uint16_t dx = 0, ax = 0xFFFF;
    EXPECT_FALSE(dos.ioctl_remote(1, dx));
    EXPECT_EQ(dx, 0x0800);
    EXPECT_FALSE(dos.ioctl_removable(1, ax));
    EXPECT_EQ(ax, 0);
    EXPECT_TRUE(dos.ioctl_remote(2, dx));
    dos.select_drive(0);
    EXPECT_EQ(dos.current_drive(), 0);
    Dta dta;
    uint16_t h = 0;
    EXPECT_EQ(dos.find_first("*.*", 0x3F, dta), dos_error::kDriveNotReady);
    EXPECT_EQ(dos.change_dir("A:\\"), dos_error::kDriveNotReady);
    EXPECT_EQ(dos.open("FD0", 0, h), dos_error::kDriveNotReady);

    HostDos without = make();
    EXPECT_TRUE(without.ioctl_remote(1, dx));
}

} // namespace

namespace {

TEST_F(HostDosTest, AnAliasStaysWhileNamesComeAndGoBesideIt) {
    fs::create_directories(path("ART/My Pack Two"));
    HostDos dos = make("ART/My Pack Two");
    std::string cwd;
    ASSERT_EQ(dos.get_current_dir(0, cwd), 0);
    EXPECT_EQ(cwd, "ART\\MYPACK~1");
    // A name that sorts before it would take ~1 in a fresh listing.
    fs::create_directories(path("ART/My Pack One"));
    EXPECT_EQ(search(dos, "..\\*.*", 0x10), (Names{"./10", "../10", "MYPACK~2/10", "MYPACK~1/10"}));
    EXPECT_EQ(dos.change_dir("\\ART\\MYPACK~1"), 0);
    ASSERT_EQ(dos.get_current_dir(0, cwd), 0);
    EXPECT_EQ(cwd, "ART\\MYPACK~1");
    fs::create_directories(path("ART/My Pack Two/inner"));
    EXPECT_EQ(dos.change_dir("inner"), 0);
}

} // namespace

namespace {

// Runs `body` as the ordinary user 65534 in a child process when the tests run as root (who
// may read everything); its faults come back through a pipe. Empty when all went well.
std::string as_ordinary_user(const std::function<std::string()>& body) {
    if (::geteuid() != 0) return body();
    int out[2];
    if (::pipe(out) != 0) return "no pipe";
    pid_t child = ::fork();
    if (child < 0) return "no fork";
    if (child == 0) {
        ::close(out[0]);
        std::string faults = ::setgid(65534) == 0 && ::setuid(65534) == 0 ? body() : "no setuid";
        if (::write(out[1], faults.data(), faults.size()) < 0) ::_exit(2);
        ::_exit(0);
    }
    ::close(out[1]);
    std::string faults;
    char buf[512];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) faults.append(buf, n);
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) faults += "the child failed";
    return faults;
}

// Comparisons whose faults are collected as text, for a body that runs in a child.
struct Faults {
    std::string text;
    template <typename A, typename B> void equal(const A& actual, const B& expected, int line) {
        if (actual == expected) return;
        text += "line " + std::to_string(line) + ": " + ::testing::PrintToString(actual) +
                ", expected " + ::testing::PrintToString(expected) + "\n";
    }
};

TEST_F(HostDosTest, NamesComeInUpperCaseAndTwinsByCaseGetNamesOfTheirOwn) {
    write("ART/Mixed.AnS", "mixed");
    write("ART/b.ans", "b");
    write("ART/A.ANS", "upper");
    write("ART/a.ans", "lower");
    fs::create_directories(path("ART/pack"));
    fs::create_directories(path("ART/Sub/In"));
    HostDos dos = make("ART/pack");
    EXPECT_EQ(current(dos), "ART\\PACK");
    // In host-name order; every name in upper case, so that byte order is name order.
    EXPECT_EQ(search(dos, "..\\*.*"), (Names{"./10", "../10", "A.ANS/20", "MIXED.ANS/20", "SUB/10",
                                             "A~1.ANS/20", "B.ANS/20", "PACK/10"}));
    EXPECT_EQ(read_all(dos, "..\\A.ANS"), "upper");
    EXPECT_EQ(read_all(dos, "..\\a~1.ans"), "lower");
    EXPECT_EQ(read_all(dos, "..\\mixed.ans"), "mixed");
    // A directory given in either case is the same one, and is named as DOS names it.
    for (const char* dir : {"..\\SUB\\IN", "\\art\\sub\\in", "..\\..\\..\\Art\\Sub\\iN"}) {
        EXPECT_EQ(dos.change_dir(dir), 0) << dir;
        EXPECT_EQ(current(dos), "ART\\SUB\\IN") << dir;
    }
    // The way back to the start directory, as the program takes it at the end.
    EXPECT_EQ(dos.change_dir("\\"), 0);
    EXPECT_EQ(dos.change_dir("C:\\ART\\PACK"), 0);
    EXPECT_EQ(dos.current_host_path(), path("ART/pack"));
}

// Started below an ancestor that can be passed but not listed (as many home directories are),
// the directory lists, its subdirectories are entered, and the way home works; so it does when
// that ancestor's name is no DOS name and gets an alias without its neighbours known.
TEST_F(HostDosTest, AnAncestorThatCannotBeListedIsPassedWithoutAListing) {
    write("SHARED/ART/PIC.ANS", "pic");
    write("SHARED/ART/PACK/IN.ANS", "in");
    write("my home/Art Work/Long Name.ans", "long");
    write("my home/ARTWOR~1/X.ANS", "x"); // a neighbour the alias cannot know of
    ASSERT_EQ(::chmod(root_.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(path("SHARED").c_str(), 0711), 0);
    ASSERT_EQ(::chmod(path("my home").c_str(), 0711), 0);
    std::string faults = as_ordinary_user([&] {
        Faults f;
        HostDos dos = make("SHARED/ART");
        f.equal(current(dos), std::string("SHARED\\ART"), __LINE__);
        f.equal(names(search(dos, "*.*")), Names{".", "..", "PACK", "PIC.ANS"}, __LINE__);
        f.equal(read_all(dos, "PIC.ANS"), std::string("pic"), __LINE__);
        f.equal(dos.change_dir("PACK"), dos_error::kNone, __LINE__);
        f.equal(names(search(dos, "*.*")), Names{".", "..", "IN.ANS"}, __LINE__);
        f.equal(dos.change_dir(".."), dos_error::kNone, __LINE__);
        f.equal(dos.change_dir(".."), dos_error::kAccessDenied, __LINE__); // SHARED
        f.equal(current(dos), std::string("SHARED\\ART"), __LINE__);
        f.equal(dos.change_dir("\\"), dos_error::kNone, __LINE__);
        f.equal(dos.change_dir("C:\\SHARED\\ART"), dos_error::kNone, __LINE__);
        f.equal(dos.current_host_path(), path("SHARED/ART"), __LINE__);

        HostDos home = make("my home/Art Work");
        std::string start = current(home);
        f.equal(start, std::string("MYHOME~1\\ARTWOR~1"), __LINE__);
        f.equal(names(search(home, "*.*")), Names{".", "..", "LONGNA~1.ANS"}, __LINE__);
        f.equal(home.change_dir("\\"), dos_error::kNone, __LINE__);
        f.equal(home.change_dir("C:\\" + start), dos_error::kNone, __LINE__);
        f.equal(home.current_host_path(), path("my home/Art Work"), __LINE__);
        return f.text;
    });
    EXPECT_EQ(faults, "");
}

// Directories that can be passed but not listed (0311) or neither (000): entering one fails
// with 5 and changes nothing; started inside one, the search gives "." and ".." and the drive
// comes back above it, while the way home stays open.
TEST_F(HostDosTest, ADirectoryWithoutReadPermissionIsNeverEntered) {
    write("ART/A.ANS", "a");
    write("ART/PASS/IN.ANS", "in");
    write("ART/SHUT/IN.ANS", "in");
    ASSERT_EQ(::chmod(root_.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(path("ART/PASS").c_str(), 0311), 0);
    ASSERT_EQ(::chmod(path("ART/SHUT").c_str(), 0000), 0);
    std::string faults = as_ordinary_user([&] {
        Faults f;
        HostDos dos = make("ART");
        for (const char* dir : {"PASS", "SHUT", "C:\\ART\\PASS\\"}) {
            f.equal(dos.change_dir(dir), dos_error::kAccessDenied, __LINE__);
            f.equal(current(dos), std::string("ART"), __LINE__);
        }
        for (const char* start : {"ART/PASS", "ART/SHUT"}) {
            HostDos inside = make(start);
            Dta dta;
            f.equal(inside.find_first("*.*", 0x3F, dta), dos_error::kNone, __LINE__);
            f.equal(inside.find_next(dta), dos_error::kNone, __LINE__);
            f.equal(dta.name.str(), std::string(".."), __LINE__);
            f.equal(inside.find_next(dta), dos_error::kAccessDenied, __LINE__);
            std::string home = "C:\\" + current(inside);
            inside.select_drive(2);
            f.equal(current(inside), std::string("ART"), __LINE__);
            f.equal(inside.change_dir(home), dos_error::kNone, __LINE__);
            f.equal(inside.current_host_path(), path(start), __LINE__);
        }
        return f.text;
    });
    EXPECT_EQ(faults, "");
}

// The way home leads to the host directory that was current at start, even when a file or a
// directory named like its alias appears beside it; the newcomer gets a name of its own.
TEST_F(HostDosTest, TheWayHomeIsTheRealStartDirectory) {
    for (bool as_directory : {false, true}) {
        SCOPED_TRACE(as_directory ? "directory" : "file");
        std::string top = as_directory ? "D" : "F";
        fs::create_directories(path(top + "/longdirectoryname_b"));
        HostDos dos = make(top + "/longdirectoryname_b");
        ASSERT_EQ(current(dos), top + "\\LONGDI~1");
        if (as_directory) {
            fs::create_directories(path(top + "/LONGDI~1"));
        } else {
            write(top + "/LONGDI~1", "impostor");
        }
        EXPECT_EQ(names(search(dos, "..\\*.*", 0x10)), (Names{".", "..", "LONGDI~2", "LONGDI~1"}));
        EXPECT_EQ(dos.select_drive(2), 5);
        EXPECT_EQ(dos.change_dir("C:\\" + top + "\\LONGDI~1"), 0);
        EXPECT_EQ(dos.current_host_path(), path(top + "/longdirectoryname_b"));
        Dta dta;
        ASSERT_EQ(dos.find_first("..\\LONGDI~2", 0x10, dta), 0);
        EXPECT_EQ(dta.attr, as_directory ? 0x10 : 0x20);
    }
}

// A start directory whose host path is longer than PATH_MAX: its pictures and subdirectories
// are listed, opened and entered, and the way home leads back into it.
TEST_F(HostDosTest, AStartDirectoryDeeperThanPathMaxListsItsOwnPictures) {
    DeepTree tree(root_, std::string(120, 'x'), PATH_MAX + 500);
    ASSERT_FALSE(tree.path.empty());
    ASSERT_TRUE(write_at(tree.deepest, "PIC.ANS", "deep"));
    ASSERT_EQ(::mkdirat(tree.deepest, "SUB", 0755), 0);
    ASSERT_TRUE(write_at(tree.deepest, "SUB/IN.ANS", ""));
    const std::string& deep = tree.path;

    HostDos dos = make(deep);
    std::string start = current(dos);
    EXPECT_EQ(start.substr(0, 9), "XXXXXX~1\\");
    EXPECT_EQ(search(dos, "*.*"), (Names{"./10", "../10", "PIC.ANS/20", "SUB/10"}));
    EXPECT_EQ(read_all(dos, "PIC.ANS"), "deep");
    EXPECT_EQ(dos.change_dir("SUB"), 0);
    EXPECT_EQ(search(dos, "*.*"), (Names{"./10", "../10", "IN.ANS/20"}));
    EXPECT_EQ(dos.change_dir("\\"), 0);
    EXPECT_EQ(dos.change_dir("C:\\" + start), 0);
    EXPECT_EQ(dos.current_host_path(), path(deep));
}

} // namespace
