// The corpus written out as UTF-8 text with 24-bit colours against the PNG image of the same
// cells (drawn in the font and encoded, as the render tool makes it): target, text at least 10x
// faster. The cells are interpreted once, outside both measurements.
#include "host/render/png_writer.h"
#include "host/render/rgb_renderer.h"
#include "host/render/text_export.h"
#include "host/render/vga_font.h"
#include "program/records/program.h"
#include "program/viewer/view_preparation.h"
#include "support/test_program.h"

#include "corpus.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Every corpus picture's 400 rows of cells, and the rows its image shows.
struct Cells {
    std::vector<uint8_t> cells;
    int rows;
};

const std::vector<Cells>& corpus_cells() {
    static const std::vector<Cells> all = [] {
        std::vector<Cells> out;
        TestProgram t;
        Program& p = t.p();
        for (const std::string& f : corpus()) {
            interpret_bytes(p, reinterpret_cast<const uint8_t*>(f.data()), f.size());
            out.push_back({std::vector<uint8_t>(p.render_buffer, p.render_buffer + 64000),
                           std::max<int>(25, static_cast<int>(p.rendered_rows) + 1)});
        }
        return out;
    }();
    return all;
}

void BM_CorpusAsUtf8Text(benchmark::State& state) {
    if (corpus().empty()) {
        state.SkipWithError("no corpus beside the source tree");
        return;
    }
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const Cells& c : corpus_cells()) {
            TextPicture t;
            t.cells = c.cells.data();
            t.height = c.rows;
            std::copy(default_text_palette().begin(), default_text_palette().end(), t.palette);
            const std::string text = picture_ansi_text(t);
            bytes += text.size();
            benchmark::DoNotOptimize(text.data());
        }
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CorpusAsUtf8Text)->Unit(benchmark::kMicrosecond);

void BM_CorpusAsPng(benchmark::State& state) {
    if (corpus().empty()) {
        state.SkipWithError("no corpus beside the source tree");
        return;
    }
    VgaFont font;
    vga_font_baked(font);
    auto glyphs = std::make_unique<NibbleGlyphs>();
    nibble_glyphs(font, *glyphs);
    uint32_t palette[16];
    std::copy(default_text_palette().begin(), default_text_palette().end(), palette);
    const size_t stride = png_nibble_stride(kScreenWidth);
    std::vector<uint8_t> lines(stride * kGlyphHeight), png;
    std::string error;
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const Cells& c : corpus_cells()) {
            auto row = [&](int y) {
                if (y % kGlyphHeight == 0)
                    render_cells_nibbles(c.cells.data() +
                                             static_cast<size_t>(y / kGlyphHeight) * 160,
                                         1, *glyphs, lines.data());
                return lines.data() + static_cast<size_t>(y % kGlyphHeight) * stride;
            };
            encode_png_nibbles(kScreenWidth, c.rows * kGlyphHeight, palette, row, png, error,
                               kGlyphWidth);
            bytes += png.size();
            benchmark::DoNotOptimize(png.data());
        }
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CorpusAsPng)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double text = reporter.times["BM_CorpusAsUtf8Text"],
                 png = reporter.times["BM_CorpusAsPng"];
    if (text > 0 && png > 0)
        std::printf("\nPNG time / text time: %.1fx (target: at least 10x)\n", png / text);
    benchmark::Shutdown();
    return 0;
}
