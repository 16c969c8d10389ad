// Finding the VGA font through fontconfig and rasterising its code page 437 glyphs with FreeType.
#include "host/render/vga_font.h"

#include "pc/runtime/cp437.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

constexpr const char* kFamily = "Px IBM VGA9";

// The file of the face whose family is exactly kFamily (no fallback to a look-alike).
bool find_font_file(std::string& path, std::string& error) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) {
        error = "fontconfig could not be initialised";
        return false;
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(kFamily));
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_FAMILY, FC_STYLE, nullptr);
    FcFontSet* fonts = FcFontList(config, pattern, objects);
    if (fonts) {
        // Prefer the regular style where the family comes in several.
        for (int pass = 0; pass < 2 && path.empty(); ++pass) {
            for (int i = 0; i < fonts->nfont && path.empty(); ++i) {
                FcChar8* file = nullptr;
                FcChar8* style = nullptr;
                if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
                    continue;
                bool regular =
                    FcPatternGetString(fonts->fonts[i], FC_STYLE, 0, &style) == FcResultMatch &&
                    std::string(reinterpret_cast<const char*>(style)) == "Regular";
                if (pass == 1 || regular) path = reinterpret_cast<const char*>(file);
            }
        }
        FcFontSetDestroy(fonts);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    if (path.empty()) {
        error = std::string("the font \"") + kFamily +
                "\" is not installed (it comes with the package fonts-pc)";
        return false;
    }
    return true;
}

// Copies FreeType's monochrome bitmap of the loaded glyph onto the 9×16 cell, its baseline on
// the cell's baseline, cutting whatever falls outside.
void place_glyph(const FT_GlyphSlot slot, int baseline, std::array<uint16_t, kGlyphHeight>& g) {
    const FT_Bitmap& bm = slot->bitmap;
    const int top = baseline - slot->bitmap_top;
    const int left = slot->bitmap_left;
    for (unsigned r = 0; r < bm.rows; ++r) {
        int y = top + static_cast<int>(r);
        if (y < 0 || y >= kGlyphHeight) continue;
        const unsigned char* row = bm.buffer + static_cast<long>(r) * bm.pitch;
        for (unsigned c = 0; c < bm.width; ++c) {
            int x = left + static_cast<int>(c);
            if (x < 0 || x >= kGlyphWidth) continue;
            if (row[c / 8] & (0x80 >> (c % 8))) g[y] |= static_cast<uint16_t>(1u << x);
        }
    }
}

} // namespace

bool vga_font_load(VgaFont& font, std::string& error) {
    font = VgaFont{};
    std::string path;
    if (!find_font_file(path, error)) return false;

    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library)) {
        error = "FreeType could not be initialised";
        return false;
    }
    FT_Face face = nullptr;
    bool ok = false;
    if (FT_New_Face(library, path.c_str(), 0, &face)) {
        error = "cannot read the font file " + path;
    } else if (FT_Set_Pixel_Sizes(face, 0, kGlyphHeight)) {
        error = "the font " + path + " cannot be set to 16 pixels";
    } else {
        // The cell's baseline lies the face's ascender below its top edge.
        const int baseline = static_cast<int>((face->size->metrics.ascender + 32) >> 6);
        ok = true;
        for (int b = 1; b < 256 && ok; ++b) {
            FT_UInt index = FT_Get_Char_Index(face, kCp437ToUnicode[b]);
            if (index == 0) continue; // no glyph: the cell stays blank
            if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) ||
                face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_MONO) {
                error = "cannot rasterise the glyphs of " + path;
                ok = false;
                break;
            }
            place_glyph(face->glyph, baseline, font.glyphs[b]);
        }
    }
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(library);
    if (!ok) {
        font = VgaFont{};
        return false;
    }
    font.path = path;
    return true;
}
