// A SAUCE record: the last 128 bytes of a picture file, as the loaders read it for the width,
// flags and font it states and the list for the description.
#pragma once

#include <array>
#include <cstdint>

struct SauceRecord {
    std::array<uint8_t, 128> bytes{};
};
