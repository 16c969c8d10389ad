// Ordering the file list: the exchange sort over all pairs, with its exact result for equal
// names, in O(n log n).
//
// What the exchange over all pairs does, pass by pass:
// - Pass 0 walks j over the whole list and gives entry 0 every larger name it meets, so
//   entry 0 ends up holding the largest name and each earlier holder moves to the place of
//   the one that displaced it. This pass is made as it stands (n - 1 comparisons).
// - Before pass i (i >= 1) entries 0 to i - 1 are in ascending order and hold the largest name
//   of the list. Pass i takes x = entry i and, walking j up through 0 to i - 1, exchanges
//   whenever the held entry is less than entry j. So x lands right after every entry whose
//   name is less than or equal to its own, and each run of equal names greater than x is
//   handed along by one place: its first entry is carried over the rest and put down at the
//   start of the next run (the last run's first entry lands in slot i). Within each such run
//   the first entry thus goes to its end. From j = i on nothing is exchanged, since entry i
//   then holds the largest name.
// So the result is ascending by name, and the entries of one name stand in the order of a
// queue that each entry of that name joins at the back, in the order of the slots after
// pass 0, and that is turned by one (front to back) each time an entry of a smaller name
// joins the list. For each name the turns between its joins are counted with a Fenwick tree
// over the name ranks; a queue with turns is a circle with a moving head, where a join goes
// in just before the head, and where each member of the circle ends up is found by going
// through the joins backwards, each taking the free place that its position counts.
#include "program/browser/entry_order.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

bool name_less(const FileEntry& a, const FileEntry& b) {
    std::size_t n = a.name.len < b.name.len ? a.name.len : b.name.len;
    int c = std::memcmp(a.name.ch.data(), b.name.ch.data(), n);
    if (c != 0) return c < 0;
    return a.name.len < b.name.len;
}

namespace {

// A Fenwick tree of counts over places 0 to size - 1.
struct Counts {
    std::vector<int> tree; // 1-based

    explicit Counts(int size, bool all_ones) : tree(static_cast<std::size_t>(size) + 1, 0) {
        if (all_ones) {
            for (int i = 1; i <= size; ++i) tree[i] = i & -i;
        }
    }
    int size() const { return static_cast<int>(tree.size()) - 1; }
    void add(int place, int v) {
        for (int i = place + 1; i <= size(); i += i & -i) tree[i] += v;
    }
    // The sum over the places below `place`.
    int below(int place) const {
        int s = 0;
        for (int i = place; i > 0; i -= i & -i) s += tree[i];
        return s;
    }
    // The place at which the sum from place 0 reaches k (k >= 1 and at most the total).
    int kth(int k) const {
        int pos = 0;
        int step = 1;
        while (step * 2 <= size()) step *= 2;
        for (; step > 0; step /= 2) {
            if (pos + step <= size() && tree[pos + step] < k) {
                pos += step;
                k -= tree[pos];
            }
        }
        return pos; // 0-based: the place after the `pos` places that sum to less than k
    }
};

} // namespace

void sort_entries(FileEntry** entries, int count) {
    if (count < 2) return;
    const int n = count;

    // Pass 0, as it stands.
    for (int j = 1; j < n; ++j) {
        if (name_less(*entries[0], *entries[j])) std::swap(entries[0], entries[j]);
    }

    // Rank the names: equal names share a rank; start[g] is where rank g's entries begin in
    // the result, which is also how many entries have a smaller name.
    std::vector<int> by_name(n);
    std::iota(by_name.begin(), by_name.end(), 0);
    std::sort(by_name.begin(), by_name.end(),
              [&](int a, int b) { return name_less(*entries[a], *entries[b]); });
    std::vector<int> rank(n);
    std::vector<int> start;
    for (int k = 0; k < n; ++k) {
        if (k == 0 || name_less(*entries[by_name[k - 1]], *entries[by_name[k]])) {
            start.push_back(k);
        }
        rank[by_name[k]] = static_cast<int>(start.size()) - 1;
    }
    const int groups = static_cast<int>(start.size());
    if (groups == n) { // all names differ: plain ascending order
        std::vector<FileEntry*> sorted(n);
        for (int k = 0; k < n; ++k) sorted[k] = entries[by_name[k]];
        std::copy(sorted.begin(), sorted.end(), entries);
        return;
    }

    // The joins, slot by slot: each entry's position in its name's circle when it joins.
    std::vector<int> size(groups, 0), head(groups, 0), turns_seen(groups, 0);
    std::vector<int> joiner(n), join_place(n); // per rank, from start[g] on, in joining order
    Counts joined(groups, false);
    for (int t = 0; t < n; ++t) {
        int g = rank[t];
        int smaller = joined.below(g);
        if (size[g] > 0) head[g] = (head[g] + (smaller - turns_seen[g])) % size[g];
        joiner[start[g] + size[g]] = t;
        join_place[start[g] + size[g]] = head[g];
        ++head[g];
        ++size[g];
        turns_seen[g] = smaller;
        joined.add(g, 1);
    }

    std::vector<FileEntry*> result(n);
    std::vector<int> circle(n);
    for (int g = 0; g < groups; ++g) {
        const int s = size[g];
        const int base = start[g];
        if (s == 1) {
            result[base] = entries[joiner[base]];
            continue;
        }
        // The turns after the last join: every entry of a smaller name has joined by the end.
        int h = (head[g] + (base - turns_seen[g])) % s;
        Counts free_places(s, true);
        for (int k = s - 1; k >= 0; --k) {
            int place = free_places.kth(join_place[base + k] + 1);
            circle[place] = joiner[base + k];
            free_places.add(place, -1);
        }
        for (int k = 0; k < s; ++k) result[base + k] = entries[circle[(h + k) % s]];
    }
    std::copy(result.begin(), result.end(), entries);
}
