// The fields of --info, in a fixed order so that lines can be compared and grepped.
#include "picture_info.h"

#include "json_text.h"
#include "sauce_fields.h"

#include "program/fonts/font_catalogue.h"

#include <optional>
#include <string_view>

namespace {

std::string json_list(const std::vector<std::string>& lines) {
    std::string out = "[";
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) out += ',';
        out += json_cp437(lines[i]);
    }
    return out + "]";
}

std::string sauce_json(const SauceFields& s) {
    std::string out = "{\"version\":" + json_cp437(s.version) +
                      ",\"title\":" + json_cp437(s.title) + ",\"author\":" + json_cp437(s.author) +
                      ",\"group\":" + json_cp437(s.group) + ",\"date\":" + json_cp437(s.date) +
                      ",\"file_size\":" + std::to_string(s.file_size) +
                      ",\"data_type\":" + std::to_string(s.data_type) +
                      ",\"file_type\":" + std::to_string(s.file_type);
    for (int i = 0; i < 4; ++i)
        out += ",\"tinfo" + std::to_string(i + 1) + "\":" + std::to_string(s.tinfo[i]);
    out += ",\"flags\":" + std::to_string(s.flags) + ",\"tinfos\":" + json_cp437(s.tinfos) +
           ",\"comments\":" + json_list(s.comments) + "}";
    return out;
}

// The SAUCE font name that the drawn font stands in for: a name of a text picture's record that
// the catalogue does not hold, when the font drawn is the one put in its place (not one asked
// for by --font); null otherwise.
std::string stand_in_json(const std::optional<SauceFields>& sauce, const char* drawn) {
    if (!sauce || sauce->data_type != 1 || sauce->file_type > 2 || sauce->tinfos.empty() ||
        font_catalogue_has(sauce->tinfos))
        return "null";
    if (std::string_view(font_catalogue_drawn_for(sauce->tinfos).name) != drawn) return "null";
    return json_cp437(sauce->tinfos);
}

// The extended view's values that applied to the picture.
std::string profile_json(const PreparedPicture& pic, const std::optional<SauceFields>& sauce) {
    const PictureLayout& l = pic.layout;
    const char* font = l.font ? l.font->name : "IBM VGA";
    return ",\"profile\":{\"extended\":true,\"width\":" + std::to_string(l.columns) +
           ",\"rows\":" + std::to_string(picture_rows(pic)) +
           ",\"ice\":" + (l.ice ? "true" : "false") + ",\"font\":" + json_cp437(font) +
           ",\"in_place_of\":" + stand_in_json(sauce, font) +
           ",\"spacing\":" + std::to_string(l.letter_spacing) + "}";
}

} // namespace

std::string picture_info_json(const std::string& name, const std::string& bytes,
                              const PreparedPicture& pic) {
    // A NUL in a report shows as a space, as on standard error.
    std::vector<std::string> reports = pic.reports;
    for (std::string& line : reports)
        for (char& c : line)
            if (c == '\0') c = ' ';
    // In the extended view the format is named, as for the drawing programs' formats.
    return "{\"file\":" + json_host_text(name) + (pic.extended ? ",\"format\":\"ANSI\"" : "") +
           ",\"size\":" + std::to_string(bytes.size()) + ",\"sauce\":" + sauce_info_json(bytes) +
           ",\"rendered_rows\":" + std::to_string(pic.rendered_rows) +
           ",\"image_rows\":" + std::to_string(picture_rows(pic)) +
           ",\"reports\":" + json_list(reports) +
           (pic.extended ? profile_json(pic, parse_sauce(bytes)) : "") + "}";
}

std::string sauce_info_json(const std::string& bytes) {
    const auto sauce = parse_sauce(bytes);
    return sauce ? sauce_json(*sauce) : std::string("null");
}
