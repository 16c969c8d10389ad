// Writes to standard output the zlib streams of the scan-line deflater for a fixed set of images
// made here (cells of text with rows repeated, noise, lines wider than the window, an image
// taller than many windows), one after another. Built for this machine and for a big-endian
// one, the two must write the same bytes.
#include "host/render/scan_line_deflate.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// A small generator of its own, the same on every machine.
struct Numbers {
    uint32_t state;
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
};

void encode(ScanLineDeflater& d, size_t bytes, int lines, size_t period, int kind, Numbers& n) {
    std::vector<uint8_t> rows(bytes * static_cast<size_t>(lines));
    for (int y = 0; y < lines; ++y) {
        uint8_t* row = rows.data() + static_cast<size_t>(y) * bytes;
        if (kind == 0 && y > 16 && n.next() % 2) { // a row from up to 40 above
            const uint8_t* from = row - (1 + n.next() % std::min(40, y)) * bytes;
            for (size_t x = 0; x < bytes; ++x) row[x] = from[x];
            continue;
        }
        for (size_t x = 0; x < bytes; ++x) {
            if (kind == 1)
                row[x] = static_cast<uint8_t>(n.next());
            else
                row[x] = x && n.next() % 5 ? row[x - 1] : static_cast<uint8_t>(n.next() % 7 * 0x13);
        }
    }
    std::vector<uint8_t> out;
    d.begin(bytes, period, out);
    for (int y = 0; y < lines; ++y) d.add(rows.data() + static_cast<size_t>(y) * bytes);
    d.finish();
    std::fwrite(out.data(), 1, out.size(), stdout);
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--byte-order") == 0) {
        std::puts(std::endian::native == std::endian::big ? "big" : "little");
        return 0;
    }
    Numbers n{12345};
    ScanLineDeflater d;
    encode(d, 360, 1600, 9, 0, n); // 80 cells of 9 dots, rows repeated
    encode(d, 320, 400, 4, 0, n);  // 8-dot cells
    encode(d, 360, 200, 9, 1, n);  // noise: blocks of literals
    encode(d, 70001, 3, 9, 2, n);  // lines wider than the window
    encode(d, 7, 5, 0, 2, n);      // a few bytes
    return std::fflush(stdout) == 0 ? 0 : 1;
}
