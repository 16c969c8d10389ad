#include "picture_export.h"

#include "animation.h"
#include "format_image.h"
#include "picture_image.h"
#include "thumbnail.h"

#include "host/render/rgb_renderer.h"
#include "host/terminal/cells/colour_depth.h"

#include <filesystem>

namespace {

void colours_256(std::string& out, bool foreground, uint32_t rgb) {
    append_sgr_colour(out, ColourDepth::Colours256, foreground,
                      terminal_colour(ColourDepth::Colours256, rgb));
}
void colours_16(std::string& out, bool foreground, uint32_t rgb) {
    append_sgr_colour(out, ColourDepth::Colours16, foreground,
                      terminal_colour(ColourDepth::Colours16, rgb));
}

// The text kinds of output, of cells however they were made.
void text_output(const RenderOptions& o, const std::string& name, const TextPicture& text,
                 std::vector<uint8_t>& out) {
    std::string s;
    switch (o.exports.to) {
        case OutputKind::Utf8:
            s = picture_ansi_text(text, o.exports.colours == 256  ? colours_256
                                        : o.exports.colours == 16 ? colours_16
                                                                  : nullptr);
            break;
        case OutputKind::Text: s = picture_plain_text(text); break;
        default: s = picture_html(text, std::filesystem::path(name).filename().string()); break;
    }
    out.assign(s.begin(), s.end());
}

bool is_animation(OutputKind kind) {
    return kind == OutputKind::Apng || kind == OutputKind::Gif;
}

bool animation_output(const RenderOptions& o, AnimationCells& a, const VgaFont& font,
                      std::vector<uint8_t>& out, std::string& error, std::string& note) {
    const bool ok = o.exports.to == OutputKind::Apng ? animation_apng(a, font, out, error)
                                                     : animation_gif(a, font, out, error);
    note = a.note;
    return ok;
}

} // namespace

TextPicture prepared_text_picture(const PreparedPicture& pic) {
    TextPicture t;
    t.cells = pic.cells.data();
    t.height = picture_rows(pic);
    if (!pic.extended) {
        std::copy(default_text_palette().begin(), default_text_palette().end(), t.palette);
        return t;
    }
    t.width = pic.layout.columns;
    t.stride = line_bytes(pic.layout);
    layout_palette(pic.layout, t.palette);
    t.ice = pic.layout.ice;
    t.wide_font = pic.layout.wide_font;
    t.unicode = pic.layout.font ? pic.layout.font->unicode : nullptr;
    // The rows that the buffer holds (the last ones may be short of cells).
    const std::size_t whole = pic.cells.size() / t.stride;
    if (static_cast<std::size_t>(t.height) > whole) t.height = static_cast<int>(whole);
    return t;
}

TextPicture loaded_text_picture(const LoadedPicture& pic, const ColourFit& fit,
                                const FormatLook& look) {
    TextPicture t;
    t.cells = pic.cells.data();
    t.width = pic.width;
    t.height = pic.height;
    t.stride = static_cast<std::size_t>(pic.width) * 2;
    format_palette(pic, fit, t.palette);
    t.ice = pic.non_blink || look.force_ice;
    t.wide_font = pic.font_chars == kFontCharsWide;
    const CatalogueFont* named = format_named_font(pic, look);
    t.unicode = named ? named->unicode : nullptr;
    return t;
}

bool picture_output(const RenderOptions& o, const std::string& name, const std::string& bytes,
                    const PreparedPicture& pic, const VgaFont& font, std::vector<uint8_t>& out,
                    std::string& error, std::string& note) {
    if (o.exports.thumbnail) return picture_thumbnail(pic, font, o.exports.thumbnail, out, error);
    if (output_is_text(o.exports.to)) {
        text_output(o, name, prepared_text_picture(pic), out);
        return true;
    }
    if (is_animation(o.exports.to)) {
        AnimationCells a;
        return ansi_animation(o, bytes, pic, a, error) &&
               animation_output(o, a, font, out, error, note);
    }
    return picture_png(pic, font, out, error, o.look.scale);
}

bool format_output(const RenderOptions& o, const std::string& name, const LoadedPicture& pic,
                   const ColourFit& fit, const VgaFont& font, std::vector<uint8_t>& out,
                   std::string& error, std::string& note) {
    if (o.exports.thumbnail)
        return format_thumbnail(pic, fit, font, o.look, o.exports.thumbnail, out, error);
    if (output_is_text(o.exports.to)) {
        text_output(o, name, loaded_text_picture(pic, fit, o.look), out);
        return true;
    }
    if (is_animation(o.exports.to)) {
        AnimationCells a;
        return format_animation(o, pic, fit, a, error) &&
               animation_output(o, a, font, out, error, note);
    }
    return format_png(pic, fit, font, o.look, out, error);
}
