// A band at a time: for each colour its six rows' bits in one column array, then each colour's
// characters written with runs of four or more counted.
#include "host/terminal/pixels/sixel_image.h"

#include <algorithm>
#include <charconv>

namespace {

void append_number(std::string& out, uint32_t v) {
    // Ten digits hold the largest uint32_t, so twelve bytes suffice; to_chars writes no
    // terminator, so the end comes from r.ptr.
    char buf[12];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void append_run(std::string& out, char c, int n) {
    // A counted run costs at least three characters, so it saves nothing below four: "!4~"
    // replaces "~~~~".
    if (n >= 4) {
        out += '!';
        append_number(out, static_cast<uint32_t>(n));
        out += c;
    } else {
        out.append(static_cast<std::size_t>(n), c);
    }
}

// A colour component in the percent sixel colours take.
uint32_t percent(uint32_t v) {
    // Adding 127 rounds to the nearest percent instead of down: 170 gives 17127 / 255 = 67, and
    // 255 gives exactly 100.
    return (v * 100 + 127) / 255;
}

} // namespace

void sixel_encode(const SixelImage& image, std::string& out) {
    // P2 = 1: pixels left unset keep what the terminal shows; raster attributes: 1:1, the size.
    out += "\x1bP0;1;0q\"1;1;";
    append_number(out, static_cast<uint32_t>(image.width));
    out += ';';
    append_number(out, static_cast<uint32_t>(image.height));
    // The cap at 255 keeps index 255 from ever being a colour, as it marks clear pixels.
    const int colours = static_cast<int>(std::min<std::size_t>(image.colours.size(), 255));
    for (int i = 0; i < colours; ++i) {
        const uint32_t c = image.colours[static_cast<std::size_t>(i)];
        out += '#';
        append_number(out, static_cast<uint32_t>(i));
        out += ";2;";
        append_number(out, percent(c >> 16 & 0xFF));
        out += ';';
        append_number(out, percent(c >> 8 & 0xFF));
        out += ';';
        append_number(out, percent(c & 0xFF));
    }
    const std::size_t w = static_cast<std::size_t>(image.width);
    // One byte a column for each colour: colour c at column x lies at c * w + x, cleared and
    // reused for every band.
    std::vector<uint8_t> bits(static_cast<std::size_t>(colours) * w);
    std::vector<bool> used(static_cast<std::size_t>(colours));
    for (int top = 0; top < image.height; top += 6) {
        std::fill(bits.begin(), bits.end(), 0);
        std::fill(used.begin(), used.end(), false);
        // The last band may be short: with a height of 8 it has rows 6 and 7 only, and its upper
        // bits stay 0.
        for (int r = 0; r < 6 && top + r < image.height; ++r) {
            const uint8_t* row = &image.index[static_cast<std::size_t>(top + r) * w];
            for (std::size_t x = 0; x < w; ++x) {
                // Skips clear pixels and also any index without a colour, which would write past
                // the end of bits.
                if (row[x] >= colours) continue;
                // Bit 0 is the band's top row, bit 5 its lowest.
                bits[row[x] * w + x] |= static_cast<uint8_t>(1 << r);
                used[row[x]] = true;
            }
        }
        bool first = true;
        for (int c = 0; c < colours; ++c) {
            if (!used[static_cast<std::size_t>(c)]) continue;
            if (!first) out += '$'; // back to the band's first column
            first = false;
            out += '#';
            append_number(out, static_cast<uint32_t>(c));
            const uint8_t* b = &bits[static_cast<std::size_t>(c) * w];
            // Empty columns at the right need no characters, as both '$' and '-' go back to the
            // first column.
            std::size_t end = w;
            while (end > 0 && b[end - 1] == 0) --end;
            for (std::size_t x = 0; x < end;) {
                std::size_t run = x + 1;
                while (run < end && b[run] == b[x]) ++run;
                // Six bits give 63 to 126, '?' to '~': a column with only its top row set is 64,
                // '@'.
                append_run(out, static_cast<char>(63 + b[x]), static_cast<int>(run - x));
                x = run;
            }
        }
        out += '-'; // the next band
    }
    out += "\x1b\\";
}

void sixel_scale(const uint32_t* pixels, int sw, int sh, int ox, int oy, int w, int h, int full_w,
                 int full_h, SixelImage& out) {
    out.width = full_w;
    out.height = full_h;
    out.index.assign(static_cast<std::size_t>(full_w) * static_cast<std::size_t>(full_h),
                     kSixelClear);
    // Numbering starts afresh each call, in order of first appearance, so equal pictures give
    // equal tables and SixelPainter::paint can compare them.
    out.colours.clear();
    std::vector<int> column(static_cast<std::size_t>(w));
    // Source columns are worked out once for all rows, rounding down: from 720 to 1080 wide, x =
    // 0, 1, 2, 3 take 0, 0, 1, 2.
    for (int x = 0; x < w; ++x)
        column[static_cast<std::size_t>(x)] = static_cast<int>(static_cast<int64_t>(x) * sw / w);
    // No masked 24-bit colour equals this, so the first pixel is always looked up.
    uint32_t last = 0xFFFFFFFF;
    uint8_t last_index = 0;
    // Only the bottom and right edges are clipped; ox and oy must not be negative.
    for (int y = 0; y < h && oy + y < full_h; ++y) {
        const uint32_t* src = pixels + static_cast<std::size_t>(static_cast<int64_t>(y) * sh / h) *
                                           static_cast<std::size_t>(sw);
        uint8_t* dst = &out.index[static_cast<std::size_t>(oy + y) * full_w + ox];
        for (int x = 0; x < w && ox + x < full_w; ++x) {
            const uint32_t c = src[column[static_cast<std::size_t>(x)]] & 0xFFFFFF;
            if (c != last) {
                auto at = std::find(out.colours.begin(), out.colours.end(), c);
                // Indices stop at 253, below kSixelClear; later new colours share that last entry.
                if (at == out.colours.end() && out.colours.size() < 254) {
                    out.colours.push_back(c);
                    at = out.colours.end() - 1;
                } else if (at == out.colours.end()) {
                    at = out.colours.end() - 1;
                }
                // Remembered for shared entries too, so a run of one colour is searched for once.
                last = c;
                last_index = static_cast<uint8_t>(at - out.colours.begin());
            }
            dst[x] = last_index;
        }
    }
}
