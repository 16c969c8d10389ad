// A SAUCE record: the last 128 bytes of a picture file, as read for its description.
#pragma once

#include <array>
#include <cstdint>

struct SauceRecord {
    std::array<uint8_t, 128> bytes{};
};
