// Picture loading: one picture file read whole, in one request, into the load buffer.
#include "viewer/picture_load.h"

#include "platform/runtime/run_error.h"
#include "program/program.h"

namespace {

constexpr uint8_t kOpenReadOnly = 0;

} // namespace

bool load_picture(Program& p, PString name) {
    uint16_t handle = 0;
    if (p.m.dos.open(name.view(), kOpenReadOnly, handle) != 0) return false;

    uint32_t size = 0;
    if (uint16_t io = p.m.dos.file_size(handle, size)) run_error(io, "FileSize");

    // The list admits only pictures of at most 65000 bytes; a file that has grown past that
    // since the list was built is refused, not cut, and load_length keeps its last value.
    if (size > static_cast<uint32_t>(kLargestPicture)) {
        p.m.dos.close(handle);
        return false;
    }
    p.load_length = static_cast<uint16_t>(size);

    // One request for the whole file; a failed or short read gives false and closes the file, so
    // repeated failures hold on to no handle.
    uint16_t got = 0;
    uint16_t io = p.m.dos.read(handle, p.load_buffer, p.load_length, got);
    if (io != 0 || got != p.load_length) {
        p.m.dos.close(handle);
        return false;
    }
    if (uint16_t e = p.m.dos.close(handle)) run_error(e, "Close");
    return true;
}
