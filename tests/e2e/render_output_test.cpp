// Where lumarock-render's images go and what it never removes: a device, FIFO or descriptor
// named by -o is written to as it is, a symbolic link is followed, an image that was there stays
// whole when the disk is full, and a batch ended by a signal leaves only whole images; standard
// output that takes nothing is a failure.
#include "e2e/render_tool.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace render_tool;

const std::string kPngEnd("IEND\xAE\x42\x60\x82", 8);

bool whole_png(const std::string& png) {
    return png.size() > 16 && png.compare(1, 3, "PNG") == 0 &&
           png.compare(png.size() - kPngEnd.size(), kPngEnd.size(), kPngEnd) == 0;
}

// The names in a directory that are not whole images: temporaries, or images cut short.
std::vector<std::string> not_whole_images(const fs::path& dir) {
    std::vector<std::string> bad;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        const std::string name = e.path().filename().string();
        if (name.size() < 4 || name.substr(name.size() - 4) != ".png" || !whole_png(read_file(e)))
            bad.push_back(e.path().string());
    }
    return bad;
}

// A picture whose image takes some time and bytes: every colour on every row.
std::string colourful(int rows, int seed) {
    std::string art;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < 80; ++c)
            art += "\x1b[" + std::to_string(30 + (r + c + seed) % 8) + ";" +
                   std::to_string(40 + (r * 3 + c) % 8) + "m" +
                   static_cast<char>(33 + (c * r) % 90);
        art += "\r\n";
    }
    return art;
}

bool is_char_device(const fs::path& p) {
    struct stat st {};
    return lstat(p.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

TEST_F(RenderTool, SpecialFilesNamedByOutputAreWrittenAsTheyAre) {
    write("A.ANS", "\x1b[1;36mto a device");
    ASSERT_EQ(run("A.ANS -o file.png").status, 0);
    const std::string image = read_file(dir / "file.png");

    // The full device fails the write, the null device takes it; both stay the devices they are.
    if (mknod((dir / "full").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0 ||
        mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "cannot make device nodes here (not root)";
    fs::create_symlink("full", dir / "to-full");
    for (auto [name, status] : {std::pair{"full", 1}, std::pair{"to-full", 1}, {"null", 0}}) {
        SCOPED_TRACE(name);
        CommandResult r = run_args({"A.ANS", "-o", name});
        EXPECT_EQ(r.status, status) << r.err;
        if (status) {
            EXPECT_NE(r.err.find(std::string("cannot write ") + name), std::string::npos);
        }
        EXPECT_TRUE(is_char_device(dir / name) || fs::is_symlink(dir / name));
    }
    EXPECT_TRUE(is_char_device(dir / "full"));
    EXPECT_TRUE(fs::is_symlink(dir / "to-full"));

    // A FIFO with a reader gets the image and stays a FIFO.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
    const int reader = open((dir / "fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_EQ(run("A.ANS -o fifo").status, 0);
    std::string through(image.size() + 1, '\0');
    const ssize_t n = read(reader, through.data(), through.size());
    close(reader);
    EXPECT_EQ(through.substr(0, n > 0 ? static_cast<size_t>(n) : 0), image);
    EXPECT_TRUE(fs::is_fifo(dir / "fifo"));

    // /dev/stdout is the descriptor the tool was given, not a file to replace.
    Command c({kTool, "A.ANS", "-o", "/dev/stdout"});
    c.cwd = dir.string();
    c.stdout_path = (dir / "given.png").string();
    ASSERT_EQ(run_command(c).status, 0);
    EXPECT_EQ(read_file(dir / "given.png"), image);
    EXPECT_EQ(not_whole_images(dir), std::vector<std::string>{(dir / "A.ANS").string()});
}

TEST_F(RenderTool, ASymbolicLinkIsFollowedAndStays) {
    write("A.ANS", "\x1b[1;33mthrough a link");
    ASSERT_EQ(run("A.ANS -o file.png").status, 0);
    write("real/target.png", "an older image");
    fs::permissions(dir / "real/target.png", fs::perms(0640));
    fs::create_symlink("real/target.png", dir / "link.png");
    ASSERT_EQ(run("A.ANS -o link.png").status, 0);
    EXPECT_TRUE(fs::is_symlink(dir / "link.png"));
    EXPECT_EQ(read_file(dir / "real/target.png"), read_file(dir / "file.png"));
    EXPECT_EQ(fs::status(dir / "real/target.png").permissions(), fs::perms(0640));
    // A link to nothing is refused, and left as it was.
    fs::create_symlink("real/none.png", dir / "dangling.png");
    CommandResult r = run("A.ANS -o dangling.png");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write dangling.png: a symbolic link"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.png"));
    EXPECT_FALSE(fs::exists(dir / "real/none.png"));
    EXPECT_EQ(not_whole_images(dir / "real"), std::vector<std::string>{});
}

// Unmounts the file system mounted at the path, however the test ends.
struct Mounted {
    fs::path at;
    bool ok = false;
    Mounted(const fs::path& p, const char* options) : at(p) {
        fs::create_directories(p);
        ok = mount("tmpfs", p.c_str(), "tmpfs", 0, options) == 0;
    }
    ~Mounted() {
        if (ok) umount2(at.c_str(), MNT_DETACH);
    }
};

TEST_F(RenderTool, AnImageThatWasThereStaysWholeWhenTheDiskIsFull) {
    write("SMALL.ANS", "small");
    write("TALL.ANS", colourful(80, 1));
    Mounted disk(dir / "disk", "size=256k");
    if (!disk.ok) GTEST_SKIP() << "cannot mount a small tmpfs here (not root)";
    ASSERT_EQ(run("SMALL.ANS -o disk/image.png").status, 0);
    const std::string before = read_file(dir / "disk/image.png");
    // The rest of the disk filled.
    const int fd = open((dir / "disk/filler").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    close(fd);
    CommandResult r = run("TALL.ANS -o disk/image.png");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write disk/image.png: No space left"), std::string::npos) << r.err;
    EXPECT_EQ(read_file(dir / "disk/image.png"), before);
    fs::remove(dir / "disk/filler");
    EXPECT_EQ(not_whole_images(dir / "disk"), std::vector<std::string>{});
}

TEST_F(RenderTool, ABatchEndedBySignalLeavesOnlyWholeImages) {
    std::vector<std::string> args = {"-j", "2", "-d", "out"};
    for (int i = 0; i < 400; ++i) {
        const std::string name = "P" + std::to_string(i) + ".ANS";
        write(name, colourful(50 + i % 30, i));
        args.push_back(name);
    }
    // Ended early, midway and late, each time into an empty directory. On a loaded machine the
    // batch may end before the signal: its images are checked all the same.
    int ended_by_signal = 0;
    for (int images : {3, 40, 150}) {
        SCOPED_TRACE(images);
        fs::remove_all(dir / "out");
        StartedTool tool(dir, args);
        ASSERT_TRUE(tool.started());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        auto count = [&] {
            std::error_code ec;
            int n = 0;
            for (fs::directory_iterator it(dir / "out", ec), end; !ec && it != end;
                 it.increment(ec))
                ++n;
            return n;
        };
        while (count() < images && std::chrono::steady_clock::now() < deadline) usleep(1000);
        ASSERT_GE(count(), images) << "the batch did not get that far";
        tool.signal(SIGTERM);
        const int status = tool.wait(20);
        ASSERT_NE(status, -1) << "the tool did not end on SIGTERM";
        const bool by_signal = WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM;
        ended_by_signal += by_signal;
        EXPECT_TRUE(by_signal || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;
        EXPECT_EQ(not_whole_images(dir / "out"), std::vector<std::string>{});
    }
    EXPECT_GT(ended_by_signal, 0) << "every batch ended before its signal";
}

TEST_F(RenderTool, StandardOutputThatTakesNothingFailsTheCall) {
    write("A.ANS", "\x1b[1;32mto standard output");
    for (const char* args : {"A.ANS -o -", "--info A.ANS A.ANS", "--dump A.ANS"}) {
        SCOPED_TRACE(args);
        Command c({kTool});
        for (const std::string& a : split_words(args)) c.argv.push_back(a);
        c.cwd = dir.string();
        c.stdout_path = "/dev/full";
        CommandResult r = run_command(c);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("cannot write", r.err.find("cannot write") + 1), std::string::npos)
            << "said once: " << r.err;
    }
}

} // namespace
