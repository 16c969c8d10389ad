// One whole use of the program (start, list, enter a directory, view a picture, back, quit)
// walked over the in-memory DOS once cleanly and then once for every DOS call, every error it
// can give and every time it is made, failing that one call: each run must end as the program's
// handling of that call site says (ignored, no description, the view left out, the search cut
// short, a run-time error report) and must differ from the clean run in nothing else.
#include "host/headless/headless_frontend.h"
#include "pc/clock.h"
#include "pc/dos/dos_errors.h"
#include "pc/dos/memory/memory_dos.h"
#include "pc/machine.h"
#include "program/shell/run_outcome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The moments at which the screen is taken, each just before the next key of the script.
enum Checkpoint { StartList, BeforeEnterDir, InDir, BeforeView, InView, AfterBack, kCheckpoints };
constexpr int64_t kCheckpointAt[kCheckpoints] = {1450 * kMs, 1900 * kMs, 2350 * kMs,
                                                 2500 * kMs, 3400 * kMs, 4400 * kMs};
constexpr int64_t kGiveUpAt = 30000 * kMs; // virtual time: far beyond the end of the script

// Where in the use a call was made, from the calls counted at each checkpoint of the clean run.
enum Phase { StartUp, EnterDir, View, Quit, Elsewhere };
const char* phase_name(Phase p) {
    static const char* names[] = {"start-up", "entering PACK1", "viewing A.ANS", "shut-down",
                                  "elsewhere"};
    return names[p];
}

const char* call_name(DosCall c) {
    static const char* names[] = {"CurrentDrive",   "SelectDrive",
                                  "GetCurrentDir",  "ChangeDir",
                                  "FindFirst",      "FindNext",
                                  "Open",           "FileSize",
                                  "Seek",           "Read",
                                  "Close",          "IoctlRemovable",
                                  "IoctlRemote",    "CdromInstallCheck",
                                  "CdromDriveCheck"};
    return names[static_cast<int>(c)];
}

// The errors each call can give; calls without an error result fail their own way, for which
// one nominal number stands.
std::vector<uint16_t> errors_of(DosCall c) {
    switch (c) {
        case DosCall::ChangeDir: return {3, 5, 15, 152};
        case DosCall::FindFirst: return {2, 3, 18, 152};
        case DosCall::FindNext: return {18, 152};
        case DosCall::Open: return {2, 3, 4, 5, 152};
        case DosCall::FileSize:
        case DosCall::Seek:
        case DosCall::Close: return {6, 152};
        case DosCall::Read: return {5, 6, 100, 152};
        case DosCall::GetCurrentDir: return {15, 152};
        default: return {15};
    }
}

struct Hung {};

struct Screen {
    std::array<uint8_t, 4000> bytes{};
    bool taken = false;
};

struct Walk {
    RunOutcome out;
    std::array<Screen, kCheckpoints> screens;
    std::array<std::array<int, static_cast<int>(DosCall::Count)>, kCheckpoints + 1> counts{};
    std::string final_dir;
    int open_handles = 0;
    bool dac_black = false;
};

std::string sauce_record(const std::string& title, const std::string& author) {
    std::string r = "SAUCE00";
    r += (title + std::string(35, ' ')).substr(0, 35);
    r += (author + std::string(20, ' ')).substr(0, 20);
    r += std::string(20, ' ') + "19970101";
    r.resize(128, '\0');
    return r;
}

std::string picture(const std::string& text, const std::string& title, const std::string& author) {
    std::string body = "\x1b[1;33m" + text + "\r\n\x1b[0mthe second line\r\n";
    body += std::string(100, '.') + "\r\n\x1a";
    return body + sauce_record(title, author);
}

// C:\ART holds PACK1 with two pictures; D: is a remote CD-ROM drive with an empty root.
void build_tree(MemoryDos& dos) {
    MemoryDriveAnswers cd;
    cd.device_attr = 0x0000; // remote
    cd.cdrom = true;
    dos.add_drive('D', cd);
    dos.add_dir("C:\\ART\\PACK1");
    dos.add_file("C:\\ART\\PACK1\\A.ANS", picture("Alpha picture", "Alpha", "Ann"));
    dos.add_file("C:\\ART\\PACK1\\B.ANS", picture("Beta picture", "Beta", "Bob"));
    dos.set_current("C:\\ART");
}

// Down three times onto PACK1, Enter; Down onto A.ANS, Enter; Escape back; Escape to quit.
void script(HeadlessFrontend& fe) {
    fe.tap(1500 * kMs, pc_key(Key::Down));
    fe.tap(1650 * kMs, pc_key(Key::Down));
    fe.tap(1800 * kMs, pc_key(Key::Down));
    fe.tap(1950 * kMs, pc_key(Key::Enter));
    fe.tap(2400 * kMs, pc_key(Key::Down));
    fe.tap(2550 * kMs, pc_key(Key::Enter));
    fe.tap(3500 * kMs, pc_key(Key::Escape));
    fe.tap(4500 * kMs, pc_key(Key::Escape));
}

struct Failure {
    DosCall call;
    uint16_t error;
    int occurrence;
};

Walk walk(std::optional<Failure> failure) {
    Machine m;
    HeadlessFrontend fe;
    MemoryDos dos;
    build_tree(dos);
    if (failure) dos.fail(failure->call, failure->error, failure->occurrence, 1);
    fe.keep_text = false;
    script(fe);
    Walk run;
    int next = 0;
    fe.on_frame = [&](Machine& mm, const Frame& f) {
        int64_t now = clock_now(mm.clock);
        while (next < kCheckpoints && now >= kCheckpointAt[next]) {
            std::memcpy(run.screens[next].bytes.data(), f.text.data(), 4000);
            run.screens[next].taken = true;
            for (int c = 0; c < static_cast<int>(DosCall::Count); ++c)
                run.counts[next][c] = dos.calls(static_cast<DosCall>(c));
            ++next;
        }
        if (now > kGiveUpAt) throw Hung{};
    };
    machine_start(m, &fe, &dos, true);
    run.out = run_lumarock(m);
    for (int c = 0; c < static_cast<int>(DosCall::Count); ++c)
        run.counts[kCheckpoints][c] = dos.calls(static_cast<DosCall>(c));
    dos.get_current_dir(0, run.final_dir);
    run.open_handles = dos.open_handles();
    run.dac_black = std::all_of(m.dac.rgb.begin(), m.dac.rgb.end(), [](uint8_t v) { return !v; });
    return run;
}

// The list as the screen shows it: the visible rows' names and descriptions, the row of the
// cursor bar, and everything outside the list area.
struct ListView {
    struct Row {
        std::string name;
        std::string description; // 122 bytes
        bool operator==(const Row&) const = default;
    };
    std::vector<Row> rows;
    std::string bar; // name of the entry under the bar
    std::string frame;
    bool operator==(const ListView&) const = default;
};

ListView list_view(const Screen& s) {
    ListView v;
    int bar_row = -1;
    for (int r = 0; r < 15; ++r) {
        const uint8_t* row = s.bytes.data() + (r + 7) * 160;
        if ((row[2 * 2 + 1] & 0x70) == 0x10) bar_row = r;
        std::string name;
        for (int c = 3; c < 15 && row[c * 2]; ++c) name += static_cast<char>(row[c * 2]);
        if (name.empty()) break;
        std::string d;
        for (int i = 0; i < 122; ++i)
            d += static_cast<char>(row[17 * 2 + i] & (i % 2 ? 0x8F : 0xFF));
        v.rows.push_back({name, d});
    }
    if (bar_row >= 0 && bar_row < static_cast<int>(v.rows.size())) v.bar = v.rows[bar_row].name;
    for (int i = 0; i < 4000; i += 2) {
        int row = i / 160, col = (i % 160) / 2;
        if (row >= 7 && row <= 21 && col >= 2 && col <= 77) continue;
        v.frame += static_cast<char>(s.bytes[i]);
        v.frame += static_cast<char>(s.bytes[i + 1]);
    }
    return v;
}

std::string names_of(const ListView& v) {
    std::string s;
    for (const auto& r : v.rows) s += (s.empty() ? "" : " ") + r.name;
    return s;
}

std::string drive_description(const std::string& text) {
    std::string d;
    for (int i = 0; i < 61; ++i) {
        d += i < static_cast<int>(text.size()) ? text[i] : '\0';
        d += '\x08';
    }
    return d;
}

// What the program must do when the call fails.
struct Expect {
    enum Kind {
        Same,           // no difference at all
        StartDirIsRoot, // start_dir falls back to the root, where the user is left at the end
        EntryGone,      // `name` is missing from every list
        NoDescription,  // `name` shows the empty description in every list
        DriveText,      // the drive row `name` shows the drive text `text`
        EnterIgnored,   // Enter on PACK1 changes nothing at all
        SearchCut,      // the list at `at` holds only `text` (names)
        ViewNotShown,   // Enter on A.ANS leaves the list on the screen
        RunError,       // run-time error report with the number, at `text`
    } kind = Same;
    std::string name;
    std::string text;
    Checkpoint at = StartList;
};

std::string kind_name(Expect::Kind k) {
    static const char* names[] = {"same as the clean run", "start directory falls back to the root",
                                  "entry left out",        "empty description",
                                  "drive text changed",    "Enter ignored",
                                  "search ends early",     "view not shown",
                                  "run-time error"};
    return names[k];
}

// Search results in the order the in-memory DOS gives them.
const std::vector<std::string> kArtResults = {".", "..", "PACK1"};
const std::vector<std::string> kPackResults = {".", "..", "A.ANS", "B.ANS"};

std::string cut_list(const std::vector<std::string>& results, int kept) {
    std::string s = "C: D:";
    for (int i = 0; i < kept && i < static_cast<int>(results.size()); ++i)
        if (results[i] != ".") s += " " + results[i];
    return s;
}

Expect expect(DosCall call, Phase phase, int index, uint16_t error) {
    Expect e;
    auto picture = [&](int i) { return i == 0 ? std::string("A.ANS") : std::string("B.ANS"); };
    switch (phase) {
        case StartUp:
            switch (call) {
                case DosCall::GetCurrentDir: e.kind = Expect::StartDirIsRoot; break;
                case DosCall::IoctlRemote: // drives A (one floppy), then C, D, ... Z
                    if (index == 1 || index == 2) {
                        e.kind = Expect::EntryGone;
                        e.name = index == 1 ? "C:" : "D:";
                    }
                    break;
                case DosCall::CdromInstallCheck:
                case DosCall::CdromDriveCheck:
                    e.kind = Expect::DriveText;
                    e.name = "D:";
                    e.text = "remote HardDisk ";
                    break;
                case DosCall::FindFirst:
                    e.kind = Expect::SearchCut;
                    e.text = cut_list(kArtResults, 0);
                    break;
                case DosCall::FindNext:
                    if (index + 1 < static_cast<int>(kArtResults.size())) {
                        e.kind = Expect::SearchCut;
                        e.text = cut_list(kArtResults, index + 1);
                    }
                    break;
                default: break;
            }
            break;
        case EnterDir:
            switch (call) {
                case DosCall::ChangeDir: e.kind = Expect::EnterIgnored; break;
                case DosCall::FindFirst:
                    e.kind = Expect::SearchCut;
                    e.at = InDir;
                    e.text = cut_list(kPackResults, 0);
                    break;
                case DosCall::FindNext:
                    if (index + 1 < static_cast<int>(kPackResults.size())) {
                        e.kind = Expect::SearchCut;
                        e.at = InDir;
                        e.text = cut_list(kPackResults, index + 1);
                    }
                    break;
                case DosCall::Open:
                case DosCall::FileSize:
                case DosCall::Seek:
                case DosCall::Read:
                case DosCall::Close:
                    e.kind = Expect::NoDescription;
                    e.name = picture(index);
                    break;
                default: break;
            }
            break;
        case View:
            switch (call) {
                case DosCall::Open:
                case DosCall::Read: e.kind = Expect::ViewNotShown; break;
                case DosCall::FileSize:
                    e.kind = Expect::RunError;
                    e.text = "FileSize";
                    break;
                case DosCall::Close:
                    e.kind = Expect::RunError;
                    e.text = "Close";
                    break;
                default: break;
            }
            break;
        case Quit:
            if (call == DosCall::ChangeDir) {
                e.kind = Expect::RunError;
                e.text = "ChDir";
            }
            break;
        case Elsewhere: break;
    }
    (void)error;
    return e;
}

// The clean run's list with the expected change applied.
ListView changed(ListView v, const Expect& e) {
    for (std::size_t i = 0; i < v.rows.size(); ++i) {
        if (v.rows[i].name != e.name) continue;
        if (e.kind == Expect::EntryGone) {
            v.rows.erase(v.rows.begin() + static_cast<std::ptrdiff_t>(i));
            if (v.bar == e.name) v.bar = i < v.rows.size() ? v.rows[i].name : "";
        } else if (e.kind == Expect::NoDescription) {
            v.rows[i].description = std::string(122, '\0');
        } else if (e.kind == Expect::DriveText) {
            v.rows[i].description = drive_description(e.text);
        }
        break;
    }
    return v;
}

struct FailureWalkTest : ::testing::Test {
    static Walk& clean() {
        static Walk r = walk(std::nullopt);
        return r;
    }
};

TEST_F(FailureWalkTest, TheCleanUseGoesThroughEveryStep) {
    const Walk& r = clean();
    ASSERT_EQ(r.out.exit_code, 0) << r.out.report;
    for (int k = 0; k < kCheckpoints; ++k) ASSERT_TRUE(r.screens[k].taken) << k;
    EXPECT_EQ(names_of(list_view(r.screens[StartList])), "C: D: .. PACK1");
    EXPECT_EQ(list_view(r.screens[BeforeEnterDir]).bar, "PACK1");
    ListView in_dir = list_view(r.screens[InDir]);
    EXPECT_EQ(names_of(in_dir), "C: D: .. A.ANS B.ANS");
    EXPECT_EQ(in_dir.bar, "..");
    EXPECT_EQ(in_dir.rows[1].description, drive_description("remote CD-ROM "));
    EXPECT_EQ(in_dir.rows[3].description.substr(0, 10), std::string("A\x0Fl\x0B"
                                                                    "p\x03h\x07"
                                                                    "a\x07"));
    EXPECT_EQ(list_view(r.screens[BeforeView]).bar, "A.ANS");
    std::string view_row;
    for (int c = 0; c < 13; ++c) view_row += static_cast<char>(r.screens[InView].bytes[c * 2]);
    EXPECT_EQ(view_row, "Alpha picture");
    EXPECT_EQ(list_view(r.screens[AfterBack]), list_view(r.screens[BeforeView]));
    EXPECT_EQ(r.final_dir, "ART");
    EXPECT_EQ(r.open_handles, 0);
    // Every call the walk fails below is made in one of the four phases.
    for (int c = 0; c < static_cast<int>(DosCall::Count); ++c) {
        EXPECT_EQ(r.counts[StartList][c], r.counts[BeforeEnterDir][c]) << call_name(DosCall(c));
        EXPECT_EQ(r.counts[InDir][c], r.counts[BeforeView][c]) << call_name(DosCall(c));
        EXPECT_EQ(r.counts[InView][c], r.counts[AfterBack][c]) << call_name(DosCall(c));
    }
}

Phase phase_of(const Walk& clean, DosCall c, int occurrence, int& index) {
    int ci = static_cast<int>(c);
    struct Span {
        Phase phase;
        int from, to;
    } spans[] = {{StartUp, 0, clean.counts[StartList][ci]},
                 {EnterDir, clean.counts[BeforeEnterDir][ci], clean.counts[InDir][ci]},
                 {View, clean.counts[BeforeView][ci], clean.counts[InView][ci]},
                 {Quit, clean.counts[AfterBack][ci], clean.counts[kCheckpoints][ci]}};
    for (const Span& s : spans) {
        if (occurrence >= s.from && occurrence < s.to) {
            index = occurrence - s.from;
            return s.phase;
        }
    }
    index = 0;
    return Elsewhere;
}

// Checks one failing run against its expectation; returns what went wrong, empty when nothing.
std::string judge(const Walk& clean, const Walk& r, const Expect& e, uint16_t error) {
    std::ostringstream bad;
    auto same_screen = [&](int k) {
        if (!r.screens[k].taken || r.screens[k].bytes != clean.screens[k].bytes)
            bad << " screen " << k << " differs from the clean run;";
    };
    auto same_list = [&](int k, const ListView& want) {
        if (!r.screens[k].taken) {
            bad << " screen " << k << " never shown;";
            return;
        }
        ListView got = list_view(r.screens[k]);
        if (!(got == want))
            bad << " list at " << k << " is [" << names_of(got) << "] bar " << got.bar
                << ", expected [" << names_of(want) << "] bar " << want.bar
                << (got.rows == want.rows ? "" : " (rows differ)")
                << (got.frame == want.frame ? "" : " (frame differs)") << ";";
    };
    if (e.kind == Expect::RunError) {
        std::string report = "Runtime error " + std::to_string(error) + " at " + e.text + ".";
        if (r.out.exit_code != error || r.out.report != report)
            bad << " ended with " << r.out.exit_code << " \"" << r.out.report << "\", expected "
                << error << " \"" << report << "\";";
        return bad.str();
    }
    if (r.out.exit_code != 0 || !r.out.report.empty())
        bad << " ended with " << r.out.exit_code << " \"" << r.out.report << "\";";
    if (r.open_handles != 0) bad << " " << r.open_handles << " file(s) left open;";
    std::string dir = e.kind == Expect::StartDirIsRoot ? "" : "ART";
    if (r.final_dir != dir)
        bad << " left in \"" << r.final_dir << "\", expected \"" << dir << "\";";
    switch (e.kind) {
        case Expect::Same:
        case Expect::StartDirIsRoot:
            for (int k = 0; k < kCheckpoints; ++k) same_screen(k);
            break;
        case Expect::EntryGone:
        case Expect::NoDescription:
        case Expect::DriveText:
            for (int k = 0; k < kCheckpoints; ++k) {
                if (k == InView)
                    same_screen(k);
                else
                    same_list(k, changed(list_view(clean.screens[k]), e));
            }
            break;
        case Expect::EnterIgnored:
            for (int k = StartList; k <= BeforeEnterDir; ++k) same_screen(k);
            if (r.screens[InDir].bytes != clean.screens[BeforeEnterDir].bytes)
                bad << " the screen changed after the failed Enter;";
            break;
        case Expect::SearchCut:
            for (int k = StartList; k < e.at; ++k) same_screen(k);
            if (names_of(list_view(r.screens[e.at])) != e.text)
                bad << " list at " << e.at << " is [" << names_of(list_view(r.screens[e.at]))
                    << "], expected [" << e.text << "];";
            break;
        case Expect::ViewNotShown:
            for (int k = StartList; k <= BeforeView; ++k) same_screen(k);
            if (r.screens[InView].bytes != clean.screens[BeforeView].bytes)
                bad << " the screen is not the list after the failed load;";
            break;
        case Expect::RunError: break;
    }
    return bad.str();
}

TEST_F(FailureWalkTest, EveryDosCallFailingOnceDoesWhatItsCallSiteSays) {
    const Walk& c = clean();
    ASSERT_EQ(c.out.exit_code, 0);
    int runs = 0;
    for (int ci = 0; ci < static_cast<int>(DosCall::Count); ++ci) {
        DosCall call = static_cast<DosCall>(ci);
        int occurrences = c.counts[kCheckpoints][ci];
        for (int occurrence = 0; occurrence < occurrences; ++occurrence) {
            int index = 0;
            Phase phase = phase_of(c, call, occurrence, index);
            for (uint16_t error : errors_of(call)) {
                Expect e = expect(call, phase, index, error);
                std::string what;
                try {
                    Walk r = walk(Failure{call, error, occurrence});
                    what = judge(c, r, e, error);
                } catch (const Hung&) {
                    what = " the program did not end";
                }
                ++runs;
                EXPECT_TRUE(what.empty())
                    << call_name(call) << " failing with " << error << " at its call "
                    << occurrence + 1 << " of " << occurrences << " (" << phase_name(phase)
                    << ", call " << index + 1 << " there), expected " << kind_name(e.kind) << ":"
                    << what;
            }
        }
    }
    EXPECT_GT(runs, 0);
}

} // namespace
