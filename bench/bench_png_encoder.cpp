// The 4-bit PNG encoder on the corpus's pictures as the render tool draws them (80 columns of
// 9-dot cells, every row the picture reaches), against libdeflate at level 6 on the same scan
// lines, in one run: the bytes of its streams and its time, each as a ratio to libdeflate's.
// Targets: no more bytes, at most half the time.
#include "host/render/png_writer.h"
#include "host/render/rgb_renderer.h"
#include "host/render/vga_font.h"
#include "program/viewer/view_preparation.h"
#include "support/test_program.h"

#include "corpus.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <libdeflate.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// A picture's image: its 4-bit rows, and the same behind filter bytes of 0, as deflated.
struct Image {
    int width = kScreenWidth, height = 0;
    std::vector<uint8_t> rows, scan_lines;
};

const std::vector<Image>& images() {
    static const std::vector<Image> all = [] {
        std::vector<Image> out;
        VgaFont font;
        vga_font_baked(font);
        NibbleGlyphs glyphs;
        nibble_glyphs(font, glyphs);
        TestProgram t;
        Program& p = t.p();
        const size_t stride = png_nibble_stride(kScreenWidth);
        for (const std::string& f : corpus()) {
            interpret_bytes(p, reinterpret_cast<const uint8_t*>(f.data()), f.size());
            const int rows = std::max<int>(static_cast<int>(p.rendered_rows), kScreenRows);
            Image im;
            im.height = rows * kGlyphHeight;
            im.rows.resize(stride * static_cast<size_t>(im.height));
            render_cells_nibbles(p.render_buffer, rows, glyphs, im.rows.data());
            for (int y = 0; y < im.height; ++y) {
                im.scan_lines.push_back(0);
                const uint8_t* row = im.rows.data() + static_cast<size_t>(y) * stride;
                im.scan_lines.insert(im.scan_lines.end(), row, row + stride);
            }
            out.push_back(std::move(im));
        }
        return out;
    }();
    return all;
}

size_t pixel_bytes() {
    size_t n = 0;
    for (const Image& im : images()) n += im.scan_lines.size();
    return n;
}

size_t ours_bytes = 0, theirs_bytes = 0;

void BM_ScanLineDeflate(benchmark::State& state) {
    if (images().empty()) {
        state.SkipWithError("no corpus beside the source tree");
        return;
    }
    uint32_t palette[16] = {};
    std::vector<uint8_t> png;
    std::string error;
    for (auto _ : state) {
        size_t total = 0;
        for (const Image& im : images()) {
            const size_t stride = png_nibble_stride(im.width);
            encode_png_nibbles(
                im.width, im.height, palette,
                [&](int y) { return im.rows.data() + static_cast<size_t>(y) * stride; }, png, error,
                kGlyphWidth);
            total += png.size();
            benchmark::DoNotOptimize(png.data());
        }
        ours_bytes = total;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pixel_bytes()));
}
BENCHMARK(BM_ScanLineDeflate)->Unit(benchmark::kMillisecond);

void BM_Libdeflate6(benchmark::State& state) {
    if (images().empty()) {
        state.SkipWithError("no corpus beside the source tree");
        return;
    }
    libdeflate_compressor* c = libdeflate_alloc_compressor(6);
    std::vector<uint8_t> out;
    for (auto _ : state) {
        size_t total = 0;
        for (const Image& im : images()) {
            out.resize(libdeflate_zlib_compress_bound(c, im.scan_lines.size()));
            total += libdeflate_zlib_compress(c, im.scan_lines.data(), im.scan_lines.size(),
                                              out.data(), out.size());
            benchmark::DoNotOptimize(out.data());
        }
        theirs_bytes = total;
    }
    libdeflate_free_compressor(c);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pixel_bytes()));
}
BENCHMARK(BM_Libdeflate6)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.times.count("BM_ScanLineDeflate") && reporter.times.count("BM_Libdeflate6") &&
        theirs_bytes) {
        // The PNG's chunks around the stream (about 110 bytes an image) are counted on our side.
        std::printf("PNG encoder on %zu pictures (%.1f MB of scan lines): bytes / libdeflate "
                    "level 6's: %.3fx (target <= 1)\n",
                    images().size(), static_cast<double>(pixel_bytes()) / 1e6,
                    static_cast<double>(ours_bytes) / static_cast<double>(theirs_bytes));
        std::printf("PNG encoder: time / libdeflate level 6's: %.3fx (target <= 0.5)\n",
                    reporter.times["BM_ScanLineDeflate"] / reporter.times["BM_Libdeflate6"]);
    }
    benchmark::Shutdown();
    return 0;
}
