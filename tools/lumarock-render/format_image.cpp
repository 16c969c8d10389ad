#include "format_image.h"

#include "json_text.h"
#include "picture_info.h"

#include "host/render/png_writer.h"
#include "host/render/rgb_renderer.h"
#include "pc/devices/screen_readout.h"
#include "program/fonts/font_catalogue.h"
#include "program/formats/bin_loader.h"
#include "program/formats/picture_bytes.h"
#include "program/formats/picture_format.h"
#include "program/viewer/picture_layout.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The colour number of each dot of one scan line of a picture, in 4-bit pairs.
struct LineDrawer {
    const LoadedPicture& pic;
    const VgaFont& vga;
    const CatalogueFont* named; // the look's font, for a file without one
    int dots;                   // 8 or 9 a letter
    int height;                 // scan lines a row
    bool ice;
    int scale;
    std::vector<uint8_t> numbers; // one colour number a dot of the unscaled line
    std::vector<uint8_t> ink;     // 1 for a dot of the glyph (the foreground), 0 else
    std::vector<uint8_t> packed;

    // The glyph's dots on one line, bit x for dot x from the left (eight of them).
    uint16_t glyph(uint8_t ch, uint8_t attr, int line) const {
        if (!pic.has_font && !named) return vga.glyphs[ch][line] & 0xFF;
        const int set = pic.font_chars == kFontCharsWide && (attr & 0x08) ? 1 : 0;
        const uint8_t b =
            pic.has_font ? pic.font[(static_cast<size_t>(set) * 256 + ch) * pic.font_height + line]
                         : named->glyphs[static_cast<size_t>(ch) * named->height + line];
        uint16_t bits = 0;
        for (int x = 0; x < 8; ++x) bits |= static_cast<uint16_t>((b >> (7 - x)) & 1) << x;
        return bits;
    }

    const uint8_t* line(int y) {
        const int src = y / scale;
        const int row = src / height, line = src % height;
        const uint8_t* cells = &pic.cells[static_cast<size_t>(row) * pic.width * 2];
        numbers.resize(static_cast<size_t>(pic.width) * dots);
        ink.resize(numbers.size());
        for (int col = 0; col < pic.width; ++col) {
            const uint8_t ch = cells[2 * col], attr = cells[2 * col + 1];
            // With 512 characters the intensity bit chooses the set, so the foreground has 8.
            const uint8_t fg = pic.font_chars == kFontCharsWide ? attr & 0x07 : attr & 0x0F;
            const uint8_t bg = ice ? attr >> 4 : (attr >> 4) & 0x07;
            uint16_t bits = glyph(ch, attr, line);
            if (dots == 9 && ch >= 0xC0 && ch <= 0xDF) bits |= ((bits >> 7) & 1) << 8;
            uint8_t* out = &numbers[static_cast<size_t>(col) * dots];
            uint8_t* dot = &ink[static_cast<size_t>(col) * dots];
            for (int x = 0; x < dots; ++x) {
                dot[x] = (bits >> x) & 1;
                out[x] = dot[x] ? fg : bg;
            }
        }
        const size_t width = numbers.size() * scale;
        if (!pic.cell_rgb.empty()) return rgb_line(row, width);
        packed.assign(png_nibble_stride(static_cast<int>(width)), 0);
        for (size_t x = 0; x < width; ++x) {
            const uint8_t n = numbers[x / scale];
            packed[x / 2] |= x % 2 ? n : static_cast<uint8_t>(n << 4);
        }
        return packed.data();
    }

    // The line in the cells' own colours, three bytes a dot.
    const uint8_t* rgb_line(int row, size_t width) {
        packed.resize(width * 3);
        const uint32_t* colours = &pic.cell_rgb[static_cast<size_t>(row) * pic.width * 2];
        for (size_t x = 0; x < width; ++x) {
            const size_t dot = x / scale, col = dot / dots;
            const uint32_t c = colours[2 * col + (ink[dot] ? 0 : 1)];
            packed[3 * x] = static_cast<uint8_t>(c >> 16);
            packed[3 * x + 1] = static_cast<uint8_t>(c >> 8);
            packed[3 * x + 2] = static_cast<uint8_t>(c);
        }
        return packed.data();
    }
};

} // namespace

bool image_size_drawn(long width, long height, int scale, std::string& error) {
    constexpr long kLargestScaledPixels = 1L << 30;
    if (width <= 65535 && height <= (1L << 24) &&
        (scale == 1 || width * height <= kLargestScaledPixels))
        return true;
    error = "the image would be " + std::to_string(width) + "x" + std::to_string(height) +
            " pixels, beyond what is drawn" + (scale > 1 ? " at this --scale" : "");
    return false;
}

bool load_format_file(const std::string& path, const FormatLook& look, LoadedPicture& pic,
                      ColourFit& fit, std::string& error, std::string* read) {
    const auto format = picture_format_of(path);
    if (!format) {
        error = path + ": not a file of a format the tool knows by its extension";
        return false;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = path + ": not a regular file";
        return false;
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kLargestFormatFile) {
        error = path + (ec ? ": cannot be read" : ": larger than 16 MiB");
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes(static_cast<size_t>(size), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        error = path + ": cannot be read";
        return false;
    }
    const bool loaded = load_format_bytes(path, bytes, look, pic, fit, error);
    if (read) *read = std::move(bytes);
    return loaded;
}

bool load_format_bytes(const std::string& path, const std::string& bytes, const FormatLook& look,
                       LoadedPicture& pic, ColourFit& fit, std::string& error) {
    const auto format = picture_format_of(path);
    if (!format) {
        error = path + ": not a file of a format the tool knows by its extension";
        return false;
    }
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    bool loaded = false;
    if (look.columns > 0 && *format == PictureFormat::Bin) {
        // The width asked for stands in the SAUCE record's place (its flags kept).
        SauceRecord record;
        bool found = false;
        const size_t content = picture_content_size(data, bytes.size(), &record, &found);
        if (!found) record.bytes.fill(0);
        // TInfo1 stands over a BinaryText record's file type (half the width) too.
        record.bytes[95] = 0;
        record.bytes[96] = static_cast<uint8_t>(look.columns & 0xFF);
        record.bytes[97] = static_cast<uint8_t>(look.columns >> 8);
        loaded = load_bin(data, content, &record, pic, error);
    } else {
        loaded = load_picture(*format, data, bytes.size(), pic, error, &fit);
    }
    if (!loaded) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

const CatalogueFont* format_named_font(const LoadedPicture& pic, const FormatLook& look,
                                       int* sauce_spacing) {
    // A BIN's SAUCE names its font and letter spacing as an ANSI picture's does; the options
    // stand above it.
    PictureLayout sauce;
    sauce.font = nullptr;
    sauce.letter_spacing = 0;
    if (pic.has_sauce) apply_sauce_look(pic.sauce.bytes.data(), sauce);
    if (sauce_spacing) *sauce_spacing = sauce.letter_spacing;
    if (pic.has_font) return nullptr;
    return look.font ? look.font : sauce.font;
}

void format_palette(const LoadedPicture& pic, const ColourFit& fit, uint32_t (&palette)[16]) {
    // The file's 24-bit colours at their 8 bits where the loader fitted them (TundraDraw), its
    // DAC values as the window shows them, or mode 3's.
    const bool true_colour = fit.distinct > 0;
    for (int i = 0; i < 16; ++i)
        palette[i] = true_colour       ? fit.rgb[i]
                     : pic.has_palette ? dac_to_xrgb(&pic.palette[3 * i])
                                       : default_text_palette()[i];
}

bool format_png(const LoadedPicture& pic, const ColourFit& fit, const VgaFont& vga,
                const FormatLook& look, std::vector<uint8_t>& png, std::string& error) {
    int sauce_spacing = 0;
    const CatalogueFont* named = format_named_font(pic, look, &sauce_spacing);
    LineDrawer d{pic, vga, named, 0, 0, pic.non_blink || look.force_ice, look.scale, {}, {}, {}};
    d.dots = look.letter_width != 0 ? look.letter_width
             : sauce_spacing        ? sauce_spacing
             : named                ? named->width
                                    : loaded_letter_width(pic);
    // The VGA's font at 8 dots is its plain 8×16 one.
    if (!pic.has_font) d.named = font_catalogue_at_width(named, d.dots);
    d.height = pic.has_font ? pic.font_height : named ? named->height : kGlyphHeight;
    uint32_t palette[16];
    format_palette(pic, fit, palette);
    const long width = static_cast<long>(pic.width) * d.dots * look.scale;
    const long height = static_cast<long>(pic.height) * d.height * look.scale;
    if (!image_size_drawn(width, height, look.scale, error)) return false;
    if (!pic.cell_rgb.empty())
        return encode_png_rgb_rows(
            static_cast<int>(width), static_cast<int>(height), [&](int y) { return d.line(y); },
            png, error, d.dots * look.scale);
    return encode_png_nibbles(
        static_cast<int>(width), static_cast<int>(height), palette,
        [&](int y) { return d.line(y); }, png, error, d.dots * look.scale);
}

std::string format_info_json(const std::string& name, const std::string& bytes,
                             const LoadedPicture& pic, const ColourFit& fit) {
    std::ostringstream s;
    s << "{\"file\":" << json_host_text(name) << ",\"format\":\"" << picture_format_name(pic.format)
      << "\",\"size\":" << bytes.size() << ",\"sauce\":" << sauce_info_json(bytes)
      << ",\"width\":" << pic.width << ",\"height\":" << pic.height << ",\"font\":";
    if (pic.has_font)
        s << "{\"chars\":" << pic.font_chars << ",\"height\":" << pic.font_height << "}";
    else
        s << "null";
    s << ",\"palette\":" << (pic.has_palette ? "true" : "false")
      << ",\"non_blink\":" << (pic.non_blink ? "true" : "false");
    if (pic.format == PictureFormat::Tundra)
        s << ",\"colours\":" << fit.distinct
          << ",\"colours_exact\":" << (fit.exact ? "true" : "false");
    s << "}";
    return s.str();
}
