// The one table that keeps the most recently used of a bounded number of entries.
#include "pc/dos/lru_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string keys_oldest_first(LruTable<std::string, int>& t) {
    std::string order;
    while (!t.empty()) order += std::to_string(t.take_oldest());
    return order;
}

TEST(DosLruTable, DropsTheLeastRecentlyUsedAndCountsFindAndPutAsUse) {
    LruTable<std::string, int> t(3);
    t.put("a", 1);
    t.put("b", 2);
    t.put("c", 3);
    ASSERT_NE(t.find("a"), nullptr); // a is now the newest: b goes first
    EXPECT_TRUE(t.contains("b"));    // asking without use changes nothing
    t.put("d", 4);
    EXPECT_FALSE(t.contains("b"));
    t.put("c", 30); // replaced in place, and now the newest
    EXPECT_EQ(t.size(), 3u);
    EXPECT_EQ(keys_oldest_first(t), "1430");
}

TEST(DosLruTable, ErasesTheOldestEntryThatMayGo) {
    LruTable<std::string, int> t;
    for (int i = 1; i <= 4; ++i) t.put(std::to_string(i), i);
    EXPECT_TRUE(t.erase_oldest_if([](int v) { return v % 2 == 0; }));
    EXPECT_FALSE(t.contains("2"));
    EXPECT_TRUE(t.contains("4"));
    EXPECT_FALSE(t.erase_oldest_if([](int v) { return v > 10; }));
    EXPECT_EQ(keys_oldest_first(t), "134");
}

} // namespace
