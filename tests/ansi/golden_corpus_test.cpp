// Golden digests over real art: each corpus picture loaded and interpreted as the viewer does
// right after start-up, and the digest of its cell dump (the 64000 bytes of the render buffer
// and the rows reached, 16-bit little-endian) compared with the one frozen here. The digests
// were frozen after looking at each picture rendered by lumarock-render.
#include "pc/dos/memory/memory_dos.h"
#include "program/browser/file_list.h"
#include "program/viewer/view_preparation.h"
#include "support/shared_art.h"
#include "support/test_program.h"

#include <gtest/gtest.h>

#include "host/render/png_writer.h"
#include "host/render/rgb_renderer.h"
#include "host/render/vga_font.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Golden {
    const char* file;
    uint64_t digest; // FNV-1a 64 of the dump
};

constexpr Golden kGolden[] = {
    {"43-nslv1.ans", 0xF2C80D879FC3F986ull},     {"andyh-ansilove.ans", 0xEBEFCD60F610B3E8ull},
    {"ave-love.ans", 0x5F647AB48D56E6E2ull},     {"avg-alove.ans", 0xB05BB55E5DCB8682ull},
    {"bs-alove.ans", 0x5D16072879E1C008ull},     {"bs-ansilove.ans", 0x950D9DFC0F5D6F4Full},
    {"bym-ansilove.ans", 0x995339607FD76C8Eull}, {"cbn-ansilove.ans", 0x84517814DFD4E5BCull},
    {"cl!-al02.ans", 0xF5D79800CAAD628Dull},     {"cl!-al03.ans", 0xF4E3F6AAEC00F2ADull},
    {"cl!-al04.ans", 0xADDE6765A842DA21ull},     {"cl!-al05.ans", 0x21ECC0493904281Bull},
    {"cl!-al06.ans", 0x46FCFA556D8DFCDFull},     {"cl!-al07.ans", 0x681A510545637DF1ull},
    {"fil-ping.ans", 0xBDCD49CB62900EF9ull},     {"gj-ansilove.ans", 0x6A7B6C227FC94C7Eull},
    {"k1-alove.ans", 0x07E744807EEA8AE2ull},     {"ko-alove.ans", 0x6475C4282F6EF81Eull},
    {"n-silove.ans", 0x84C20150CD21576Full},     {"no-alove.ans", 0x6A8BACBF84E57C12ull},
    {"ns-bp09.ans", 0xA61381D20C7A4788ull},      {"om-ansilove.ans", 0x74545A02CAFE79F6ull},
    {"rad-love.ans", 0x842B7B071184CB2Aull},     {"sph_love.ans", 0x23CE0F5401B7A1ACull},
    {"syl-farm.ans", 0x1283AAE9AA15FF2Full},     {"us-alov.ans", 0x5801FE1506B29028ull},
    {"we-alove.ans", 0xFCAC29DA0D521B22ull},     {"yop-ANSilove.ans", 0x0C91FF29416E49D4ull},
};

constexpr uint8_t kEmptyRow[160] = {};

uint64_t fnv1a64(const uint8_t* data, std::size_t n, uint64_t h = 0xCBF29CE484222325ull) {
    for (std::size_t i = 0; i < n; ++i) {
        h ^= data[i];
        h *= 0x100000001B3ull;
    }
    return h;
}

// The cell dump of a picture: the render buffer and the rows reached, 16-bit little-endian.
std::vector<uint8_t> cell_dump(const std::string& bytes) {
    MemoryDos dos;
    dos.add_file("PICTURE.ANS", bytes);
    TestProgram t(&dos);
    Program& p = t.p();
    EXPECT_TRUE(append_entry(p, "PICTURE.ANS", entry_kind::kPicture));
    EXPECT_TRUE(prepare_view(p));
    std::vector<uint8_t> dump(p.render_buffer, p.render_buffer + kRenderBufferSize);
    dump.push_back(static_cast<uint8_t>(p.rendered_rows & 0xFF));
    dump.push_back(static_cast<uint8_t>(p.rendered_rows >> 8));
    return dump;
}

uint64_t dump_digest(const std::vector<uint8_t>& dump) {
    return fnv1a64(dump.data() + kRenderBufferSize, 2, fnv1a64(dump.data(), kRenderBufferSize));
}

// What a failing picture leaves for a look: its dump and its image in the build directory, and
// the first row with content (the interpreter's work is judged by rows from the top).
void report_failure(const char* file, const std::vector<uint8_t>& dump) {
    fs::path dir = fs::path(LUMAROCK_BINARY_DIR) / "golden-failures";
    std::error_code ec;
    fs::create_directories(dir, ec);
    std::ofstream(dir / (std::string(file) + ".dump"), std::ios::binary)
        .write(reinterpret_cast<const char*>(dump.data()),
               static_cast<std::streamsize>(dump.size()));
    const int rows = kRenderBufferSize / 160;
    VgaFont font;
    std::string error;
    vga_font_baked(font);
    std::vector<uint32_t> pixels;
    render_cells(dump.data(), rows, font, pixels);
    write_png((dir / (std::string(file) + ".png")).string(), pixels.data(), kScreenWidth,
              rows * kGlyphHeight, error);
    const int rendered = dump[kRenderBufferSize] | (dump[kRenderBufferSize + 1] << 8);
    std::printf("%s: rendered_rows %d; dump and image in %s\n", file, rendered, dir.c_str());
}

// The digest of each row of cells, so that a changed dump shows where it first differs.
uint32_t row_digest(const uint8_t* row) {
    return static_cast<uint32_t>(fnv1a64(row, 160) & 0xFFFFFFFFu);
}

// The frozen row digests of a picture: rows from the top, up to the last one with content.
const std::vector<uint32_t>* frozen_rows(const char* file) {
    static const std::map<std::string, std::vector<uint32_t>> rows = {
#include "ansi/golden_rows.inc"
    };
    auto it = rows.find(file);
    return it == rows.end() ? nullptr : &it->second;
}

// The first row whose digest differs from the frozen one, with its cells as they are now.
void print_first_difference(const char* file, const std::vector<uint8_t>& dump) {
    const std::vector<uint32_t>* frozen = frozen_rows(file);
    if (!frozen) return;
    for (int row = 0; row < kRenderBufferSize / 160; ++row) {
        const uint8_t* cells = dump.data() + row * 160;
        const uint32_t want =
            row < static_cast<int>(frozen->size()) ? (*frozen)[row] : row_digest(kEmptyRow);
        if (row_digest(cells) == want) continue;
        std::printf("first differing row: %d (from 0); its cells now (character:attribute):\n",
                    row);
        for (int col = 0; col < 80; ++col) {
            std::printf("%02X:%02X%s", cells[col * 2], cells[col * 2 + 1],
                        col % 16 == 15 ? "\n" : " ");
        }
        return;
    }
    std::printf("every row as frozen: the rows reached differ\n");
}

// With LUMAROCK_GOLDEN_ROWS set, the row digests of every picture are written there, in the form
// that golden_rows.inc holds.
void write_row_digests(std::FILE* out, const char* file, const std::vector<uint8_t>& dump) {
    int last = -1;
    for (int row = 0; row < kRenderBufferSize / 160; ++row) {
        if (std::memcmp(dump.data() + row * 160, kEmptyRow, 160) != 0) last = row;
    }
    std::fprintf(out, "{\"%s\", {", file);
    for (int row = 0; row <= last; ++row) {
        std::fprintf(out, "%s0x%08X", row ? ", " : "", row_digest(dump.data() + row * 160));
    }
    std::fprintf(out, "}},\n");
}

TEST(GoldenCorpus, CellDumpsMatchTheFrozenDigests) {
    const fs::path corpus = shared_art("corpus");
    REQUIRE_SHARED_ART(corpus);
    int checked = 0;
    const char* rows_path = std::getenv("LUMAROCK_GOLDEN_ROWS");
    std::FILE* rows_out = rows_path ? std::fopen(rows_path, "w") : nullptr;
    for (const Golden& g : kGolden) {
        SCOPED_TRACE(g.file);
        std::ifstream in(corpus / g.file, std::ios::binary);
        if (!in) {
            ADD_FAILURE() << "missing from the corpus";
            continue;
        }
        std::stringstream s;
        s << in.rdbuf();
        char shown[32];
        const std::vector<uint8_t> dump = cell_dump(s.str());
        uint64_t got = dump_digest(dump);
        std::snprintf(shown, sizeof shown, "0x%016" PRIX64 "ull", got);
        EXPECT_EQ(got, g.digest) << "digest now " << shown;
        if (got != g.digest) {
            report_failure(g.file, dump);
            print_first_difference(g.file, dump);
        }
        if (rows_out) write_row_digests(rows_out, g.file, dump);
        ++checked;
    }
    if (rows_out) std::fclose(rows_out);
    // Pictures added to the corpus later are reported, so that their digests get frozen too.
    for (const auto& entry : fs::directory_iterator(corpus)) {
        std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".ans") continue;
        bool known = false;
        for (const Golden& g : kGolden) known = known || name == g.file;
        if (!known) std::printf("note: %s has no frozen digest\n", name.c_str());
    }
    EXPECT_GT(checked, 0);
}

} // namespace
