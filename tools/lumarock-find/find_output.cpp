// The output's forms. The table cuts each column to fit the terminal's width, the path from its
// start so that the picture's own name stays in sight.
#include "find_output.h"

#include "../lumarock-render/json_text.h"

#include "pc/runtime/utf8.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <iostream>

namespace {

// Turns search results, duplicate groups and statistics into text on standard output, and problems
// into lines on standard error. print_found writes a picture at once in the Json and Lines styles,
// but in the Table style it only adds it to the printer's held list, so finish_found must follow
// the last picture or the table never appears. JSON strings are written with json_host_text, while
// the table's cells pass through harmless inside fitted, which counts characters rather than bytes
// so that the columns line up.
std::string hex(uint64_t v) {
    char t[20];
    std::snprintf(t, sizeof t, "%016" PRIx64, v);
    return t;
}

// Eight characters are split as year, month and day, so "19960407" becomes "1996-04-07". A date of
// another length, an empty one too, comes back as it is, and the characters are not checked to be
// digits.
std::string shown_date(const std::string& d) {
    if (d.size() == 8) return d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6, 2);
    return d;
}

// The characters of UTF-8 text, each as its bytes.
std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> out;
    // Steps by the decoded length, so a character of several bytes is one element and a later cut
    // cannot split it. The loop ends only because that length is at least 1.
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Char c = utf8_next_in_text(std::string_view(text).substr(i));
        out.push_back(text.substr(i, c.length));
        i += c.length;
    }
    return out;
}

// The text in at most `width` characters, padded to it; cut at the end, or at the start with
// "..." in front.
std::string fitted(const std::string& text, std::size_t width, bool keep_end) {
    // Cleans before counting, since a replaced byte may change the byte length; the count is then
    // of what is really printed.
    std::vector<std::string> chars = characters(harmless(text));
    std::string out;
    if (chars.size() > width) {
        if (keep_end) {
            out = "...";
            // The dots take three of the width, so the last width - 3 characters follow: 30
            // characters in a width of 20 start at index 13 and give 17. A width below 3 would
            // wrap the subtraction; finish_found passes at least 4 here.
            for (std::size_t i = chars.size() - (width - 3); i < chars.size(); ++i) out += chars[i];
        } else {
            // Takes width - 1 characters and leaves the last place to the "~" that marks the cut.
            for (std::size_t i = 0; i + 1 < width; ++i) out += chars[i];
            out += "~";
        }
        return out;
    }
    for (const std::string& ch : chars) out += ch;
    return out + std::string(width - chars.size(), ' ');
}

// Counts exactly as fitted does, so a column of this length holds the text uncut.
std::size_t length(const std::string& text) {
    return characters(harmless(text)).size();
}

std::string json_found(const FoundPicture& f) {
    std::string comments = "[";
    // Splits at each newline: "a\nb" gives "a" from 0 and "b" from 2, then from is 4, past the
    // size of 3. Because from may equal the size, a trailing newline yields a last empty comment;
    // text that is empty altogether gives an empty array.
    for (std::size_t from = 0; !f.comments.empty() && from <= f.comments.size();) {
        std::size_t to = f.comments.find('\n', from);
        if (to == std::string::npos) to = f.comments.size();
        comments +=
            (comments.size() > 1 ? "," : "") + json_host_text(f.comments.substr(from, to - from));
        from = to + 1;
    }
    comments += "]";
    std::string s =
        "{\"path\":" + json_host_text(f.path) + ",\"format\":" + json_host_text(f.format) +
        ",\"size\":" + std::to_string(f.size) + ",\"hash\":\"" + hex(f.hash) +
        "\",\"title\":" + json_host_text(f.title) + ",\"author\":" + json_host_text(f.author) +
        ",\"group\":" + json_host_text(f.group) + ",\"date\":" + json_host_text(f.date) +
        ",\"comments\":" + comments + ",\"width\":" + std::to_string(f.width) +
        ",\"rows\":" + std::to_string(f.rows) + ",\"font\":" + json_host_text(f.font) +
        ",\"ice\":" + (f.ice ? "true" : "false");
    // The key is left out when there is no problem, so a reader of the JSON must not expect it in
    // each object.
    if (!f.problem.empty()) s += ",\"problem\":" + json_host_text(f.problem);
    return s + "}";
}

} // namespace

// Each decoded unit gives one character. Tabs and newlines count as control codes too and become
// "?", so a title holding one cannot start a new field or row. The second range tested, 80h to
// 9Fh, is of code points, not bytes, so ordinary letters whose encoding contains such bytes are
// kept.
std::string harmless(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Char c = utf8_next_in_text(std::string_view(text).substr(i));
        if (c.kind != Utf8Char::kChar)
            utf8_append(out, kReplacementCharacter);
        else if (c.code < 0x20 || c.code == 0x7F || (c.code >= 0x80 && c.code < 0xA0))
            out += '?';
        else
            out += text.substr(i, c.length);
        i += c.length;
    }
    return out;
}

void tell_problem(const std::string& message) {
    std::cerr << "lumarock-find: " << harmless(message) << "\n";
}

int tell_failure(const std::string& message) {
    tell_problem(message);
    return 1;
}

void print_found(FoundPrinter& p, const FoundPicture& f) {
    switch (p.style) {
        case FoundStyle::Json: std::cout << json_found(f) << "\n"; return;
        case FoundStyle::Lines:
            // Five fields are written even when some are empty; a sixth, the problem, follows only
            // when there is one.
            std::cout << harmless(f.path) << "\t" << harmless(f.title) << "\t" << harmless(f.author)
                      << "\t" << harmless(f.group) << "\t" << shown_date(f.date);
            if (!f.problem.empty()) std::cout << "\t" << harmless(f.problem);
            std::cout << "\n";
            return;
        case FoundStyle::Table: p.held.push_back(f); return;
    }
}

void finish_found(FoundPrinter& p) {
    if (p.style != FoundStyle::Table || p.held.empty()) return;
    // Title, author and group as wide as their longest (within SAUCE's own widths), the date 10,
    // the path whatever is left (at least 20).
    std::size_t title = 5, author = 6, group = 5;
    // Each width starts at the length of its heading and grows with the longest value up to its
    // cap, so a single long title cannot push the other columns out.
    for (const FoundPicture& f : p.held) {
        title = std::max(title, std::min<std::size_t>(35, length(f.title)));
        author = std::max(author, std::min<std::size_t>(20, length(f.author)));
        group = std::max(group, std::min<std::size_t>(20, length(f.group)));
    }
    // The 10 is the date and the 8 is the four gaps of two blanks between five columns.
    const std::size_t fixed = title + author + group + 10 + 8;
    std::size_t path = 4;
    for (const FoundPicture& f : p.held) path = std::max(path, length(f.path));
    const std::size_t room = static_cast<std::size_t>(std::max(p.columns, 40));
    // With 120 columns and the widest fields, fixed is 35 + 20 + 20 + 18 = 93, so the path gets at
    // most 27. With 80 columns the same fields leave too little, the path falls back to 20 and the
    // rows run over the terminal's width.
    path = std::min(path, room > fixed + 20 ? room - fixed : 20);
    // A picture that cannot be opened as catalogued is dim, with the reason after its date.
    auto row = [&](const std::string& a, const std::string& b, const std::string& c,
                   const std::string& d, const std::string& e, const std::string& problem) {
        std::string line = fitted(a, path, true) + "  " + fitted(b, title, false) + "  " +
                           fitted(c, author, false) + "  " + fitted(d, group, false) + "  " +
                           fitted(e, 10, false);
        // The escape codes are added after the cells are fitted, so they do not count towards a
        // width. Such a line ends in "m", so the trimming of blanks below only affects rows
        // without a problem.
        if (!problem.empty()) line = "\x1b[2m" + line + "  (" + harmless(problem) + ")\x1b[22m";
        while (!line.empty() && line.back() == ' ') line.pop_back();
        std::cout << line << "\n";
    };
    row("PATH", "TITLE", "AUTHOR", "GROUP", "DATE", "");
    for (const FoundPicture& f : p.held)
        row(f.path, f.title, f.author, f.group, shown_date(f.date), f.problem);
    // Emptied so that the printer can be used again and a second call prints nothing.
    p.held.clear();
}

void print_duplicates(bool json, uint64_t hash, uint64_t art_size,
                      const std::vector<std::string>& paths) {
    if (json) {
        std::string s = "{\"hash\":\"" + hex(hash) + "\",\"art_size\":" + std::to_string(art_size) +
                        ",\"paths\":[";
        for (std::size_t i = 0; i < paths.size(); ++i)
            s += (i ? "," : "") + json_host_text(paths[i]);
        std::cout << s << "]}\n";
        return;
    }
    std::cout << hex(hash) << "  " << art_size << " bytes, " << paths.size() << " copies\n";
    for (const std::string& p : paths) std::cout << "  " << harmless(p) << "\n";
}

void print_stats(bool json, const std::string& path, const CatalogueStats& s) {
    if (json) {
        // Both objects are opened here and closed in the final output. A size of 1 means only the
        // brace is there, so the first entry gets no comma; years are quoted because JSON keys
        // must be strings.
        std::string f = "{", y = "{";
        for (const auto& [format, n] : s.formats)
            f += (f.size() > 1 ? "," : "") + json_host_text(format) + ":" + std::to_string(n);
        for (const auto& [year, n] : s.years)
            y += (y.size() > 1 ? ",\"" : "\"") + std::to_string(year) + "\":" + std::to_string(n);
        std::cout << "{\"catalogue\":" << json_host_text(path) << ",\"files\":" << s.files
                  << ",\"packs\":" << s.packs << ",\"pictures\":" << s.pictures
                  << ",\"unreadable\":" << s.unreadable << ",\"with_sauce\":" << s.with_sauce
                  << ",\"duplicate_groups\":" << s.duplicate_groups << ",\"bytes\":" << s.bytes
                  << ",\"formats\":" << f << "},\"years\":" << y << "}}\n";
        return;
    }
    std::cout << "catalogue         " << harmless(path) << "\n"
              << "files             " << s.files << " (" << s.packs << " packs, " << s.unreadable
              << " unreadable)\n"
              << "pictures          " << s.pictures << " (" << s.with_sauce << " with SAUCE)\n"
              << "duplicate groups  " << s.duplicate_groups << "\n"
              << "size              " << s.bytes << " bytes";
    // The average is a whole-number division, skipped for an empty catalogue, where it would
    // divide by zero.
    if (s.pictures > 0)
        std::cout << " (" << s.bytes / static_cast<uint64_t>(s.pictures) << " a picture)";
    std::cout << "\n";
    if (!s.formats.empty()) {
        std::cout << "formats          ";
        for (const auto& [format, n] : s.formats) std::cout << " " << format << " " << n;
        std::cout << "\n";
    }
    if (!s.years.empty()) {
        std::cout << "years            ";
        for (const auto& [year, n] : s.years) std::cout << " " << year << " " << n;
        std::cout << "\n";
    }
}
