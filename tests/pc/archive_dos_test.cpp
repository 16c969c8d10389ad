// Archives as directories of the host DOS, over archives the tests make: which files open as
// directories, walking in and out, members' names, sizes and bytes in every format, archives
// inside archives, and archives that are damaged, hostile or lie about their members.
#include "support/archive_maker.h"
#include "support/unicode_packs.h"

#include "pc/dos/archive/archive_limits.h"
#include "pc/dos/archive/archive_names.h"
#include "pc/dos/dos_errors.h"
#include "pc/dos/dos_time.h"
#include "pc/dos/host/host_dos.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Names = std::vector<std::string>;

TEST(ArchiveNames, ArchiveExtensionsInAnyCase) {
    for (const char* yes : {"A.ZIP", "a.zip", "x.Lzh", "X.LHA", "p.rar", "P.7Z", "t.tar", "T.TGZ",
                            "long name.tar.gz", "x.TAR.BZ2", "x.tar.xz"})
        EXPECT_TRUE(is_archive_name(yes)) << yes;
    // A name needs something before its extension, so .zip alone fails. A lone .gz, .bz2 or .xz
    // fails too: it counts only after .tar, as in x.tar.xz above.
    for (const char* no : {"ZIP", ".zip", "A.ZIPX", "a.gz", "a.bz2", "a.xz", "A.ANS", "zip.ans"})
        EXPECT_FALSE(is_archive_name(no)) << no;
}

TEST(ArchiveNames, MemberPathsNeverLeaveTheArchive) {
    struct Case {
        const char* raw;
        Names parts;
    };
    // Both slashes separate parts, a drive letter and a leading slash fall away, and ".." takes
    // back one part but does nothing at the root. So a/../../b/./c adds a, drops it, ignores the
    // second "..", adds b, skips "." and adds c.
    const Case cases[] = {
        {"A.ANS", {"A.ANS"}},
        {"sub/deep/B.ANS", {"sub", "deep", "B.ANS"}},
        {"sub\\dos\\C.ANS", {"sub", "dos", "C.ANS"}},
        {"/etc/passwd", {"etc", "passwd"}},
        {"C:\\WINDOWS\\X", {"WINDOWS", "X"}},
        {"c:rel.ans", {"rel.ans"}},
        {"../../../evil.ans", {"evil.ans"}},
        {"a/../../b/./c", {"b", "c"}},
        {"dir/", {"dir"}},
        {"caf\x82.ans", {"caf\xc3\xa9.ans"}}, // code page 437, given in UTF-8
        {"caf\xc3\xa9.ans", {"caf\xc3\xa9.ans"}},
        {"..", {}},
        {"/", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        Names parts;
        // The result tells whether any part is left. "..", "/" and "" leave none, so they give
        // false together with an empty list.
        EXPECT_EQ(member_path_parts(c.raw, parts), !c.parts.empty()) << c.raw;
        EXPECT_EQ(parts, c.parts) << c.raw;
    }
}

// Gives each test its own temporary tree, which serves as the root of the DOS drive, with ART as
// the usual current directory. A test puts its archives there, then calls make() for a HostDos and
// works through DOS paths relative to ART.
class ArchiveDosTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // With an empty root_, path("ART/X") would be /ART/X on the real file system. A fatal
        // failure here keeps the test body from running and writing there.
        ASSERT_FALSE(tree_.path.empty());
        tree_.dir("ART");
    }
    std::string path(const std::string& rel) const { return root_ + "/" + rel; }
    void put(const std::string& rel, const std::string& bytes) const {
        // A test may name a directory that does not exist yet, such as ART/HOST, so the parents
        // are made first.
        fs::create_directories(fs::path(path(rel)).parent_path());
        write_file(path(rel), bytes);
    }
    HostDos make(const std::string& cwd_rel = "ART") const {
        return HostDos(HostDosOptions{.root = root_,
                                      .mountinfo = "",
                                      .cwd = path(cwd_rel),
                                      .sys = path("sys"),
                                      .floppy = ""});
    }
    // Must stay declared before root_, which is initialised from it; members are initialised in
    // the order of their declaration.
    TempTree tree_;
    std::string root_ = tree_.path.string();
};

// Every name a search finds with its attribute, as "NAME/attr", or with its size too.
Names search(DosBackend& dos, std::string_view filespec, bool sizes = false) {
    Names found;
    Dta dta;
    // The mask 0x3F asks for directories, hidden and system entries as well as plain files. The
    // loop ends at the first error of whatever kind, so a search that fails at once gives an empty
    // list, not a failure of its own.
    for (uint16_t e = dos.find_first(filespec, 0x3F, dta); e == 0; e = dos.find_next(dta)) {
        char attr[24];
        // A size is added to files only, so directories read the same in both forms: "SUB/10", but
        // "A.ANS/20/3133".
        if (sizes && !(dta.attr & 0x10))
            std::snprintf(attr, sizeof attr, "/%02X/%u", dta.attr, dta.size);
        else
            std::snprintf(attr, sizeof attr, "/%02X", dta.attr);
        found.push_back(dta.name.str() + attr);
    }
    return found;
}

// The whole member, read in pieces of 1000 bytes; the error of the read that ended it.
std::string read_all(DosBackend& dos, std::string_view name, uint16_t& error) {
    uint16_t h = 0, got = 0;
    // A failed open returns an empty string with the error of the open, so a caller that compares
    // only the bytes cannot tell it from an empty member.
    error = dos.open(name, 0, h);
    if (error) return {};
    std::string all;
    uint8_t buf[1000];
    do {
        error = dos.read(h, buf, sizeof buf, got);
        // Appended before the error is looked at, because the read that comes up short still
        // delivers the tail. Of 3133 bytes the fourth read gives the last 133 along with
        // kShortRead.
        all.append(reinterpret_cast<char*>(buf), got);
    } while (error == 0);
    dos.close(h);
    // A short read is the normal end of a member and becomes 0. Other errors, such as kDataError
    // from a damaged member, go to the caller.
    if (error == dos_error::kShortRead) error = 0;
    return all;
}

// Builds a record of 128 bytes: the 7 characters of SAUCE00, then the title from offset 7, padded
// with spaces. A title longer than 121 characters would be cut by the resize.
std::string sauce(const std::string& title) {
    std::string r = "SAUCE00" + title;
    r.resize(128, ' ');
    return r;
}

// 3133 bytes in all: 3000 of x, the 4 of the escape sequence, the end-of-file character at offset
// 3004 and the 128 of the record. Tests below use these offsets and the total as plain numbers.
const std::string kPicture = std::string(3000, 'x') + "\x1b[0m\x1a" + sauce("Pack Art");

TEST_F(ArchiveDosTest, ArchivesThatListAreDirectoriesWithTheirFilesTimes) {
    std::string zip = make_archive(ArchiveKind::Zip, {{"A.ANS", "a"}});
    put("ART/PACK.ZIP", zip);
    put("ART/pics.tar.gz", make_archive(ArchiveKind::TarGz, {{"A.ANS", "a"}}));
    put("ART/OLD.LZH", make_lha({{"A.ANS", "a"}}));
    // The signature of a ZIP's local header with junk behind it: the extension and the first bytes
    // both fit, but nothing can be listed, so it has to stay a file.
    put("ART/FAKE.ZIP", "PK\x03\x04" + std::string(500, '\x77'));
    put("ART/EMPTY.ZIP", "");
    put("ART/BARE.ZIP", make_archive(ArchiveKind::Zip, {})); // an archive with no members
    put("ART/ZIP.TXT", zip);                                 // never opened to guess
    // UTIME_OMIT leaves the access time alone; only the modification time is set.
    timespec times[2] = {{0, UTIME_OMIT}, {1262349000, 0}};  // 1 January 2010, local 12:30
    ASSERT_EQ(::utimensat(AT_FDCWD, path("ART/PACK.ZIP").c_str(), times, 0), 0);

    HostDos dos = make();
    // The order is that of the host names by byte, capitals before small letters. That is why
    // pics.tar.gz, shown under its alias, comes after ZIP.TXT.
    EXPECT_EQ(search(dos, "*.*"),
              (Names{"./10", "../10", "BARE.ZIP/10", "EMPTY.ZIP/20", "FAKE.ZIP/20", "OLD.LZH/10",
                     "PACK.ZIP/10", "ZIP.TXT/20", "PICSTA~1.GZ/10"}));
    Dta dta;
    ASSERT_EQ(dos.find_first("PACK.ZIP", 0x10, dta), 0);
    // The expected date and time come from the same conversion, so the check holds in whatever
    // time zone the test runs.
    DosDateTime when = dos_date_time(1262349000);
    EXPECT_EQ(dta.date, when.date);
    EXPECT_EQ(dta.time, when.time);
    EXPECT_EQ(dta.size, 0u);
    EXPECT_EQ(search(dos, "BARE.ZIP\\*.*"), (Names{"./10", "../10"}));
    uint16_t h = 0;
    EXPECT_EQ(dos.open("PACK.ZIP", 0, h), dos_error::kAccessDenied); // a directory now
    // An archive name alone does not close a file to open(): what cannot be listed as an archive
    // still opens as plain bytes.
    EXPECT_EQ(dos.open("FAKE.ZIP", 0, h), 0);
    dos.close(h);
}

// The time zone is the process's: listing and reading archives leave TZ as they found it.
TEST_F(ArchiveDosTest, ArchivesLeaveTheTimeZoneToTheProgram) {
    const char* old = std::getenv("TZ");
    // Copied because the pointer from getenv may not outlive the change to the environment. From
    // here on, old only tells whether TZ was set at all.
    const std::string saved = old ? old : "";
    ::unsetenv("TZ");
    put("ART/PACK.ZIP", make_archive(ArchiveKind::Zip, {{"A.ANS", kPicture}}));
    HostDos dos = make();
    // Listing and reading are both done before TZ is looked at, so a change left behind by either
    // one would show.
    EXPECT_EQ(search(dos, "PACK.ZIP\\*.*"), (Names{"./10", "../10", "A.ANS/20"}));
    uint16_t error = 1;
    EXPECT_EQ(read_all(dos, "PACK.ZIP\\A.ANS", error), kPicture);
    EXPECT_EQ(std::getenv("TZ"), nullptr);
    if (old) ::setenv("TZ", saved.c_str(), 1);
}

TEST_F(ArchiveDosTest, EnterWalkAndLeaveAnArchive) {
    // EXTRAS has an entry of its own, while sub, deep, abs and dos exist only in the paths of
    // their members. The last three members try to leave the archive by "..", by a leading slash
    // and by a drive letter.
    put("ART/PACK.ZIP", make_archive(ArchiveKind::Zip, {
                                                           {"A.ANS", kPicture},
                                                           {"Long Name.ans", "long"},
                                                           {"sub/deep/B.ANS", "b"},
                                                           {"EXTRAS/", "", 1000000000, true},
                                                           {"EXTRAS/C.ANS", "cc"},
                                                           {"../../evil.ans", "e"},
                                                           {"/abs/X.ANS", "x"},
                                                           {"C:\\dos\\Y.ANS", "y"},
                                                       }));
    HostDos dos = make();
    std::string cwd;
    ASSERT_EQ(dos.change_dir("pack.zip"), 0);
    ASSERT_EQ(dos.get_current_dir(0, cwd), 0);
    EXPECT_EQ(cwd, "ART\\PACK.ZIP");
    // Directories that are only implied list like the stored one, and evil.ans lands in the
    // archive's root once its ".." parts are gone. Long Name.ans needs an alias because of its
    // space and length; evil.ans is merely put in capitals.
    EXPECT_EQ(search(dos, "*.*", true),
              (Names{"./10", "../10", "A.ANS/20/3133", "EXTRAS/10", "LONGNA~1.ANS/20/4", "ABS/10",
                     "DOS/10", "EVIL.ANS/20/1", "SUB/10"}));
    // The pattern is matched against the alias in DOS form, so the long name is found by its
    // extension too.
    EXPECT_EQ(search(dos, "*.ANS"), (Names{"A.ANS/20", "LONGNA~1.ANS/20", "EVIL.ANS/20"}));

    ASSERT_EQ(dos.change_dir("SUB\\DEEP"), 0);
    EXPECT_EQ(search(dos, "*.*"), (Names{"./10", "../10", "B.ANS/20"}));
    ASSERT_EQ(dos.get_current_dir(0, cwd), 0);
    EXPECT_EQ(cwd, "ART\\PACK.ZIP\\SUB\\DEEP");
    // The three steps lead from DEEP to SUB, to PACK.ZIP and out to ART, so one path can cross
    // from the archive into the host directory around it.
    ASSERT_EQ(dos.change_dir("..\\..\\.."), 0);
    ASSERT_EQ(dos.get_current_dir(0, cwd), 0);
    EXPECT_EQ(cwd, "ART");

    ASSERT_EQ(dos.change_dir("C:\\ART\\PACK.ZIP\\EXTRAS"), 0);
    uint16_t e = 0;
    // Three ways to a member: by its name alone in the current directory, through ".." to a
    // sibling directory, and by a full path that does not depend on the current directory.
    EXPECT_EQ(read_all(dos, "C.ANS", e), "cc");
    EXPECT_EQ(read_all(dos, "..\\DOS\\Y.ANS", e), "y");
    EXPECT_EQ(read_all(dos, "C:\\ART\\PACK.ZIP\\LONGNA~1.ANS", e), "long");
    ASSERT_EQ(dos.change_dir(".."), 0);
    ASSERT_EQ(dos.change_dir(".."), 0);
    ASSERT_EQ(dos.get_current_dir(0, cwd), 0);
    EXPECT_EQ(cwd, "ART");

    uint16_t h = 0;
    // Neither a member that is a file nor a name that does not exist can be entered, and both give
    // the same error.
    EXPECT_EQ(dos.change_dir("PACK.ZIP\\A.ANS"), dos_error::kPathNotFound);
    EXPECT_EQ(dos.change_dir("PACK.ZIP\\NOPE"), dos_error::kPathNotFound);
    // A missing last name is a missing file, but a missing directory on the way is a missing path.
    // The two errors must stay distinct, as they do for DOS programs in host directories.
    EXPECT_EQ(dos.open("PACK.ZIP\\NOPE.ANS", 0, h), dos_error::kFileNotFound);
    EXPECT_EQ(dos.open("PACK.ZIP\\NOPE\\X.ANS", 0, h), dos_error::kPathNotFound);
    EXPECT_EQ(dos.open("PACK.ZIP\\SUB", 0, h), dos_error::kAccessDenied);
    // Mode 1 asks to write. Members are read-only, so it is refused although the same name opens
    // with mode 0.
    EXPECT_EQ(dos.open("PACK.ZIP\\A.ANS", 1, h), dos_error::kAccessDenied);
    Dta dta;
    EXPECT_EQ(dos.find_first("PACK.ZIP\\A.ANS\\*.*", 0x3F, dta), dos_error::kPathNotFound);

    // The start directory comes back from inside an archive.
    ASSERT_EQ(dos.change_dir("PACK.ZIP\\SUB"), 0);
    // A drive without a path succeeds but moves nowhere. The next line proves it: ART is looked
    // for below PACK.ZIP\SUB and is not there, while \ART, counted from the root, is found.
    ASSERT_EQ(dos.change_dir("C:"), 0);
    ASSERT_EQ(dos.change_dir("ART"), dos_error::kPathNotFound); // relative to PACK.ZIP\SUB
    ASSERT_EQ(dos.change_dir("\\ART"), 0);
    ASSERT_EQ(dos.get_current_dir(0, cwd), 0);
    EXPECT_EQ(cwd, "ART");
}

TEST_F(ArchiveDosTest, MembersReadAndSeekInEveryFormat) {
    const std::vector<ArchiveMember> members = {{"DIR/PIC.ANS", kPicture}, {"OTHER.ANS", "other"}};
    struct Case {
        // The name on disk. It differs from dir where the name has two dots: B.tar.bz2 drops its
        // first dot and lists as BTAR~1.BZ2.
        const char* name;
        const char* dir; // as DOS lists it
        std::string bytes;
    };
    const Case cases[] = {
        {"DEFLATE.ZIP", "DEFLATE.ZIP", make_archive(ArchiveKind::Zip, members)},
        {"STORED.ZIP", "STORED.ZIP", make_archive(ArchiveKind::ZipStored, members)},
        {"PLAIN.TAR", "PLAIN.TAR", make_archive(ArchiveKind::Tar, members)},
        {"GZ.TGZ", "GZ.TGZ", make_archive(ArchiveKind::TarGz, members)},
        {"B.tar.bz2", "BTAR~1.BZ2", make_archive(ArchiveKind::TarBz2, members)},
        {"X.tar.xz", "XTAR~1.XZ", make_archive(ArchiveKind::TarXz, members)},
        {"SEVEN.7Z", "SEVEN.7Z", make_archive(ArchiveKind::SevenZip, members)},
        {"OLD.LZH", "OLD.LZH", make_lha({{"DIR\\PIC.ANS", kPicture}, {"OTHER.ANS", "other"}})},
    };
    for (const Case& c : cases) put(std::string("ART/") + c.name, c.bytes);
    HostDos dos = make();
    // One HostDos serves all the formats in turn, so what it keeps of one archive must not disturb
    // the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string dir = c.dir;
        ASSERT_EQ(search(dos, dir + "\\DIR\\*.*", true),
                  (Names{"./10", "../10", "PIC.ANS/20/3133"}));
        // The SAUCE read: the size, then the last 128 bytes.
        uint16_t h = 0, got = 0;
        uint32_t size = 0;
        ASSERT_EQ(dos.open(dir + "\\DIR\\PIC.ANS", 0, h), 0);
        ASSERT_EQ(dos.file_size(h, size), 0);
        ASSERT_EQ(size, kPicture.size());
        uint8_t record[128];
        ASSERT_EQ(dos.seek(h, size - 128), 0);
        // A read that ends exactly at the end of the member is complete and gives 0, not
        // kShortRead.
        ASSERT_EQ(dos.read(h, record, 128, got), 0);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(record), 13), "SAUCE00Pack A");
        // A seek backwards from the end, which must work in compressed members too. Offset 3000
        // holds the escape character, so 3001 starts at the bracket, and four bytes lead up to
        // 3005, where the record begins.
        ASSERT_EQ(dos.seek(h, 3001), 0);
        ASSERT_EQ(dos.read(h, record, 4, got), 0);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(record), 4), "[0m\x1a");
        uint8_t rest[200];
        // Only the 128 bytes of the record are left of the 200 asked for. They are delivered, and
        // the error tells that the request was not filled.
        EXPECT_EQ(dos.read(h, rest, 200, got), dos_error::kShortRead);
        EXPECT_EQ(got, 128);
        EXPECT_EQ(dos.close(h), 0);
        uint16_t e = 0;
        EXPECT_EQ(read_all(dos, dir + "\\DIR\\PIC.ANS", e), kPicture);
        EXPECT_EQ(read_all(dos, dir + "\\OTHER.ANS", e), "other");
        EXPECT_EQ(e, 0);
    }
}

TEST_F(ArchiveDosTest, ArchivesInsideArchivesOpenToTheDepthLimit) {
    // The nest below is built by hand for a limit of 4. A changed limit stops the build here, so
    // that the levels are adapted with it.
    static_assert(archive_limit::kDepth == 4);
    // Built from the inside out, since each archive holds the bytes of the next. OUTER.ZIP is the
    // first level, L2.TGZ the second, L3.7Z the third, L4.ZIP the fourth and L5.ZIP the fifth; the
    // directory inner does not count as a level.
    std::string level5 = make_archive(ArchiveKind::Zip, {{"IN5.ANS", "5"}});
    std::string level4 = make_archive(ArchiveKind::Zip, {{"L5.ZIP", level5}, {"IN4.ANS", "4"}});
    std::string level3 = make_archive(ArchiveKind::SevenZip, {{"L4.ZIP", level4}});
    std::string level2 = make_archive(ArchiveKind::TarGz, {{"inner/L3.7Z", level3}});
    put("ART/OUTER.ZIP", make_archive(ArchiveKind::Zip, {{"L2.TGZ", level2}, {"BAD.ZIP", "PK"}}));
    HostDos dos = make();
    EXPECT_EQ(search(dos, "OUTER.ZIP\\*.*"), (Names{"./10", "../10", "BAD.ZIP/20", "L2.TGZ/10"}));
    ASSERT_EQ(dos.change_dir("OUTER.ZIP\\L2.TGZ\\INNER\\L3.7Z\\L4.ZIP"), 0);
    EXPECT_EQ(search(dos, "*.*"), (Names{"./10", "../10", "IN4.ANS/20", "L5.ZIP/20"}));
    std::string cwd;
    ASSERT_EQ(dos.get_current_dir(0, cwd), 0);
    EXPECT_EQ(cwd, "ART\\OUTER.ZIP\\L2.TGZ\\INNER\\L3.7Z\\L4.ZIP");
    uint16_t e = 0;
    EXPECT_EQ(read_all(dos, "IN4.ANS", e), "4");
    EXPECT_EQ(read_all(dos, "L5.ZIP", e), level5); // the fifth is a file
    // The long-name search marks it offline, its contents out of reach; nothing else is.
    std::vector<std::string> found;
    FindData f;
    uint16_t handle = 0;
    for (e = dos.find_first_long("*", 0x3F, 0, 1, handle, f); e == 0;
         e = dos.find_next_long(handle, 1, f))
        found.push_back(f.long_name.str() + "|" + std::to_string(f.attributes));
    // 16 is a directory and 32 a plain file. 4128 is 0x1020, the offline bit 0x1000 added to the
    // 0x20 of a file.
    EXPECT_EQ(found, (std::vector<std::string>{".|16", "..|16", "IN4.ANS|32", "L5.ZIP|4128"}));
    EXPECT_EQ(dos.find_close_long(handle), 0);
    ASSERT_EQ(dos.change_dir(".."), 0);
    EXPECT_EQ(search(dos, "*.*"), (Names{"./10", "../10", "L4.ZIP/10"}));
    // From L3.7Z the four steps pass INNER, L2.TGZ and OUTER.ZIP and end in ART.
    ASSERT_EQ(dos.change_dir("..\\..\\..\\.."), 0);
    ASSERT_EQ(dos.get_current_dir(0, cwd), 0);
    EXPECT_EQ(cwd, "ART");
}

// Names beyond ASCII as the archive encodes them (a ZIP's UTF-8 flag, a 7z's UTF-16) list and
// open whatever the locale, with the aliases a host directory of those names gets; a flagged
// name that is not UTF-8 lists under its central directory's bytes, read as code page 437.
TEST_F(ArchiveDosTest, NamesBeyondAsciiListAndOpenInAnyLocale) {
    const std::string made = unicode_packs::make(path("ART"));
    // The helper returns its error as text, so an empty string means that the packs were written.
    ASSERT_EQ(made, "");
    for (const std::string& n : unicode_packs::kNames)
        put("ART/HOST/" + n, unicode_packs::picture_of(n));
    for (const char* locale : {"C", "C.UTF-8"}) {
        ASSERT_TRUE(std::setlocale(LC_ALL, locale)) << locale;
        HostDos dos = make();
        // The host directory with the same names is the yardstick: its aliases and their order are
        // what both packs must show.
        const Names host = search(dos, "HOST\\*.*");
        // The two extra entries are "." and "..". Without this count, a host listing that lost
        // names would pass as long as the packs lost them too.
        ASSERT_EQ(host.size(), 2 + unicode_packs::kNames.size()) << locale;
        for (const char* pack : {"UNI.ZIP", "UNI.7Z"}) {
            EXPECT_EQ(search(dos, std::string(pack) + "\\*.*"), host) << pack << " " << locale;
            for (const std::string& found : host) {
                const std::string n = found.substr(0, found.find('/'));
                if (n == "." || n == "..") continue;
                uint16_t e = 0, host_e = 0;
                EXPECT_EQ(read_all(dos, std::string(pack) + "\\" + n, e),
                          read_all(dos, "HOST\\" + n, host_e))
                    << pack << "\\" << n;
                // If both reads failed, the two empty strings above would still be equal; the
                // error shows that the member was really read.
                EXPECT_EQ(e, 0) << pack << "\\" << n;
            }
        }
        // FF 82 read as code page 437: a no-break space and é, which take an alias.
        const Names bad = search(dos, "BAD.ZIP\\*.*");
        EXPECT_EQ(bad, (Names{"./10", "../10", "BAD_\x90~1.ANS/20"})) << locale;
        uint16_t e = 0;
        EXPECT_EQ(read_all(dos, "BAD.ZIP\\BAD_\x90~1.ANS", e), "bad") << locale;
    }
    std::setlocale(LC_ALL, "C");
}

TEST_F(ArchiveDosTest, AliasesStayWhenTheArchiveChanges) {
    put("ART/PACK.ZIP", make_archive(ArchiveKind::Zip, {{"My Pack Two.ans", "two"}}));
    HostDos dos = make();
    // The first listing hands out the alias that must survive the rewrite.
    EXPECT_EQ(search(dos, "PACK.ZIP\\*.ANS"), (Names{"MYPACK~1.ANS/20"}));
    // A name that sorts before it would take ~1 in a fresh listing.
    put("ART/PACK.ZIP",
        make_archive(ArchiveKind::Zip, {{"My Pack One.ans", "one"}, {"My Pack Two.ans", "two"}}));
    // An explicit time makes the rewritten archive differ from the listed one even if both writes
    // fall within one tick of the file system's clock.
    timespec times[2] = {{0, UTIME_OMIT}, {2000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path("ART/PACK.ZIP").c_str(), times, 0), 0);
    // My Pack One.ans sorts first yet gets ~2, because ~1 still belongs to My Pack Two.ans. A
    // program that remembered MYPACK~1.ANS goes on reading the same picture.
    EXPECT_EQ(search(dos, "PACK.ZIP\\*.ANS"), (Names{"MYPACK~2.ANS/20", "MYPACK~1.ANS/20"}));
    uint16_t e = 0;
    EXPECT_EQ(read_all(dos, "PACK.ZIP\\MYPACK~1.ANS", e), "two");
}

// Members found by their long names, a name a DOS archiver wrote in code page 437 among them,
// with their aliases for the short-name calls, in directories of the archive too.
TEST_F(ArchiveDosTest, LongNameSearchInsideAnArchive) {
    put("ART/PACK.ZIP", make_archive(ArchiveKind::Zip, {{"My Pack Two.ans", "two"},
                                                        {"Sub Dir/Deep Name.txt", "deep"},
                                                        {"caf\x82.ans", "cp437"}}));
    HostDos dos = make();
    std::vector<std::string> found;
    FindData f;
    uint16_t handle = 0;
    for (uint16_t e = dos.find_first_long("PACK.ZIP\\*", 0x3F, 0, 1, handle, f); e == 0;
         e = dos.find_next_long(handle, 1, f))
        found.push_back(f.long_name.str() + "|" + f.short_name.str());
    // Long names come back in code page 437, so é is the byte 82, and 90, its capital, in the
    // alias. The dot entries have no short name.
    EXPECT_EQ(found, (std::vector<std::string>{".|", "..|", "My Pack Two.ans|MYPACK~1.ANS",
                                               "Sub Dir|SUBDIR~1", "caf\x82.ans|CAF\x90~1.ANS"}));
    EXPECT_EQ(dos.find_close_long(handle), 0);
    // The directory is given by its alias while the pattern is matched against the long name,
    // without regard to case.
    ASSERT_EQ(dos.find_first_long("PACK.ZIP\\SUBDIR~1\\deep*", 0x3F, 0, 1, handle, f), 0);
    EXPECT_EQ(f.long_name.str(), "Deep Name.txt");
    EXPECT_EQ(f.size_low, 4u);
    uint16_t e = 0;
    EXPECT_EQ(read_all(dos, "PACK.ZIP\\SUBDIR~1\\" + f.short_name.str(), e), "deep");
}

// A ZIP with one deflated member whose fields a test then spoils.
struct SpoiltZip {
    std::string bytes;
    std::size_t local = 0, central = 0; // the member's local and central headers
};

SpoiltZip one_member_zip(const std::string& data) {
    SpoiltZip z;
    // The second member stays intact, so a test can tell whether damage to PIC.ANS reaches beyond
    // it. PIC.ANS is written first, hence record 0 in both searches below.
    z.bytes = make_archive(ArchiveKind::Zip, {{"PIC.ANS", data}, {"OK.ANS", "fine"}});
    z.local = zip_records(z.bytes, "PK\x03\x04").at(0);
    z.central = zip_records(z.bytes, "PK\x01\x02").at(0);
    return z;
}

void set_sizes(SpoiltZip& z, uint32_t uncompressed) {
    // A ZIP keeps the unpacked size twice, at offset 22 of the local header and 24 of the central
    // one. Both are changed, so that the headers agree with each other and only the data
    // contradicts them.
    put_le(z.bytes, z.local + 22, uncompressed, 4);
    put_le(z.bytes, z.central + 24, uncompressed, 4);
}

TEST_F(ArchiveDosTest, DamagedAndHostileArchivesAreSurvived) {
    std::string data = kPicture;
    // The unsigned arithmetic wraps at 32 bits, and the top byte of each value is taken. The data
    // ends at exactly 40000 bytes.
    for (uint32_t x = 1; data.size() < 40000; x = x * 1103515245 + 12345)
        data += static_cast<char>(x >> 24); // noise, which does not compress
    SpoiltZip corrupt = one_member_zip(data);
    // Changes 30 bytes in place, so all lengths and offsets in the archive still hold and only the
    // contents are wrong.
    for (std::size_t i = corrupt.local + 60; i < corrupt.local + 90; ++i) corrupt.bytes[i] ^= 0x5A;
    SpoiltZip longer = one_member_zip(data);
    // Promises 45000 bytes where the data unpacks to 40000.
    set_sizes(longer, static_cast<uint32_t>(data.size() + 5000));
    // The opposite lie: 8 MiB of zeros behind headers that promise 100 bytes.
    SpoiltZip bomb = one_member_zip(std::string(8 << 20, '\0'));
    set_sizes(bomb, 100);
    SpoiltZip method = one_member_zip(data);
    // The packing method, also kept in both headers, becomes one that the reader cannot unpack.
    // This shows at the open, before any data is read.
    put_le(method.bytes, method.local + 8, 99, 2);
    put_le(method.bytes, method.central + 10, 99, 2);
    std::string whole = one_member_zip(data).bytes;
    std::string tar = make_archive(ArchiveKind::Tar, {{"PIC.ANS", data}, {"OK.ANS", "fine"}});
    // NOISE repeats the data at a distance of 40000 bytes, beyond the 32768 that deflate can look
    // back, so it stays large. Half of the stream therefore still holds PIC.ANS whole, while
    // OK.ANS lies behind the cut.
    std::string tgz = make_archive(
        ArchiveKind::TarGz, {{"PIC.ANS", data}, {"NOISE", data + data + data}, {"OK.ANS", "fine"}});

    struct Case {
        const char* name;
        std::string bytes;
        uint16_t open_error; // opening PIC.ANS
        uint16_t read_error; // reading it whole
        bool ok_readable;    // OK.ANS reads
    };
    // OK.ANS is out of reach where it lies behind a cut, and in SECRET.ZIP, which has no such
    // member. In the other archives it must read in spite of its neighbour.
    const Case cases[] = {
        {"CORRUPT.ZIP", corrupt.bytes, 0, dos_error::kDataError, true},
        {"LONGER.ZIP", longer.bytes, 0, dos_error::kDataError, true},
        {"BOMB.ZIP", bomb.bytes, 0, dos_error::kDataError, true},
        {"METHOD.ZIP", method.bytes, dos_error::kAccessDenied, 0, true},
        {"SECRET.ZIP", make_archive(ArchiveKind::ZipEncrypted, {{"PIC.ANS", data}}),
         dos_error::kAccessDenied, 0, false},
        {"CUT.ZIP", whole.substr(0, whole.size() / 2), 0, dos_error::kDataError, false},
        {"CUT.TAR", tar.substr(0, 2048), 0, dos_error::kDataError, false},
        // libarchive opens a cut gzip stream only where it holds more than its first block.
        {"CUT.TGZ", tgz.substr(0, tgz.size() / 2), 0, 0, false},
    };
    for (const Case& c : cases) put(std::string("ART/") + c.name, c.bytes);
    HostDos dos = make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string dir = c.name;
        // The member must be listed in each case, even where it cannot be opened, so that a user
        // sees what the archive holds.
        Names listed = search(dos, dir + "\\PIC.ANS", true);
        ASSERT_EQ(listed.size(), 1u);
        uint16_t h = 0;
        ASSERT_EQ(dos.open(dir + "\\PIC.ANS", 0, h), c.open_error);
        if (c.open_error == 0) {
            uint32_t size = 0;
            EXPECT_EQ(dos.file_size(h, size), 0);
            // The listing and the open file must report the same size, even where the headers lie.
            // The digits after the last slash are the size: "PIC.ANS/20/45000" gives 45000.
            EXPECT_EQ(std::to_string(size), listed[0].substr(listed[0].rfind('/') + 1));
            dos.close(h);
            uint16_t e = 0;
            read_all(dos, dir + "\\PIC.ANS", e);
            EXPECT_EQ(e, c.read_error);
        }
        uint16_t e = 0;
        EXPECT_EQ(read_all(dos, dir + "\\OK.ANS", e) == "fine", c.ok_readable);
    }
    // Checked after all the cases have gone through one HostDos, so the bound covers what it holds
    // of them together.
    EXPECT_LE(dos.archive_bytes_held(), archive_limit::kHeldBytes);
}

TEST_F(ArchiveDosTest, ManyMembersListUpToTheLimit) {
    std::vector<ArchiveMember> members;
    for (int i = 0; i < 100000; ++i) members.push_back({"F" + std::to_string(i) + ".ANS", "x"});
    put("ART/MANY.ZIP", make_archive(ArchiveKind::ZipStored, members));
    HostDos dos = make();
    // The listing stops at the limit instead of failing; the 2 are "." and "..".
    EXPECT_EQ(search(dos, "MANY.ZIP\\*.*").size(), archive_limit::kMembers + 2);
    uint16_t e = 0;
    // Counting from F0, F65535 is the 65536th member and the last one within the limit. The next
    // is treated as if it did not exist, for opening as well as for listing.
    EXPECT_EQ(read_all(dos, "MANY.ZIP\\F65535.ANS", e), "x");
    EXPECT_EQ(read_all(dos, "MANY.ZIP\\F65536.ANS", e), "");
    EXPECT_EQ(e, dos_error::kFileNotFound);
}

} // namespace

namespace {

// A ZIP written as a stream (each member's sizes only after its data) and cut before its
// central directory, so that a reader learns a member's size only by unpacking it: a member of
// zeros larger than any that opens, then a picture.
std::string cut_streamed_zip_with_a_bomb(std::size_t bomb_bytes) {
    std::string out;
    ::archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    write_archive_into(a, out);
    const std::string zeros(1 << 20, '\0');
    for (const char* name : {"BOMB", "OK.ANS"}) {
        ::archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, name);
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        // Without a size in the entry, the writer cannot put one into the local header and has to
        // give it after the data.
        archive_entry_unset_size(e);
        archive_write_header(a, e);
        if (std::string(name) == "BOMB") {
            // Written in pieces of 1 MiB, so the member need not be held in memory whole; a length
            // that is not a multiple of that is rounded up.
            for (std::size_t done = 0; done < bomb_bytes; done += zeros.size())
                archive_write_data(a, zeros.data(), zeros.size());
        } else {
            archive_write_data(a, "fine", 4);
        }
        archive_entry_free(e);
    }
    // Closing writes what the archive still lacks at its end, so out is complete only after this
    // call.
    archive_write_close(a);
    archive_write_free(a);
    return out.substr(0, out.rfind(std::string("PK\x01\x02", 4)));
}

} // namespace

TEST_F(ArchiveDosTest, AListingUnpacksNoMemberPastTheLargestThatOpens) {
    // One MiB more than the largest member that opens, so the unpacking has to be given up before
    // the member's end.
    put("ART/CUT.ZIP", cut_streamed_zip_with_a_bomb(archive_limit::kMemberBytes + (1 << 20)));
    HostDos dos = make();
    // Listed up to the member whose size could only be learnt by unpacking it all: what comes
    // after it would cost that unpacking, and is left out.
    ASSERT_EQ(search(dos, "CUT.ZIP").size(), 1u);
    // BOMB itself is missing too, as its size was never learnt. The archive still counts as a
    // directory, though it shows nothing but the dot entries.
    EXPECT_EQ(search(dos, "CUT.ZIP\\*.*"), (Names{"./10", "../10"}));
    uint16_t e = 0;
    read_all(dos, "CUT.ZIP\\OK.ANS", e);
    EXPECT_EQ(e, dos_error::kFileNotFound);
}
