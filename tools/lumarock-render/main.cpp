// lumarock-render: a picture as Lumarock prepares it, written as a PNG in the VGA's font and
// palette, or as the raw cell dump that tests compare.
#include "picture_prep.h"

#include "platform/runtime/cp437.h"
#include "render/png_writer.h"
#include "render/rgb_renderer.h"
#include "render/vga_font.h"
#include "render/vga_font_baked.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr const char* kHelp =
    R"(Usage: lumarock-render FILE.ANS [-o OUT.png]
       lumarock-render --dump FILE.ANS
       lumarock-render --help

Renders an ANSI-art picture exactly as Lumarock prepares it for its viewer: the
program's start state (light grey on black, cursor at the top left), then the
viewer's preparation and the interpretation into a page of 80 columns by up to
400 rows.

  FILE.ANS        the picture; at most 65000 bytes
  -o OUT.png      where to write the image (default: the file's name with the
                  extension .png, in the current directory). The image uses the
                  9x16 VGA font ("Px IBM VGA9", package fonts-pc) and the default
                  VGA palette, blinking cells in their visible phase, and has as
                  many rows as the picture reaches, at least 25 (720x400 pixels).
  --dump          write to standard output the 64000 bytes of the render buffer
                  (400 rows of 80 cells, character then attribute) followed by
                  the number of rows reached as a 16-bit little-endian number.
  --help          show this text.

The console messages that Lumarock shows while it prepares the picture
("invalid graphics rendition code:22", "unknown Code: ESC X") are written to
standard error, one a line, code page 437 shown in UTF-8.

Exit status: 0 on success; 1 when the file cannot be read, is larger than 65000
bytes, or the image cannot be written; 2 on a usage error.
)";

int usage_error(const std::string& message) {
    std::cerr << "lumarock-render: " << message << "\nTry 'lumarock-render --help'.\n";
    return 2;
}

int failure(const std::string& message) {
    std::cerr << "lumarock-render: " << message << "\n";
    return 1;
}

void print_reports(const PreparedPicture& pic) {
    for (const std::string& line : pic.reports) {
        std::string text;
        for (char c : line) {
            uint8_t b = static_cast<uint8_t>(c);
            text += b == 0 ? std::string(" ") : cp437_utf8(b);
        }
        std::cerr << text << "\n";
    }
}

std::string default_output(const std::string& input) {
    std::filesystem::path name = std::filesystem::path(input).filename();
    name.replace_extension(".png");
    return name.string();
}

int write_dump(const PreparedPicture& pic) {
    std::string out(pic.cells.begin(), pic.cells.end());
    out.push_back(static_cast<char>(pic.rendered_rows & 0xFF));
    out.push_back(static_cast<char>(pic.rendered_rows >> 8));
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0)
        return failure("cannot write the dump to standard output");
    return 0;
}

int write_image(const PreparedPicture& pic, const std::string& path) {
    VgaFont font;
    std::string error;
    if (!vga_font_baked(font) && !vga_font_load(font, error)) return failure(error);
    int rows = picture_rows(pic);
    std::vector<uint8_t> pixels;
    uint32_t palette[16];
    render_cells_indexed(pic.cells.data(), rows, font, pixels, palette);
    if (!write_png_indexed(path, pixels.data(), kScreenWidth, rows * kGlyphHeight, palette, error))
        return failure(error);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string input, output;
    bool dump = false, have_output = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kHelp;
            return 0;
        } else if (arg == "--dump") {
            dump = true;
        } else if (arg == "-o") {
            if (i + 1 >= argc) return usage_error("-o needs a file name");
            output = argv[++i];
            have_output = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usage_error("unknown option " + arg);
        } else if (input.empty()) {
            input = arg;
        } else {
            return usage_error("more than one picture given");
        }
    }
    if (input.empty()) return usage_error("no picture given");
    if (dump && have_output) return usage_error("--dump writes to standard output; drop -o");

    std::string bytes, error;
    if (!read_picture_file(input, bytes, error)) return failure(error);
    PreparedPicture pic;
    prepare_picture(bytes, pic);
    print_reports(pic);
    if (dump) return write_dump(pic);
    return write_image(pic, have_output ? output : default_output(input));
}
