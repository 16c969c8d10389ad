// Preparing a picture on a headless Machine, exactly as the program's viewer prepares it.
#include "picture_prep.h"

#include "platform/dos/archive/archive_path.h"
#include "program/program.h"
#include "started-program/started_program.h"
#include "viewer/view_preparation.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

bool read_picture_file(const std::string& path, std::string& bytes, std::string& error,
                       bool extended) {
    // The program's bound on a picture, as a size.
    const std::size_t kLargest = extended ? kExtendedLargestPicture : kLargestPicture;
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::file_status st = fs::status(path, ec);
    // A path through an archive ("PACK.ZIP/NAME.ANS") reads the member.
    if ((ec || !fs::exists(st)) && path_enters_archive(path))
        return read_archive_path(path, kLargest, bytes, error);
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
    // Read one byte more than allowed, to notice a file that grew since its size was taken.
    bytes.assign(kLargest + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad()) {
        error = "cannot read " + path + ": read error";
        return false;
    }
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > kLargest) {
        error =
            path + " is larger than the " + std::to_string(kLargest) + " bytes a picture may have";
        return false;
    }
    return true;
}

namespace {

// The console's output split into lines at each line break; empty lines are left out.
std::vector<std::string> transcript_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n') {
            if (!line.empty()) lines.push_back(line);
            line.clear();
        } else {
            line.push_back(c);
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

} // namespace

void prepare_picture(const std::string& bytes, PreparedPicture& out, bool extended) {
    // The program at its start state, then the viewer's preparation with the interpreter's
    // console reports recorded.
    StartedProgram s({.with_frontend = false, .extended = extended});
    Program& p = s.p();
    std::string transcript;
    s.m.console.transcript = &transcript;
    interpret_bytes(p, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    s.m.console.transcript = nullptr;

    out.extended = extended;
    out.layout = p.layout;
    const std::size_t line = line_bytes(p.layout);
    const std::size_t size =
        extended ? std::min<std::size_t>(p.render_size, (p.rendered_rows + 1) * line)
                 : std::size_t{kRenderBufferSize};
    out.cells.assign(p.render_buffer, p.render_buffer + size);
    out.rendered_rows = p.rendered_rows;
    out.reports = transcript_lines(transcript);
}

namespace {

int extended_rows(const PreparedPicture& pic) {
    const std::size_t line = line_bytes(pic.layout);
    for (std::size_t row = pic.cells.size() / line; row > 0; --row) {
        const uint8_t* r = pic.cells.data() + (row - 1) * line;
        if (std::any_of(r, r + line, [](uint8_t b) { return b != 0; }))
            return static_cast<int>(row);
    }
    return 1;
}

} // namespace

int picture_rows(const PreparedPicture& pic) {
    if (pic.extended) return extended_rows(pic);
    int last = pic.rendered_rows;
    for (int row = 399; row > last; --row) {
        const uint8_t* r = pic.cells.data() + row * 160;
        if (std::any_of(r, r + 160, [](uint8_t b) { return b != 0; })) {
            last = row;
            break;
        }
    }
    return std::max(25, last + 1);
}
