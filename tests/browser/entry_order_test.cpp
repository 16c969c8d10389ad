// The order of the file list: the fast sort against the literal exchange over all pairs, on
// many random lists with equal names, and the name comparison itself.
#include "program/browser/entry_order.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

void literal_exchange_sort(std::vector<FileEntry*>& e) {
    const int n = static_cast<int>(e.size());
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            if (name_less(*e[i], *e[j])) std::swap(e[i], e[j]);
        }
    }
}

FileEntry entry(std::string_view name) {
    FileEntry e;
    e.name.assign(name);
    return e;
}

TEST(EntryOrder, NamesCompareUnsignedBytewiseShorterFirst) {
    struct Case {
        std::string a, b;
        bool less;
    };
    const Case cases[] = {
        {"A", "B", true},
        {"B", "A", false},
        {"AB", "ABC", true}, // a beginning is less
        {"ABC", "AB", false},
        {"AB", "AB", false}, // equal is not less
        {"", "A", true},
        {std::string(1, '\x00') + "Z:", std::string(1, '\x01') + "..", true},
        {std::string(1, '\x02') + "ZZ", "A.ANS", true}, // prefixes sort below every name
        {"\x7F", "\x80", true},                         // unsigned: 80h above 7Fh
        {"\xE1", "a", false},
        {"a.ans", "B.ANS", false}, // lower case after upper case
    };
    for (const Case& c : cases) {
        EXPECT_EQ(name_less(entry(c.a), entry(c.b)), c.less) << c.a << " < " << c.b;
    }
}

// Equal names do not keep their order: [a, a', b] becomes [a', a, b], as the exchanges do it.
TEST(EntryOrder, EqualNamesEndAsTheExchangesLeaveThem) {
    FileEntry a = entry("C:"), a2 = entry("C:"), b = entry("D:");
    std::vector<FileEntry*> v{&a, &a2, &b};
    sort_entries(v.data(), 3);
    EXPECT_EQ(v, (std::vector<FileEntry*>{&a2, &a, &b}));
}

TEST(EntryOrder, SameOrderAsTheLiteralExchangeOnRandomLists) {
    std::mt19937 rng(20240611);
    // Names from a few short strings, so that many are equal and many begin one another.
    const std::vector<std::string> pool = {"",
                                           "A",
                                           "AB",
                                           "ABC",
                                           "B",
                                           "..",
                                           std::string(1, '\x00') + "C:",
                                           "C",
                                           "\x80Z",
                                           "\xFF",
                                           "A.ANS",
                                           "a.ans",
                                           std::string(1, '\x02') + "ART",
                                           std::string(1, '\x01') + "..",
                                           "ZZZZZZZZ.ANS"};
    for (int n : {0, 1, 2, 3, 4, 5, 7, 8, 15, 16, 31, 64, 100, 257}) {
        for (int round = 0; round < (n < 64 ? 400 : 40); ++round) {
            // How many distinct names this list draws from: 1 (all equal) up to the pool.
            int kinds = 1 + static_cast<int>(rng() % pool.size());
            std::vector<FileEntry> store(n);
            for (FileEntry& e : store) e.name.assign(pool[rng() % kinds]);
            std::vector<FileEntry*> expected(n), actual(n);
            for (int i = 0; i < n; ++i) expected[i] = actual[i] = &store[i];
            literal_exchange_sort(expected);
            sort_entries(actual.data(), n);
            ASSERT_EQ(actual, expected) << "n " << n << " round " << round;
        }
    }
}

TEST(EntryOrder, DistinctNamesAscend) {
    std::mt19937 rng(7);
    std::vector<FileEntry> store(4096);
    for (int i = 0; i < 4096; ++i) store[i].name.assign("N" + std::to_string(rng()));
    std::vector<FileEntry*> v;
    for (FileEntry& e : store) v.push_back(&e);
    sort_entries(v.data(), static_cast<int>(v.size()));
    for (std::size_t i = 1; i < v.size(); ++i) ASSERT_TRUE(name_less(*v[i - 1], *v[i]));
}

} // namespace
