// What the terminal frontend sends follows what the terminal and the locale can take (tmux):
// a terminal that cannot place the cursor is refused with a message; one without an alternate
// screen or the xterm family's modes gets none of them; a locale that is not UTF-8 gets ASCII
// only. The title names the current directory, harmless whatever the name, and is put back.
#include "e2e/pane_reader.h"
#include "e2e/tmux_session.h"
#include "support/binaries.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const std::string kTty = built_binary("lumarock-tty");

struct RefusedCase {
    const char* name;
    const char* env; // how TERM is set for the program
    const char* says;
};

class RefusedTerminal : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedTerminal, GetsAClearMessageExit1AndTheTerminalUntouched) {
    const RefusedCase& c = GetParam();
    TempTree dir;
    TmuxSession t("env " + std::string(c.env) + " " + kTty, dir.path);
    ASSERT_TRUE(t.started());
    EXPECT_EQ(t.wait_exit(), 1) << t.capture();
    EXPECT_NE(t.capture().find(c.says), std::string::npos) << t.capture();
    EXPECT_EQ(t.capture().find("display"), std::string::npos) << t.capture();
    EXPECT_TRUE(t.restored());
}

INSTANTIATE_TEST_SUITE_P(
    Terms, RefusedTerminal,
    ::testing::Values(RefusedCase{"Dumb", "TERM=dumb", "\"dumb\" cannot place the cursor"},
                      RefusedCase{"Unset", "-u TERM", "TERM is not set"},
                      RefusedCase{"Unknown", "TERM=no-such-terminal", "cannot place the cursor"}),
    [](const auto& info) { return std::string(info.param.name); });

// The program run with what it writes copied, up to the list and out again with Escape.
struct CopiedRun {
    TempTree dir, work;
    std::unique_ptr<GatedRun> gated;
    TmuxSession* t = nullptr;
    std::string pane;      // the list as the pane showed it
    std::string alternate; // and whether on the alternate screen

    // What the program wrote; empty when it did not come up or did not end with 0.
    std::string run(const std::string& env) {
        std::ofstream(dir.path / "ALPHA.ANS") << "alpha\x1a";
        gated = std::make_unique<GatedRun>("env " + env + " " + kTty, dir.path);
        t = &gated->session();
        if (!t->started()) return {};
        gated->release(work.path / "written");
        if (!t->wait_for_text("ALPHA.ANS")) return {};
        pane = t->capture();
        alternate = t->format("#{alternate_on}");
        t->send_keys("Escape");
        if (t->wait_exit() != 0) return {};
        return gated->written();
    }
};

bool has_byte_in(const std::string& s, unsigned from, unsigned to) {
    for (unsigned char c : s)
        if (c >= from && c <= to) return true;
    return false;
}

TEST(TerminalCapsE2e, AVt100GetsNoAlternateScreenNorTheXtermFamilysModes) {
    CopiedRun r;
    const std::string out = r.run("TERM=vt100");
    ASSERT_FALSE(out.empty()) << (r.t ? r.t->capture() : std::string());
    EXPECT_EQ(r.alternate, "0");
    for (const char* never : {"\x1b[?1049h", "\x1b[?2026h", "\x1b[?u", "\x1b]0;", "\x1b[22;0t"})
        EXPECT_EQ(out.find(never), std::string::npos) << "sent " << never + 1;
    EXPECT_TRUE(r.t->restored());
}

// rxvt-unicode (as if outside tmux, whose own stack would serve; not asked what it can show,
// which tmux would take for a title) has no title stack: no title is set there, so none of ours
// is left behind; unless the user asks for it.
TEST(TerminalCapsE2e, ATerminalWithoutATitleStackGetsNoTitleUnlessAsked) {
    CopiedRun plain;
    std::string out = plain.run("-u TMUX TERM=rxvt-unicode-256color LUMAROCK_PIXELS=0");
    ASSERT_FALSE(out.empty()) << (plain.t ? plain.t->capture() : std::string());
    for (const char* never : {"\x1b]0;", "\x1b]2;", "\x1b[22;0t", "\x1b[23;0t"})
        EXPECT_EQ(out.find(never), std::string::npos) << "sent " << never + 1;
    EXPECT_TRUE(plain.t->restored());

    CopiedRun asked;
    out = asked.run("-u TMUX TERM=rxvt-unicode-256color LUMAROCK_PIXELS=0 LUMAROCK_TITLE=1");
    ASSERT_FALSE(out.empty()) << (asked.t ? asked.t->capture() : std::string());
    EXPECT_NE(out.find("\x1b]0;Lumarock"), std::string::npos);
    EXPECT_EQ(out.find("\x1b[22;0t"), std::string::npos);
}

// The list's frame has shades: ASCII look-alikes in the C locale, the glyphs where forced.
TEST(TerminalCapsE2e, ACLocaleGetsNoByteAbove7FhAndUtf8CanBeForced) {
    CopiedRun ascii;
    std::string out = ascii.run("LC_ALL=C");
    ASSERT_FALSE(out.empty()) << (ascii.t ? ascii.t->capture() : std::string());
    EXPECT_FALSE(has_byte_in(out, 0x80, 0xFF));
    EXPECT_NE(ascii.pane.find("#:.."), std::string::npos) << ascii.pane;
    EXPECT_TRUE(ascii.t->restored());

    CopiedRun forced;
    out = forced.run("LC_ALL=C LUMAROCK_UTF8=1");
    ASSERT_FALSE(out.empty()) << (forced.t ? forced.t->capture() : std::string());
    EXPECT_NE(forced.pane.find("▓▒░░"), std::string::npos) << forced.pane;
    EXPECT_TRUE(forced.t->restored());
}

// Control bytes, ESC, an OSC of its own, DEL, invalid UTF-8 and a C1 control in one name.
TEST(TerminalTitleE2e, NamesTheDirectoryHarmlesslyFollowsItAndIsPutBack) {
    TempTree root;
    const std::string hostile = "Art \x1b]2;owned\x07 \x01\x7f \xff\xfe \xc2\x9b end";
    const fs::path start = root.path / hostile;
    fs::create_directories(start / "SUB");
    TmuxSession t(lumarock_in_terminal(), start);
    ASSERT_TRUE(t.started());
    const std::string prefix = "Lumarock \u2014 " + root.path.string() + "/Art ";
    ASSERT_TRUE(TmuxSession::wait_until([&] {
        return t.format("#{pane_title}").rfind(prefix, 0) == 0;
    })) << t.format("#{pane_title}");
    const std::string title = t.format("#{pane_title}");
    EXPECT_FALSE(has_byte_in(title, 0x00, 0x1F)) << title;
    EXPECT_EQ(title.find('\x7f'), std::string::npos) << title;
    EXPECT_EQ(title.find("\xc2\x9b"), std::string::npos) << title;
    EXPECT_EQ(title.find("owned\x07"), std::string::npos) << title;
    EXPECT_NE(title.find("\xef\xbf\xbd"), std::string::npos) << title; // U+FFFD in their place
    EXPECT_TRUE(title.size() > 4 && title.compare(title.size() - 4, 4, " end") == 0) << title;

    ASSERT_TRUE(t.wait_for_text("SUB")) << t.capture();
    ASSERT_TRUE(end_then_enter(t, "SUB")) << t.capture();
    EXPECT_TRUE(TmuxSession::wait_until([&] {
        const std::string now = t.format("#{pane_title}");
        return now.size() > 8 && now.compare(now.size() - 8, 8, " end/SUB") == 0;
    })) << t.format("#{pane_title}");

    t.send_keys("Escape");
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_EQ(t.format("#{pane_title}"), TmuxSession::kShellTitle);
    EXPECT_TRUE(t.restored());
}

} // namespace
