#include "program/formats/pcboard_loader.h"

#include "program/formats/cell_grid.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t kStartAttr = 0x07;
constexpr int kTabStop = 8;
constexpr uint8_t kEndOfFile = 0x1A;

int hex_digit(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool starts(const uint8_t* p, const uint8_t* end, const char* text) {
    const size_t n = std::strlen(text);
    return static_cast<size_t>(end - p) >= n && std::memcmp(p, text, n) == 0;
}

} // namespace

// Codes are recognised exactly as PCBoard writes them (upper case, "@X" then two hex digits of
// either case); anything else beginning with '@' is text. Other bytes are shown as text is on
// a DOS screen: carriage return to the first column, line feed down a row and to the first column
// (as the extended view's line feed in ANSI), tab to the next of every eighth column, a full row
// wrapping to the next; the end-of-file character ends the picture. Escape sequences are not
// interpreted: PCBoard's own colour codes are its colours.
bool load_pcboard(const uint8_t* data, size_t size, const SauceRecord*, LoadedPicture& out,
                  std::string& error) {
    out = LoadedPicture{};
    out.format = PictureFormat::PcBoard;
    uint8_t attr = kStartAttr;
    int x = 0, y = 0;
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    while (p < end) {
        const uint8_t b = *p;
        if (b == '@') {
            if (starts(p, end, "@X") && end - p >= 4 && hex_digit(p[2]) >= 0 &&
                hex_digit(p[3]) >= 0) {
                attr = static_cast<uint8_t>(hex_digit(p[2]) << 4 | hex_digit(p[3]));
                p += 4;
                continue;
            }
            if (starts(p, end, "@CLS@")) {
                out.cells.clear();
                out.height = 0;
                x = y = 0;
                p += 5;
                continue;
            }
            if (starts(p, end, "@POS:")) {
                const uint8_t* q = p + 5;
                int column = 0;
                while (q < end && *q >= '0' && *q <= '9' && column <= kStreamColumns)
                    column = column * 10 + (*q++ - '0');
                if (q < end && *q == '@' && q > p + 5 && column >= 1 && column <= kStreamColumns) {
                    x = column - 1;
                    p = q + 1;
                    continue;
                }
            }
        }
        ++p;
        if (b == kEndOfFile) break;
        if (b == '\r') {
            x = 0;
            continue;
        }
        if (b == '\n') {
            ++y;
            x = 0;
            continue;
        }
        if (b == '\t') {
            x = std::min((x / kTabStop + 1) * kTabStop, kStreamColumns - 1);
            continue;
        }
        if (!grow_to_row(out, y, error)) return false;
        const size_t at = static_cast<size_t>(y) * kStreamColumns + x;
        out.cells[2 * at] = b;
        out.cells[2 * at + 1] = attr;
        if (++x == kStreamColumns) x = 0, ++y;
    }
    if (out.height == 0) {
        error = "the picture has no cells";
        return false;
    }
    return true;
}
