/*
 * Chooses a format from the ending of a file's name and hands the file's bytes to that format's
 * loader. An extension's position in kFormatExtensions is its PictureFormat value, so the lookup
 * casts the index straight to the enum. Loading cuts the SAUCE trailer off first, because a loader
 * may count back from the end, as the iCEDraw one does to find its font and palette.
 */
#include "program/formats/picture_format.h"

#include "program/formats/adf_loader.h"
#include "program/formats/bin_loader.h"
#include "program/formats/idf_loader.h"
#include "program/formats/pcboard_loader.h"
#include "program/formats/picture_bytes.h"
#include "program/formats/tundra_loader.h"
#include "program/formats/xbin_loader.h"

#include <cctype>

namespace {

constexpr bool extension_is(PictureFormat f, std::string_view ext) {
    return kFormatExtensions[static_cast<size_t>(f)] == ext;
}
// Reordering the enum or the table without the other stops the build here; picture_format_of would
// otherwise return the wrong format.
static_assert(extension_is(PictureFormat::Bin, ".BIN") &&
              extension_is(PictureFormat::XBin, ".XB") &&
              extension_is(PictureFormat::Adf, ".ADF") &&
              extension_is(PictureFormat::Idf, ".IDF") &&
              extension_is(PictureFormat::Tundra, ".TND") &&
              extension_is(PictureFormat::PcBoard, ".PCB"));

bool ends_with_folded(std::string_view name, std::string_view ext) {
    if (name.size() < ext.size()) return false;
    // Only the name is folded, so the table's extensions must be upper case. The cast keeps bytes
    // above 7Fh from reaching toupper as negative values.
    for (size_t i = 0; i < ext.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(name[name.size() - ext.size() + i])) != ext[i])
            return false;
    return true;
}

} // namespace

const char* picture_format_name(PictureFormat f) {
    switch (f) {
        case PictureFormat::Bin: return "BIN";
        case PictureFormat::XBin: return "XBin";
        case PictureFormat::Adf: return "Artworx ADF";
        case PictureFormat::Idf: return "iCEDraw";
        case PictureFormat::Tundra: return "TundraDraw";
        case PictureFormat::PcBoard: return "PCBoard";
    }
    return "?";
}

std::optional<PictureFormat> picture_format_of(std::string_view name) {
    for (size_t i = 0; i < kFormatExtensions.size(); ++i)
        if (ends_with_folded(name, kFormatExtensions[i])) return static_cast<PictureFormat>(i);
    return std::nullopt;
}

bool load_picture(PictureFormat format, const uint8_t* data, size_t size, LoadedPicture& out,
                  std::string& error, ColourFit* fit) {
    SauceRecord record;
    bool found = false;
    const size_t content = picture_content_size(data, size, &record, &found);
    // This points into the current call's frame, so a loader has to copy whatever it keeps of the
    // record.
    const SauceRecord* sauce = found ? &record : nullptr;
    switch (format) {
        case PictureFormat::Bin: return load_bin(data, content, sauce, out, error);
        case PictureFormat::XBin: return load_xbin(data, content, sauce, out, error);
        case PictureFormat::Adf: return load_adf(data, content, sauce, out, error);
        case PictureFormat::Idf: return load_idf(data, content, sauce, out, error);
        // For the other formats the caller's fit is left untouched.
        case PictureFormat::Tundra: return load_tundra(data, content, sauce, out, error, fit);
        case PictureFormat::PcBoard: return load_pcboard(data, content, sauce, out, error);
    }
    error = "unknown format";
    return false;
}
