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
    // A file whose host name is `long_name` (UTF-8 or any bytes); the host gives it the alias.
    void long_file(const std::string& dir, const std::string& long_name, const std::string&,
                   const std::string& bytes) {
        file(dir + "\\" + long_name, bytes);
    }
    void long_dir(const std::string& dir, const std::string& long_name, const std::string&) {
        this->dir(dir + "\\" + long_name);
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
    // The same file with the alias the host would give it.
    void long_file(const std::string& dir, const std::string& long_name, const std::string& alias,
                   const std::string& bytes) {
        file(dir + "\\" + alias, bytes);
        dos.set_long_name("C:\\" + dir + "\\" + alias, long_name);
    }
    void long_dir(const std::string& dir, const std::string& long_name, const std::string& alias) {
        this->dir(dir + "\\" + alias);
        dos.set_long_name("C:\\" + dir + "\\" + alias, long_name);
    }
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

// What a long-name search finds, one entry a line: "long|short|attr|size|lossy".
std::vector<std::string> long_search(DosBackend& dos, std::string_view filespec,
                                     uint8_t allowed = 0x3F, uint8_t required = 0) {
    std::vector<std::string> found;
    FindData f;
    uint16_t handle = 0;
    uint16_t e =
        dos.find_first_long(filespec, allowed, required, long_find::kDosDateTime, handle, f);
    for (; e == 0; e = dos.find_next_long(handle, long_find::kDosDateTime, f)) {
        char tail[40];
        std::snprintf(tail, sizeof tail, "|%02X|%u|%u", f.attributes, f.size_low, f.conversion);
        found.push_back(f.long_name.str() + "|" + f.short_name.str() + tail);
    }
    if (handle) {
        EXPECT_EQ(dos.find_close_long(handle), 0);
    }
    return found;
}

// The long names, made in host byte order so that both backends list them alike: names that
// are their own 8.3 name, names too long or in lower case, code page 437's letters, a
// character it lacks, a control character and a byte that is no UTF-8.
template <typename Disk> void make_long_names(Disk& disk) {
    disk.long_file("LONG",
                   "\x01"
                   "ctl.ans",
                   "_CTL~1.ANS", "c");
    disk.long_file("LONG", "B.ANS", "B.ANS", "bb");
    disk.long_file("LONG",
                   "Gr\xC3\xB6\xC3\x9F"
                   "e.ans",
                   "GR\x99\xE1"
                   "E~1.ANS",
                   "ggg");
    disk.long_file("LONG", "Long Name Picture.ans", "LONGNA~1.ANS", "llll");
    disk.long_dir("LONG", "Sub Folder", "SUBFOL~1");
    disk.long_file("LONG", "b.ans", "B~1.ANS", "b");
    disk.long_file("LONG", "snow\xE2\x9D\x84.txt", "SNOW_~1.TXT", "s");
    disk.long_file("LONG",
                   "\xFF"
                   "bad.ans",
                   "_BAD~1.ANS", "x");
}

TYPED_TEST(DosContract, LongNameSearchGivesLongNamesAndTheirAliases) {
    make_long_names(this->disk);
    DosBackend& dos = this->disk.start("");
    EXPECT_EQ(
        long_search(dos, "C:\\LONG\\*"),
        (std::vector<std::string>{
            ".||10|0|0", "..||10|0|0", "_ctl.ans|_CTL~1.ANS|20|1|1", "B.ANS||20|2|0",
            "Gr\x94\xE1"
            "e.ans|GR\x99\xE1"
            "E~1.ANS|20|3|0",
            "Long Name Picture.ans|LONGNA~1.ANS|20|4|0", "Sub Folder|SUBFOL~1|10|0|0",
            "b.ans|B~1.ANS|20|1|0", "snow_.txt|SNOW_~1.TXT|20|1|1", "_bad.ans|_BAD~1.ANS|20|1|1"}));
}

// The long names of the results, without the rest.
std::vector<std::string> long_names(std::vector<std::string> found) {
    for (std::string& f : found) f = f.substr(0, f.find('|'));
    return found;
}

TYPED_TEST(DosContract, LongNamePatternsAttributesAndHandles) {
    make_long_names(this->disk);
    DosBackend& dos = this->disk.start("LONG");
    using Longs = std::vector<std::string>;
    struct Case {
        const char* pattern;
        uint8_t allowed, required;
        Longs found;
    };
    const Case cases[] = {
        {"long*", 0x3F, 0, {"Long Name Picture.ans"}},
        {"*NAME*.ANS", 0x3F, 0, {"Long Name Picture.ans"}},
        {"b.ans", 0x3F, 0, {"B.ANS", "b.ans"}},               // either case
        {"LONGNA~1.ANS", 0x3F, 0, {"Long Name Picture.ans"}}, // by its alias
        {"*.txt", 0x3F, 0, {"snow_.txt"}},
        {"sub folder.*", 0x3F, 0, {"Sub Folder"}}, // ".*" also without an extension
        {"*",
         0x00,
         0,
         {"_ctl.ans", "B.ANS",
          "Gr\x94\xE1"
          "e.ans",
          "Long Name Picture.ans", "b.ans", "snow_.txt", "_bad.ans"}},
        {"*.*", 0x3F, 0x10, {".", "..", "Sub Folder"}},
        {"C:\\LONG\\SUBFOL~1\\*", 0x3F, 0, {".", ".."}},
        {"*.xyz", 0x3F, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(long_names(long_search(dos, c.pattern, c.allowed, c.required)), c.found);
    }

    FindData f;
    uint16_t handle = 0;
    EXPECT_EQ(dos.find_first_long("*.xyz", 0x3F, 0, 1, handle, f), dos_error::kNoMoreFiles);
    EXPECT_EQ(dos.find_first_long("C:\\NOPE\\*", 0x3F, 0, 1, handle, f), dos_error::kPathNotFound);
    EXPECT_EQ(dos.find_first_long("Q:\\*", 0x3F, 0, 1, handle, f), dos_error::kInvalidDrive);
    EXPECT_EQ(dos.find_next_long(999, 1, f), dos_error::kInvalidHandle);
    EXPECT_EQ(dos.find_close_long(999), dos_error::kInvalidHandle);
    // A search that has ended answers 18 until it is closed, then its handle is gone.
    ASSERT_EQ(dos.find_first_long("long*", 0x3F, 0, 1, handle, f), 0);
    EXPECT_NE(handle, 0);
    EXPECT_EQ(dos.find_next_long(handle, 1, f), dos_error::kNoMoreFiles);
    EXPECT_EQ(dos.find_next_long(handle, 1, f), dos_error::kNoMoreFiles);
    EXPECT_EQ(dos.find_close_long(handle), 0);
    EXPECT_EQ(dos.find_next_long(handle, 1, f), dos_error::kInvalidHandle);

    // The alias is what the short-name calls take, and its date and time are the short search's.
    ASSERT_EQ(
        dos.find_first_long("Long Name Picture.ans", 0x3F, 0, long_find::kDosDateTime, handle, f),
        0);
    EXPECT_EQ(read_all(dos, find_data_alias(f)), "llll");
    Dta dta;
    ASSERT_EQ(dos.find_first(f.short_name.view(), 0x3F, dta), 0);
    EXPECT_EQ(f.write_time, (uint64_t{dta.date} << 16) | dta.time);
    FindData again;
    ASSERT_EQ(dos.find_first_long("long*", 0x3F, 0, long_find::kFileTime, handle, again), 0);
    // File time: 100 ns steps since 1601, in whole seconds; one time stands for all three.
    EXPECT_EQ(again.write_time % 10000000, 0u);
    EXPECT_EQ(again.creation_time, again.write_time);
    EXPECT_EQ(again.access_time, again.write_time);
}

TYPED_TEST(DosContract, LongNameSearchOfADirectoryThatCannotBeRead) {
    this->disk.file("ART\\PACK1\\BAD\\IN.ANS", "x");
    this->disk.fail_listing("ART\\PACK1\\BAD", dos_error::kDriveNotReady);
    DosBackend& dos = this->disk.start("ART\\PACK1\\BAD");
    FindData f;
    uint16_t handle = 0;
    std::vector<std::string> found;
    uint16_t e = dos.find_first_long("*", 0x3F, 0, 1, handle, f);
    for (; e == 0; e = dos.find_next_long(handle, 1, f)) found.push_back(f.long_name.str());
    EXPECT_EQ(found, (std::vector<std::string>{".", ".."}));
    EXPECT_EQ(e, dos_error::kDriveNotReady);
}

} // namespace
