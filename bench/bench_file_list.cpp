// The file list's rebuild of a 4096-entry directory on the real filesystem (search through the
// host DOS backend, sort, prefix removal) against a bare scan of the same directory with
// readdir and stat. Target: the rebuild within 2x of the bare scan.
#include "pc/dos/host/host_dos.h"
#include "program/browser/file_list.h"
#include "support/test_program.h"

#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

struct Fixture {
    std::string dir;
    Fixture() {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "lumarock-bench-XXXXXX").string();
        dir = mkdtemp(tmpl.data());
        std::mt19937 rng(4096);
        char name[32];
        int made = 0;
        while (made < 4095) { // with "..", 4096 entries
            std::snprintf(name, sizeof name, "%08X.ANS", static_cast<unsigned>(rng()));
            std::string path = dir + "/" + name;
            int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd < 0) continue; // the same name twice
            if (write(fd, "\x1b[0mart", 7) != 7) std::abort();
            close(fd);
            ++made;
        }
    }
    ~Fixture() { std::filesystem::remove_all(dir); }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_BareScan(benchmark::State& state) {
    const std::string& dir = fixture().dir;
    for (auto _ : state) {
        std::vector<std::pair<std::string, off_t>> found;
        DIR* d = opendir(dir.c_str());
        while (dirent* e = readdir(d)) {
            struct stat st;
            if (fstatat(dirfd(d), e->d_name, &st, 0) == 0)
                found.emplace_back(e->d_name, st.st_size);
        }
        closedir(d);
        benchmark::DoNotOptimize(found.data());
        if (found.size() != 4097) state.SkipWithError("unexpected directory size");
    }
}

void BM_Rebuild(benchmark::State& state) {
    HostDosOptions options;
    options.cwd = fixture().dir;
    HostDos dos(options);
    TestProgram t(&dos);
    for (auto _ : state) {
        update_file_list(t.p(), 1);
        if (t.p().list.count != 4096) state.SkipWithError("unexpected list size");
    }
}

BENCHMARK(BM_BareScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rebuild)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.times.count("BM_BareScan") && reporter.times.count("BM_Rebuild")) {
        std::printf("rebuild / bare scan of 4096 entries: %.2fx (target: at most 2x)\n",
                    reporter.times["BM_Rebuild"] / reporter.times["BM_BareScan"]);
    }
    benchmark::Shutdown();
    return 0;
}
