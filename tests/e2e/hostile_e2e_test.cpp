// The real binary in a real terminal (tmux) over hostile directories: files that would block,
// entries that vanish or change between the list and Enter, an unreadable directory, a huge
// directory, names made of control bytes and invalid UTF-8, symlink loops. In each the program
// must neither hang nor crash, must write nothing to the terminal from a name as a control byte,
// and Escape must end it with 0 and the terminal as it was.
#include "e2e/ordinary_user.h"
#include "e2e/tmux_session.h"
#include "support/binaries.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

void write_file(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

std::string sauce(const std::string& title, const std::string& author) {
    std::string r = "SAUCE00" + (title + std::string(35, ' ')).substr(0, 35) +
                    (author + std::string(20, ' ')).substr(0, 20);
    r.resize(128, '\0');
    return r;
}

// A picture whose text and SAUCE title carry every control byte but the end-of-file mark.
std::string hostile_picture() {
    std::string s = "\x1b[1;31mHOSTILE\x1b[0m\r\n";
    for (int c = 0; c < 256; ++c)
        if (c != 0x1A && c != 0x1B) s += static_cast<char>(c);
    s += "\r\n\x1b]2;owned\x07\x1bZ\x1b[5q\x1b[?1049l\r\n\x1a";
    return s + sauce("T\x1b]2;t\x07\n\r\x9b\x1bZ", "A\x1b[2J\n");
}

// One hostile run: the program started in `dir`, with everything it writes to the terminal
// copied to a file.
struct HostileRun {
    TempTree work; // the pane's private files
    fs::path output = work.path / "output";
    fs::path go = work.path / "go";
    std::unique_ptr<TmuxSession> tmux;

    HostileRun(const fs::path& dir, bool unprivileged = false) {
        std::string bin =
            unprivileged ? binary_for_ordinary_user(work.path) : built_binary("lumarock");
        std::string as = unprivileged ? kAsOrdinaryUser : "";
        // The program waits for the go file, so that the copy of its output is in place first.
        std::string command = "sh -c \"until [ -e " + go.string() +
                              " ]; do sleep 0.01; done; exec " + as +
                              "env -u DISPLAY -u WAYLAND_DISPLAY " + bin + "\"";
        tmux = std::make_unique<TmuxSession>(command, dir);
        if (!tmux->started()) return;
        tmux->pipe_output(output);
        TmuxSession::wait_until([&] { return fs::exists(output); }, 5000);
        write_file(go, "");
    }
    bool wait_for(const std::string& text, int timeout_ms = 10000) {
        return tmux->wait_for_text(text, timeout_ms);
    }
    void keys(const std::string& k) { tmux->send_keys(k); }

    // What the program wrote, once the copy has caught up with its end.
    std::string written() {
        std::size_t last = std::string::npos;
        TmuxSession::wait_until(
            [&] {
                std::size_t now = fs::exists(output) ? fs::file_size(output) : 0;
                bool steady = now == last;
                last = now;
                return steady;
            },
            3000, 100);
        return read_file(output);
    }
};

// The bytes the program wrote are its own control sequences and UTF-8 glyphs only: every ESC
// starts a control sequence of the terminal frontend's vocabulary (with the question whether the
// terminal draws pixels, and the title, whose text obeys the same rules as the screen's), or is
// an index or reverse index; no other C0 or C1 control is written, and none of the hostile names
// appears. Returns the first fault, empty when none.
std::string check_output(const std::string& out, const std::vector<std::string>& names) {
    for (const std::string& n : names)
        if (out.find(n) != std::string::npos) return "a name was written raw";
    for (std::size_t i = 0; i < out.size();) {
        auto c = static_cast<unsigned char>(out[i]);
        if (c == 0x1B && out.compare(i, 3, "\x1b_G") == 0) {
            // A graphics command (the start-up question): printable ASCII up to its terminator.
            std::size_t j = i + 3;
            while (j < out.size() && out[j] >= 0x20 && out[j] < 0x7F) ++j;
            if (out.compare(j, 2, "\x1b\\") != 0)
                return "unterminated graphics command at " + std::to_string(i);
            i = j + 2;
            continue;
        }
        if (c == 0x1B && out.compare(i, 4, "\x1b]0;") == 0) {
            const std::size_t end = out.find("\x1b\\", i + 4);
            if (end == std::string::npos) return "unended title at " + std::to_string(i);
            std::string fault = check_output(out.substr(i + 4, end - i - 4), names);
            if (!fault.empty()) return "in the title: " + fault;
            i = end + 2;
            continue;
        }
        if (c == 0x1B) {
            std::size_t j = i + 1;
            if (j < out.size() && (out[j] == 'D' || out[j] == 'M')) {
                i = j + 1;
                continue;
            }
            if (j >= out.size() || out[j] != '[')
                return "ESC not starting CSI at " + std::to_string(i);
            ++j;
            if (j < out.size() && (out[j] == '?' || out[j] == '<')) ++j;
            while (j < out.size() && ((out[j] >= '0' && out[j] <= '9') || out[j] == ';')) ++j;
            if (j >= out.size() || !std::strchr("mHJhlutcCEr", out[j]))
                return "unknown control sequence at " + std::to_string(i);
            i = j + 1;
            continue;
        }
        if (c < 0x20 || c == 0x7F)
            return "control byte " + std::to_string(c) + " at " + std::to_string(i);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int n = c >= 0xF0 && c < 0xF5 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : -1;
        if (n < 0 || c >= 0xF5) return "invalid UTF-8 at " + std::to_string(i);
        uint32_t cp = c & (0x3F >> n);
        for (int k = 1; k <= n; ++k) {
            if (i + k >= out.size() || (static_cast<unsigned char>(out[i + k]) & 0xC0) != 0x80)
                return "invalid UTF-8 at " + std::to_string(i);
            cp = (cp << 6) | (static_cast<unsigned char>(out[i + k]) & 0x3F);
        }
        if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return "invalid UTF-8 at " + std::to_string(i);
        if (cp >= 0x80 && cp <= 0x9F) return "C1 control at " + std::to_string(i);
        i += static_cast<std::size_t>(n) + 1;
    }
    return "";
}

struct HostileCase {
    const char* name;
    // Fills the directory; returns the names that must never reach the terminal raw.
    std::function<std::vector<std::string>(const fs::path&)> build;
    // Drives the program once its list is up (after `wait_text`), ending with Escape(s).
    std::function<void(HostileRun&, const fs::path&)> act;
    const char* wait_text = "..";
    bool unprivileged = false;
    int list_timeout_ms = 10000;
    const char* absent = nullptr; // a name that must not be listed
};

void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

void quit(HostileRun& r) {
    r.keys("Escape");
}

// Enter on the last entry (the last picture, or the last directory when there is none), then
// Escape: the Enter must change nothing, so the Escape ends the program.
void enter_last_then_quit(HostileRun& r) {
    r.keys("End");
    r.keys("Enter");
    quit(r);
}

// Views the last picture (which shows `text`), back to the list, and Escape.
void view_last_then_quit(HostileRun& r, const char* text) {
    r.keys("End");
    r.keys("Enter");
    EXPECT_TRUE(r.wait_for(text)) << "the picture was not shown";
    quit(r);
    EXPECT_TRUE(r.wait_for("..")) << "the list did not come back";
    quit(r);
}

const HostileCase kCases[] = {
    {"FifoNamedAsAPicture",
     [](const fs::path& d) {
         mkfifo((d / "X.ANS").c_str(), 0644);
         write_file(d / "P.ANS", "plain\x1a");
         return std::vector<std::string>{};
     },
     [](HostileRun& r, const fs::path&) { view_last_then_quit(r, "plain"); }, "P.ANS", false, 10000,
     "X.ANS"},
    {"SocketNamedAsAPicture",
     [](const fs::path& d) {
         int s = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un a{};
         a.sun_family = AF_UNIX;
         std::strncpy(a.sun_path, (d / "X.ANS").c_str(), sizeof a.sun_path - 1);
         bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
         close(s);
         write_file(d / "P.ANS", "plain\x1a");
         return std::vector<std::string>{};
     },
     [](HostileRun& r, const fs::path&) { view_last_then_quit(r, "plain"); }, "P.ANS", false, 10000,
     "X.ANS"},
    {"DevicesNamedAsPictures",
     [](const fs::path& d) {
         // A device node where the system lets us make one, and links to devices anyway.
         mknod((d / "X.ANS").c_str(), S_IFCHR | 0666, makedev(1, 5));
         fs::create_symlink("/dev/zero", d / "Z.ANS");
         fs::create_symlink("/dev/tty", d / "T.ANS");
         write_file(d / "A.ANS", "plain\x1a");
         return std::vector<std::string>{};
     },
     [](HostileRun& r, const fs::path&) { view_last_then_quit(r, "plain"); }, "A.ANS", false, 10000,
     "Z.ANS"},
    {"PictureRemovedBetweenTheListAndEnter",
     [](const fs::path& d) {
         write_file(d / "GONE.ANS", "\x1b[31mgone\x1a" + sauce("Gone", "Me"));
         return std::vector<std::string>{};
     },
     [](HostileRun& r, const fs::path& d) {
         fs::remove(d / "GONE.ANS");
         enter_last_then_quit(r);
     },
     "GONE.ANS"},
    {"DirectoryRemovedWhileListed",
     [](const fs::path& d) {
         fs::create_directory(d / "SUB");
         return std::vector<std::string>{};
     },
     [](HostileRun& r, const fs::path& d) {
         fs::remove(d / "SUB");
         enter_last_then_quit(r);
     },
     "SUB"},
    {"UnreadableDirectoryAndPicture",
     [](const fs::path& d) {
         fs::permissions(d, fs::perms::all); // the program runs as another user
         fs::create_directory(d / "LOCKED");
         write_file(d / "LOCKED" / "IN.ANS", "inside\x1a");
         write_file(d / "SHUT.ANS", "shut\x1a" + sauce("Shut", "Me"));
         fs::permissions(d / "LOCKED", fs::perms::none);
         fs::permissions(d / "SHUT.ANS", fs::perms::none);
         return std::vector<std::string>{};
     },
     [](HostileRun& r, const fs::path&) { enter_last_then_quit(r); }, // SHUT.ANS
     "SHUT.ANS", true},
    {"PictureGrownPastTheLimitAfterTheList",
     [](const fs::path& d) {
         write_file(d / "GROW.ANS", "small\x1a");
         return std::vector<std::string>{};
     },
     [](HostileRun& r, const fs::path& d) {
         write_file(d / "GROW.ANS", std::string(70000, 'x'));
         enter_last_then_quit(r);
     },
     "GROW.ANS"},
    {"TenThousandFiles",
     [](const fs::path& d) {
         for (int i = 0; i < 10000; ++i) {
             char name[16];
             std::snprintf(name, sizeof name, "F%05d.ANS", i);
             write_file(d / name, i % 2 ? "x\x1a" : "x\x1a" + sauce("Title", "Author"));
         }
         return std::vector<std::string>{};
     },
     [](HostileRun& r, const fs::path&) {
         r.keys("End");
         r.keys("PageUp");
         r.keys("Home");
         quit(r);
     },
     "F0", false, 60000},
    {"NamesWithEscapeNewlineAndInvalidUtf8",
     [](const fs::path& d) {
         std::vector<std::string> names = {"E\x1bZ.ANS",
                                           "\x1b]2;owned\x07.ANS",
                                           "N\nL.ANS",
                                           "U\xff\xfe.ANS",
                                           "B\x9b"
                                           "5q.ANS",
                                           "D\x1b[5q\n\xc3"};
         for (std::size_t i = 0; i + 1 < names.size(); ++i)
             write_file(d / names[i], hostile_picture());
         fs::create_directory(d / names.back());
         write_file(d / names.back() / "IN.ANS", hostile_picture());
         write_file(d / "ZZ.ANS", hostile_picture()); // sorts last: the one viewed
         return names;
     },
     [](HostileRun& r, const fs::path&) {
         r.keys("End");
         r.keys("Enter");
         EXPECT_TRUE(r.wait_for("HOSTILE")) << "the picture was not shown";
         quit(r); // back to the list
         EXPECT_TRUE(r.wait_for("ZZ.ANS"));
         quit(r);
     },
     "ZZ.ANS"},
    {"SymlinkLoops",
     [](const fs::path& d) {
         fs::create_symlink("LOOP", d / "LOOP");
         fs::create_symlink("B.ANS", d / "A.ANS");
         fs::create_symlink("A.ANS", d / "B.ANS");
         fs::create_directory_symlink(".", d / "UP");
         write_file(d / "P.ANS", "plain\x1a");
         return std::vector<std::string>{};
     },
     [](HostileRun& r, const fs::path&) {
         r.keys("End"); // P.ANS
         r.keys("Up");  // UP
         for (int i = 0; i < 3; ++i) {
             r.keys("Enter"); // into UP, the cursor on ".."
             EXPECT_TRUE(r.wait_for("P.ANS"));
             r.keys("Down");
         }
         quit(r);
     },
     "P.ANS"},
};

class HostileDirectory : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileDirectory, NoHangNoCrashNoRawNameAndEscapeRestores) {
    const HostileCase& c = GetParam();
    if (!tool_exists("tmux")) GTEST_SKIP() << "tmux not installed";
    TempTree dir;
    ASSERT_FALSE(dir.path.empty());
    std::vector<std::string> names = c.build(dir.path);
    // Root reads what permissions forbid, so the program then runs as another user.
    HostileRun run(dir.path, c.unprivileged && geteuid() == 0);
    ASSERT_TRUE(run.tmux->started());
    ASSERT_TRUE(run.wait_for(c.wait_text, c.list_timeout_ms)) << "the list never came up:\n"
                                                              << run.tmux->capture();
    if (c.absent) {
        EXPECT_EQ(run.tmux->capture().find(c.absent), std::string::npos) << c.absent << " listed";
    }
    c.act(run, dir.path);
    std::optional<int> code = run.tmux->wait_exit(c.list_timeout_ms);
    ASSERT_TRUE(code.has_value()) << "the program did not end:\n" << run.tmux->capture();
    EXPECT_EQ(*code, 0) << run.tmux->capture();
    EXPECT_TRUE(run.tmux->restored());
    std::string written = run.written();
    ASSERT_NE(written.find("\x1b[?1049h"), std::string::npos) << "nothing was copied";
    std::string fault = check_output(written, names);
    EXPECT_TRUE(fault.empty()) << fault;
    // Put permissions back so that the directory can be removed.
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(
             dir.path, fs::directory_options::skip_permission_denied, ec))
        fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    for (const char* p : {"LOCKED", "SHUT.ANS"})
        fs::permissions(dir.path / p, fs::perms::owner_all, fs::perm_options::add, ec);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileDirectory, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
