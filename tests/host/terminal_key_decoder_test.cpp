// The terminal key decoder: the sequences of xterm, the Linux console, tmux/screen, rxvt and the
// kitty protocol, a lone Escape told apart by its timeout, and garbage that decodes to nothing.
#include "host/terminal/input/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int64_t kMs = 1000000;

std::vector<KeyEvent> decode(std::string_view bytes, bool kitty = false) {
    KeyDecoder d;
    d.kitty = kitty;
    std::vector<KeyEvent> out;
    key_decoder_feed(d, bytes, 0, out);
    key_decoder_tick(d, kEscapeTimeoutNs, out);
    return out;
}

std::string describe(const std::vector<KeyEvent>& events) {
    std::string s;
    for (const KeyEvent& e : events) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s%02X/%s%02X/%02X%s ",
                      e.kind == KeyEvent::Press       ? "P"
                      : e.kind == KeyEvent::Repeat    ? "R"
                      : e.kind == KeyEvent::Release   ? "U"
                      : e.kind == KeyEvent::CtrlBreak ? "BRK"
                                                      : "?",
                      e.key.make, e.key.extended ? "E" : "", e.key.ch, e.key.scan,
                      e.reports_release ? "*" : "");
        s += buf;
    }
    return s;
}

std::string press(const PcKey& k, bool reported = false) {
    return describe({{KeyEvent::Press, k, reported}});
}

struct Case {
    const char* bytes;
    Key key;
};

TEST(TerminalKeyDecoder, NamedKeysInTheSequencesOfEachTerminal) {
    const Case cases[] = {
        // xterm, normal and application cursor mode, with and without modifiers
        {"\x1b[A", Key::Up},
        {"\x1bOB", Key::Down},
        {"\x1b[1;5C", Key::Right},
        {"\x1bOD", Key::Left},
        {"\x1b[H", Key::Home},
        {"\x1b[F", Key::End},
        {"\x1bOH", Key::Home},
        {"\x1bOF", Key::End},
        {"\x1b[5~", Key::PageUp},
        {"\x1b[6~", Key::PageDown},
        {"\x1b[2~", Key::Insert},
        {"\x1b[3~", Key::Delete},
        {"\x1bOP", Key::F1},
        {"\x1bOS", Key::F4},
        {"\x1b[15~", Key::F5},
        {"\x1b[21~", Key::F10},
        {"\x1b[23~", Key::F11},
        {"\x1b[24~", Key::F12},
        {"\x1b[E", Key::Keypad5},
        {"\x1b[1;2P", Key::F1},
        // the Linux console
        {"\x1b[[A", Key::F1},
        {"\x1b[[E", Key::F5},
        {"\x1b[G", Key::Keypad5},
        // tmux and screen
        {"\x1b[1~", Key::Home},
        {"\x1b[4~", Key::End},
        // rxvt
        {"\x1b[7~", Key::Home},
        {"\x1b[8~", Key::End},
        {"\x1b[11~", Key::F1},
        {"\x1b[14~", Key::F4},
        {"\x1b[2$", Key::Insert},
        {"\x1b[5^", Key::PageUp},
        {"\x1b[a", Key::Up},
        {"\x1bOE", Key::Keypad5},
        // plain bytes
        {"\r", Key::Enter},
        {"\n", Key::Enter},
        {"\x7f", Key::Backspace},
        {"\b", Key::Backspace},
        {"\t", Key::Tab},
        {"\x1b[Z", Key::Tab},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(describe(decode(c.bytes)), press(pc_key(c.key))) << "bytes " << c.bytes + 1;
    }
}

TEST(TerminalKeyDecoder, CharactersAsTheBiosGivesThem) {
    EXPECT_EQ(describe(decode("a")), press(pc_char_key('a')));
    EXPECT_EQ(describe(decode("Z")), press(pc_char_key('Z')));
    EXPECT_EQ(describe(decode("\x01")), press(pc_char_key(0x01)));       // Ctrl-A
    EXPECT_EQ(describe(decode("\xc3\xa9")), press({0, false, 0x82, 0})); // é in code page 437
    EXPECT_EQ(describe(decode("\xe2\x96\x91")), press({0, false, 0xB0, 0}));
    EXPECT_EQ(describe(decode("\xe4\xb8\x80")), ""); // no cp437 glyph
    EXPECT_EQ(describe(decode("\x03")), "BRK00/00/00 ");
    EXPECT_EQ(describe(decode("ab")), press(pc_char_key('a')) + press(pc_char_key('b')));
}

TEST(TerminalKeyDecoder, LoneEscapeWaitsForItsTimeoutAndSplitSequencesJoin) {
    KeyDecoder d;
    std::vector<KeyEvent> out;
    key_decoder_feed(d, "\x1b", 100 * kMs, out);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(key_decoder_deadline(d), 100 * kMs + kEscapeTimeoutNs);
    key_decoder_tick(d, 100 * kMs + kEscapeTimeoutNs - 1, out);
    EXPECT_TRUE(out.empty());
    key_decoder_tick(d, 100 * kMs + kEscapeTimeoutNs, out);
    EXPECT_EQ(describe(out), press(pc_key(Key::Escape)));
    EXPECT_EQ(key_decoder_deadline(d), INT64_MAX);

    out.clear(); // a sequence split across reads is one key
    key_decoder_feed(d, "\x1b[", 200 * kMs, out);
    key_decoder_feed(d, "1;", 205 * kMs, out);
    key_decoder_feed(d, "2B", 210 * kMs, out);
    EXPECT_EQ(describe(out), press(pc_key(Key::Down)));

    // Escape pressed twice, Escape before a sequence, Escape before a control byte.
    EXPECT_EQ(describe(decode("\x1b\x1b")),
              press(pc_key(Key::Escape)) + press(pc_key(Key::Escape)));
    EXPECT_EQ(describe(decode("\x1b\x1b[A")), press(pc_key(Key::Escape)) + press(pc_key(Key::Up)));
    EXPECT_EQ(describe(decode("\x1b\r")), press(pc_key(Key::Escape)) + press(pc_key(Key::Enter)));
}

TEST(TerminalKeyDecoder, EscapeWithACharacterIsAltWithItsKey) {
    // The BIOS gives Alt with a key as 0 and its scan code.
    const std::pair<const char*, PcKey> cases[] = {
        {"\x1bx", {0x2D, false, 0, 0x2D}},
        {"\x1b"
         "a",
         {0x1E, false, 0, 0x1E}},
        {"\x1bq", {0x10, false, 0, 0x10}},
        {"\x1bQ", {0x10, false, 0, 0x10}},
        {"\x1b"
         "1",
         {0x02, false, 0, 0x78}},
        {"\x1b=", {0x0D, false, 0, 0x83}},
        {"\x1bO", {0x18, false, 0, 0x18}}, // ESC O whose time is up
        {"\x1b[", {0x1A, false, 0, 0x1A}},
    };
    for (const auto& [bytes, key] : cases)
        EXPECT_EQ(describe(decode(bytes)), press(key)) << bytes + 1;
    EXPECT_EQ(describe(decode("\x1bxy")), press({0x2D, false, 0, 0x2D}) + press(pc_char_key('y')));
    EXPECT_EQ(describe(decode("\x1b[120;3u", true)),
              describe({{KeyEvent::Press, {0x2D, false, 0, 0x2D}, true}}));
}

TEST(TerminalKeyDecoder, KeypadFiveInEitherNumLockStateAndTheSpaceBarSendMakeCode4C) {
    for (const char* bytes : {"\x1b[E", "\x1bOE", "\x1b[G", "\x1bOu", "5", " "}) {
        const std::vector<KeyEvent> e = decode(bytes);
        ASSERT_EQ(e.size(), 1u) << bytes;
        EXPECT_EQ(e[0].key.make, 0x4C) << bytes;
    }
    EXPECT_EQ(describe(decode(" ")), press({0x4C, false, ' ', 0x39}));
    EXPECT_EQ(describe(decode("\x1bOu")), press({0x4C, false, '5', 0x4C}));
    EXPECT_EQ(describe(decode("5")), press({0x4C, false, '5', 0x4C})); // Num Lock on
    EXPECT_EQ(describe(decode("\x1bOr")), press({0x50, false, '2', 0x50}));
    EXPECT_EQ(describe(decode("\x1b[57404u", true)),
              describe({{KeyEvent::Press, {0x4C, false, '5', 0x4C}, true}}));
}

TEST(TerminalKeyDecoder, RepliesReportsAndGarbageGiveNoKeys) {
    EXPECT_EQ(describe(decode("\x1b[?1;2c")), "");    // device attributes
    EXPECT_EQ(describe(decode("\x1b[<0;12;5M")), ""); // a mouse report
    EXPECT_EQ(describe(decode("\x1b[12;40R")), "");   // a cursor position report
    EXPECT_EQ(describe(decode("\x1b[99~x")), press(pc_char_key('x')));
    EXPECT_EQ(describe(decode("\x1b[1\x05")), press(pc_char_key(0x05))); // cut by a control byte
    std::string endless = "\x1b[" + std::string(200, '1') + "A";
    EXPECT_EQ(describe(decode(endless + "y")), press(pc_char_key('y')));
    EXPECT_EQ(describe(decode("\xff\x80\xc3")), "");
    EXPECT_EQ(describe(decode("\x1b[M !!x")), press(pc_char_key('x'))); // an X10 mouse report
    EXPECT_EQ(describe(decode("\x1b]11;rgb:0/0/0\x07x")), press(pc_char_key('x'))); // OSC
}

// SGR mouse reports become the pointer's reports, never keys: presses and releases of the three
// buttons in the PC's order, wheel steps, motion; one cut short gives no keys, and its rest,
// however late, is skipped with it.
TEST(TerminalKeyDecoder, SgrMouseReportsAndOneCutShort) {
    KeyDecoder d;
    std::vector<KeyEvent> out;
    key_decoder_feed(d,
                     "\x1b[<0;12;5M\x1b[<0;13;5m\x1b[<2;1;1M\x1b[<1;80;25m\x1b[<64;3;4M"
                     "\x1b[<65;3;4M\x1b[<35;7;8M\x1b[<66;1;1Mx",
                     0, out);
    EXPECT_EQ(describe(out), press(pc_char_key('x')));
    std::string got;
    for (const MouseReport& r : d.mouse)
        got += std::to_string(r.kind) + "/" + std::to_string(r.button) + "/" +
               std::to_string(r.wheel) + "@" + std::to_string(r.col) + "," + std::to_string(r.row) +
               " ";
    EXPECT_EQ(got, "0/0/0@11,4 1/0/0@12,4 0/1/0@0,0 1/2/0@79,24 3/0/-1@2,3 3/0/1@2,3 2/0/0@6,7 "
                   "2/0/0@0,0 ");

    KeyDecoder cut;
    out.clear();
    key_decoder_feed(cut, "\x1b[<0;1", 0, out);
    key_decoder_tick(cut, kEscapeTimeoutNs, out);              // the wait is over: dropped
    key_decoder_feed(cut, "2;5Mq", kEscapeTimeoutNs * 3, out); // its rest, late
    EXPECT_EQ(describe(out), press(pc_char_key('q')));
    EXPECT_TRUE(cut.mouse.empty());
}

// A bracketed paste and an endless control string are skipped as they come, whatever their
// size, split anywhere: nothing of them is kept or becomes a key.
TEST(TerminalKeyDecoder, PastesAndEndlessStringsAreSkippedWithoutBeingKept) {
    const std::string big(3 << 20, 'p');
    for (const std::string& start : {std::string("\x1b[200~"), std::string("\x1b]0;")}) {
        const bool paste = start[1] == '[';
        KeyDecoder d;
        std::vector<KeyEvent> out;
        key_decoder_feed(d, "a" + start, 0, out);
        for (std::size_t at = 0; at < big.size(); at += 4096) {
            key_decoder_feed(d, std::string_view(big).substr(at, 4096), 0, out);
            ASSERT_LE(d.pending.size(), kMaxControlString);
        }
        key_decoder_feed(d, paste ? "\x1b[20" : "\x1b", 0, out); // the end split between reads
        key_decoder_feed(d, paste ? "1~b" : "\\b", 0, out);
        key_decoder_tick(d, kEscapeTimeoutNs, out);
        EXPECT_EQ(describe(out), press(pc_char_key('a')) + press(pc_char_key('b'))) << start;
    }
}

// The replies to the start-up question and to the keyboard protocol's query are taken out of the
// input wherever they are cut, and never become keys; the keys between them still do.
TEST(TerminalReplies, TakenFromAmongTheKeysWhereverTheyAreCut) {
    struct Case {
        const char* what;
        std::vector<std::string> pieces;
        TerminalAnswers answers;
        std::string keys; // decoded on their own, the same events
    } cases[] = {
        {"kitty",
         {"\x1b_Gi=31;OK\x1b\\\x1b[6;19;10t\x1b[4;399;640t\x1b[?62;c"},
         {false, true, true, 10, 19, 640, 399},
         ""},
        {"split anywhere, keys and the keyboard protocol's reply between",
         {"\x1b[?1u", "a\x1b_Gi=3", "1;OK\x1b", "\\\x1b[6;2", "0;9t\x1b[A\x1b[?62", ";c"},
         {true, true, true, 9, 20, 0, 0},
         "a\x1b[A"},
        {"tmux: only the attributes", {"\x1b[?1;2c"}, {false, false, true, 0, 0, 0, 0}, ""},
        // xterm as a VT340: 4 among the attributes is sixel; the class (64, say) is not.
        {"a VT340",
         {"\x1b[?63;1;2;4;6;9;15;16;22;28c"},
         {false, false, true, 0, 0, 0, 0, true},
         ""},
        {"a class of 4 alone is no sixel", {"\x1b[?4;6c"}, {false, false, true, 0, 0, 0, 0}, ""},
        {"an error for the query",
         {"\x1b_Gi=31;EINVAL:bad\x1b\\\x1b[?62;c"},
         {false, false, true, 0, 0, 0, 0},
         ""},
        {"another image's OK is not the query's",
         {"\x1b_Gi=310;OK\x1b\\"},
         {false, false, false, 0, 0, 0, 0},
         ""},
        {"a lone Escape at the end is the key", {"x\x1b"}, {}, "x\x1b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyDecoder d;
        std::vector<KeyEvent> out;
        for (const std::string& piece : c.pieces) key_decoder_feed(d, piece, 0, out);
        key_decoder_tick(d, kEscapeTimeoutNs, out);
        EXPECT_EQ(d.answers, c.answers);
        EXPECT_EQ(describe(out), describe(decode(c.keys)));
    }
}

TEST(TerminalKeyDecoder, KittyProtocolReportsPressRepeatAndRelease) {
    auto ev = [](KeyEvent::Kind kind, const PcKey& k) { return describe({{kind, k, true}}); };
    EXPECT_EQ(describe(decode("\x1b[A", true)), ev(KeyEvent::Press, pc_key(Key::Up)));
    EXPECT_EQ(describe(decode("\x1b[1;1:2B", true)), ev(KeyEvent::Repeat, pc_key(Key::Down)));
    EXPECT_EQ(describe(decode("\x1b[1;1:3B", true)), ev(KeyEvent::Release, pc_key(Key::Down)));
    EXPECT_EQ(describe(decode("\x1b[6;1:3~", true)), ev(KeyEvent::Release, pc_key(Key::PageDown)));
    EXPECT_EQ(describe(decode("\x1b[27u", true)), ev(KeyEvent::Press, pc_key(Key::Escape)));
    EXPECT_EQ(describe(decode("\x1b[27;1:3u", true)), ev(KeyEvent::Release, pc_key(Key::Escape)));
    EXPECT_EQ(describe(decode("\x1b[13~", true)), ev(KeyEvent::Press, pc_key(Key::F3)));
    EXPECT_EQ(describe(decode("\x1b[97;2u", true)), ev(KeyEvent::Press, pc_char_key('A')));
    EXPECT_EQ(describe(decode("\x1b[57420u", true)), ev(KeyEvent::Press, pc_key(Key::Down, false)));
    EXPECT_EQ(describe(decode("\x1b[57427u", true)), ev(KeyEvent::Press, pc_key(Key::Keypad5)));
    EXPECT_EQ(describe(decode("\x1b[99;5u", true)), "BRK00/00/00 "); // Ctrl-C
    EXPECT_EQ(describe(decode("\x1b[99;5:3u", true)), "");
    // Text still comes as bytes, whose releases are not reported.
    EXPECT_EQ(describe(decode("\r", true)), press(pc_key(Key::Enter)));
    // Without the protocol, a release that arrives anyway is dropped.
    EXPECT_EQ(describe(decode("\x1b[1;1:3B")), "");
}

} // namespace
