// SAUCE descriptions and drive rows on the real binary in a real terminal (tmux), over a copy
// of the art corpus: titles and authors in the rows, the first three letters of each in white,
// light cyan and cyan, and C: shown as a local hard disk.
#include "e2e/tmux_session.h"
#include "pc/dos/host/host_names.h"
#include "support/shared_art.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kCommand = lumarock_in_terminal();

struct Rgb {
    int r, g, b;
};

// The VGA's 16 text colours as the default palette shows them.
const std::array<Rgb, 16> kVga = {{{0, 0, 0},
                                   {0, 0, 170},
                                   {0, 170, 0},
                                   {0, 170, 170},
                                   {170, 0, 0},
                                   {170, 0, 170},
                                   {170, 85, 0},
                                   {170, 170, 170},
                                   {85, 85, 85},
                                   {85, 85, 255},
                                   {85, 255, 85},
                                   {85, 255, 255},
                                   {255, 85, 85},
                                   {255, 85, 255},
                                   {255, 255, 85},
                                   {255, 255, 255}}};

// A colour of the 256-colour palette; its first 16 are the ANSI colours, whose order differs
// from the VGA's (red and blue, yellow and cyan swap places).
Rgb xterm_256(int n) {
    static const std::array<int, 8> kAnsiToVga = {0, 4, 2, 6, 1, 5, 3, 7};
    if (n < 16) return kVga[(n & 8) + kAnsiToVga[n & 7]];
    if (n >= 232) {
        int v = 8 + 10 * (n - 232);
        return {v, v, v};
    }
    n -= 16;
    auto level = [](int c) { return c == 0 ? 0 : 55 + 40 * c; };
    return {level(n / 36), level(n / 6 % 6), level(n % 6)};
}

// The VGA colour nearest to a terminal colour.
int nearest_vga(Rgb c) {
    int best = 0, best_d = 1 << 30;
    for (int i = 0; i < 16; ++i) {
        int dr = c.r - kVga[i].r, dg = c.g - kVga[i].g, db = c.b - kVga[i].b;
        int d = dr * dr + dg * dg + db * db;
        if (d < best_d) best_d = d, best = i;
    }
    return best;
}

// One screen cell as the pane shows it: its glyph and its foreground as a VGA colour.
struct Cell {
    std::string glyph;
    int fg = 7;
};

// Parses one line of `capture-pane -e` into cells, following the colour sequences.
std::vector<Cell> cells_of(const std::string& line) {
    std::vector<Cell> cells;
    int fg = 7;
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
            std::size_t end = line.find_first_of("mABCDHJK", i + 2);
            if (end == std::string::npos) break;
            if (line[end] == 'm') {
                std::vector<int> v;
                std::stringstream ps(line.substr(i + 2, end - i - 2));
                for (std::string part; std::getline(ps, part, ';');)
                    v.push_back(part.empty() ? 0 : std::stoi(part));
                if (v.empty()) v.push_back(0);
                for (std::size_t k = 0; k < v.size(); ++k) {
                    if (v[k] == 0 || v[k] == 39) {
                        fg = 7;
                    } else if (v[k] == 38 && k + 2 < v.size() && v[k + 1] == 5) {
                        fg = nearest_vga(xterm_256(v[k + 2]));
                        k += 2;
                    } else if (v[k] == 38 && k + 4 < v.size() && v[k + 1] == 2) {
                        fg = nearest_vga({v[k + 2], v[k + 3], v[k + 4]});
                        k += 4;
                    } else if (v[k] == 48 && k + 1 < v.size()) {
                        k += v[k + 1] == 5 ? 2 : 4;
                    } else if (v[k] >= 30 && v[k] <= 37) {
                        fg = nearest_vga(xterm_256(v[k] - 30));
                    } else if (v[k] >= 90 && v[k] <= 97) {
                        fg = nearest_vga(xterm_256(v[k] - 90 + 8));
                    }
                }
            }
            i = end + 1;
            continue;
        }
        unsigned char c = static_cast<unsigned char>(line[i]);
        std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        cells.push_back({line.substr(i, n), fg});
        i += n;
    }
    return cells;
}

std::vector<std::vector<Cell>> screen_of(const std::string& pane) {
    std::vector<std::vector<Cell>> rows;
    std::stringstream ss(pane);
    for (std::string line; std::getline(ss, line);) rows.push_back(cells_of(line));
    return rows;
}

// Columns from..to (1-based) of a row as text, trailing blanks cut.
std::string text_at(const std::vector<Cell>& row, int from, int to) {
    std::string s;
    for (int c = from; c <= to && c <= static_cast<int>(row.size()); ++c) s += row[c - 1].glyph;
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

struct Described {
    std::string title, author; // without their trailing spaces; empty when there is no record
};

// Title and author of a file's SAUCE record (its last 128 bytes), or nothing.
Described sauce_of(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) < 128) return {};
    std::ifstream in(file, std::ios::binary);
    in.seekg(-128, std::ios::end);
    std::string r(128, '\0');
    in.read(r.data(), 128);
    if (r.compare(0, 5, "SAUCE") != 0) return {};
    std::string title = r.substr(7, 35), author = r.substr(42, 20);
    while (!title.empty() && title.back() == ' ') title.pop_back();
    while (!author.empty() && author.back() == ' ') author.pop_back();
    return {title, author};
}

bool begins_with_letters(const std::string& s) {
    return s.size() >= 3 && std::isalpha(static_cast<unsigned char>(s[0])) &&
           std::isalpha(static_cast<unsigned char>(s[1])) &&
           std::isalpha(static_cast<unsigned char>(s[2]));
}

// Title and author of every corpus picture that ends with a SAUCE record whose two fields
// begin with three letters, as the rows must show them.
std::vector<Described> corpus_records(const fs::path& dir) {
    std::vector<Described> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        const Described d = sauce_of(e.path());
        if (begins_with_letters(d.title) && begins_with_letters(d.author)) out.push_back(d);
    }
    return out;
}

// What each picture row shows once the fill has passed it, by the name in the row: the DOS name
// the program gives the file (as the host backend names a directory's entries), and its record.
std::map<std::string, Described> row_descriptions(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::map<std::string, Described> out;
    HostNameTable table;
    for (const HostNameTable::Entry& e : table.name_listing(names))
        if (e.dos.size() > 4 && e.dos.compare(e.dos.size() - 4, 4, ".ANS") == 0)
            out[e.dos] = sauce_of(dir / e.host);
    return out;
}

using Screen = std::vector<std::vector<Cell>>;

// The name in a list row (0 to 14) of the screen, or nothing.
std::string row_name(const Screen& screen, int row) {
    return static_cast<int>(screen.size()) > row + 7 ? text_at(screen[row + 7], 4, 15) : "";
}

// Whether the list shows pictures, each with its description: the fill has passed their rows.
bool rows_described(const Screen& screen, const std::map<std::string, Described>& rows) {
    bool any = false;
    for (int r = 0; r < 15; ++r) {
        const auto it = rows.find(row_name(screen, r));
        if (it == rows.end()) continue;
        any = true;
        const auto& row = screen[r + 7];
        if (text_at(row, 18, 52) != it->second.title || text_at(row, 53, 72) != it->second.author)
            return false;
    }
    return any;
}

TEST(SauceE2e, TitlesAuthorsAndTheirColoursAndTheDriveRow) {
    const fs::path corpus = shared_art("corpus");
    REQUIRE_SHARED_ART(corpus);
    const std::vector<Described> records = corpus_records(corpus);
    if (records.empty()) GTEST_SKIP() << "no picture in the corpus has a SAUCE record";

    TempTree dir;
    ASSERT_FALSE(dir.path.empty());
    for (const auto& e : fs::directory_iterator(corpus))
        if (e.is_regular_file()) fs::copy_file(e.path(), dir.path / e.path().filename());
    const std::map<std::string, Described> rows = row_descriptions(dir.path);
    ASSERT_FALSE(rows.empty());

    TmuxSession s(kCommand, dir.path);
    ASSERT_TRUE(s.started());
    Screen screen;
    ASSERT_TRUE(TmuxSession::wait_until([&] {
        screen = screen_of(s.capture(true));
        return rows_described(screen, rows);
    })) << s.capture();

    // The C: row, in dark grey.
    ASSERT_GE(screen.size(), 22u) << s.capture();
    bool drive_seen = false;
    for (int r = 8; r <= 22; ++r) {
        const auto& row = screen[r - 1];
        if (text_at(row, 4, 15) != "C:") continue;
        drive_seen = true;
        EXPECT_EQ(text_at(row, 18, 78), "local HardDisk");
        EXPECT_EQ(row[17].fg, 8) << "drive rows are dark grey";
    }
    EXPECT_TRUE(drive_seen) << s.capture();

    // Every described row, page by page down to the last picture: its title from column 18, its
    // author from column 53, the first three cells of each white, light cyan and cyan, the fourth
    // light grey (where a cell is blank, its foreground does not show and is not written).
    const std::string last_picture = rows.rbegin()->first; // the list sorts them by name
    std::set<std::string> seen;
    for (int page = 0; page < 4; ++page) {
        for (int r = 0; r < 15; ++r) {
            const auto it = rows.find(row_name(screen, r));
            if (it == rows.end()) continue;
            const Described& d = it->second;
            if (!begins_with_letters(d.title) || !begins_with_letters(d.author)) continue;
            seen.insert(it->first);
            const auto& row = screen[r + 7];
            if (row.size() < 78) continue;
            for (int start : {18, 53}) {
                const int colours[] = {15, 11, 3, 7};
                for (int k = 0; k < 4; ++k) {
                    const Cell& cell = row[start - 1 + k];
                    if (cell.glyph == " ") continue;
                    EXPECT_EQ(cell.fg, colours[k]) << "row " << r + 8 << " column " << start + k;
                }
            }
        }
        bool last_shown = false;
        for (int r = 0; r < 15; ++r) last_shown = last_shown || row_name(screen, r) == last_picture;
        if (last_shown) break;
        // The next page is on the screen once its first and last rows have changed (it is
        // drawn whole, top to bottom) and the fill has passed its rows.
        const std::string top = row_name(screen, 0), bottom = row_name(screen, 14);
        s.send_keys("PageDown");
        ASSERT_TRUE(TmuxSession::wait_until([&] {
            screen = screen_of(s.capture(true));
            return row_name(screen, 0) != top && row_name(screen, 14) != bottom &&
                   rows_described(screen, rows);
        })) << s.capture();
    }
    EXPECT_GE(seen.size(), std::min<std::size_t>(records.size(), 3)) << s.capture();

    s.send_keys("Escape");
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_TRUE(s.restored());
}

} // namespace
