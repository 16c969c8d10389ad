// The extended view's list: the orders F2 cycles through, the filter line, type-ahead and the
// status line on row 25, run whole over the in-memory DOS.
#include "extended/collector_support.h"
#include "program/browser/file_list.h"
#include "program/extended/collector_list.h"
#include "support/test_program.h"

#include <cstdio>

#include <gtest/gtest.h>

namespace {

using Names = std::vector<std::string>;

struct CollectorList : CollectorRun {
    CollectorList() {
        dos.add_dir("C:\\ART\\SUB");
        dos.add_file("C:\\ART\\ALPHA.ANS",
                     "a" + sauce_of("Zebra dance", "Kid", "Fuel", "19960814"));
        dos.add_file("C:\\ART\\BETA.ANS",
                     "bb" + sauce_of("Apple pie", "Avg", "Blocktronics", "20010102"));
        dos.add_file("C:\\ART\\GAMMA.ANS", "ggg");
        dos.add_file("C:\\ART\\DELTA.TXT", "dddd" + sauce_of("Moon", "Zed", "ACiD"));
    }
};

TEST_F(CollectorList, F2CyclesTheOrdersKeepingDirectoriesFirstAndTheSelection) {
    type("b");
    const int listed = mark();
    std::vector<int> after;
    for (int i = 0; i < 7; ++i) {
        key(Key::F2);
        after.push_back(mark());
    }
    EXPECT_EQ(run().exit_code, 0);

    const Names dirs = {"C:", "..", "SUB"};
    auto with_dirs = [&](Names files) {
        Names all = dirs;
        all.insert(all.end(), files.begin(), files.end());
        return all;
    };
    EXPECT_EQ(names(listed), with_dirs({"ALPHA.ANS", "BETA.ANS", "DELTA.TXT", "GAMMA.ANS"}));
    const struct {
        const char* order;
        Names files;
    } orders[] = {
        {"name", {"ALPHA.ANS", "BETA.ANS", "DELTA.TXT", "GAMMA.ANS"}},
        {"title", {"BETA.ANS", "DELTA.TXT", "ALPHA.ANS", "GAMMA.ANS"}},  // Apple, Moon, Zebra
        {"author", {"BETA.ANS", "ALPHA.ANS", "DELTA.TXT", "GAMMA.ANS"}}, // Avg, Kid, Zed
        {"group", {"DELTA.TXT", "BETA.ANS", "ALPHA.ANS", "GAMMA.ANS"}},  // ACiD, Blocktronics
        {"date", {"ALPHA.ANS", "BETA.ANS", "DELTA.TXT", "GAMMA.ANS"}},   // 1996, 2001, none
        {"size", {"GAMMA.ANS", "ALPHA.ANS", "BETA.ANS", "DELTA.TXT"}},   // 3, 130, 131, 133
        {"listed", {"ALPHA.ANS", "BETA.ANS", "DELTA.TXT", "GAMMA.ANS"}},
    };
    for (std::size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(orders[i].order);
        EXPECT_EQ(names(after[i]), with_dirs(orders[i].files));
        EXPECT_EQ(selected(after[i]), "BETA.ANS");
        EXPECT_NE(row(after[i], 25).find(std::string("F2 ") + orders[i].order), std::string::npos)
            << row(after[i], 25);
    }
}

TEST_F(CollectorList, TheStatusLineNamesTheSelectedEntryAndItsFacts) {
    type("b");
    const int picture = mark();
    t += 1200 * kMs; // a new text
    type("s");
    const int directory = mark();
    run();
    const std::string r = row(picture, 25);
    for (const char* part :
         {" BETA.ANS ", " 131 ", " 2001-01-02 ", " Blocktronics ", " 5/7 ", "F2 listed"})
        EXPECT_NE(r.find(part), std::string::npos) << part << " in " << r;
    EXPECT_NE(row(directory, 25).find(" SUB  dir"), std::string::npos) << row(directory, 25);
    EXPECT_NE(row(directory, 25).find(" 3/7 "), std::string::npos) << row(directory, 25);
}

TEST_F(CollectorList, TheFilterKeepsEntriesHoldingTheTextInAnyCaseAndEscapeClearsIt) {
    type("b");
    key(pc_char_key('/'));
    type("acid");
    const int typing = mark();
    key(Key::Enter);
    const int kept = mark();
    key(Key::Escape);
    const int cleared = mark();
    key(pc_char_key('/'));
    type("zq");
    const int nothing = mark();
    key(Key::Backspace);
    key(Key::Backspace);
    type("pie");
    const int by_title = mark();
    key(Key::Escape);
    const int escaped = mark();
    EXPECT_EQ(run().exit_code, 0);

    EXPECT_EQ(names(typing), Names{"DELTA.TXT"}); // its group, ACiD
    EXPECT_NE(row(typing, 25).find("/acid_"), std::string::npos) << row(typing, 25);
    EXPECT_NE(row(typing, 25).find("1 of 7"), std::string::npos) << row(typing, 25);
    EXPECT_EQ(names(kept), Names{"DELTA.TXT"});
    EXPECT_NE(row(kept, 25).find("1/1 /acid"), std::string::npos) << row(kept, 25);
    // Escape gives every entry back, the selection staying on the entry it was on.
    EXPECT_EQ(names(cleared).size(), 7u);
    EXPECT_EQ(selected(cleared), "DELTA.TXT");
    EXPECT_TRUE(names(nothing).empty());
    EXPECT_NE(row(nothing, 25).find("0 of 7"), std::string::npos) << row(nothing, 25);
    EXPECT_EQ(names(by_title), Names{"BETA.ANS"});
    EXPECT_EQ(names(escaped).size(), 7u);
}

TEST_F(CollectorList, TypedLettersJumpToTheNextEntryBeginningWithThem) {
    dos.add_file("C:\\ART\\BETTER.ANS", "x");
    dos.add_file("C:\\ART\\BEAM.ANS", "x");
    const struct {
        int64_t pause_ms; // before the letters: a second or more starts a new text
        const char* typed;
        const char* selected;
    } steps[] = {
        {0, "g", "GAMMA.ANS"},
        {1200, "be", "BEAM.ANS"}, // the first from the selection on (round) that begins so
        {1200, "bet", "BETA.ANS"},
        {100, "b", "BETA.ANS"},    // BETB: nothing begins so, nothing moves
        {1200, "b", "BETTER.ANS"}, // a new B: the next entry with B
        {1200, "bb", "BETA.ANS"},  // the same letter again goes on to the next: BEAM, BETA
        {1200, "s", "SUB"},
    };
    std::vector<int> at;
    for (const auto& s : steps) {
        t += s.pause_ms * kMs;
        type(s.typed, 100);
        at.push_back(mark());
    }
    run();
    for (std::size_t i = 0; i < at.size(); ++i)
        EXPECT_EQ(selected(at[i]), steps[i].selected) << "after " << steps[i].typed;
}

} // namespace

namespace {

TEST(CollectorLargeList, TenThousandPicturesAreListedWholeAndFilteredInTheExtendedView) {
    MemoryDos dos;
    dos.add_dir("C:\\ART");
    dos.set_current("C:\\ART");
    char name[24];
    for (int i = 0; i < 10000; ++i) {
        std::snprintf(name, sizeof name, "C:\\ART\\P%05d.ANS", i);
        dos.add_file(name, "x");
    }
    TestProgram t(&dos, true);
    Program& p = t.p();
    update_file_list(p, 1);
    collector_list_built(p);
    int pictures = 0;
    for (int i = 0; i < p.list.count; ++i)
        pictures += p.list.entries[i]->kind == entry_kind::kPicture;
    EXPECT_EQ(pictures, 10000);
    EXPECT_EQ(p.list.entries[p.list.count - 1]->name.str(), "P09999.ANS");

    p.collector.filter = "p0999";
    arrange_list(p, nullptr);
    EXPECT_EQ(p.list.count, 10); // P09990 to P09999
}

} // namespace
