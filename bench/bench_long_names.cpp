// The extended view's file list rebuilt over a directory of 4000 pictures with long names on
// the real filesystem, with the collector's facts of its entries (size, date, long name) and its
// order, once through the long-name search (the names the list shows) and once through the
// short-name search (the aliases alone). Target: with long names at most 1.2x the time of short
// names.
#include "pc/dos/host/host_dos.h"
#include "program/browser/file_list.h"
#include "program/extended/collector_list.h"
#include "support/test_program.h"

#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr int kPictures = 4000;

struct Fixture {
    std::string dir;
    Fixture() {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "lumarock-bench-XXXXXX").string();
        dir = mkdtemp(tmpl.data());
        char name[64];
        for (int i = 0; i < kPictures; ++i) {
            // Names as packs hold them: long, with spaces, a few in another script.
            std::snprintf(name, sizeof name, "%s artist %04d - a long title%s.ans",
                          i % 3 ? "Group" : "Gr\xC3\xBC\xC3\x9F", i, i % 7 ? "" : " (final)");
            std::string path = dir + "/" + name;
            int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd < 0 || write(fd, "\x1b[0mart", 7) != 7) std::abort();
            close(fd);
        }
    }
    ~Fixture() { std::filesystem::remove_all(dir); }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void rebuild(benchmark::State& state, bool long_names) {
    HostDosOptions options;
    options.cwd = fixture().dir;
    HostDos dos(options);
    TestProgram t(&dos, true);
    t.p().profile.long_names = long_names;
    for (auto _ : state) {
        update_file_list(t.p(), 1);
        collector_list_built(t.p());
        if (t.p().list.count < kPictures) state.SkipWithError("unexpected list size");
    }
}

void BM_ShortNames(benchmark::State& state) {
    rebuild(state, false);
}
void BM_LongNames(benchmark::State& state) {
    rebuild(state, true);
}

BENCHMARK(BM_ShortNames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongNames)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.times.count("BM_ShortNames") && reporter.times.count("BM_LongNames")) {
        std::printf("list with long names / with short names, %d pictures: %.2fx (target: at "
                    "most 1.2x)\n",
                    kPictures, reporter.times["BM_LongNames"] / reporter.times["BM_ShortNames"]);
    }
    benchmark::Shutdown();
    return 0;
}
