// The fields of --info, in a fixed order so that lines can be compared and grepped.
#include "picture_info.h"

#include "json_text.h"
#include "sauce_fields.h"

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

// The extended view's values that applied to the picture.
std::string profile_json(const PreparedPicture& pic) {
    const PictureLayout& l = pic.layout;
    return ",\"profile\":{\"extended\":true,\"width\":" + std::to_string(l.columns) +
           ",\"rows\":" + std::to_string(picture_rows(pic)) +
           ",\"ice\":" + (l.ice ? "true" : "false") +
           ",\"font\":" + json_cp437(l.font ? l.font->name : "IBM VGA") +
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
           ",\"reports\":" + json_list(reports) + (pic.extended ? profile_json(pic) : "") + "}";
}

std::string sauce_info_json(const std::string& bytes) {
    const auto sauce = parse_sauce(bytes);
    return sauce ? sauce_json(*sauce) : std::string("null");
}
