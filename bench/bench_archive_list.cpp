// Archives as directories on the real filesystem: the file list's rebuild inside a ZIP of 1000
// pictures against the same 1000 files unpacked (target: at most 2x, with the archive's index
// built anew each time and kept), and entering a 50 MB pack of 2000 members as Enter does it:
// change of directory, rebuild and the first fill step, the archive never seen before, as a
// ZIP, a tar.gz (solid: listing it decompresses it whole) and a 7z (target: at most 300 ms
// each). Beside them, every member of each pack read through one shelf in the archive's order,
// as a tool reads a whole pack (reported, against entering it: a solid archive read in one pass
// costs about one entry more).
#include "pc/dos/archive/archive_path.h"
#include "pc/dos/archive/archive_shelf.h"
#include "pc/dos/host/host_dos.h"
#include "pc/runtime/time_zone.h"
#include "program/browser/file_list.h"
#include "program/shell/shell.h"
#include "support/archive_maker.h"
#include "support/test_program.h"

#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kListed = 1000;
constexpr int kPackMembers = 2000;
constexpr std::size_t kPackBytes = 50u << 20;

struct Pack {
    const char* name;
    ArchiveKind kind;
};
constexpr Pack kPacks[] = {
    {"BIG.ZIP", ArchiveKind::Zip},
    {"BIG.TGZ", ArchiveKind::TarGz},
    {"BIG.7Z", ArchiveKind::SevenZip},
};

std::string picture(int n) {
    std::string body;
    for (int i = 0; i < 20; ++i)
        body += "\x1b[1;3" + std::to_string((n + i) % 8) + "m" + std::string(70, '\xDB') + "\r\n";
    return body + "\x1a" + "SAUCE00Picture " + std::to_string(n) + std::string(100, ' ');
}

struct Fixture {
    fs::path dir;
    Fixture() {
        std::string tmpl = (fs::temp_directory_path() / "lumarock-bench-archive-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        dir = tmpl;
        fs::create_directories(dir / "UNPACKED");
        std::vector<ArchiveMember> members;
        for (int n = 0; n < kListed; ++n) {
            char name[16];
            std::snprintf(name, sizeof name, "P%04d.ANS", n);
            members.push_back({name, picture(n)});
            write_file((dir / "UNPACKED" / name).string(), members.back().data);
        }
        write_file((dir / "PACK.ZIP").string(), make_archive(ArchiveKind::Zip, members));
        // Members of noise, which does not compress: the pack is as large on disk as unpacked.
        members.clear();
        uint32_t x = 1;
        for (int n = 0; n < kPackMembers; ++n) {
            std::string data(kPackBytes / kPackMembers - 256, '\0');
            for (char& c : data) c = static_cast<char>((x = x * 1103515245 + 12345) >> 24);
            char name[16];
            std::snprintf(name, sizeof name, "N%04d.ANS", n);
            members.push_back({name, data + "\x1a" + "SAUCE00Noise" + std::string(116, ' ')});
        }
        for (const Pack& pack : kPacks)
            write_file((dir / pack.name).string(), make_archive(pack.kind, members));
    }
    ~Fixture() { fs::remove_all(dir); }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

std::unique_ptr<HostDos> host_dos() {
    HostDosOptions options;
    options.cwd = fixture().dir.string();
    return std::make_unique<HostDos>(options);
}

// The rebuild in `dir`; with `fresh`, on a host DOS that has seen nothing yet.
void list_in(benchmark::State& state, const char* dir, bool fresh) {
    auto dos = host_dos();
    auto t = std::make_unique<TestProgram>(dos.get());
    for (auto _ : state) {
        if (fresh) {
            state.PauseTiming();
            t.reset();
            dos = host_dos();
            t = std::make_unique<TestProgram>(dos.get());
            state.ResumeTiming();
        }
        if (dos->change_dir(dir) != 0) state.SkipWithError("no such directory");
        update_file_list(t->p(), 1);
        if (t->p().list.count < kListed) state.SkipWithError("unexpected list size");
        dos->change_dir("..");
    }
}

void BM_ListUnpacked(benchmark::State& state) {
    list_in(state, "UNPACKED", false);
}
void BM_ListZip(benchmark::State& state) {
    list_in(state, "PACK.ZIP", false);
}
void BM_ListUnpackedFresh(benchmark::State& state) {
    list_in(state, "UNPACKED", true);
}
void BM_ListZipFresh(benchmark::State& state) {
    list_in(state, "PACK.ZIP", true);
}

void BM_EnterPack(benchmark::State& state) {
    fixture();
    const Pack& pack = kPacks[state.range(0)];
    state.SetLabel(pack.name);
    for (auto _ : state) {
        state.PauseTiming();
        auto dos = host_dos();
        auto t = std::make_unique<TestProgram>(dos.get());
        state.ResumeTiming();
        if (dos->change_dir(pack.name) != 0) state.SkipWithError("the pack does not open");
        update_file_list(t->p(), 1);
        prefill_descriptions(t->p());
        if (t->p().list.count != kPackMembers + 1 || t->p().list.fill_next != 1)
            state.SkipWithError("unexpected list");
    }
}

void BM_ReadPackMembers(benchmark::State& state) {
    fixture();
    const Pack& pack = kPacks[state.range(0)];
    state.SetLabel(pack.name);
    const std::string path = (fixture().dir / pack.name).string();
    for (auto _ : state) {
        ArchiveShelf shelf;
        std::vector<std::string> members;
        std::string bytes, error;
        if (!list_archive_members(shelf, path, members, error) || members.size() != kPackMembers)
            state.SkipWithError("the pack does not list");
        for (const std::string& m : members)
            if (!read_archive_path(shelf, m, kPackBytes, bytes, error))
                state.SkipWithError("a member does not read");
    }
}

BENCHMARK(BM_ListUnpacked)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListZip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListUnpackedFresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListZipFresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnterPack)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadPackMembers)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    name_the_time_zone(); // as the programs do at their start
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& t = reporter.times;
    if (t.count("BM_ListZip") && t.count("BM_ListUnpacked"))
        std::printf(
            "ZIP / unpacked rebuild of %d pictures, index kept: %.2fx (target: at most 2x)\n",
            kListed, t["BM_ListZip"] / t["BM_ListUnpacked"]);
    if (t.count("BM_ListZipFresh") && t.count("BM_ListUnpackedFresh"))
        std::printf(
            "ZIP / unpacked rebuild of %d pictures, first time: %.2fx (target: at most 2x)\n",
            kListed, t["BM_ListZipFresh"] / t["BM_ListUnpackedFresh"]);
    for (int i = 0; i < 3; ++i) {
        std::string name = "BM_EnterPack/" + std::to_string(i) + "/iterations:5";
        if (t.count(name))
            std::printf("entering a 50 MB pack of %d members as %s: %.1f ms (target: at most "
                        "300 ms)\n",
                        kPackMembers, kPacks[i].name, t[name]);
        std::string read = "BM_ReadPackMembers/" + std::to_string(i) + "/iterations:3";
        if (t.count(read))
            std::printf("every member of the 50 MB pack %s read in archive order: %.1f ms\n",
                        kPacks[i].name, t[read]);
    }
    benchmark::Shutdown();
    return 0;
}
