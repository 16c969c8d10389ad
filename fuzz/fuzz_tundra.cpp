// Arbitrary bytes as a file of the format TundraDraw: commands with 24-bit colours fitted to 16
// entries: a picture within the bounds, or an error; never a crash or a read past the end.
#include "loaded_picture_checks.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz_load(PictureFormat::Tundra, data, size);
    return 0;
}
