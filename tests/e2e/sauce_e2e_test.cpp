// SAUCE descriptions and drive rows on the real binary in a real terminal (tmux), over a copy
// of the art corpus: titles and authors in the rows, the first three letters of each in white,
// light cyan and cyan, and C: shown as a local hard disk.
#include "e2e/tmux_session.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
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
    std::string title, author;
};

// Title and author of every corpus picture that ends with a SAUCE record whose two fields
// begin with three letters, as the rows must show them.
std::vector<Described> corpus_records(const fs::path& dir) {
    std::vector<Described> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (!e.is_regular_file() || e.file_size() < 128) continue;
        std::ifstream in(e.path(), std::ios::binary);
        in.seekg(-128, std::ios::end);
        std::string r(128, '\0');
        in.read(r.data(), 128);
        if (r.compare(0, 5, "SAUCE") != 0) continue;
        std::string title = r.substr(7, 35), author = r.substr(42, 20);
        while (!title.empty() && title.back() == ' ') title.pop_back();
        while (!author.empty() && author.back() == ' ') author.pop_back();
        auto letters = [](const std::string& s) {
            return s.size() >= 3 && std::isalpha(static_cast<unsigned char>(s[0])) &&
                   std::isalpha(static_cast<unsigned char>(s[1])) &&
                   std::isalpha(static_cast<unsigned char>(s[2]));
        };
        if (letters(title) && letters(author)) out.push_back({title, author});
    }
    return out;
}

TEST(SauceE2e, TitlesAuthorsAndTheirColoursAndTheDriveRow) {
    const fs::path corpus = fs::path(LUMAROCK_SOURCE_DIR) / ".." / "shared" / "corpus";
    if (!fs::is_directory(corpus)) GTEST_SKIP() << "no art corpus at " << corpus;
    const std::vector<Described> records = corpus_records(corpus);
    if (records.empty()) GTEST_SKIP() << "no picture in the corpus has a SAUCE record";

    TempTree dir;
    ASSERT_FALSE(dir.path.empty());
    for (const auto& e : fs::directory_iterator(corpus))
        if (e.is_regular_file()) fs::copy_file(e.path(), dir.path / e.path().filename());

    TmuxSession s(kCommand, dir.path);
    ASSERT_TRUE(s.started());
    ASSERT_TRUE(TmuxSession::wait_until([&] {
        const std::string pane = s.capture();
        for (const Described& d : records)
            if (pane.find(d.author) != std::string::npos) return true;
        return false;
    })) << s.capture();
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the rest of the fill

    // The C: row, in dark grey.
    auto screen = screen_of(s.capture(true));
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

    // Every described row, page by page: its title from column 18, its author from column 53,
    // the first three cells of each white, light cyan and cyan, the fourth light grey (where
    // a cell is blank, its foreground does not show and is not written).
    std::set<std::string> seen;
    for (int page = 0; page < 3; ++page) {
        if (page > 0) {
            s.send_keys("PageDown");
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            screen = screen_of(s.capture(true));
        }
        for (int r = 8; r <= 22 && r <= static_cast<int>(screen.size()); ++r) {
            const auto& row = screen[r - 1];
            if (row.size() < 78) continue;
            std::string title = text_at(row, 18, 52), author = text_at(row, 53, 72);
            bool known = false;
            for (const Described& d : records)
                known = known || (d.title == title && d.author == author);
            if (!known) continue;
            seen.insert(text_at(row, 4, 15));
            for (int start : {18, 53}) {
                const int colours[] = {15, 11, 3, 7};
                for (int k = 0; k < 4; ++k) {
                    const Cell& cell = row[start - 1 + k];
                    if (cell.glyph == " ") continue;
                    EXPECT_EQ(cell.fg, colours[k]) << "row " << r << " column " << start + k;
                }
            }
        }
    }
    EXPECT_GE(seen.size(), std::min<std::size_t>(records.size(), 3)) << s.capture();

    s.send_keys("Escape");
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_TRUE(s.restored());
}

} // namespace
