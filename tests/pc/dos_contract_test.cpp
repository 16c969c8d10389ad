// What both DOS backends answer alike, run over each: the host backend on a real temporary
// directory, the in-memory one on its tree. Searches, paths, files, and directories that cannot
// be read or have gone: the program is never left without a way on.
#include "pc/dos/dos_errors.h"
#include "pc/dos/dos_tables.h"
#include "pc/dos/host/host_dos.h"
#include "pc/dos/memory/memory_dos.h"
#include "support/dos_search.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Names = DosNames;

// A tree on the real filesystem, paths given as DOS writes them below C:'s root. A listing made
// to fail answers as a directory without read permission (5) or a failing disk (152) does.
struct HostDisk {
    TempTree tree;
    std::string root = tree.path.string();
    std::map<std::string, int> faults; // host path below the root: errno of its listing
    std::unique_ptr<HostDos> dos;

    static std::string host(std::string path) {
        for (char& c : path)
            if (c == '\\') c = '/';
        return path;
    }
    void dir(const std::string& path) { fs::create_directories(root + "/" + host(path)); }
    void file(const std::string& path, const std::string& bytes) {
        fs::path p = root + "/" + host(path);
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    void remove(const std::string& path) { fs::remove_all(root + "/" + host(path)); }
    void fail_listing(const std::string& path, uint16_t error) {
        faults[host(path)] = error == dos_error::kAccessDenied ? EACCES : EIO;
    }
    DosBackend& start(const std::string& cwd) {
        dos =
            std::make_unique<HostDos>(HostDosOptions{.root = root,
                                                     .mountinfo = "",
                                                     .cwd = root + "/" + host(cwd),
                                                     .sys = root + "/sys",
                                                     .floppy = "",
                                                     .list_fault = [this](const std::string& p) {
                                                         auto it = faults.find(p);
                                                         return it == faults.end() ? 0 : it->second;
                                                     }});
        return *dos;
    }
};

struct MemoryDisk {
    MemoryDos dos;
    void dir(const std::string& path) { dos.add_dir("C:\\" + path); }
    void file(const std::string& path, const std::string& bytes) {
        dos.add_file("C:\\" + path, bytes);
    }
    void remove(const std::string& path) { dos.remove("C:\\" + path); }
    void fail_listing(const std::string& path, uint16_t error) {
        dos.fail_listing("C:\\" + path, error);
    }
    DosBackend& start(const std::string& cwd) {
        dos.set_current("C:\\" + cwd);
        return dos;
    }
};

template <typename Disk> class DosContract : public ::testing::Test {
  protected:
    // ART holds B.ANS, PACK1 (with SUB inside) and README, made in name order so that both
    // backends give them in the same order.
    void SetUp() override {
        disk.file("ART\\B.ANS", "0123456789");
        disk.dir("ART\\PACK1\\SUB");
        disk.file("ART\\README", "r");
    }
    Disk disk;
};

using Disks = ::testing::Types<HostDisk, MemoryDisk>;
class DiskNames {
  public:
    template <typename T> static std::string GetName(int) {
        return std::is_same_v<T, HostDisk> ? "Host" : "Memory";
    }
};
TYPED_TEST_SUITE(DosContract, Disks, DiskNames);

TYPED_TEST(DosContract, SearchGivesDotsEntriesAttributesAndMask) {
    DosBackend& dos = this->disk.start("");
    EXPECT_EQ(search(dos, "*.*"), (Names{"ART/10"})); // the root: no "." and ".."
    EXPECT_EQ(search(dos, "C:\\ART\\*.*"),
              (Names{"./10", "../10", "B.ANS/20", "PACK1/10", "README/20"}));
    EXPECT_EQ(search(dos, "C:\\ART\\*.*", 0x00), (Names{"B.ANS/20", "README/20"}));
    EXPECT_EQ(search(dos, "c:\\art\\?.ans"), (Names{"B.ANS/20"}));
    EXPECT_EQ(search(dos, "ART\\*"), (Names{"./10", "../10", "PACK1/10", "README/20"}));

    Dta dta;
    EXPECT_EQ(dos.find_first("C:\\ART\\*.XYZ", 0x3F, dta), dos_error::kNoMoreFiles);
    EXPECT_EQ(dos.find_first("C:\\NOPE\\*.*", 0x3F, dta), dos_error::kPathNotFound);
    EXPECT_EQ(dos.find_first("C:\\ART\\B.ANS\\*.*", 0x3F, dta), dos_error::kPathNotFound);
    EXPECT_EQ(dos.find_first("C:\\ART\\", 0x3F, dta), dos_error::kPathNotFound);
    EXPECT_EQ(dos.find_first("Q:\\*.*", 0x3F, dta), dos_error::kInvalidDrive);
    // A search that has ended answers 18 from then on.
    ASSERT_EQ(dos.find_first("C:\\ART\\B.ANS", 0x3F, dta), 0);
    EXPECT_EQ(dos.find_next(dta), dos_error::kNoMoreFiles);
    EXPECT_EQ(dos.find_next(dta), dos_error::kNoMoreFiles);
}

TYPED_TEST(DosContract, ChangesOfDirectoryAndTheCurrentOne) {
    DosBackend& dos = this->disk.start("");
    struct Case {
        const char* change;
        uint16_t error;
        const char* now; // the current directory afterwards
    };
    const Case cases[] = {
        {"ART", 0, "ART"},
        {"pack1", 0, "ART\\PACK1"},
        {"..", 0, "ART"},
        {".\\PACK1\\.\\sub", 0, "ART\\PACK1\\SUB"},
        {"\\", 0, ""},
        {"..", 0, ""},
        {"..\\..\\ART", 0, "ART"},
        {"C:\\ART\\PACK1\\", 0, "ART\\PACK1"},
        {"C:/art/pack1/sub", 0, "ART\\PACK1\\SUB"},
        {"NOPE", dos_error::kPathNotFound, "ART\\PACK1\\SUB"},
        {"", dos_error::kPathNotFound, "ART\\PACK1\\SUB"},
        {"\\ART\\PACK1\\NOPE\\X", dos_error::kPathNotFound, "ART\\PACK1\\SUB"},
        {"\\ART\\B.ANS", dos_error::kPathNotFound, "ART\\PACK1\\SUB"},
        {"*", dos_error::kPathNotFound, "ART\\PACK1\\SUB"},
        {"Q:\\", dos_error::kInvalidDrive, "ART\\PACK1\\SUB"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dos.change_dir(c.change), c.error) << c.change;
        EXPECT_EQ(current(dos), c.now) << c.change;
    }
    EXPECT_EQ(dos.current_drive(), 2);
    EXPECT_EQ(dos.select_drive(16), 5); // Q: does not exist: nothing changes
    EXPECT_EQ(dos.current_drive(), 2);
    std::string path;
    EXPECT_EQ(dos.get_current_dir(3, path), 0);
    EXPECT_EQ(path, "ART\\PACK1\\SUB");
    EXPECT_EQ(dos.get_current_dir(17, path), dos_error::kInvalidDrive);
}

TYPED_TEST(DosContract, FilesOpenReadSeekClose) {
    DosBackend& dos = this->disk.start("ART");
    uint16_t h = 0, got = 0;
    uint32_t size = 0;
    uint8_t buf[16] = {};
    ASSERT_EQ(dos.open("b.ans", 0, h), 0);
    EXPECT_EQ(h, kFirstDosHandle);
    EXPECT_EQ(dos.file_size(h, size), 0);
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(dos.seek(h, 6), 0);
    EXPECT_EQ(dos.read(h, buf, 3, got), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), got), "678");
    EXPECT_EQ(dos.read(h, buf, 16, got), dos_error::kShortRead);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), got), "9");
    EXPECT_EQ(dos.seek(h, 50), 0);
    EXPECT_EQ(dos.read(h, buf, 1, got), dos_error::kShortRead);
    EXPECT_EQ(got, 0);
    EXPECT_EQ(dos.close(h), 0);
    EXPECT_EQ(dos.close(h), dos_error::kInvalidHandle);
    EXPECT_EQ(dos.read(h, buf, 1, got), dos_error::kInvalidHandle);
    EXPECT_EQ(dos.file_size(99, size), dos_error::kInvalidHandle);

    EXPECT_EQ(dos.open("NONE.ANS", 0, h), dos_error::kFileNotFound);
    EXPECT_EQ(dos.open("NODIR\\B.ANS", 0, h), dos_error::kPathNotFound);
    EXPECT_EQ(dos.open("B.ANS\\X", 0, h), dos_error::kPathNotFound);
    EXPECT_EQ(dos.open("PACK1", 0, h), dos_error::kAccessDenied);
    EXPECT_EQ(dos.open("B.ANS", 1, h), dos_error::kAccessDenied); // nothing is written
    EXPECT_EQ(dos.open("*.ANS", 0, h), dos_error::kFileNotFound);
    EXPECT_EQ(dos.open("Q:\\X", 0, h), dos_error::kInvalidDrive);

    std::vector<uint16_t> handles(kDosHandles);
    for (uint16_t& each : handles) ASSERT_EQ(dos.open("C:\\ART\\B.ANS", 0, each), 0);
    EXPECT_EQ(dos.open("B.ANS", 0, h), dos_error::kTooManyOpenFiles);
    for (uint16_t each : handles) EXPECT_EQ(dos.close(each), 0);
    EXPECT_EQ(dos.open("B.ANS", 0, h), 0);
    EXPECT_EQ(dos.close(h), 0);
}

// Entering a directory whose entries cannot be read fails as DOS fails it and changes nothing;
// started inside one, the search still gives the way out, and selecting the drive comes back
// at the nearest directory above that can be read.
TYPED_TEST(DosContract, ADirectoryThatCannotBeReadIsNotEnteredAndStrandsNobody) {
    for (uint16_t error : {dos_error::kAccessDenied, dos_error::kDriveNotReady}) {
        SCOPED_TRACE(error);
        TypeParam disk;
        disk.file("ART\\PACK1\\BAD\\IN.ANS", "x");
        disk.fail_listing("ART\\PACK1\\BAD", error);
        DosBackend& dos = disk.start("ART\\PACK1");
        EXPECT_EQ(dos.change_dir("BAD"), error);
        EXPECT_EQ(current(dos), "ART\\PACK1");
        EXPECT_EQ(search(dos, "*.*"), (Names{"./10", "../10", "BAD/10"}));

        DosBackend& inside = disk.start("ART\\PACK1\\BAD");
        EXPECT_EQ(current(inside), "ART\\PACK1\\BAD");
        EXPECT_EQ(search_to_end(inside, "*.*"), std::make_pair(Names{".", ".."}, error));
        EXPECT_EQ(search_to_end(inside, "*.ANS"), std::make_pair(Names{}, error));
        EXPECT_EQ(inside.select_drive(2), 5);
        EXPECT_EQ(current(inside), "ART\\PACK1");
        EXPECT_EQ(search(inside, "*.*"), (Names{"./10", "../10", "BAD/10"}));
    }
}

TYPED_TEST(DosContract, ACurrentDirectoryThatHasGoneLeadsToItsNearestAncestor) {
    DosBackend& dos = this->disk.start("ART\\PACK1\\SUB");
    this->disk.remove("ART\\PACK1");
    Dta dta;
    EXPECT_EQ(dos.find_first("*.*", 0x3F, dta), dos_error::kPathNotFound);
    EXPECT_EQ(dos.change_dir("."), dos_error::kPathNotFound);
    EXPECT_EQ(current(dos), "ART\\PACK1\\SUB");
    EXPECT_EQ(dos.select_drive(2), 5);
    EXPECT_EQ(current(dos), "ART");
    EXPECT_EQ(search(dos, "*.*"), (Names{"./10", "../10", "B.ANS/20", "README/20"}));
    // Even the drive's root gone from under it leaves the root.
    this->disk.remove("ART");
    dos.select_drive(2);
    EXPECT_EQ(current(dos), "");
}

} // namespace
