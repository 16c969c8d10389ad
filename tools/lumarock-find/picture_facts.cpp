// A picture's facts: the SAUCE record where there is one, the loaders' own headers for the
// drawing programs' formats, line counts for plain text.
#include "picture_facts.h"

#include "../lumarock-render/sauce_fields.h"

#include "pc/runtime/cp437.h"
#include "program/formats/picture_bytes.h"
#include "program/formats/picture_format.h"
#include "program/records/listing_rule.h"
#include "program/records/profile.h"

#include <algorithm>
#include <cctype>

namespace {

// Works out from a picture's name and bytes what the catalogue keeps of it. describe_picture first
// separates the art from the SAUCE record and hashes the art, then takes the texts from the
// record. Measures come from the format's loader where the name has one, otherwise from the
// record, with defaults and a line count to fill gaps. The other functions decide which names
// count as pictures, how large they may be, and how a pack's description becomes searchable text.
constexpr uint8_t kCharacterData = 1; // SAUCE data type of ANSI and text pictures
// A drawing program's file may be larger than an ANSI picture: a wide XBin with its font.
constexpr std::size_t kLargestFormatPicture = std::size_t{16} << 20;

std::string extension_of(std::string_view name) {
    // Without a slash, rfind gives npos and adding 1 wraps to 0, so the whole name is kept.
    // "art/LOGO.ANS" gives "ans" and "README" an empty string.
    name = name.substr(name.rfind('/') + 1);
    const std::size_t dot = name.rfind('.');
    std::string ext(dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1));
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return ext;
}

// SAUCE text (code page 437) in UTF-8: letters from 80h as their characters; control bytes
// kept, for the output to show as it may.
std::string sauce_text(const std::string& s) {
    return cp437_name_utf8(s);
}

// "19960407" gives 1996; a short date, one without four leading digits, or a year before 1900
// gives 0. The digits are tested first because stoi throws on text that is no number.
int year_of(const std::string& date) {
    if (date.size() < 4 || !std::all_of(date.begin(), date.begin() + 4,
                                        [](unsigned char ch) { return std::isdigit(ch); }))
        return 0;
    const int year = std::stoi(date.substr(0, 4));
    return year >= 1900 ? year : 0;
}

int text_lines(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    int lines = static_cast<int>(std::count(data, data + size, '\n'));
    // Counts a last line without a newline: "a\nb" has one newline but two lines, while "a\n" has
    // one.
    if (data[size - 1] != '\n') ++lines;
    return lines;
}

} // namespace

bool catalogued_picture_name(std::string_view name) {
    name = name.substr(name.rfind('/') + 1);
    // Keeps the substr below from starting before the name, and so refuses a bare ".xb".
    if (name.size() < 4) return false;
    std::string ext(name.substr(name.size() - 4));
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return ext == ".ans" || text_file_name(name) || picture_format_of(name).has_value();
}

std::size_t largest_catalogued_picture(std::string_view name) {
    return picture_format_of(name) ? kLargestFormatPicture : kExtendedLargestPicture;
}

uint64_t art_hash(const uint8_t* data, std::size_t size) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (std::size_t i = 0; i < size; ++i) {
        // The byte goes in before the multiplication, which is what makes this FNV-1a; the product
        // wraps at 64 bits by design. Hashes kept in a catalogue match only while this stays the
        // same.
        h ^= data[i];
        h *= 0x100000001b3ull;
    }
    return h;
}

void describe_picture(std::string_view name, const std::string& bytes, CataloguedPicture& p) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    p.format = extension_of(name);
    p.size = bytes.size();
    SauceRecord record;
    bool found = false;
    p.art_size = picture_content_size(data, bytes.size(), &record, &found);
    // Only the art is hashed, so copies that differ just in their SAUCE record share a hash.
    p.hash = art_hash(data, p.art_size);
    // A record may be found and still not parse; the texts then stay as they were.
    std::optional<SauceFields> sauce = found ? parse_sauce(bytes) : std::nullopt;
    if (sauce) {
        p.has_sauce = true;
        p.title = sauce_text(sauce->title);
        p.author = sauce_text(sauce->author);
        p.group = sauce_text(sauce->group);
        p.date = sauce->date;
        p.year = year_of(sauce->date);
        // Lines are joined with newlines, the separator json_found splits comments at.
        for (const std::string& line : sauce->comments)
            p.comments += (p.comments.empty() ? "" : "\n") + sauce_text(line);
        p.font = sauce_text(sauce->tinfos);
    }
    if (const std::optional<PictureFormat> format = picture_format_of(name)) {
        LoadedPicture pic;
        std::string error;
        // The loader gets all the bytes, not only the art. If it fails, its message becomes the
        // picture's problem, and the SAUCE texts set above remain.
        if (load_picture(*format, data, bytes.size(), pic, error)) {
            p.width = pic.width;
            p.rows = pic.height;
            p.ice = pic.non_blink;
            if (pic.has_font) p.font = "the file's own (8x" + std::to_string(pic.font_height) + ")";
        } else {
            p.problem = error;
        }
        return;
    }
    // Only for this data type are the first two numbers read as width and rows.
    if (sauce && sauce->data_type == kCharacterData) {
        p.width = sauce->tinfo[0];
        p.rows = sauce->tinfo[1];
        p.ice = sauce_ice(record);
    }
    if (p.width == 0) p.width = 80;
    // An ANSI picture without a row count keeps 0, since it can move the cursor and its newlines
    // do not tell its height.
    if (p.rows == 0 && p.format != "ans") p.rows = text_lines(data, p.art_size);
}

std::string pack_text(const std::string& bytes) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const std::size_t size = picture_content_size(data, bytes.size(), nullptr, nullptr);
    std::string out;
    out.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
        const uint8_t b = data[i];
        // Newlines stay, so "\r\n" becomes a blank and a newline; words on either side of a
        // control byte stay apart.
        if (b == '\n')
            out += '\n';
        else if (b < 0x20 || b == 0x7F)
            out += ' ';
        else if (b < 0x80)
            out += static_cast<char>(b);
        else
            out += cp437_utf8(b);
    }
    return out;
}
