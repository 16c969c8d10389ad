// Reports and messages for standard error.
#include "report_text.h"

#include "host/title/place_title.h"
#include "pc/runtime/cp437.h"
#include "program/formats/picture_format.h"

std::string report_lines(const PreparedPicture& pic, const std::string& prefix) {
    std::string text;
    for (const std::string& line : pic.reports) {
        text += prefix;
        text += cp437_text_utf8(line);
        text += "\n";
    }
    return text;
}

std::string harmless_lines(const std::string& text) {
    std::string out;
    for (std::size_t from = 0; from < text.size();) {
        std::size_t to = text.find('\n', from);
        if (to == std::string::npos) to = text.size();
        out += harmless_text(std::string_view(text).substr(from, to - from));
        if (to < text.size()) out += '\n';
        from = to + 1;
    }
    return out;
}

std::string format_note(const std::string& path) {
    const auto format = picture_format_of(path);
    if (!format) return "";
    return "lumarock-render: " + path + ": drawn as ANSI text; --extended reads " +
           picture_format_name(*format) + " files in their own format\n";
}
