// Arbitrary bytes as a file of the format XBin: header, palette, font of 256 or 512 characters, raw
// or compressed cells: a picture within the bounds, or an error; never a crash or a read past the
// end.
#include "loaded_picture_checks.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz_load(PictureFormat::XBin, data, size);
    return 0;
}
