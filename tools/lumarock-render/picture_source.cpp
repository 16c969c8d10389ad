// Reading pictures from files and from members of archives.
#include "picture_source.h"

#include "pc/dos/archive/archive_path.h"
#include "program/formats/picture_format.h"
#include "program/records/buffers.h"
#include "program/records/profile.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

std::size_t largest_picture_for(const std::string& path, bool extended) {
    if (extended && picture_format_of(path)) return kLargestFormatFile;
    return extended ? kExtendedLargestPicture : kLargestPicture;
}

bool read_member(const std::string& path, SharedArchives& archives, std::size_t largest,
                 std::string& bytes, std::string& error) {
    std::lock_guard<std::mutex> g(archives.lock);
    return read_archive_path(archives.shelf, path, largest, bytes, error);
}

bool read_picture_file(const std::string& path, SharedArchives& archives, std::string& bytes,
                       std::string& error, bool extended) {
    // The program's bound on a picture, as a size.
    const std::size_t kLargest = extended ? kExtendedLargestPicture : kLargestPicture;
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::file_status st = fs::status(path, ec);
    // A path through an archive ("PACK.ZIP/NAME.ANS") reads the member.
    if ((ec || !fs::exists(st)) && path_enters_archive(path))
        return read_member(path, archives, kLargest, bytes, error);
    if (ec || !fs::exists(st)) {
        error = "cannot read " + path + ": no such file";
        return false;
    }
    // Only regular files: a FIFO or a device could block the read, a directory has no bytes.
    if (!fs::is_regular_file(st)) {
        error = "cannot read " + path + ": not a regular file";
        return false;
    }
    std::uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        error = "cannot read " + path + ": " + ec.message();
        return false;
    }
    if (size > kLargest) {
        error = path + " is " + std::to_string(size) + " bytes; a picture may have at most " +
                std::to_string(kLargest);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path + ": " + std::generic_category().message(errno);
        return false;
    }
    // Read one byte more than the size, to notice a file that grew since its size was taken,
    // and then up to one byte more than allowed. (Not the bound at once: the extended view's
    // is 8 MiB, which a start would touch whole for every picture.)
    bytes.assign(static_cast<std::size_t>(size) + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::size_t got = static_cast<std::size_t>(in.gcount());
    if (got == bytes.size()) {
        bytes.resize(kLargest + 1);
        in.read(bytes.data() + got, static_cast<std::streamsize>(bytes.size() - got));
        got += static_cast<std::size_t>(in.gcount());
    }
    if (in.bad()) {
        error = "cannot read " + path + ": read error";
        return false;
    }
    bytes.resize(got);
    if (bytes.size() > kLargest) {
        error =
            path + " is larger than the " + std::to_string(kLargest) + " bytes a picture may have";
        return false;
    }
    return true;
}

bool load_format_source(const std::string& path, SharedArchives& archives, const FormatLook& look,
                        LoadedPicture& pic, ColourFit& fit, std::string& error, std::string* read) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec) || !path_enters_archive(path))
        return load_format_file(path, look, pic, fit, error, read);
    std::string bytes;
    if (!read_member(path, archives, kLargestFormatFile, bytes, error)) return false;
    const bool loaded = load_format_bytes(path, bytes, look, pic, fit, error);
    if (read) *read = std::move(bytes);
    return loaded;
}
