// Truncated and lying files in every format: each gives a message, and no loader reads past the
// end (the bytes are copied into a buffer of exactly their size, which the sanitizers watch).
#include "format_fixtures.h"

#include "program/formats/picture_format.h"
#include "program/formats/xbin_loader.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Takes the bytes by value, so the header passed in is extended as a separate copy and the result
// can go straight into repeat, as the cut-short IDF run does.
Bytes with(Bytes b, std::initializer_list<int> more) {
    put(b, more);
    return b;
}

// The count is of bytes added, not of the final length: repeat({1}, 100, 0) is 101 bytes long.
// Only the low 8 bits of the value are kept.
Bytes repeat(Bytes b, size_t n, int v) {
    b.insert(b.end(), n, static_cast<uint8_t>(v));
    return b;
}

// The expected text is matched as a substring, so a case passes only when the loader refuses the
// file for the intended reason, not merely when it refuses it.
struct BadFile {
    const char* what;
    PictureFormat format;
    Bytes bytes;
    const char* message; // a part of the error
};

TEST(FormatLoaders, TruncatedOrLyingFilesFailWithAMessage) {
    // Sizes sit close to the limit they test. An XBin palette is 48 bytes, so 47 follow the
    // header; a 512-character font of height 8 needs 4096, so 2050 would satisfy only a
    // 256-character one. In the XBin runs the top two bits give the kind and the low six the count
    // less one: 0xC1 repeats one cell twice, filling 2 of 4, while 0x03 promises four pairs and
    // gets one and a half. The ADF without cells has one byte left after version, palette and
    // font, half a cell. Tundra rows count from 0, so 0xEA60 (60000) is reported as row 60001.
    const BadFile cases[] = {
        {"empty BIN", PictureFormat::Bin, {}, "no cells"},
        {"BIN one byte", PictureFormat::Bin, {0x41}, "no cells"},
        {"XBin no id", PictureFormat::XBin, {'X', 'B', 'I', 'N'}, "not an XBin"},
        {"XBin width 0", PictureFormat::XBin, xbin_header(0, 5, 16, 0), "width 0"},
        {"XBin height 0", PictureFormat::XBin, xbin_header(80, 0, 16, 0), "height 0"},
        {"XBin too wide", PictureFormat::XBin, xbin_header(65535, 1, 16, 0), "width 65535"},
        {"XBin too many cells", PictureFormat::XBin, xbin_header(4096, 65535, 16, 0), "more than"},
        {"XBin cells cut short", PictureFormat::XBin, with(xbin_header(2, 1, 16, 0), {'a', 7, 'b'}),
         "cut short"},
        {"XBin palette cut short", PictureFormat::XBin,
         repeat(xbin_header(1, 1, 16, kXbinPalette), 47, 0), "palette is cut short"},
        {"XBin font cut short", PictureFormat::XBin,
         repeat(xbin_header(1, 1, 16, kXbinFont), 4095, 0), "font is cut short"},
        {"XBin 512 font cut short", PictureFormat::XBin,
         repeat(xbin_header(1, 1, 8, kXbinFont | kXbin512Chars), 2048 + 2, 0), "font is cut short"},
        {"XBin font height 0", PictureFormat::XBin, xbin_header(1, 1, 0, kXbinFont),
         "font height 0"},
        {"XBin font height 33", PictureFormat::XBin, xbin_header(1, 1, 33, kXbinFont),
         "font height 33"},
        {"XBin runs end early", PictureFormat::XBin,
         with(xbin_header(4, 1, 16, kXbinCompress), {0xC1, 'a', 7}), "end after 2 of 4"},
        {"XBin run past the end", PictureFormat::XBin,
         with(xbin_header(4, 1, 16, kXbinCompress), {0x03, 'a', 7, 'b'}), "past the end"},
        {"XBin char run past the end", PictureFormat::XBin,
         with(xbin_header(4, 1, 16, kXbinCompress), {0x43, 'a', 7, 7}), "past the end"},
        {"ADF palette cut short", PictureFormat::Adf, repeat({1}, 100, 0), "palette"},
        {"ADF font cut short", PictureFormat::Adf, repeat({1}, 192 + 4000, 0), "font"},
        {"ADF no cells", PictureFormat::Adf, repeat({1}, 192 + 4096 + 1, 0), "no cells"},
        {"IDF no id", PictureFormat::Idf, repeat({4, '1', '.', '3'}, 5000, 0), "not an iCEDraw"},
        {"IDF font cut short", PictureFormat::Idf, repeat(idf_header(79, 0), 4000, 0), "cut short"},
        {"IDF columns reversed", PictureFormat::Idf,
         repeat({4, '1', '.', '4', 9, 0, 0, 0, 2, 0, 0, 0}, 4096 + 48, 0), "left of"},
        {"IDF run cut short", PictureFormat::Idf,
         repeat(with(idf_header(79, 0), {0x01, 0x00, 5}), 4096 + 48, 0), "past the end"},
        {"IDF no cells", PictureFormat::Idf, repeat(idf_header(79, 0), 4096 + 48, 0), "no cells"},
        {"TND no id", PictureFormat::Tundra, {24, 'T', 'U', 'N'}, "not a TundraDraw"},
        {"TND colour cut short", PictureFormat::Tundra, with(tundra_header(), {2, 'a', 0, 0}),
         "cut short"},
        {"TND move cut short", PictureFormat::Tundra, with(tundra_header(), {1, 0, 0, 0, 0, 0}),
         "cut short"},
        {"TND column 80", PictureFormat::Tundra,
         with(tundra_header(), {1, 0, 0, 0, 0, 0, 0, 0, 80, 'a'}), "outside"},
        {"TND row beyond", PictureFormat::Tundra,
         with(tundra_header(), {1, 0, 1, 0, 0, 0, 0, 0, 0, 'a'}), "outside"},
        {"TND row past the most cells", PictureFormat::Tundra,
         with(tundra_header(), {1, 0, 0, 0xEA, 0x60, 0, 0, 0, 0, 'a'}),
         "row 60001 is beyond the tallest picture (52428 rows)"},
        {"TND no cells", PictureFormat::Tundra, tundra_header(), "no cells"},
        {"PCB empty", PictureFormat::PcBoard, {'@', 'X', '0', '7', '\r', '\n'}, "no cells"},
    };
    // The checks are EXPECTs, so one failing case doesn't hide those after it.
    for (const BadFile& c : cases) {
        // A buffer of exactly the file's size: a read past it is a heap overflow under ASan.
        auto data = std::make_unique<uint8_t[]>(c.bytes.size() + (c.bytes.empty() ? 1 : 0));
        // A vector may have spare capacity behind its last byte, where an overrun could go
        // unnoticed; the copy has none.
        std::copy(c.bytes.begin(), c.bytes.end(), data.get());
        // The picture and the error are new for each case, so a message left by an earlier file
        // can't satisfy this one.
        LoadedPicture pic;
        std::string error;
        // The size passed is the file's own, so the empty BIN is loaded with size 0 although its
        // buffer holds one byte.
        const bool ok = load_picture(c.format, data.get(), c.bytes.size(), pic, error);
        EXPECT_FALSE(ok) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

} // namespace
