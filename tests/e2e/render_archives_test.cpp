// lumarock-render over archives: packs handed to it and found by -r, their pictures named as
// paths through them; one bound on the memory that all workers' archives hold.
#include "e2e/render_tool.h"
#include "support/archive_maker.h"
#include "support/unicode_packs.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using namespace render_tool;

// A ZIP that holds `count` copies of one member, written without holding them all at once.
std::string zip_of_copies(const std::string& name_prefix, int count, const std::string& data) {
    std::string out;
    ::archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    write_archive_into(a, out);
    for (int i = 0; i < count; ++i) {
        ::archive_entry* e = archive_entry_new();
        const std::string name = name_prefix + (i < 10 ? "0" : "") + std::to_string(i) + ".ZIP";
        archive_entry_set_pathname(e, name.c_str());
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        archive_entry_set_size(e, static_cast<la_int64_t>(data.size()));
        archive_write_header(a, e);
        archive_write_data(a, data.data(), data.size());
        archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
    return out;
}

long peak_kib(StartedTool& tool, int& status) {
    rusage ru{};
    status = tool.wait(120, &ru);
    return ru.ru_maxrss;
}

// A pack: pictures in a folder, one at the top, one in an archive inside, and a file that is
// not a picture.
struct RenderPack : RenderTool {
    const std::string a = "\x1b[1;31mA", b = "\x1b[1;32mB", c = "\x1b[1;34mC";
    void make_pack(const std::string& path) {
        write(path,
              make_archive(ArchiveKind::Zip,
                           {{"SUB/A.ANS", a},
                            {"b.ans", b},
                            {"NOTE.TXT", "no picture"},
                            {"INNER.TGZ", make_archive(ArchiveKind::TarGz, {{"C.ANS", c}})}}));
    }
};

TEST_F(RenderPack, InfoDescribesEveryPictureInAPack) {
    make_pack("PACK.ZIP");
    CommandResult r = run("--info PACK.ZIP");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> files;
    for (size_t at = 0; (at = r.out.find("{\"file\":\"", at)) != std::string::npos; ++at)
        files.push_back(r.out.substr(at + 9, r.out.find('"', at + 9) - at - 9));
    EXPECT_EQ(files, (std::vector<std::string>{"PACK.ZIP/INNER.TGZ/C.ANS", "PACK.ZIP/SUB/A.ANS",
                                               "PACK.ZIP/b.ans"}));
    // The same lines as for each member named on its own.
    CommandResult one = run("--info PACK.ZIP/INNER.TGZ/C.ANS PACK.ZIP/SUB/A.ANS PACK.ZIP/b.ans");
    EXPECT_EQ(r.out, one.out);
}

// The extended view's bound, its text files and the drawing programs' formats hold for the
// members of a pack as for files.
TEST_F(RenderPack, TheExtendedViewTakesTextFilesAndLargerPicturesInAPack) {
    write("PACK.ZIP", make_archive(ArchiveKind::Zip, {{"BIG.ANS", std::string(70000, 'a')},
                                                      {"NOTE.TXT", "text"},
                                                      {"ROW.BIN", std::string(160, '\x1f')}}));
    auto lines = [](const std::string& out) {
        std::vector<std::string> files;
        for (size_t at = 0; (at = out.find("{\"file\":\"", at)) != std::string::npos; ++at)
            files.push_back(out.substr(at + 9, out.find('"', at + 9) - at - 9));
        return files;
    };
    CommandResult dos = run("--info PACK.ZIP");
    EXPECT_EQ(dos.status, 1);
    EXPECT_EQ(lines(dos.out), std::vector<std::string>{"PACK.ZIP/BIG.ANS"});
    EXPECT_NE(dos.out.find("\"error\":"), std::string::npos) << dos.out;

    CommandResult extended = run("--extended --info PACK.ZIP");
    ASSERT_EQ(extended.status, 0) << extended.err;
    EXPECT_EQ(
        lines(extended.out),
        (std::vector<std::string>{"PACK.ZIP/BIG.ANS", "PACK.ZIP/NOTE.TXT", "PACK.ZIP/ROW.BIN"}));
    EXPECT_EQ(extended.out.find("\"error\":"), std::string::npos) << extended.out;
}

TEST_F(RenderPack, ImagesOfAPackGoUnderTheDirectoryGivenAsPathsThroughIt) {
    make_pack("PACK.ZIP");
    make_pack("tree/x/P.ZIP");
    write("tree/D.ANS", "d");
    for (auto [name, bytes] : {std::pair{"A.ANS", a}, {"B.ANS", b}, {"C.ANS", c}})
        write(std::string("files/") + name, bytes);
    ASSERT_EQ(run("-d files files/A.ANS files/B.ANS files/C.ANS").status, 0);

    ASSERT_EQ(run("-d out PACK.ZIP").status, 0);
    ASSERT_EQ(run("-r -d copy tree").status, 0);
    for (auto [image, same] : {std::pair{"out/PACK.ZIP/SUB/A.ANS.png", "A"},
                               {"out/PACK.ZIP/b.ans.png", "B"},
                               {"out/PACK.ZIP/INNER.TGZ/C.ANS.png", "C"},
                               {"copy/x/P.ZIP/SUB/A.ANS.png", "A"},
                               {"copy/x/P.ZIP/INNER.TGZ/C.ANS.png", "C"}}) {
        SCOPED_TRACE(image);
        ASSERT_TRUE(fs::exists(dir / image));
        EXPECT_EQ(read_file(dir / image),
                  read_file(dir / "files" / (std::string(same) + ".ANS.png")));
    }
    EXPECT_TRUE(fs::exists(dir / "copy/D.ANS.png"));

    // Without -d the images of a pack have no place: given, it fails; found by -r, it is said
    // and left out.
    CommandResult given = run("PACK.ZIP");
    EXPECT_EQ(given.status, 1);
    EXPECT_NE(given.err.find("PACK.ZIP is an archive: the images of its pictures need -d DIR"),
              std::string::npos)
        << given.err;
    CommandResult walked = run("-r tree");
    EXPECT_EQ(walked.status, 0) << walked.err;
    EXPECT_NE(walked.err.find("tree/x/P.ZIP: pictures inside an archive"), std::string::npos)
        << walked.err;
    EXPECT_TRUE(fs::exists(dir / "tree/D.ANS.png"));
    EXPECT_EQ(run("--dump PACK.ZIP").status, 1);
    EXPECT_FALSE(fs::exists(dir / "PACK.ZIP.png"));
}

// The members of solid archives come to the workers from one reader, well beyond what it may
// read ahead: each picture's line has its own member's bytes, in the listing's order, and a
// member that cannot be taken fails alone.
TEST_F(RenderPack, EveryMemberOfASolidPackComesToItsOwnPicture) {
    constexpr int kMembers = 600, kTooLarge = 300;
    auto name = [](int i) {
        std::string n = std::to_string(i);
        return "P" + std::string(4 - n.size(), '0') + n + ".ANS";
    };
    std::vector<ArchiveMember> members;
    for (int i = 0; i < kMembers; ++i)
        members.push_back({name(i), i == kTooLarge ? std::string(70000, 'x')
                                                   : "\x1b[1;3" + std::to_string(i % 8) + "m" +
                                                         std::string(static_cast<size_t>(i), '#')});
    write("PACK.TGZ", make_archive(ArchiveKind::TarGz, members));
    write("PACK.7Z", make_archive(ArchiveKind::SevenZip, members));
    CommandResult r = run("--info -j 4 PACK.TGZ PACK.7Z");
    EXPECT_EQ(r.status, 1) << r.err;
    size_t at = 0;
    for (const char* pack : {"PACK.TGZ/", "PACK.7Z/"})
        for (int i = 0; i < kMembers; ++i) {
            SCOPED_TRACE(std::string(pack) + name(i));
            const std::string head = std::string("{\"file\":\"") + pack + name(i) + "\",";
            ASSERT_EQ(r.out.compare(at, head.size(), head), 0) << r.out.substr(at, 80);
            const size_t end = r.out.find('\n', at);
            const std::string line = r.out.substr(at, end - at);
            if (i == kTooLarge)
                EXPECT_NE(line.find("\"error\":"), std::string::npos) << line;
            else
                EXPECT_NE(line.find("\"size\":" +
                                    std::to_string(members[static_cast<size_t>(i)].data.size()) +
                                    ","),
                          std::string::npos)
                    << line;
            at = end + 1;
        }
    EXPECT_EQ(at, r.out.size());
}

// Members named beyond ASCII (a ZIP's UTF-8 flag, a 7z's UTF-16) are described in any locale;
// one whose flagged name is not UTF-8 is described under its bytes read as code page 437, and
// said so.
TEST_F(RenderTool, PackMembersNamedBeyondAsciiAreDescribedInAnyLocale) {
    ASSERT_EQ(unicode_packs::make(dir), "");
    for (const char* locale : {"LC_ALL=C", "LC_ALL=C.UTF-8"}) {
        SCOPED_TRACE(locale);
        Command c({kTool, "--info", "UNI.ZIP", "UNI.7Z", "BAD.ZIP"});
        c.cwd = dir.string();
        c.env = {locale};
        const CommandResult r = run_command(c);
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<std::string> files, expected;
        for (size_t at = 0; (at = r.out.find("{\"file\":\"", at)) != std::string::npos; ++at)
            files.push_back(r.out.substr(at + 9, r.out.find('"', at + 9) - at - 9));
        for (const char* pack : {"UNI.ZIP/", "UNI.7Z/"})
            for (const char* n : {"Größe.ans", "café.ans", "plain.ans", "日本.ans"})
                expected.push_back(std::string(pack) + n);
        expected.push_back("BAD.ZIP/BAD\u00a0é.ans");
        EXPECT_EQ(files, expected) << r.out;
        EXPECT_NE(r.err.find("BAD.ZIP/BAD\u00a0é.ans: its name in the archive cannot be read"),
                  std::string::npos)
            << r.err;
    }
}

// Archives open four levels deep; one at the fifth is said, where the pictures of the four
// above it are described.
TEST_F(RenderTool, AnArchiveNestedPastTheBoundIsSaid) {
    const std::string level5 = make_archive(ArchiveKind::Zip, {{"IN5.ANS", "5"}});
    const std::string level4 =
        make_archive(ArchiveKind::Zip, {{"L5.ZIP", level5}, {"IN4.ANS", "4"}});
    const std::string level3 = make_archive(ArchiveKind::SevenZip, {{"L4.ZIP", level4}});
    const std::string level2 = make_archive(ArchiveKind::TarGz, {{"L3.7Z", level3}});
    write("OUTER.ZIP", make_archive(ArchiveKind::Zip, {{"L2.TGZ", level2}}));
    const CommandResult r = run("--info OUTER.ZIP");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"file\":\"OUTER.ZIP/L2.TGZ/L3.7Z/L4.ZIP/IN4.ANS\""), std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("IN5.ANS"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("OUTER.ZIP/L2.TGZ/L3.7Z/L4.ZIP/L5.ZIP: an archive at level 5; archives "
                         "are opened 4 levels deep at most"),
              std::string::npos)
        << r.err;
}

TEST_F(RenderTool, OneMemoryBoundHoldsForAllWorkers) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer keeps freed memory in quarantine: peaks say nothing";
#endif
    // Archives inside a pack, each of 60 MiB (a picture and stored padding) that must be held
    // whole to be opened: a worker each, and the pack small.
    constexpr int kArchives = 10;
    const std::string picture = "\x1b[1;31mdeep inside";
    {
        // Let go of before the tools start: a child's peak counts what its parent held at the
        // start.
        const std::string inner =
            make_archive(ArchiveKind::ZipStored,
                         {{"X.ANS", picture}, {"PAD.BIN", std::string(60u << 20, '\0')}});
        write("PACK.ZIP", zip_of_copies("A", kArchives, inner));
    }
    write("X.ANS", picture);

    StartedTool alone(dir, {"--info", "X.ANS"});
    int status = -1;
    const long program = peak_kib(alone, status);
    ASSERT_EQ(status, 0);

    std::vector<std::string> args = {"--info", "-j", std::to_string(kArchives)};
    for (int i = 0; i < kArchives; ++i)
        args.push_back("PACK.ZIP/A" + std::string(i < 10 ? "0" : "") + std::to_string(i) +
                       ".ZIP/X.ANS");
    StartedTool all(dir, args);
    const long peak = peak_kib(all, status);
    ASSERT_EQ(status, 0);
    // The bound on held archive data (256 MiB), the program's own size, and room for the
    // decompressors' buffers.
    const long bound = program + (256 << 10) + (32 << 10);
    EXPECT_LT(peak, bound) << "peak " << peak / 1024 << " MiB, the program alone " << program / 1024
                           << " MiB";
}

} // namespace
