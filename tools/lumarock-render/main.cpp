// lumarock-render: pictures as Lumarock prepares them, written as PNG images in the VGA's font
// and palette, described as JSON lines for a catalogue, or dumped as the raw cells tests compare.
#include "image_file.h"
#include "pack_pictures.h"
#include "picture_image.h"
#include "picture_prep.h"
#include "picture_source.h"
#include "render_batch.h"
#include "render_jobs.h"
#include "render_options.h"
#include "report_text.h"

#include "host/render/vga_font.h"
#include "pc/runtime/time_zone.h"
#include "program/formats/picture_format.h"
#include "program/records/listing_rule.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Progress is worth a line from this many pictures on.
constexpr size_t kProgressFrom = 8;

int usage_error(const std::string& message) {
    std::cerr << "lumarock-render: " << harmless_lines(message)
              << "\nTry 'lumarock-render --help'.\n";
    return 2;
}

int failure(const std::string& message) {
    std::cerr << "lumarock-render: " << harmless_lines(message) << "\n";
    return 1;
}

int write_out(const std::string& out) {
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0)
        return failure("cannot write the dump to standard output");
    return 0;
}

void append_le32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
}

// In the extended view: the picture's cells, a row of its width after another (character then
// attribute), then its width and height as 32-bit little-endian numbers; the drawing programs'
// formats as their loaders give them.
int write_extended_dump(const std::string& input, const FormatLook& look) {
    std::string bytes, error, out;
    SharedArchives archives;
    uint32_t width = 0, height = 0;
    if (picture_format_of(input)) {
        LoadedPicture pic;
        ColourFit fit;
        if (!load_format_source(input, archives, look, pic, fit, error)) return failure(error);
        out.assign(pic.cells.begin(), pic.cells.end());
        width = static_cast<uint32_t>(pic.width);
        height = static_cast<uint32_t>(pic.height);
    } else {
        if (!read_picture_file(input, archives, bytes, error, true)) return failure(error);
        PreparedPicture pic;
        prepare_picture(bytes, pic, true, text_file_name(input));
        std::cerr << report_lines(pic, "");
        width = static_cast<uint32_t>(pic.layout.columns);
        height = static_cast<uint32_t>(picture_rows(pic));
        const std::size_t line = line_bytes(pic.layout);
        for (std::size_t row = 0; row < height; ++row)
            for (std::size_t at = row * line; at < row * line + width * 2; ++at)
                out.push_back(at < pic.cells.size() ? static_cast<char>(pic.cells[at]) : '\0');
    }
    append_le32(out, width);
    append_le32(out, height);
    return write_out(out);
}

int write_dump(const RenderOptions& o) {
    const std::string& input = o.inputs.front();
    if (has_pack_name(input) && std::filesystem::is_regular_file(input))
        return failure(input + " is an archive; --dump takes one picture");
    if (o.extended) return write_extended_dump(input, o.look);
    std::string bytes, error;
    SharedArchives archives;
    if (!read_picture_file(input, archives, bytes, error, false)) return failure(error);
    PreparedPicture pic;
    prepare_picture(bytes, pic, false);
    std::cerr << format_note(input) << report_lines(pic, "");
    std::string out(pic.cells.begin(), pic.cells.end());
    out.push_back(static_cast<char>(pic.rendered_rows & 0xFF));
    out.push_back(static_cast<char>(pic.rendered_rows >> 8));
    return write_out(out);
}

} // namespace

int main(int argc, char** argv) {
    name_the_time_zone(); // before any thread: the render workers read archives
    RenderOptions options;
    std::string message;
    switch (parse_render_options(argc, argv, options, message, std::getenv("LUMAROCK_EXTENDED"))) {
        case CommandLine::Help: std::cout << kRenderHelp; return 0;
        case CommandLine::Version: std::cout << "lumarock-render " LUMAROCK_VERSION "\n"; return 0;
        case CommandLine::UsageError: return usage_error(message);
        case CommandLine::Run: break;
    }
    const bool to_stdout = options.mode == RenderMode::Dump || options.output == "-";
    const bool text_out = options.mode == RenderMode::Images && output_is_text(options.exports.to);
    if (to_stdout && !text_out && isatty(STDOUT_FILENO))
        return usage_error(
            std::string(options.mode == RenderMode::Dump ? "the dump" : "the image") +
            " is binary and standard output is a terminal; redirect it");
    if (options.mode == RenderMode::Dump) return write_dump(options);

    // The images are drawn in the VGA font of the PC's ROM, baked in: nothing to load.
    VgaFont font;
    if (options.mode == RenderMode::Images) vga_font_baked(font);
    SharedArchives archives;
    const std::vector<RenderJob> jobs = list_jobs(options, archives);
    if (jobs.empty())
        return failure(options.extended ? "no pictures (.ans, .asc, .nfo, .diz, .txt files) found"
                                        : "no pictures (.ans files) found");
    const bool progress = jobs.size() >= kProgressFrom && isatty(STDERR_FILENO);
    if (options.mode == RenderMode::Images) remove_temporaries_on_signals();
    return run_batch(jobs, options, font, archives, progress) > 0 ? 1 : 0;
}
