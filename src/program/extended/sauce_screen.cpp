// The SAUCE record screen: the record and its comments read from the end of a file, each
// field put in words.
#include "program/extended/sauce_screen.h"

#include "program/extended/collector_list.h"
#include "program/extended/entry_facts.h"
#include "program/fonts/font_catalogue.h"
#include "program/records/program.h"

#include <array>
#include <cstring>

namespace {

// Finds a SAUCE record at the end of a file's bytes and turns it into lines for a text screen.
// find_sauce_block copies the record and its comments out of the buffer, and sauce_lines words
// each field, using the data type and file type to decide what the numbers and flags mean.
// show_entry_sauce feeds them the tail of a file it reads itself, show_loaded_sauce the picture
// already in memory. Both end in show_text_screen, also when there is no record.
constexpr std::size_t kRecord = 128;
constexpr std::size_t kCommentLine = 64;
constexpr std::size_t kCommentId = 5; // "COMNT"
// The comment count is one byte, so 255 lines is the most: 128 + 5 + 255 * 64 = 16453 bytes, which
// fits the 16-bit length of a DOS read.
constexpr std::size_t kLongestBlock = kRecord + kCommentId + 255 * kCommentLine;

// Low byte first, whatever the host's byte order: bytes 0x50 0x00 give 80. The caller keeps at + 1
// inside the 128-byte record.
uint16_t word_at(const SauceRecord& r, std::size_t at) {
    return static_cast<uint16_t>(r.bytes[at] | r.bytes[at + 1] << 8);
}

uint32_t dword_at(const SauceRecord& r, std::size_t at) {
    // The high word is widened before the shift so that its top bit does not run into the sign of
    // an int.
    return word_at(r, at) | uint32_t{word_at(r, at + 2)} << 16;
}

// The number comes from the file and may be anything, so one past the table is shown as "unknown
// (12)" instead of being used as an index.
template <std::size_t N> std::string name_in(const std::array<const char*, N>& names, unsigned i) {
    return i < N ? std::string(names[i]) : "unknown (" + std::to_string(i) + ")";
}

// In this table and those below, the position is the type's number in the record, so entries must
// not be reordered or left out.
const std::array<const char*, 9> kDataTypes = {"none",   "character", "bitmap",
                                               "vector", "audio",     "BinaryText",
                                               "XBin",   "archive",   "executable"};
const std::array<const char*, 9> kCharacterTypes = {"ASCII",      "ANSi",    "ANSiMation",
                                                    "RIP script", "PCBoard", "Avatar",
                                                    "HTML",       "source",  "TundraDraw"};
const std::array<const char*, 14> kBitmapTypes = {"GIF", "PCX", "LBM/IFF", "TGA", "FLI",
                                                  "FLC", "BMP", "GL",      "DL",  "WPG",
                                                  "PNG", "JPG", "MPG",     "AVI"};
const std::array<const char*, 4> kVectorTypes = {"DXF", "DWG", "WPG", "3DS"};
const std::array<const char*, 25> kAudioTypes = {
    "MOD",   "669",    "STM",    "S3M",     "MTM",  "FAR", "ULT", "AMF",  "DMF",
    "OKT",   "ROL",    "CMF",    "MIDI",    "SADT", "VOC", "WAV", "SMP8", "SMP8S",
    "SMP16", "SMP16S", "PATCH8", "PATCH16", "XM",   "HSC", "IT"};
const std::array<const char*, 10> kArchiveTypes = {"ZIP", "ARJ", "LZH", "ARC", "TAR",
                                                   "ZOO", "RAR", "UC2", "PAK", "SQZ"};

std::string file_type(unsigned data, unsigned file) {
    switch (data) {
        case 1: return name_in(kCharacterTypes, file);
        case 2: return name_in(kBitmapTypes, file);
        case 3: return name_in(kVectorTypes, file);
        case 4: return name_in(kAudioTypes, file);
        // The byte holds half the width: 80 stands for 160 characters.
        case 5: return std::to_string(file * 2) + " characters wide (the type holds half)";
        case 7: return name_in(kArchiveTypes, file);
        default: return std::to_string(file);
    }
}

// What TInfo1-4 mean for the type: the names of those it uses, empty for the others.
std::array<std::string, 4> tinfo_names(unsigned data, unsigned file) {
    if (data == 1 && (file <= 2 || file == 4 || file == 5 || file == 8))
        return {"width", "lines", "", ""};
    if (data == 1 && file == 3) return {"pixel width", "pixel height", "colours", ""};
    if (data == 2) return {"pixel width", "pixel height", "pixel depth", ""};
    // 16 to 21 are the entries SMP8 to PATCH16 of kAudioTypes, the raw samples and patches.
    if (data == 4 && file >= 16 && file <= 21) return {"sample rate", "", "", ""};
    if (data == 6) return {"width", "lines", "", ""};
    return {"", "", "", ""};
}

// The types whose flags and font name are ANSiFlags and TInfoS: ASCII, ANSi, ANSiMation, BIN.
bool has_ansi_flags(unsigned data, unsigned file) {
    return (data == 1 && file <= 2) || data == 5;
}

std::string date_of(const SauceRecord& r) {
    const std::string d(reinterpret_cast<const char*>(r.bytes.data() + 82), 8);
    // Eight digits such as "19960315" become "1996-03-15"; they are not checked to be a real date.
    if (d.find_first_not_of("0123456789") == std::string::npos)
        return d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6, 2);
    // The length 2 is given because the literal holds a NUL, at which the string would otherwise
    // end. A field of padding alone reads "none"; anything else is shown as it stands.
    if (d.find_first_not_of(std::string(" \0", 2)) == std::string::npos) return "none";
    return d;
}

std::string flags_of(uint8_t flags) {
    static const std::array<const char*, 4> kSpacing = {"no letter spacing given",
                                                        "8-pixel letters", "9-pixel letters",
                                                        "letter spacing 3 (invalid)"};
    static const std::array<const char*, 4> kAspect = {"no aspect given",
                                                       "legacy aspect (stretched to 4:3)",
                                                       "square pixels", "aspect 3 (invalid)"};
    // Bit 0 is the colour mode, bits 1-2 the spacing, bits 3-4 the aspect; the mask 3 keeps each
    // index within its four texts. 0x13 gives iCE colours, 9 & 3 = 1 for 8-pixel letters and 2 & 3
    // = 2 for square pixels.
    return std::string(flags & 1 ? "iCE colours" : "blink") + ", " + kSpacing[flags >> 1 & 3] +
           ", " + kAspect[flags >> 3 & 3];
}

std::string font_in_place(const std::string& font) {
    if (font.empty()) return "the VGA's own";
    // The catalogue is asked first, so that a name it lacks is reported together with the font
    // drawn in its place.
    if (font_catalogue_has(font)) {
        const CatalogueFont& f = font_catalogue_find(font);
        return std::string(f.name) + ", " + std::to_string(f.width) + "x" +
               std::to_string(f.height);
    }
    const CatalogueFont& stand_in = font_catalogue_drawn_for(font);
    return std::string("not known here: ") + stand_in.name + " in its place";
}

} // namespace

SauceBlock find_sauce_block(const uint8_t* bytes, std::size_t size) {
    SauceBlock b;
    // The size is tested before the bytes are touched, so an empty buffer ends here and the
    // subtraction cannot wrap.
    if (size < kRecord || std::memcmp(bytes + size - kRecord, "SAUCE", 5) != 0) return b;
    b.found = true;
    std::memcpy(b.record.bytes.data(), bytes + size - kRecord, kRecord);
    const std::size_t lines = b.record.bytes[104];
    // The comments stand directly before the record. Three lines make 5 + 3 * 64 = 197 bytes, so
    // the block begins 325 bytes before the end.
    const std::size_t block = kCommentId + lines * kCommentLine;
    // From here on the record counts as found even if its comments do not: a count larger than the
    // file can hold, or a missing "COMNT", leaves the comments empty.
    if (lines == 0 || size < kRecord + block) return b;
    const uint8_t* at = bytes + size - kRecord - block;
    if (std::memcmp(at, "COMNT", kCommentId) != 0) return b;
    for (std::size_t i = 0; i < lines; ++i) {
        std::string line(reinterpret_cast<const char*>(at + kCommentId + i * kCommentLine),
                         kCommentLine);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\0')) line.pop_back();
        // A blank line is kept as an empty string, so the comments stay as many as the record says
        // and keep their spacing.
        b.comments.push_back(line);
    }
    return b;
}

std::vector<ScreenLine> sauce_lines(const SauceBlock& block, uint32_t file_size) {
    std::vector<ScreenLine> out;
    if (!block.found) {
        out.push_back({"", "This file has no SAUCE record."});
        out.push_back({"file size", std::to_string(file_size) + " bytes"});
        return out;
    }
    const SauceRecord& r = block.record;
    const unsigned data = r.bytes[94], file = r.bytes[95];
    out.push_back({"title", sauce_text(r, 7, 35)});
    out.push_back({"author", sauce_text(r, 42, 20)});
    out.push_back({"group", sauce_text(r, 62, 20)});
    out.push_back({"date", date_of(r)});
    out.push_back({"file size", std::to_string(dword_at(r, 90)) + " bytes in the record, " +
                                    std::to_string(file_size) + " in the file"});
    out.push_back({"data type", name_in(kDataTypes, data)});
    out.push_back({"file type", file_type(data, file)});
    const std::array<std::string, 4> names = tinfo_names(data, file);
    // The four words lie at offsets 96, 98, 100 and 102. One the type does not use is left out
    // when zero and shown with a remark otherwise, so that stray values can be seen.
    for (std::size_t i = 0; i < 4; ++i) {
        const uint16_t v = word_at(r, 96 + i * 2);
        const std::string label = "TInfo" + std::to_string(i + 1);
        if (!names[i].empty())
            out.push_back({label, names[i] + ": " + std::to_string(v)});
        else if (v != 0)
            out.push_back({label, std::to_string(v) + " (not used by this type)"});
    }
    // The field runs from 106 to the record's last byte, 106 + 22 = 128.
    const std::string font = sauce_text(r, 106, 22);
    if (has_ansi_flags(data, file)) {
        out.push_back({"flags", flags_of(r.bytes[105])});
        out.push_back({"font", font.empty() ? "none given" : font});
        out.push_back({"drawn in", font_in_place(font)});
    } else if (r.bytes[105] != 0 || !font.empty()) {
        out.push_back({"flags", std::to_string(r.bytes[105]) + " (not used by this type)"});
        if (!font.empty()) out.push_back({"TInfoS", font});
    }
    // A count without a block is told apart from no comments at all: find_sauce_block leaves the
    // list empty in both cases, and the count byte decides.
    out.push_back({"comments", block.comments.empty()
                                   ? (r.bytes[104] ? std::to_string(r.bytes[104]) +
                                                         " lines said, no comment block found"
                                                   : "none")
                                   : std::to_string(block.comments.size()) + " lines"});
    for (const std::string& c : block.comments) out.push_back({"", c});
    return out;
}

void show_entry_sauce(Program& p) {
    const FileEntry* e = selected_entry(p);
    // Drives and directories have no contents to read a record from, so the key does nothing on
    // them.
    if (!e || e->kind == entry_kind::kDrive || e->kind == entry_kind::kDirectory) return;
    const std::string title = "SAUCE record of " + whole_name(p, *e);
    uint16_t handle = 0;
    uint32_t size = 0;
    std::vector<uint8_t> tail;
    // The file is opened by its DOS name, while the title shows the whole name.
    if (p.m.dos.open(e->name.view(), 0, handle) == 0) {
        if (p.m.dos.file_size(handle, size) == 0) {
            // Reads no more than the longest possible block: of a file of 1000000 bytes, the last
            // 16453 from offset 983547. A shorter file is read whole, and n never exceeds size, so
            // size - n cannot wrap.
            const uint32_t n = static_cast<uint32_t>(std::min<std::size_t>(size, kLongestBlock));
            tail.resize(n);
            uint16_t got = 0;
            if (p.m.dos.seek(handle, size - n) != 0 ||
                p.m.dos.read(handle, tail.data(), static_cast<uint16_t>(n), got) != 0)
                tail.clear();
        }
        p.m.dos.close(handle);
    }
    show_text_screen(p, title, sauce_lines(find_sauce_block(tail.data(), tail.size()), size));
}

void show_loaded_sauce(Program& p, const std::string& name) {
    show_text_screen(p, "SAUCE record of " + name,
                     sauce_lines(find_sauce_block(p.load_buffer, p.load_length), p.load_length));
}
