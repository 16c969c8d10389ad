// Arbitrary bytes as a file of the format BIN: raw cells, the width from a SAUCE record when the
// bytes end in one: a picture within the bounds, or an error; never a crash or a read past the end.
#include "loaded_picture_checks.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz_load(PictureFormat::Bin, data, size);
    return 0;
}
