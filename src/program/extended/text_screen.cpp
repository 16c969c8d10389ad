// The help and SAUCE screens' frame: title bar, labelled lines, a foot; scrolled by the keys.
#include "program/extended/text_screen.h"

#include "pc/devices/ports.h"
#include "pc/runtime/console.h"
#include "program/records/program.h"
#include "program/records/scan_codes.h"
#include "program/screen/markup.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kColumns = 80;
constexpr int kBodyRows = 23; // rows 2 to 24
constexpr int kLabelWidth = 16;
constexpr uint8_t kTitle = 0x1F, kLabel = 0x0F, kText = 0x07, kFoot = 0x08;

// Columns and rows count from 1, so column 19 of row 2 is at byte 160 + 36 = 196. put fills the
// whole width, with blanks after the text, and thereby wipes what stood there; it clips at the
// right edge but does not check the row.
struct Cells {
    uint8_t* screen;
    void put(int column, int row, const std::string& text, uint8_t attr, int width) {
        for (int i = 0; i < width && column + i <= kColumns; ++i) {
            uint8_t* c = screen + (row - 1) * 160 + (column + i - 1) * 2;
            c[0] = i < static_cast<int>(text.size()) ? static_cast<uint8_t>(text[i]) : ' ';
            c[1] = attr;
        }
    }
};

// The highest line that may stand at the top: 30 lines give 7, so that the last page is full; 23
// or fewer give 0, which the other functions take to mean that there is nothing to scroll.
int last_first(const std::vector<ScreenLine>& lines) {
    return std::max(0, static_cast<int>(lines.size()) - kBodyRows);
}

std::string foot_text(const std::vector<ScreenLine>& lines, int first) {
    if (last_first(lines) == 0) return " any key returns";
    const int last = std::min(static_cast<int>(lines.size()), first + kBodyRows);
    return " lines " + std::to_string(first + 1) + "-" + std::to_string(last) + " of " +
           std::to_string(lines.size()) + "   Up, Down, PgUp, PgDn, Home, End scroll;" +
           " any other key returns";
}

// Writes each of the 80 columns in all 25 rows, so a scrolled page leaves nothing of the one
// before and no clearing is needed.
void draw(uint8_t* screen, const std::string& title, const std::vector<ScreenLine>& lines,
          int first) {
    Cells out{screen};
    out.put(1, 1, " " + title, kTitle, kColumns);
    for (int r = 0; r < kBodyRows; ++r) {
        const int i = first + r;
        if (i < static_cast<int>(lines.size())) {
            const ScreenLine& l = lines[static_cast<std::size_t>(i)];
            // A labelled line has its text from column 19, 62 wide, and its label cut at 16
            // characters. Without a label the text starts at column 3 and gets 78 columns.
            const int width = l.label.empty() ? 0 : kLabelWidth;
            out.put(1, r + 2, "  " + l.label, kLabel, width + 2);
            out.put(width + 3, r + 2, l.text, kText, kColumns - width - 2);
        } else {
            out.put(1, r + 2, "", kText, kColumns);
        }
    }
    out.put(1, 25, foot_text(lines, first), kFoot, kColumns);
}

} // namespace

std::vector<std::string> text_screen_rows(const std::string& title,
                                          const std::vector<ScreenLine>& lines, int first) {
    // 25 rows of 160 bytes, drawn by the same code as the real screen. `first` is used as given,
    // so it must not be negative; past the end the body is blank.
    std::vector<uint8_t> screen(4000, 0);
    draw(screen.data(), title, lines, first);
    std::vector<std::string> rows;
    for (int r = 0; r < 25; ++r) {
        std::string s;
        for (int c = 0; c < kColumns; ++c) s += static_cast<char>(screen[r * 160 + c * 2]);
        rows.push_back(s);
    }
    return rows;
}

void show_text_screen(Program& p, const std::string& title, const std::vector<ScreenLine>& lines) {
    con_text_mode3(p.m);
    hide_cursor(p);
    uint8_t* screen = p.m.segment(segment::kColourText);
    int first = 0;
    for (;;) {
        draw(screen, title, lines, first);
        const uint8_t c = con_read_key(p.m);
        // An extended key arrives as a 0 and then its scan code. Both are read before any
        // decision, or the scan code would be taken for the next key.
        const uint8_t s = c == 0 ? con_read_key(p.m) : 0;
        const int last = last_first(lines);
        // When all lines fit, the arrow keys leave the screen too, as the foot says.
        if (last == 0 || c != 0) break;
        // Each move is held within 0 to `last`: with 40 lines PgDn from the top goes to 17, not
        // 23.
        if (s == scan::kDown)
            first = std::min(last, first + 1);
        else if (s == scan::kUp)
            first = std::max(0, first - 1);
        else if (s == scan::kPageDown)
            first = std::min(last, first + kBodyRows);
        else if (s == scan::kPageUp)
            first = std::max(0, first - kBodyRows);
        else if (s == scan::kHome)
            first = 0;
        else if (s == scan::kEnd)
            first = last;
        else
            break;
    }
    con_text_mode3(p.m);
    hide_cursor(p);
}
