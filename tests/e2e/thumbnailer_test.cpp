// The installed thumbnailer: its Exec line run as a file manager runs it (the size, the
// picture's path and the image's path put in for %s, %i and %o) makes a PNG of the picture's
// top at 4:3, for each type it names, which the installed definitions define.
#include "e2e/png_pixels.h"
#include "support/bounded_command.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The value of a key in the file's [Thumbnailer Entry] group.
std::string entry_value(const std::string& file, const std::string& key) {
    std::istringstream lines(file);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    return "";
}

// The Exec line as a file manager makes it an argument list: split at blanks, each field code
// replaced by one whole argument.
std::vector<std::string> exec_arguments(const std::string& exec, int size, const fs::path& in,
                                        const fs::path& out) {
    std::vector<std::string> args;
    for (const std::string& word : split_words(exec))
        args.push_back(word == "%s"   ? std::to_string(size)
                       : word == "%i" ? in.string()
                       : word == "%o" ? out.string()
                                      : word);
    return args;
}

TEST(Thumbnailer, TheInstalledExecLineDrawsThePicturesTopAtFourToThree) {
    TempTree tree;
    ASSERT_FALSE(tree.path.empty());
    const fs::path prefix = tree.path / "usr";
    Command install({"cmake", "--install", LUMAROCK_BINARY_DIR, "--prefix", prefix.string()});
    install.seconds = 120;
    const CommandResult installed = run_command(install);
    ASSERT_EQ(installed.status, 0) << installed.out << installed.err;
    const std::string entry =
        read_file(prefix / "share/thumbnailers/org.lumarock.Lumarock.thumbnailer");
    ASSERT_NE(entry.find("[Thumbnailer Entry]\n"), std::string::npos) << entry;
    EXPECT_EQ(entry_value(entry, "TryExec"), "lumarock-render");
    // Every type it names is one that the package's definitions define.
    const std::string types = read_file(prefix / "share/mime/packages/org.lumarock.Lumarock.xml");
    std::istringstream named(entry_value(entry, "MimeType"));
    int count = 0;
    for (std::string type; std::getline(named, type, ';'); ++count)
        EXPECT_NE(types.find("<mime-type type=\"" + type + "\""), std::string::npos) << type;
    EXPECT_GE(count, 1);

    // The top half of the screen's 25 rows in bright red blocks, the rest nothing: a picture
    // whose name a shell would take apart.
    std::string picture = "\x1b[1;31m";
    for (int row = 0; row < 12; ++row) picture += std::string(80, '\xdb');
    const fs::path in = tree.write("-my art (1).ans", picture);
    const fs::path out = tree.path / "thumb dir" / "x.png";
    fs::create_directories(out.parent_path());
    Command run(exec_arguments(entry_value(entry, "Exec"), 128, in, out));
    run.argv[0] = (prefix / "bin" / run.argv[0]).string(); // as PATH finds TryExec
    run.seconds = 60;
    const CommandResult made = run_command(run);
    ASSERT_EQ(made.status, 0) << made.err;
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(decode_png(read_file(out), px, w, h));
    ASSERT_EQ(w, 128);
    ASSERT_EQ(h, 96);
    // 12 of the 25 rows: the thumbnail's lines down to 12/25 of its height red, then black; the
    // line between them a blend.
    for (int y = 0; y < h; ++y) {
        SCOPED_TRACE(y);
        const uint32_t left = px[static_cast<size_t>(y) * w], right = px[y * w + w - 1];
        EXPECT_EQ(left, right);
        if (y < 96 * 12 / 25) {
            EXPECT_EQ(left, 0xFF5555u);
        } else if (y > 96 * 12 / 25) {
            EXPECT_EQ(left, 0u);
        }
    }
    // Nothing beside the image: the temporary it was written under is gone.
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(out.parent_path())) ++files;
    EXPECT_EQ(files, 1);
}

TEST(Thumbnailer, APictureThatCannotBeReadFailsAndWritesNothing) {
    TempTree tree;
    ASSERT_FALSE(tree.path.empty());
    const CommandResult r =
        run_command({{LUMAROCK_BINARY_DIR "/lumarock-render", "--thumbnail", "128", "--",
                      (tree.path / "gone.ans").string(), (tree.path / "x.png").string()}});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(r.err.empty());
    EXPECT_TRUE(fs::is_empty(tree.path));
}

} // namespace
