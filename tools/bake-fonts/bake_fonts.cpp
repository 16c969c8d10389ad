// Writes the C++ sources of the bitmap fonts, read from the fonts that Debian packages install:
// the IBM ROM fonts of fonts-pc (TrueType faces drawn on the pixel grid, rasterised by FreeType
// at their own size), the code-page console fonts of console-data (PSF), and the Amiga face of
// fonts-amiga. The video BIOS's ROM gets its three fonts (8×16, 8×14, 8×8), which it cannot do
// without; the catalogue every font by SAUCE name, each glyph table and each table of Unicode
// characters written once and named again where a font shares it (the ROM's tables too). A
// catalogue font whose file is missing is left out: the catalogue then falls back to the VGA
// font for its name.
//
//     bake-fonts ROM.cpp CATALOGUE.cpp
//     bake-fonts --show NAME CHAR      (prints one glyph, to check a face)
#include "pc/runtime/cp437.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <iconv.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

enum class Kind { TrueType, Psf };

// One SAUCE name: where its bitmaps come from and how they are laid out.
struct Source {
    const char* name;
    Kind kind;
    const char* package;
    const char* file;
    int width, height; // dots and scan lines of the catalogue's font
    int pixel_size;    // TrueType: the pixels of its em, where its outlines lie on the pixel grid
    const char* code_page;  // iconv's name of the code page of bytes 80h-FFh; null: 437
    bool latin1;            // bytes map to ISO 8859-1 (Amiga fonts), not to a PC code page
    bool line_gaps = false; // TrueType: drawn with a gap below each pixel row, closed here
};

constexpr const char* kPc = "/usr/share/fonts/pc/";
constexpr const char* kConsole = "/usr/share/consolefonts/";

const Source kSources[] = {
    {"IBM VGA", Kind::TrueType, "fonts-pc", "Px_IBM_VGA9.ttf", 9, 16, 16, nullptr, false},
    {"IBM VGA50", Kind::TrueType, "fonts-pc", "Px_IBM_CGA.ttf", 8, 8, 8, nullptr, false},
    {"IBM EGA", Kind::TrueType, "fonts-pc", "Px_IBM_EGA8.ttf", 8, 14, 16, nullptr, false},
    {"IBM EGA43", Kind::TrueType, "fonts-pc", "Px_IBM_CGA.ttf", 8, 8, 8, nullptr, false},
    {"IBM VGA 437", Kind::TrueType, "fonts-pc", "Px_IBM_VGA9.ttf", 9, 16, 16, nullptr, false},
    {"IBM VGA50 437", Kind::TrueType, "fonts-pc", "Px_IBM_CGA.ttf", 8, 8, 8, nullptr, false},
    {"IBM EGA 437", Kind::TrueType, "fonts-pc", "Px_IBM_EGA8.ttf", 8, 14, 16, nullptr, false},
    {"IBM EGA43 437", Kind::TrueType, "fonts-pc", "Px_IBM_CGA.ttf", 8, 8, 8, nullptr, false},
    {"IBM VGA 737", Kind::Psf, "console-data", "gr737-9x16.psf.gz", 9, 16, 0, "CP737", false},
    {"IBM EGA 737", Kind::Psf, "console-data", "gr737-9x14.psf.gz", 9, 14, 0, "CP737", false},
    {"IBM VGA50 737", Kind::Psf, "console-data", "gr737-8x8.psf.gz", 8, 8, 0, "CP737", false},
    {"IBM EGA43 737", Kind::Psf, "console-data", "gr737-8x8.psf.gz", 8, 8, 0, "CP737", false},
    {"IBM VGA 850", Kind::Psf, "console-data", "cp850-8x16.psf.gz", 9, 16, 0, "CP850", false},
    {"IBM EGA 850", Kind::Psf, "console-data", "cp850-8x14.psf.gz", 9, 14, 0, "CP850", false},
    {"IBM VGA50 850", Kind::Psf, "console-data", "cp850-8x8.psf.gz", 8, 8, 0, "CP850", false},
    {"IBM EGA43 850", Kind::Psf, "console-data", "cp850-8x8.psf.gz", 8, 8, 0, "CP850", false},
    {"IBM VGA 857", Kind::Psf, "console-data", "cp857-8x16.psf.gz", 9, 16, 0, "CP857", false},
    {"IBM EGA 857", Kind::Psf, "console-data", "cp857-8x14.psf.gz", 9, 14, 0, "CP857", false},
    {"IBM VGA50 857", Kind::Psf, "console-data", "cp857-8x8.psf.gz", 8, 8, 0, "CP857", false},
    {"IBM EGA43 857", Kind::Psf, "console-data", "cp857-8x8.psf.gz", 8, 8, 0, "CP857", false},
    {"IBM VGA 865", Kind::Psf, "console-data", "cp865-8x16.psf.gz", 9, 16, 0, "CP865", false},
    {"IBM EGA 865", Kind::Psf, "console-data", "cp865-8x14.psf.gz", 9, 14, 0, "CP865", false},
    {"IBM VGA50 865", Kind::Psf, "console-data", "cp865-8x8.psf.gz", 8, 8, 0, "CP865", false},
    {"IBM EGA43 865", Kind::Psf, "console-data", "cp865-8x8.psf.gz", 8, 8, 0, "CP865", false},
    {"IBM VGA 866", Kind::Psf, "console-data", "cp866-8x16.psf.gz", 9, 16, 0, "CP866", false},
    {"IBM EGA 866", Kind::Psf, "console-data", "alt-8x14.psf.gz", 9, 14, 0, "CP866", false},
    {"IBM VGA50 866", Kind::Psf, "console-data", "alt-8x8.psf.gz", 8, 8, 0, "CP866", false},
    {"IBM EGA43 866", Kind::Psf, "console-data", "alt-8x8.psf.gz", 8, 8, 0, "CP866", false},
    // The Amiga face: the 8×8 characters of Topaz as Workbench 2 has them, each pixel row
    // drawn as a line with a gap below it on an 8×16 grid; closing the gaps gives the Amiga's
    // pixels, twice as tall as wide.
    {"Amiga Topaz 2", Kind::TrueType, "fonts-amiga", "AMIGA", 8, 16, 16, nullptr, true, true},
};

// The VGA's 8×16 characters as 8-dot modes show them. Mode 3's font (fonts-pc's VGA9 face, the
// "IBM VGA" above) has the ROM's alternates in place of some characters (m, w, M, W, T, 0, ...)
// that its BIOS loads for 9-dot letters; the VGA8 face draws the plain ones.
constexpr Source kPlainVga = {
    "IBM VGA, 8 dots", Kind::TrueType, "fonts-pc", "Px_IBM_VGA8.ttf", 8, 16, 16, nullptr, false};

std::string path_of(const Source& s) {
    if (std::strcmp(s.file, "AMIGA") == 0)
        return "/usr/share/fonts/truetype/amiga/Amiga-Regular.ttf";
    return std::string(s.kind == Kind::Psf ? kConsole : kPc) + s.file;
}

struct Baked {
    std::vector<uint8_t> glyphs; // 256 × height
    std::array<char32_t, 256> unicode{};
};

// The Unicode character of each byte: code page 437's glyphs for 00h-7Fh (the PC's fonts draw
// the graphic characters at 01h-1Fh), the code page's own for 80h-FFh.
bool unicode_of(const Source& s, std::array<char32_t, 256>& out) {
    for (int b = 0; b < 256; ++b) out[b] = kCp437ToUnicode[b];
    if (s.latin1) {
        for (int b = 0; b < 256; ++b) out[b] = b < 0x20 || (b >= 0x7F && b < 0xA0) ? 0x20 : b;
        return true;
    }
    if (!s.code_page) return true;
    iconv_t cd = iconv_open("UTF-32LE", s.code_page);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    for (int b = 0x80; b < 256; ++b) {
        char in = static_cast<char>(b);
        char32_t c = 0;
        char* ip = &in;
        char* op = reinterpret_cast<char*>(&c);
        size_t il = 1, ol = sizeof c;
        if (iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1)) out[b] = c;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return true;
}

bool bake_psf(const Source& s, Baked& b) {
    gzFile f = gzopen(path_of(s).c_str(), "rb");
    if (!f) return false;
    std::vector<uint8_t> bytes(1 << 20);
    const int n = gzread(f, bytes.data(), static_cast<unsigned>(bytes.size()));
    gzclose(f);
    // PSF 1: magic 36h 04h, a mode byte, the bytes of a character (its height, 8 dots wide).
    if (n < 4 || bytes[0] != 0x36 || bytes[1] != 0x04 || bytes[3] != s.height) return false;
    if (n < 4 + 256 * s.height) return false;
    b.glyphs.assign(bytes.begin() + 4, bytes.begin() + 4 + 256 * s.height);
    return true;
}

// The glyph drawn at scale times its grid, read back one dot at the centre of each cell pixel:
// rounding at the pixel grid's edges cannot then move a row.
bool bake_truetype(const Source& s, const std::array<char32_t, 256>& unicode, Baked& b) {
    constexpr int kScale = 4;
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib)) return false;
    FT_Face face = nullptr;
    bool ok = FT_New_Face(lib, path_of(s).c_str(), 0, &face) == 0 &&
              FT_Set_Pixel_Sizes(face, 0, s.pixel_size * kScale) == 0;
    if (ok) {
        const int baseline = static_cast<int>((face->size->metrics.ascender + 32) >> 6);
        b.glyphs.assign(256 * s.height, 0);
        for (int c = 1; c < 256 && ok; ++c) {
            const FT_UInt index = FT_Get_Char_Index(face, unicode[c]);
            if (index == 0) continue;
            if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) ||
                face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_MONO) {
                ok = false;
                break;
            }
            const FT_GlyphSlot slot = face->glyph;
            const FT_Bitmap& bm = slot->bitmap;
            const auto dot = [&](int x, int y) { // in big pixels from the cell's top left
                const int r = y - (baseline - slot->bitmap_top), col = x - slot->bitmap_left;
                if (r < 0 || col < 0 || r >= static_cast<int>(bm.rows) ||
                    col >= static_cast<int>(bm.width))
                    return false;
                return (bm.buffer[static_cast<long>(r) * bm.pitch + col / 8] &
                        (0x80 >> (col % 8))) != 0;
            };
            for (int y = 0; y < s.height; ++y) {
                uint8_t row = 0;
                for (int x = 0; x < 8; ++x) {
                    const int cx = x * kScale + kScale / 2, cy = y * kScale + kScale / 2;
                    // A face drawn with gaps between its pixel rows: a cell pixel is set when
                    // the row drawn above its gap is.
                    const bool on = dot(cx, cy) || (s.line_gaps && (y & 1) && dot(cx, cy - kScale));
                    if (on) row |= static_cast<uint8_t>(0x80 >> x);
                }
                b.glyphs[c * s.height + y] = row;
            }
        }
    }
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return ok;
}

bool bake(const Source& s, Baked& b) {
    if (!unicode_of(s, b.unicode)) return false;
    return s.kind == Kind::Psf ? bake_psf(s, b) : bake_truetype(s, b.unicode, b);
}

// The ROM's fonts, by the catalogue name they are baked under (or their own source), and their
// names in the PC.
struct RomFont {
    const char* source;
    int height;
    const char* symbol;
    const Source* own = nullptr;
};
constexpr RomFont kRomFonts[] = {
    {"IBM VGA", 16, "kRomFont8x16"},
    {"IBM EGA", 14, "kRomFont8x14"},
    {"IBM VGA50", 8, "kRomFont8x8"},
    {"IBM VGA, 8 dots", 16, "kRomFont8x16Plain", &kPlainVga},
};

void write_bytes(std::FILE* out, const std::vector<uint8_t>& bytes) {
    for (size_t k = 0; k < bytes.size(); ++k)
        std::fprintf(out, "%s0x%02X,", k % 16 ? "" : "\n    ", bytes[k]);
}

// The ROM's three fonts; false when one of them cannot be baked.
bool write_rom(std::FILE* out, std::vector<Baked>& rom) {
    std::fprintf(out,
                 "// Generated by tools/bake-fonts from the fonts of fonts-pc (licence: COPYRIGHT "
                 "beside it).\n"
                 "#include \"pc/bios/rom_fonts.h\"\n\n"
                 "// clang-format off\n");
    for (const RomFont& r : kRomFonts) {
        const Source* s = r.own;
        for (const Source& c : kSources)
            if (!s && std::strcmp(c.name, r.source) == 0) s = &c;
        Baked b;
        if (!s || s->height != r.height || !bake(*s, b)) {
            std::fprintf(stderr,
                         "bake-fonts: the ROM's %d-line font (%s, package fonts-pc) "
                         "cannot be baked\n",
                         r.height, s ? path_of(*s).c_str() : r.source);
            return false;
        }
        std::fprintf(out, "const uint8_t %s[256 * %d] = {", r.symbol, r.height);
        write_bytes(out, b.glyphs);
        std::fprintf(out, "\n};\n");
        rom.push_back(std::move(b));
    }
    std::fprintf(out, "// clang-format on\n");
    return true;
}

// The fonts by SAUCE name; a table equal to one written before (or to the ROM's) is named, not
// written again.
void write_catalogue(std::FILE* out, const std::vector<Baked>& rom) {
    std::fprintf(out,
                 "// Generated by tools/bake-fonts from the fonts of Debian packages (licences: "
                 "COPYRIGHT beside it).\n"
                 "#include \"pc/bios/rom_fonts.h\"\n"
                 "#include \"pc/runtime/cp437.h\"\n"
                 "#include \"program/fonts/font_catalogue_baked.h\"\n\n"
                 "// clang-format off\n");
    std::vector<std::pair<std::vector<uint8_t>, std::string>> glyph_tables;
    for (size_t i = 0; i < rom.size(); ++i)
        glyph_tables.emplace_back(rom[i].glyphs, kRomFonts[i].symbol);
    std::vector<std::pair<std::array<char32_t, 256>, std::string>> unicode_tables;
    std::array<char32_t, 256> cp437{};
    for (int b = 0; b < 256; ++b) cp437[b] = kCp437ToUnicode[b];
    unicode_tables.emplace_back(cp437, "kCp437ToUnicode.data()");
    int glyphs_written = 0, unicode_written = 0;
    struct Entry {
        const Source* source;
        std::string glyphs, unicode;
    };
    std::vector<Entry> entries;
    for (const Source& s : kSources) {
        Baked b;
        if (!bake(s, b)) {
            std::fprintf(
                stderr,
                "bake-fonts: %s (%s, package %s) not baked; it falls back to the VGA font\n",
                s.name, path_of(s).c_str(), s.package);
            continue;
        }
        Entry e{&s, {}, {}};
        for (const auto& [table, name] : glyph_tables)
            if (table == b.glyphs) e.glyphs = name;
        if (e.glyphs.empty()) {
            e.glyphs = "kGlyphs" + std::to_string(glyphs_written++);
            std::fprintf(out, "static const uint8_t %s[%d] = {", e.glyphs.c_str(), 256 * s.height);
            write_bytes(out, b.glyphs);
            std::fprintf(out, "\n};\n");
            glyph_tables.emplace_back(b.glyphs, e.glyphs);
        }
        for (const auto& [table, name] : unicode_tables)
            if (table == b.unicode) e.unicode = name;
        if (e.unicode.empty()) {
            e.unicode = "kUnicode" + std::to_string(unicode_written++);
            std::fprintf(out, "static const char32_t %s[256] = {", e.unicode.c_str());
            for (int k = 0; k < 256; ++k)
                std::fprintf(out, "%s0x%04X,", k % 12 ? "" : "\n    ",
                             static_cast<unsigned>(b.unicode[k]));
            std::fprintf(out, "\n};\n");
            unicode_tables.emplace_back(b.unicode, e.unicode);
        }
        entries.push_back(e);
    }
    std::fprintf(out, "\nconst CatalogueFont kBakedFonts[] = {\n");
    for (const Entry& e : entries)
        std::fprintf(
            out, "    {\"%s\", %d, %d, %s, %s, \"%s: %s\"},\n", e.source->name, e.source->width,
            e.source->height, e.glyphs.c_str(), e.unicode.c_str(), e.source->package,
            std::strcmp(e.source->file, "AMIGA") == 0 ? "Amiga-Regular.ttf" : e.source->file);
    std::fprintf(out, "};\nconst int kBakedFontCount = %zu;\n// clang-format on\n", entries.size());
}

// Writes a source whole or not at all: into path.new, renamed over path once complete.
template <typename Write> bool write_source(const char* path, Write&& write) {
    const std::string temporary = std::string(path) + ".new";
    std::FILE* out = std::fopen(temporary.c_str(), "w");
    if (!out) {
        std::perror(temporary.c_str());
        return false;
    }
    const bool written = write(out);
    if (std::fclose(out) != 0 || !written || std::rename(temporary.c_str(), path) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--show") == 0) {
        for (const Source& s : kSources) {
            Baked b;
            if (std::strcmp(s.name, argv[2]) != 0 || !bake(s, b)) continue;
            const int c = static_cast<uint8_t>(argv[3][0]);
            for (int y = 0; y < s.height; ++y) {
                for (int x = 0; x < 8; ++x)
                    std::putchar(b.glyphs[c * s.height + y] & (0x80 >> x) ? '#' : '.');
                std::putchar('\n');
            }
            return 0;
        }
        return 1;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: bake-fonts ROM.cpp CATALOGUE.cpp\n");
        return 2;
    }
    std::vector<Baked> rom;
    if (!write_source(argv[1], [&](std::FILE* out) { return write_rom(out, rom); })) return 1;
    return write_source(argv[2],
                        [&](std::FILE* out) {
                            write_catalogue(out, rom);
                            return true;
                        })
               ? 0
               : 1;
}
