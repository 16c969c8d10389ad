// Picture loading: one picture file read whole, in one request, into the load buffer.
#include "program/viewer/picture_load.h"

#include "pc/runtime/run_error.h"
#include "program/records/buffer_growth.h"
#include "program/records/program.h"

#include <algorithm>

namespace {

constexpr uint8_t kOpenReadOnly = 0;
// The most one read request asks for: the whole of a picture the DOS program admits.
constexpr uint32_t kLargestRequest = kLargestPicture;

// The file's bytes into the load buffer, in requests of at most 65000 bytes (one request for a
// picture of that size or less); false on a failed or short read.
bool read_whole(Program& p, uint16_t handle) {
    uint32_t at = 0;
    do {
        const auto count = static_cast<uint16_t>(std::min(p.load_length - at, kLargestRequest));
        uint16_t got = 0;
        uint16_t io = p.m.dos.read(handle, p.load_buffer + at, count, got);
        if (io != 0 || got != count) return false;
        at += count;
    } while (at < p.load_length);
    return true;
}

} // namespace

bool load_picture(Program& p, PString name) {
    uint16_t handle = 0;
    if (p.m.dos.open(name.view(), kOpenReadOnly, handle) != 0) return false;

    uint32_t size = 0;
    if (uint16_t io = p.m.dos.file_size(handle, size)) run_error(io, "FileSize");

    // The list admits only pictures of at most the profile's largest size (65000 bytes in the
    // DOS program); a file that has grown past that since the list was built is refused, not
    // cut, and load_length keeps its last value. So is one the heap has no room for.
    if (size > p.profile.largest_picture || !reserve_load_buffer(p, size + 1)) {
        p.m.dos.close(handle);
        return false;
    }
    p.load_length = size;

    // A failed or short read gives false and closes the file, so repeated failures hold on to
    // no handle.
    if (!read_whole(p, handle)) {
        p.m.dos.close(handle);
        return false;
    }
    if (uint16_t e = p.m.dos.close(handle)) run_error(e, "Close");
    return true;
}
