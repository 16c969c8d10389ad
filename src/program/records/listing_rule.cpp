// The list's rule for pictures by extension.
#include "program/records/listing_rule.h"

#include "program/formats/picture_format.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

// Matches extensions exactly against capital-letter lists: text_file_name cuts the extension from
// a name and capitalises it first, while listed_as_picture needs it in capitals already and
// consults the text and format lists only where the profile allows.
constexpr std::array<std::string_view, 4> kTextExtensions = {".ASC", ".NFO", ".DIZ", ".TXT"};

bool one_of(std::string_view extension, const auto& extensions) {
    return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

} // namespace

bool text_file_name(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    // A dot with a slash after it belongs to a directory, so "A.TXT/README" has no extension here.
    if (dot == std::string_view::npos || name.find_first_of("/\\", dot) != std::string_view::npos)
        return false;
    std::string extension(name.substr(dot));
    for (char& c : extension)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return one_of(std::string_view(extension), kTextExtensions);
}

bool listed_as_picture(const Profile& profile, std::string_view extension) {
    if (extension == ".ANS") return true;
    if (profile.text_files && one_of(extension, kTextExtensions)) return true;
    return profile.format_files && one_of(extension, kFormatExtensions);
}
