// The font catalogue: SAUCE names find their fonts (unknown ones the VGA's), each font knows the
// characters of its code page, and every glyph table is stored once, the VGA's own names on the
// video BIOS ROM's tables.
#include "pc/bios/rom_fonts.h"
#include "program/fonts/font_catalogue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string_view>

TEST(FontCatalogue, NamesFindTheirFontsAndUnknownNamesTheVgaFont) {
    struct Case {
        const char* name;
        int height;
        bool own; // in the catalogue itself, not the fallback
    } cases[] = {
        {"IBM VGA", 16, true},        {"ibm vga50", 8, true},      {"IBM EGA", 14, true},
        {"IBM EGA43", 8, true},       {"Unknown Font", 16, false}, {"", 16, false},
        {"Amiga Topaz 1", 16, false}, // no faithful bitmap in a Debian package
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CatalogueFont& f = font_catalogue_find(c.name);
        EXPECT_EQ(f.height, c.height);
        EXPECT_EQ(font_catalogue_has(c.name), c.own);
        if (!c.own) {
            EXPECT_EQ(&f, &font_catalogue_vga());
        }
    }
    // SAUCE pads the field with NULs.
    EXPECT_EQ(&font_catalogue_find(std::string_view("IBM EGA\0\0\0", 10)),
              &font_catalogue_find("IBM EGA"));
}

TEST(FontCatalogue, CodePageFontsKnowTheirCharacters) {
    struct Case {
        const char* name;
        uint8_t byte;
        char32_t character;
    } cases[] = {
        {"IBM VGA", 0x9B, U'\u00A2'},       // ¢ in 437
        {"IBM VGA 850", 0x9B, U'\u00F8'},   // ø
        {"IBM VGA 866", 0x80, U'\u0410'},   // А
        {"IBM EGA 865", 0x9D, U'\u00D8'},   // Ø
        {"Amiga Topaz 2", 0xE9, U'\u00E9'}, // é: the Amiga's bytes are ISO 8859-1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!font_catalogue_has(c.name)) {
            ADD_FAILURE() << c.name << " was not baked (scripts/setup installs its package)";
            continue;
        }
        EXPECT_EQ(font_catalogue_find(c.name).unicode[c.byte], c.character);
    }
}

TEST(FontCatalogue, EachGlyphTableIsStoredOnceAndTheRomsNamesUseTheRomsTables) {
    int count = 0;
    const CatalogueFont* all = font_catalogue_all(count);
    ASSERT_GT(count, 0);
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < i; ++j) {
            const CatalogueFont &a = all[i], &b = all[j];
            if (a.height != b.height || a.glyphs == b.glyphs) continue;
            EXPECT_NE(0, std::memcmp(a.glyphs, b.glyphs, 256 * static_cast<size_t>(a.height)))
                << a.name << " repeats the glyphs of " << b.name;
        }
    }
    EXPECT_EQ(font_catalogue_vga().glyphs, kRomFont8x16);
    EXPECT_EQ(font_catalogue_find("IBM VGA 437").glyphs, kRomFont8x16);
    EXPECT_EQ(font_catalogue_find("IBM EGA").glyphs, kRomFont8x14);
    EXPECT_EQ(font_catalogue_find("IBM VGA50").glyphs, kRomFont8x8);
    EXPECT_EQ(font_catalogue_find("IBM EGA43").glyphs, kRomFont8x8);
}
