// The one call of libdeflate's that the scan-line deflater makes, for a build of it on a machine
// without the library (the big-endian check under QEMU): Adler-32 as RFC 1950 defines it.
#pragma once

#include <cstddef>
#include <cstdint>

inline uint32_t libdeflate_adler32(uint32_t adler, const void* data, size_t len) {
    const auto* p = static_cast<const uint8_t*>(data);
    uint32_t a = adler & 0xFFFF, b = adler >> 16;
    for (size_t i = 0; i < len; ++i) {
        a = (a + p[i]) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}
