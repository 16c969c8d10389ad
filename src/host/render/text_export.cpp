// The cells run by run: a colour sequence only where the colours change, the glyphs in UTF-8.
#include "host/render/text_export.h"

#include "pc/runtime/cp437.h"
#include "pc/runtime/utf8.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>

namespace {

// VGA blink: 16 frames shown, 16 hidden, at 70.086 frames a second.
constexpr const char* kBlinkPeriod = "0.457s";

// Colours are kept as palette indices, not RGB, so two attributes that differ only in a bit the
// picture ignores compare equal and share one run.
struct CellLook {
    uint8_t fg = 7, bg = 0;
    bool blink = false;
    bool operator==(const CellLook&) const = default;
};

// Attribute 9Eh gives foreground 14, background 1 and blink. With ice it gives background 9 and no
// blink, since bit 7 then belongs to the colour; with wide_font the foreground drops to 6, because
// bit 3 selects the character set.
CellLook look_of(const TextPicture& pic, uint8_t attr) {
    CellLook l;
    l.fg = pic.wide_font ? attr & 0x07 : attr & 0x0F;
    l.bg = pic.ice ? attr >> 4 : (attr >> 4) & 0x07;
    l.blink = !pic.ice && (attr & 0x80);
    return l;
}

void append_number(std::string& out, uint32_t v) {
    // A 32-bit value has at most ten digits, so to_chars cannot run out of room and its error code
    // needs no check.
    char buf[12];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void true_colour(std::string& out, bool foreground, uint32_t rgb) {
    out += foreground ? "38;2;" : "48;2;";
    append_number(out, rgb >> 16 & 0xFF);
    out += ';';
    append_number(out, rgb >> 8 & 0xFF);
    out += ';';
    append_number(out, rgb & 0xFF);
}

const uint8_t* row_cells(const TextPicture& pic, int row) {
    return pic.cells + static_cast<std::size_t>(row) * pic.stride;
}

// Starting at shift 20 writes exactly six digits, leading zeros included, and ignores bits above
// the low 24, so an unmasked palette entry is fine here.
void append_hex_colour(std::string& out, uint32_t rgb) {
    static const char digits[] = "0123456789abcdef";
    out += '#';
    for (int shift = 20; shift >= 0; shift -= 4) out += digits[rgb >> shift & 0xF];
}

// Works byte by byte even on UTF-8: bytes of a multi-byte character are all 80h or above and
// cannot match the ASCII characters escaped here.
void append_html_text(std::string& out, const std::string& text) {
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
}

} // namespace

// Only the palette is copied. The cells and the Unicode table stay borrowed through pointers, so
// what they point to must outlive the returned picture.
TextPicture clipboard_text_picture(const ClipboardCells& c) {
    TextPicture t;
    t.cells = c.cells;
    t.width = c.width;
    t.height = c.height;
    t.stride = c.stride;
    std::copy(std::begin(c.palette), std::end(c.palette), t.palette);
    t.ice = c.ice;
    t.wide_font = c.wide_font;
    t.unicode = c.unicode;
    return t;
}

void append_glyph(std::string& out, const TextPicture& pic, uint8_t ch) {
    char32_t c = pic.unicode ? pic.unicode[ch] : kCp437ToUnicode[ch];
    // A font's table may give control characters (or nothing) where code page 437 has glyphs.
    if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000))
        c = kCp437ToUnicode[ch];
    if (c == 0) c = U' ';
    if (c < 0x80)
        out += static_cast<char>(c);
    else
        utf8_append(out, c);
}

namespace {

// Each byte's glyph in UTF-8, made once for a picture.
struct GlyphTable {
    // Code points up to 10FFFFh need at most four bytes in UTF-8. The bytes have no terminator;
    // length says how many count.
    char bytes[256][4];
    uint8_t length[256];
    explicit GlyphTable(const TextPicture& pic) {
        std::string g;
        for (int ch = 0; ch < 256; ++ch) {
            g.clear();
            append_glyph(g, pic, static_cast<uint8_t>(ch));
            length[ch] = static_cast<uint8_t>(g.size());
            std::copy(g.begin(), g.end(), bytes[ch]);
        }
    }
    void append(std::string& out, uint8_t ch) const { out.append(bytes[ch], length[ch]); }
};

} // namespace

std::string picture_ansi_text(const TextPicture& pic, SgrColour colour) {
    if (!colour) colour = true_colour;
    const GlyphTable glyphs(pic);
    // The parameters of each colour, foreground and background, made once.
    std::string fg[16], bg[16];
    // Each entry ends in ';' so that any selection of them can be joined without tracking which
    // comes last.
    for (int i = 0; i < 16; ++i) {
        colour(fg[i], true, pic.palette[i] & 0xFFFFFF);
        fg[i] += ';';
        colour(bg[i], false, pic.palette[i] & 0xFFFFFF);
        bg[i] += ';';
    }
    std::size_t longest = 0; // the longest colour parameters
    for (int i = 0; i < 16; ++i) longest = std::max({longest, fg[i].size(), bg[i].size()});
    // A row at most: each cell a sequence of blink, both colours and the glyph.
    const std::size_t row_most = static_cast<std::size_t>(pic.width) * (2 * longest + 12) + 8;
    std::string out;
    out.reserve(static_cast<std::size_t>(pic.width) * pic.height * 4);
    // Does no bounds check: row_most must cover whatever a row writes. Per cell that is 2 bytes to
    // open, at most 3 for blink, both colours and 4 for the glyph, within 2 * longest + 12; the
    // spare 8 hold the 5-byte reset.
    auto put = [](char*& w, const char* s, std::size_t n) {
        std::memcpy(w, s, n);
        w += n;
    };
    for (int row = 0; row < pic.height; ++row) {
        const uint8_t* cells = row_cells(pic, row);
        const std::size_t at = out.size();
        // The row is grown to its worst case first and then written through a raw pointer, which
        // must be taken after this resize as it may move the buffer.
        out.resize(at + row_most);
        char* w = out.data() + at;
        CellLook shown;
        for (int col = 0; col < pic.width; ++col) {
            const CellLook l = look_of(pic, cells[2 * col + 1]);
            // The first cell always sets both colours, because the previous row ended in a reset
            // and the terminal's default colours need not match the palette.
            if (col == 0 || !(l == shown)) {
                put(w, "\x1b[", 2);
                if (col > 0 && shown.blink && !l.blink) put(w, "25;", 3);
                if (l.blink && (col == 0 || !shown.blink)) put(w, "5;", 2);
                if (col == 0 || l.fg != shown.fg) put(w, fg[l.fg].data(), fg[l.fg].size());
                if (col == 0 || l.bg != shown.bg) put(w, bg[l.bg].data(), bg[l.bg].size());
                // A sequence is opened only when something differs, so at least one parameter was
                // written and the last byte is its ';', which becomes the final 'm'.
                w[-1] = 'm';
                shown = l;
            }
            const uint8_t ch = cells[2 * col];
            put(w, glyphs.bytes[ch], glyphs.length[ch]);
        }
        put(w, "\x1b[0m\n", 5);
        // Cuts the row back to the bytes really written, so the next row starts right behind its
        // line feed.
        out.resize(static_cast<std::size_t>(w - out.data()));
    }
    return out;
}

std::string picture_plain_text(const TextPicture& pic) {
    std::string out;
    for (int row = 0; row < pic.height; ++row) {
        const uint8_t* cells = row_cells(pic, row);
        int end = pic.width;
        // Blankness is judged by the byte alone, whatever the background colour or font. A row of
        // nothing but blanks becomes a bare line feed, so the row count is kept.
        while (end > 0 && (cells[2 * (end - 1)] == 0 || cells[2 * (end - 1)] == ' ' ||
                           cells[2 * (end - 1)] == 0xFF))
            --end;
        for (int col = 0; col < end; ++col) append_glyph(out, pic, cells[2 * col]);
        out += '\n';
    }
    return out;
}

std::string picture_html(const TextPicture& pic, const std::string& title) {
    std::string out = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>";
    append_html_text(out, title);
    out += "</title>\n<style>\n"
           "body{margin:0;background:#000}\n"
           "pre{margin:0;display:inline-block;font-size:16px;line-height:16px;"
           "font-family:\"Px IBM VGA9\",\"PxPlus IBM VGA9\",\"Px437 IBM VGA 9x16\","
           "\"Perfect DOS VGA 437\",\"DejaVu Sans Mono\",monospace;"
           "font-kerning:none;font-variant-ligatures:none;color:";
    append_hex_colour(out, pic.palette[7]);
    out += ";background:";
    append_hex_colour(out, pic.palette[0]);
    out += "}\n";
    for (int i = 0; i < 16; ++i) {
        out += ".f" + std::to_string(i) + "{color:";
        append_hex_colour(out, pic.palette[i] & 0xFFFFFF);
        out += "}.b" + std::to_string(i) + "{background:";
        append_hex_colour(out, pic.palette[i] & 0xFFFFFF);
        out += "}\n";
    }
    // With step-end the glyph keeps its colour for the first half of the period and is transparent
    // for the second: 0.457 s is 32 frames at 70.086 Hz. The cell's background stays visible
    // throughout.
    out += std::string(".k{animation:k ") + kBlinkPeriod +
           " step-end infinite}\n@keyframes k{50%{color:transparent}}\n"
           "@media (prefers-reduced-motion:reduce){.k{animation:none}}\n"
           "</style></head>\n<body><pre>";
    std::string glyphs;
    for (int row = 0; row < pic.height; ++row) {
        const uint8_t* cells = row_cells(pic, row);
        for (int col = 0; col < pic.width;) {
            const CellLook l = look_of(pic, cells[2 * col + 1]);
            glyphs.clear();
            int end = col;
            // The first cell always equals its own look, so end passes col and the outer loop,
            // which has no increment, moves on.
            while (end < pic.width && look_of(pic, cells[2 * end + 1]) == l)
                append_glyph(glyphs, pic, cells[2 * end++]);
            out += "<span class=\"f" + std::to_string(l.fg) + " b" + std::to_string(l.bg) +
                   (l.blink ? " k" : "") + "\">";
            // Escaping happens after the glyphs are gathered, since cells may themselves hold '<'
            // or '&'.
            append_html_text(out, glyphs);
            out += "</span>";
            col = end;
        }
        out += '\n';
    }
    out += "</pre></body></html>\n";
    return out;
}
