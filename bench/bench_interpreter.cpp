// Interpretation throughput on the real art of the corpus, against copying the same bytes with
// memcpy: the ratio says how many copies of a picture cost as much as interpreting it.
#include "program/viewer/view_preparation.h"
#include "support/test_program.h"

#include "corpus.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::size_t corpus_bytes() {
    std::size_t n = 0;
    for (const std::string& f : corpus()) n += f.size();
    return n;
}

// Every picture of the corpus, each loaded and interpreted as the viewer does.
void BM_InterpretCorpus(benchmark::State& state) {
    if (corpus().empty()) {
        state.SkipWithError("no corpus beside the source tree");
        return;
    }
    TestProgram t;
    Program& p = t.p();
    for (auto _ : state) {
        for (const std::string& f : corpus()) {
            interpret_bytes(p, reinterpret_cast<const uint8_t*>(f.data()), f.size());
            benchmark::DoNotOptimize(p.render_buffer);
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus_bytes()));
}
BENCHMARK(BM_InterpretCorpus)->Unit(benchmark::kMicrosecond);

// The same bytes copied into the load buffer, and nothing else.
void BM_CopyCorpus(benchmark::State& state) {
    if (corpus().empty()) {
        state.SkipWithError("no corpus beside the source tree");
        return;
    }
    TestProgram t;
    Program& p = t.p();
    for (auto _ : state) {
        for (const std::string& f : corpus()) {
            std::memcpy(p.load_buffer, f.data(), f.size());
            benchmark::DoNotOptimize(p.load_buffer);
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus_bytes()));
}
BENCHMARK(BM_CopyCorpus)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.times.count("BM_InterpretCorpus") && reporter.times.count("BM_CopyCorpus")) {
        std::printf("interpretation / copy of the corpus (%zu pictures, %zu bytes): %.1fx\n",
                    corpus().size(), corpus_bytes(),
                    reporter.times["BM_InterpretCorpus"] / reporter.times["BM_CopyCorpus"]);
    }
    benchmark::Shutdown();
    return 0;
}
