// What a job makes of a picture, by --to: the PNG image, the text of its cells (UTF-8 with
// colours, plain, HTML), an animation, or with --thumbnail the image for a file manager.
#pragma once

#include "picture_prep.h"
#include "render_options.h"

#include "host/render/text_export.h"
#include "host/render/vga_font.h"
#include "program/formats/colour_fit.h"
#include "program/formats/loaded_picture.h"

#include <cstdint>
#include <string>
#include <vector>

// The cells of a prepared picture (its rows as picture_rows counts them) and of a loaded one,
// as the text exports take them.
TextPicture prepared_text_picture(const PreparedPicture& pic);
TextPicture loaded_text_picture(const LoadedPicture& pic, const ColourFit& fit,
                                const FormatLook& look);

// The output of an ANSI picture (`bytes` as read, `pic` as prepared from them) and of a picture
// in a drawing program's format; false with a message. What was left out of an output that was
// made (an animation's bound) goes into note.
bool picture_output(const RenderOptions& o, const std::string& name, const std::string& bytes,
                    const PreparedPicture& pic, const VgaFont& font, std::vector<uint8_t>& out,
                    std::string& error, std::string& note);
bool format_output(const RenderOptions& o, const std::string& name, const LoadedPicture& pic,
                   const ColourFit& fit, const VgaFont& font, std::vector<uint8_t>& out,
                   std::string& error, std::string& note);
