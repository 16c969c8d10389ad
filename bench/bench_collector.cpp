// The extended view's list of a directory of 10 000 entries: what a keystroke costs when it
// changes the filter (every entry's whole name, title, author and group looked through) or the
// order (every entry keyed and sorted), and what a description arriving in a title order costs
// (the one entry put in its place). Target: a keystroke within 50 ms.
#include "pc/dos/memory/memory_dos.h"
#include "program/browser/file_list.h"
#include "program/extended/collector_list.h"
#include "program/extended/list_order.h"
#include "program/records/collector_state.h"
#include "support/test_program.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kEntries = 10000;

// A directory as collectors have them: a few directories, then pictures with long names, and
// most with a SAUCE record.
struct Directory {
    std::vector<std::unique_ptr<FileEntry>> owned;
    CollectorState c;

    Directory() {
        const char* groups[] = {"ACiD", "iCE", "Fire", "Blocktronics", "Mistigris", "Fuel"};
        for (int i = 0; i < kEntries; ++i) {
            auto e = std::make_unique<FileEntry>();
            char name[16];
            std::snprintf(name, sizeof name, "P%07d.ANS", (i * 7919) % kEntries);
            e->name.assign(name);
            e->kind = i < 50 ? entry_kind::kDirectory : entry_kind::kPicture;
            EntryFacts& f = c.facts[e.get()];
            f.long_name =
                "some-long-picture-name-" + std::to_string((i * 104729) % kEntries) + ".ans";
            f.size = static_cast<uint32_t>((i * 2654435761u) % 200000);
            f.date = static_cast<uint16_t>(((i % 30) << 9) | ((i % 12 + 1) << 5) | (i % 28 + 1));
            f.listed = static_cast<uint32_t>(i);
            if (i % 5 != 0) {
                f.has_sauce = true;
                std::string r(128, ' ');
                r.replace(0, 7, "SAUCE00");
                const std::string title = "Title of picture " + std::to_string((i * 31) % kEntries);
                r.replace(7, title.size(), title);
                r.replace(42, 12, "Artist " + std::to_string(i % 97));
                const std::string g = groups[i % 6];
                r.replace(62, g.size(), g);
                r.replace(82, 8, std::to_string(19900101 + (i % 20) * 10000));
                for (std::size_t k = 0; k < 128; ++k) f.sauce.bytes[k] = static_cast<uint8_t>(r[k]);
            }
            c.all.push_back(e.get());
            owned.push_back(std::move(e));
        }
    }
};

Directory& directory() {
    static Directory d;
    return d;
}

void BM_FilterKeystroke(benchmark::State& state) {
    Directory& d = directory();
    const char* texts[] = {"f", "fu", "fue", "fuel", "title of picture 12"};
    std::size_t k = 0;
    for (auto _ : state) {
        d.c.filter = texts[k++ % 5];
        mark_shown(d.c, d.c.all);
        benchmark::DoNotOptimize(d.c.facts.size());
    }
    d.c.filter.clear();
    state.SetLabel("target: 50 ms a keystroke, 10000 entries");
}
BENCHMARK(BM_FilterKeystroke)->Unit(benchmark::kMillisecond);

void BM_OrderKeystroke(benchmark::State& state) {
    Directory& d = directory();
    const auto order = static_cast<ListOrder>(state.range(0));
    for (auto _ : state) {
        std::vector<FileEntry*> ordered = order_entries(d.c, d.c.all, order);
        benchmark::DoNotOptimize(ordered.data());
    }
    state.SetLabel(std::string("by ") + order_name(order) + "; target: 50 ms a keystroke");
}
BENCHMARK(BM_OrderKeystroke)->DenseRange(0, kListOrders - 1)->Unit(benchmark::kMillisecond);

void BM_DescriptionArrivesInTitleOrder(benchmark::State& state) {
    Directory& d = directory();
    std::vector<FileEntry*> ordered = order_entries(d.c, d.c.all, ListOrder::Title);
    std::size_t k = 0;
    for (auto _ : state) {
        FileEntry* e = d.c.all[(k++ * 7) % d.c.all.size()];
        place_entry(d.c, ordered, e, ListOrder::Title);
        benchmark::DoNotOptimize(ordered.data());
    }
    state.SetLabel("one entry put in its place, 10000 entries");
}
BENCHMARK(BM_DescriptionArrivesInTitleOrder)->Unit(benchmark::kMicrosecond);

// The whole keystroke in the program: a directory of 10 000 pictures listed in the extended
// view, the filter changed, the list arranged and drawn with its status line.
void BM_FilterKeystrokeInTheList(benchmark::State& state) {
    MemoryDos dos;
    dos.add_dir("C:\\ART");
    dos.set_current("C:\\ART");
    char name[24];
    for (int i = 0; i < kEntries; ++i) {
        std::snprintf(name, sizeof name, "C:\\ART\\P%05d.ANS", (i * 7919) % kEntries);
        dos.add_file(name, "x");
    }
    TestProgram t(&dos, true);
    Program& p = t.p();
    update_file_list(p, 1);
    collector_list_built(p);
    const char* texts[] = {"p", "p0", "p01", "p012", "p0123"};
    std::size_t k = 0;
    for (auto _ : state) {
        p.collector.filter = texts[k++ % 5];
        arrange_list(p, selected_entry(p));
        show_collector_list(p);
    }
    state.SetLabel(std::to_string(p.collector.all.size()) +
                   " entries listed; target: 50 ms a keystroke");
}
BENCHMARK(BM_FilterKeystrokeInTheList)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
