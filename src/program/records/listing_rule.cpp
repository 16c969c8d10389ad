// The list's rule for pictures by extension.
#include "program/records/listing_rule.h"

#include "program/formats/picture_format.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<std::string_view, 4> kTextExtensions = {".ASC", ".NFO", ".DIZ", ".TXT"};

bool one_of(std::string_view extension, const auto& extensions) {
    return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

} // namespace

bool listed_as_picture(const Profile& profile, std::string_view extension) {
    if (extension == ".ANS") return true;
    if (profile.text_files && one_of(extension, kTextExtensions)) return true;
    return profile.format_files && one_of(extension, kFormatExtensions);
}
