// lumarock-find over a tree of packs the test builds (ZIP, tar.gz, 7z, a pack inside a pack,
// SAUCE records with comments, DIZ and NFO text, the same art in two packs, a pack that does not
// open): what --add records, the searches, a second --add after changes, the catalogue's file
// cut short by SIGKILL, not ours, read-only or on a full disk.
#include "e2e/ordinary_user.h"
#include "support/archive_maker.h"
#include "support/bounded_command.h"
#include "support/shared_art.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kFind = built_binary("lumarock-find");

struct Sauce {
    std::string title, author, group, date;
    std::vector<std::string> comments;
    uint8_t data_type = 1, file_type = 1;
    int width = 80, rows = 0;
    uint8_t flags = 0;
    std::string font;
};

Sauce named(std::string title, std::string author, std::string group = "", std::string date = "") {
    Sauce s;
    s.title = std::move(title);
    s.author = std::move(author);
    s.group = std::move(group);
    s.date = std::move(date);
    return s;
}

// The end-of-file byte, the comment block and the record.
std::string sauce(const Sauce& s) {
    std::string block;
    if (!s.comments.empty()) {
        block = "COMNT";
        for (const std::string& line : s.comments)
            block += line + std::string(64 - line.size(), ' ');
    }
    std::string r(128, ' ');
    r.replace(0, 7, "SAUCE00");
    r.replace(7, s.title.size(), s.title);
    r.replace(42, s.author.size(), s.author);
    r.replace(62, s.group.size(), s.group);
    r.replace(82, 8, s.date.empty() ? std::string(8, ' ') : s.date);
    for (int i = 90; i < 106; ++i) r[i] = '\0';
    r[94] = static_cast<char>(s.data_type);
    r[95] = static_cast<char>(s.file_type);
    r[96] = static_cast<char>(s.width & 0xFF);
    r[97] = static_cast<char>(s.width >> 8);
    r[98] = static_cast<char>(s.rows & 0xFF);
    r[99] = static_cast<char>(s.rows >> 8);
    r[104] = static_cast<char>(s.comments.size());
    r[105] = static_cast<char>(s.flags);
    r.replace(106, 22, std::string(22, '\0'));
    r.replace(106, s.font.size(), s.font);
    return "\x1A" + block + r;
}

const std::string kJazzArt = "\x1b[1;33mFOO DREAMS\r\n\x1b[0m";

struct FindCatalogue : ::testing::Test {
    TempTree tree;
    fs::path catalogue;
    void SetUp() override {
        ASSERT_FALSE(tree.path.empty());
        catalogue = tree.at("cat/catalogue.sqlite");
    }

    CommandResult find(const std::vector<std::string>& args, double seconds = 60) {
        Command c({kFind, "--catalogue", catalogue.string()});
        c.argv.insert(c.argv.end(), args.begin(), args.end());
        c.seconds = seconds;
        c.cwd = tree.path.string();
        return run_command(c);
    }
    // The paths a query finds, relative to the tree.
    std::set<std::string> found(const std::vector<std::string>& query) {
        CommandResult r = find(query);
        EXPECT_TRUE(r.status == 0 || r.status == 1) << command_text(query) << ": " << r.err;
        std::set<std::string> paths;
        const std::string root = tree.path.string() + "/";
        for (std::size_t from = 0; from < r.out.size();) {
            std::size_t to = r.out.find('\n', from);
            const std::string line = r.out.substr(from, to - from);
            const std::string path = line.substr(0, line.find('\t'));
            paths.insert(path.rfind(root, 0) == 0 ? path.substr(root.size()) : path);
            from = to == std::string::npos ? r.out.size() : to + 1;
        }
        return paths;
    }

    // The collection: two releases of 1996 and 1997 in different archivers, the first with a
    // 7z inside a tar.gz inside it, the same art again in the second, a loose picture whose name
    // holds a control byte, and a pack that does not open.
    void make_collection() {
        Sauce jazz = named("Foo Dreams", "Lord Jazz", "ACiD", "19960315");
        jazz.comments = {"made for the dreamland bbs"};
        jazz.rows = 25;
        jazz.flags = 1; // iCE
        jazz.font = "IBM VGA";
        Sauce wide = named("Wide One", "Somebody", "iCE", "19970101");
        wide.data_type = 5; // binary text, 160 columns
        wide.file_type = 80;
        Sauce deep = named("Deep Down", "Nobody", "ACiD", "19961224");
        deep.rows = 2;
        deep.font = "Amiga Topaz 1+";
        Sauce again = named("Foo Dreams (remix)", "Lord Jazz", "iCE", "19970601");
        again.rows = 25;
        tree.write(
            "art/1996/ACID-9603.ZIP",
            make_archive(ArchiveKind::Zip,
                         {{"FILE_ID.DIZ", "ACiD Productions march 1996 fantastic pack"},
                          {"ACID.NFO", "Greetings to the shadowlands crew"},
                          {"LD-FOO.ANS", kJazzArt + sauce(jazz)},
                          {"EXTRA.TGZ",
                           make_archive(ArchiveKind::TarGz,
                                        {{"DEEP.7Z", make_archive(ArchiveKind::SevenZip,
                                                                  {{"DEEP.ANS", "\x1b[31mdeep\r\n" +
                                                                                    sauce(deep)}})},
                                         {"readme.txt", "line one\nline two\n"}})}}));
        tree.write(
            "art/1997/ICE-9706.TAR.GZ",
            make_archive(ArchiveKind::TarGz,
                         {{"ICE/LD-FOO2.ANS", kJazzArt + sauce(again)},
                          {"ICE/WIDE.BIN", std::string(160 * 2 * 3, '\x07') + sauce(wide)}}));
        tree.write("art/BROKEN.ZIP", "PK\x03\x04 this is no archive at all");
        tree.write(std::string("art/loose/odd\x01name.ans"), "\x1b[32mloose\r\n");
    }
};

TEST_F(FindCatalogue, RecordsEveryPictureAndFindsThemByWordsAndFields) {
    make_collection();
    CommandResult add = find({"--add", tree.at("art").string()});
    ASSERT_EQ(add.status, 0) << add.err;
    // The pack that does not open is named, and the rest goes on.
    EXPECT_NE(add.err.find("BROKEN.ZIP"), std::string::npos) << add.err;
    EXPECT_EQ(add.out, "");

    const std::string zip = "art/1996/ACID-9603.ZIP/", tgz = "art/1997/ICE-9706.TAR.GZ/ICE/";
    const std::string foo = zip + "LD-FOO.ANS", deep = zip + "EXTRA.TGZ/DEEP.7Z/DEEP.ANS",
                      foo2 = tgz + "LD-FOO2.ANS", wide = tgz + "WIDE.BIN";
    const std::string diz = zip + "FILE_ID.DIZ", nfo = zip + "ACID.NFO",
                      txt = zip + "EXTRA.TGZ/readme.txt";
    struct Case {
        std::vector<std::string> query;
        std::set<std::string> paths;
    };
    const std::vector<Case> cases = {
        {{"lord"}, {foo, foo2}},                   // author, a word's beginning, any case
        {{"DREAM"}, {foo, foo2}},                  // title
        {{"dreamland"}, {foo}},                    // the SAUCE comments
        {{"fantast"}, {foo, deep, diz, nfo, txt}}, // the pack's DIZ, packs inside it too
        {{"shadowlands", "deep"}, {deep}},         // the NFO and the name: both must hold
        {{"author:jazz"}, {foo, foo2}},
        {{"author:foo"}, {}},                      // a title's word is no author's
        {{"title:\"foo dreams (remix\""}, {foo2}}, // a phrase
        {{"group:acid"}, {foo, deep}},
        {{"year:1996"}, {foo, deep}},
        {{"year:1995-1997", "group:ice"}, {foo2, wide}},
        {{"format:bin"}, {wide}},
        {{"format:txt", "format:diz"}, {diz, txt}}, // a field twice takes either
        {{"width:>80"}, {wide}},
        {{"rows:2"}, {deep, txt}},
        {{"ice:yes"}, {foo}},
        {{"font:topaz"}, {deep}},
        {{"loose"}, {}},                       // art, not the name, holds the word
        {{"odd"}, {"art/loose/odd?name.ans"}}, // a control byte shown harmless
    };
    for (const Case& c : cases) EXPECT_EQ(found(c.query), c.paths) << command_text(c.query);

    // One JSON object a line, with the SAUCE fields and what the picture is.
    CommandResult json = find({"--json", "author:jazz", "year:1996"});
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_NE(json.out.find("\"title\":\"Foo Dreams\",\"author\":\"Lord Jazz\",\"group\":\"ACiD\","
                            "\"date\":\"19960315\",\"comments\":[\"made for the dreamland bbs\"],"
                            "\"width\":80,\"rows\":25,\"font\":\"IBM VGA\",\"ice\":true}"),
              std::string::npos)
        << json.out;
    EXPECT_EQ(std::count(json.out.begin(), json.out.end(), '\n'), 1);

    // The same art bytes under two SAUCE records, in two packs: one group.
    CommandResult dup = find({"--json", "--duplicates"});
    ASSERT_EQ(dup.status, 0) << dup.err;
    EXPECT_EQ(std::count(dup.out.begin(), dup.out.end(), '\n'), 1) << dup.out;
    EXPECT_NE(dup.out.find(tree.at(foo).string()), std::string::npos) << dup.out;
    EXPECT_NE(dup.out.find(tree.at(foo2).string()), std::string::npos) << dup.out;

    CommandResult stats = find({"--stats", "--json"});
    ASSERT_EQ(stats.status, 0) << stats.err;
    EXPECT_NE(stats.out.find("\"files\":4,\"packs\":3,\"pictures\":8,\"unreadable\":1"),
              std::string::npos)
        << stats.out;

    // Nothing found is 1; a field that is not one, or a value it does not take, is usage (2)
    // with the field named.
    EXPECT_EQ(find({"nosuchword"}).status, 1);
    for (const auto& [query, named] :
         std::vector<std::pair<std::string, std::string>>{{"colour:red", "colour:"},
                                                          {"year:last", "year:"},
                                                          {"width:>>80", "width:"},
                                                          {"ice:maybe", "ice:"},
                                                          {"format:gif", "format:"}}) {
        CommandResult r = find({query});
        EXPECT_EQ(r.status, 2) << query;
        EXPECT_NE(r.err.find(named), std::string::npos) << r.err;
    }
}

TEST_F(FindCatalogue, ASecondAddReadsOnlyWhatChanged) {
    make_collection();
    ASSERT_EQ(find({"--add", tree.at("art").string()}).status, 0);
    // A pack spoiled with its size and time kept is not read again: compared by size and time.
    const fs::path ice = tree.at("art/1997/ICE-9706.TAR.GZ");
    const auto when = fs::last_write_time(ice);
    std::string spoiled(fs::file_size(ice), 'x');
    write_file(ice.string(), spoiled);
    fs::last_write_time(ice, when);
    // A changed picture, a removed pack, a new one.
    tree.write(std::string("art/loose/odd\x01name.ans"),
               "\x1b[32mchanged\r\n" + sauce(named("Changed Now", "Someone")));
    fs::remove(tree.at("art/1996/ACID-9603.ZIP"));
    tree.write("art/NEW.ZIP", make_archive(ArchiveKind::Zip, {{"NEW.ANS", "new"}}));
    CommandResult again = find({"--add", tree.at("art").string()});
    ASSERT_EQ(again.status, 0) << again.err;

    EXPECT_EQ(found({"author:jazz"}),
              std::set<std::string>{"art/1997/ICE-9706.TAR.GZ/ICE/LD-FOO2.ANS"});
    EXPECT_EQ(found({"title:changed"}), std::set<std::string>{"art/loose/odd?name.ans"});
    EXPECT_EQ(found({"fantastic"}), std::set<std::string>{});
    EXPECT_EQ(found({"new"}), std::set<std::string>{"art/NEW.ZIP/NEW.ANS"});

    // A pack gone since the last --add is still found, with the reason.
    fs::remove(tree.at("art/NEW.ZIP"));
    CommandResult gone = find({"new"});
    EXPECT_EQ(gone.status, 0);
    EXPECT_NE(gone.out.find("NEW.ANS\t\t\t\t\tgone since it was catalogued\n"), std::string::npos)
        << gone.out;

    // --forget takes a directory's pictures out.
    ASSERT_EQ(find({"--forget", tree.at("art/1997").string()}).status, 0);
    EXPECT_EQ(found({"author:jazz"}), std::set<std::string>{});
    EXPECT_EQ(find({"--forget", tree.at("art/1997").string()}).status, 1);
}

// Many packs, read by one worker so that the run lasts: a search answers while --add writes,
// SIGKILL or SIGTERM leave the catalogue as its last commit left it, and the next --add
// completes it.
TEST_F(FindCatalogue, AnAddKilledMidwayKeepsItsCommitsAndTheNextGoesOn) {
    constexpr int kPacks = 400, kPictures = 40;
    for (int p = 0; p < kPacks; ++p) {
        std::vector<ArchiveMember> members;
        for (int i = 0; i < kPictures; ++i)
            members.push_back({"P" + std::to_string(i) + ".ANS",
                               "pack " + std::to_string(p) + " picture " + std::to_string(i) +
                                   sauce(named("Title " + std::to_string(i), "Maker"))});
        tree.write("many/PACK" + std::to_string(p) + ".ZIP",
                   make_archive(ArchiveKind::Zip, members));
    }
    for (const int sig : {SIGKILL, SIGTERM}) {
        SCOPED_TRACE(strsignal(sig));
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(catalogue.string() + suffix);
        const std::vector<std::string> argv = {
            kFind, "--catalogue", catalogue.string(),      "--jobs",
            "1",   "--add",       tree.at("many").string()};
        pid_t pid = fork();
        if (pid == 0) {
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            std::vector<char*> args;
            for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execv(kFind.c_str(), args.data());
            _exit(127);
        }
        ASSERT_GT(pid, 0);
        // Waits for the first commits, searching as they come.
        bool answered = false;
        for (int tries = 0; tries < 3000 && !answered; ++tries) {
            // Before the --add has made the file there is no catalogue; after, an answer: only
            // a search that started before the file was there may find none.
            const bool there = fs::exists(catalogue);
            CommandResult r = find({"author:maker", "title:3"});
            ASSERT_TRUE(r.status == 0 || r.status == 1 ||
                        (!there && r.err.find("there is no catalogue") != std::string::npos))
                << r.err;
            answered = r.status == 0;
            if (!answered) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        kill(pid, sig);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(answered);
        // SIGTERM ends it between two packs with the signal's status (or it had finished).
        if (sig == SIGTERM) {
            EXPECT_TRUE(WIFEXITED(status) &&
                        (WEXITSTATUS(status) == 128 + SIGTERM || WEXITSTATUS(status) == 0))
                << status;
        }

        CommandResult stats = find({"--stats", "--json"});
        ASSERT_EQ(stats.status, 0) << stats.err;
        const std::size_t at = stats.out.find("\"pictures\":");
        ASSERT_NE(at, std::string::npos);
        const long kept = std::stol(stats.out.substr(at + 11));
        EXPECT_EQ(kept % kPictures, 0) << "a pack kept in part: " << stats.out;

        CommandResult rest = find({"--add", tree.at("many").string()}, 120);
        ASSERT_EQ(rest.status, 0) << rest.err;
        stats = find({"--stats", "--json"});
        EXPECT_NE(stats.out.find("\"pictures\":" + std::to_string(kPacks * kPictures)),
                  std::string::npos)
            << stats.out;
    }
}

TEST_F(FindCatalogue, AFileThatIsNoCatalogueIsNamedAndKept) {
    make_collection();
    const std::string art = tree.at("art").string();
    struct Case {
        std::string what, bytes, said;
    };
    std::vector<Case> cases = {{"text", "my shopping list\n", "not a Lumarock catalogue"}};
    // An SQLite database of another program, and a catalogue cut short.
    if (tool_exists("sqlite3")) {
        const fs::path other = tree.at("other.sqlite");
        ASSERT_EQ(run_command(Command({"sqlite3", other.string(), "CREATE TABLE t(x);"})).status,
                  0);
        cases.push_back({"another program's database", read_file(other), "another program"});
    }
    ASSERT_EQ(find({"--add", art}).status, 0);
    const std::string whole = read_file(catalogue);
    cases.push_back(
        {"a catalogue cut short", whole.substr(0, 4096) + std::string(4096, '\xEE'), "damaged"});
    for (const Case& c : cases) {
        fs::remove(catalogue.string() + "-wal");
        fs::remove(catalogue.string() + "-shm");
        write_file(catalogue.string(), c.bytes);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"--add", art}, {"lord"}, {"--stats"}}) {
            CommandResult r = find(args);
            EXPECT_NE(r.status, 0) << c.what << ": " << command_text(args);
            EXPECT_NE(r.err.find(catalogue.string()), std::string::npos) << r.err;
            EXPECT_NE(r.err.find(c.said), std::string::npos) << c.what << ": " << r.err;
        }
        EXPECT_EQ(read_file(catalogue), c.bytes) << c.what;
    }
    CommandResult rebuilt = find({"--add", "--rebuild", art});
    ASSERT_EQ(rebuilt.status, 0) << rebuilt.err;
    EXPECT_EQ(found({"lord"}).size(), 2u);
}

// The catalogue belongs to root; the ordinary user can search it but not add to it.
TEST_F(FindCatalogue, AReadOnlyCatalogueIsSearchedButNotWritten) {
    if (getuid() != 0 || !tool_exists("setpriv")) GTEST_SKIP() << "needs root and setpriv";
    make_collection();
    ASSERT_EQ(find({"--add", tree.at("art").string()}).status, 0);
    const fs::path bin = tree.dir("bin") / "lumarock-find";
    fs::copy_file(kFind, bin);
    const auto open = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                      fs::perms::others_read | fs::perms::others_exec;
    for (const fs::path& p : {tree.path, tree.at("bin"), tree.at("cat"), tree.at("art")})
        fs::permissions(p, open);
    auto as_user = [&](const std::vector<std::string>& args) {
        Command c(split_words(std::string(kAsOrdinaryUser) + bin.string() + " --catalogue " +
                              catalogue.string()));
        c.argv.insert(c.argv.end(), args.begin(), args.end());
        c.cwd = "/";
        c.env = {"HOME=/nonexistent"};
        return run_command(c);
    };
    CommandResult search = as_user({"lord"});
    EXPECT_EQ(search.status, 0) << search.err;
    EXPECT_NE(search.out.find("LD-FOO.ANS"), std::string::npos);
    CommandResult add = as_user({"--add", tree.at("art").string()});
    EXPECT_EQ(add.status, 1);
    EXPECT_NE(add.err.find("read-only"), std::string::npos) << add.err;
}

// A disk of its own (a small tmpfs in a mount namespace) filled by a second --add: the message
// says so, and the catalogue keeps the first.
TEST_F(FindCatalogue, AFullDiskKeepsTheLastCommit) {
    if (getuid() != 0 || !tool_exists("unshare")) GTEST_SKIP() << "needs root and unshare";
    make_collection();
    // Pictures whose text fills the disk: every SAUCE comment different.
    for (int p = 0; p < 40; ++p) {
        std::vector<ArchiveMember> members;
        for (int i = 0; i < 200; ++i) {
            Sauce s = named("Title " + std::to_string(p * 1000 + i), "A" + std::to_string(i), "G",
                            "19990101");
            for (int k = 0; k < 8; ++k)
                s.comments.push_back("words" + std::to_string(p) + "x" + std::to_string(i) + "y" +
                                     std::to_string(k) + " more" + std::to_string(k * i + p));
            members.push_back(
                {"P" + std::to_string(i) + ".ANS", "art" + std::to_string(i) + sauce(s)});
        }
        tree.write("big/B" + std::to_string(p) + ".ZIP", make_archive(ArchiveKind::Zip, members));
    }
    const std::string disk = tree.dir("disk").string(), cat = disk + "/catalogue.sqlite";
    const std::string script = "echo inside; mount -t tmpfs -o size=512k tmpfs " + disk +
                               " || exit 77; " + kFind + " --catalogue " + cat + " --add " +
                               tree.at("art").string() + " || exit 78; " + kFind + " --catalogue " +
                               cat + " --add " + tree.at("big").string() + "; echo \"add=$?\"; " +
                               kFind + " --catalogue " + cat + " author:jazz; echo \"search=$?\"";
    Command c({"unshare", "-m", "sh", "-c", script});
    c.seconds = 120;
    CommandResult r = run_command(c);
    if (r.status == 77 || r.out.rfind("inside", 0) != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here: " << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("add=1"), std::string::npos) << r.out << r.err;
    EXPECT_NE(r.err.find("the disk is full"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("LD-FOO.ANS"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("search=0"), std::string::npos) << r.out;
}

// The corpus and the formats of the shared art: every picture is recorded with its SAUCE.
TEST_F(FindCatalogue, SharedArtIsRecordedWithItsSauce) {
    REQUIRE_SHARED_ART(shared_art("corpus"));
    REQUIRE_SHARED_ART(shared_art("formats"));
    const fs::path corpus = fs::canonical(shared_art("corpus")),
                   formats = fs::canonical(shared_art("formats"));
    CommandResult add = find({"--add", corpus.string(), formats.string()});
    ASSERT_EQ(add.status, 0) << add.err;
    std::size_t pictures = 0;
    for (const fs::path& dir : {corpus, formats})
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().extension() != ".md" && e.path().filename().string().rfind("LICENSE", 0))
                ++pictures;
    CommandResult all = find({"--json", "width:>0"});
    ASSERT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(static_cast<std::size_t>(std::count(all.out.begin(), all.out.end(), '\n')), pictures);
    // One picture in the six formats, each by its format; its SAUCE author in the corpus.
    for (const std::string format : {"ans", "adf", "bin", "pcb", "tnd", "xb"})
        EXPECT_EQ(found({"format:" + format, "bs-alove"})
                      .count((formats / ("bs-alove." + format)).string()),
                  1u)
            << format;
    EXPECT_EQ(found({"author:burps", "bs-alove"}).count((corpus / "bs-alove.ans").string()), 1u);
}

} // namespace
