// The bake of the fonts: run on the fonts the Debian packages install now, it gives the sources
// checked in, byte for byte (the ROM's fonts and the catalogue, each table once). A change of a
// package's font or of the rasterisation shows here and is taken in with the bake-fonts target.
#include "support/bounded_command.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string file_text(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(FontBake, TheInstalledFontsBakeIntoTheCheckedInSources) {
#ifndef LUMAROCK_BAKE_FONTS
    GTEST_SKIP() << "the bake was not built (FreeType and zlib missing)";
#else
    for (const char* font :
         {"/usr/share/fonts/pc/Px_IBM_VGA9.ttf", "/usr/share/consolefonts/cp866-8x16.psf.gz",
          "/usr/share/fonts/truetype/amiga/Amiga-Regular.ttf"})
        if (!std::filesystem::exists(font))
            GTEST_SKIP() << font << " is not installed (scripts/setup installs its package)";
    TempTree dir;
    const auto rom = dir.at("rom.cpp"), catalogue = dir.at("catalogue.cpp");
    Command bake({LUMAROCK_BAKE_FONTS, rom.string(), catalogue.string()});
    bake.seconds = 60;
    const CommandResult r = run_command(bake);
    ASSERT_TRUE(r.ok()) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err; // every font of the catalogue was found
    const std::filesystem::path src = std::filesystem::path(LUMAROCK_SOURCE_DIR) / "src";
    EXPECT_TRUE(file_text(rom) == file_text(src / "pc/bios/baked/rom_fonts_baked.cpp"))
        << "the ROM's fonts differ from the bake";
    EXPECT_TRUE(file_text(catalogue) == file_text(src / "program/fonts/baked/fonts_baked.cpp"))
        << "the catalogue differs from the bake";
#endif
}
