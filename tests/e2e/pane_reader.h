// The list screen as a tmux pane shows it, for the terminal tests: its rows of text, the names on
// the 15 list rows and the row of the selection bar, all read from one capture.
#pragma once

#include "e2e/tmux_session.h"

#include <regex>
#include <sstream>
#include <string>
#include <vector>

// The pane line of the first list row: screen row 8 (on 24 rows the screen's first row is not
// shown, and it is the pane's seventh).
constexpr int kFirstListLine = 7;
constexpr int kListRows = 15;

// The characters of a UTF-8 line, one string each.
inline std::vector<std::string> glyphs(const std::string& line) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < line.size();) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        const std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        out.push_back(line.substr(i, n));
        i += n;
    }
    return out;
}

// The names on the 15 list rows (columns 4 to 15), trimmed.
inline std::vector<std::string> list_names(const std::string& pane, int first = kFirstListLine) {
    std::vector<std::string> rows = pane_lines(pane), names;
    for (int r = first; r < first + kListRows; ++r) {
        std::string name;
        if (r < static_cast<int>(rows.size())) {
            std::vector<std::string> g = glyphs(rows[r]);
            for (int c = 3; c < 15 && c < static_cast<int>(g.size()); ++c) name += g[c];
        }
        while (!name.empty() && name.back() == ' ') name.pop_back();
        names.push_back(name);
    }
    return names;
}

// The list row (0 to 14) whose line sets a background other than black: the bar; -1 if none.
inline int bar_row(const std::string& coloured_pane, int first = kFirstListLine) {
    std::vector<std::string> rows = pane_lines(coloured_pane);
    static const std::regex sgr("\x1b\\[([0-9;]*)m");
    for (int r = first; r < first + kListRows && r < static_cast<int>(rows.size()); ++r) {
        for (std::sregex_iterator it(rows[r].begin(), rows[r].end(), sgr), end; it != end; ++it) {
            std::vector<int> v;
            std::stringstream ps((*it)[1].str());
            for (std::string part; std::getline(ps, part, ';');)
                v.push_back(part.empty() ? 0 : std::stoi(part));
            for (std::size_t i = 0; i < v.size(); ++i) {
                if (v[i] == 48 && i + 2 < v.size() && v[i + 1] == 5) {
                    if (v[i + 2] != 0 && v[i + 2] != 16) return r - first;
                    i += 2;
                } else if (v[i] == 48 && i + 4 < v.size() && v[i + 1] == 2) {
                    if (v[i + 2] || v[i + 3] || v[i + 4]) return r - first;
                    i += 4;
                } else if (v[i] == 38 && i + 1 < v.size()) {
                    i += v[i + 1] == 5 ? 2 : 4;
                } else if ((v[i] >= 41 && v[i] <= 47) || (v[i] >= 101 && v[i] <= 107)) {
                    return r - first;
                }
            }
        }
    }
    return -1;
}

// A pane captured once: its text rows, the list's names and the bar's row, consistent with each
// other.
struct PaneView {
    std::vector<std::string> rows;
    std::vector<std::string> names;
    int bar = -1;
    std::string text;

    // The list row (0 to 14) that shows the name; -1 if none.
    int row_of(const std::string& name) const {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return static_cast<int>(i);
        return -1;
    }
};

inline PaneView read_pane(TmuxSession& t, int first = kFirstListLine) {
    PaneView v;
    const std::string coloured = t.capture(true);
    static const std::regex sgr("\x1b\\[[0-9;:]*m");
    v.text = std::regex_replace(coloured, sgr, "");
    v.rows = pane_lines(v.text);
    v.names = list_names(v.text, first);
    v.bar = bar_row(coloured, first);
    return v;
}

// End, then Enter once the bar stands on `name` (the last entry): opens the picture or
// directory that sorts last. False, with nothing sent after End, when the bar does not get there.
inline bool end_then_enter(TmuxSession& t, const std::string& name) {
    t.send_keys("End");
    if (!TmuxSession::wait_until([&] {
            const PaneView v = read_pane(t);
            return v.bar >= 0 && v.bar == v.row_of(name);
        }))
        return false;
    t.send_keys("Enter");
    return true;
}
