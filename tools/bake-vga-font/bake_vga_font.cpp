// Writes the C++ source that holds the VGA font's glyph bitmaps, rasterised from the installed
// font (fonts-pc), the same on every machine that has the same font. The result is checked in
// (src/host/render/baked/vga_font_baked.cpp), so that the build does not depend on the fonts of the
// machine it runs on; `cmake --build BUILD --target bake-vga-font` writes it again, and a test
// compares it with the installed font.
#include "host/render/vga_font.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bake-vga-font OUT.cpp\n");
        return 2;
    }
    VgaFont font;
    std::string error;
    if (!vga_font_load(font, error)) {
        std::fprintf(stderr, "bake-vga-font: %s\n", error.c_str());
        return 1;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out,
                 "// The glyphs of \"Px IBM VGA9\" (fonts-pc: Ultimate Oldschool PC Font Pack,\n"
                 "// (c) 2015-2016 VileR, CC BY-SA 4.0; see COPYRIGHT beside this file), as\n"
                 "// rasterised at 16 pixels by bake-vga-font. Generated: do not edit.\n"
                 "// clang-format off\n"
                 "#include \"host/render/vga_font_baked.h\"\n\n"
                 "namespace {\nconst uint16_t kGlyphs[256][16] = {\n");
    for (const auto& g : font.glyphs) {
        std::fprintf(out, "    {");
        for (int y = 0; y < kGlyphHeight; ++y) std::fprintf(out, "%s0x%03X", y ? ", " : "", g[y]);
        std::fprintf(out, "},\n");
    }
    std::fprintf(out, "};\n} // namespace\n\n"
                      "void vga_font_baked(VgaFont& font) {\n"
                      "    for (int c = 0; c < 256; ++c)\n"
                      "        for (int y = 0; y < 16; ++y) font.glyphs[c][y] = kGlyphs[c][y];\n"
                      "    font.path = \"(baked from Px IBM VGA9)\";\n"
                      "}\n"
                      "// clang-format on\n");
    return std::fclose(out) == 0 ? 0 : 1;
}
