// Small pictures in each format, made byte by byte for the loaders' tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline void put(Bytes& b, std::initializer_list<int> values) {
    for (int v : values) b.push_back(static_cast<uint8_t>(v));
}
inline void put(Bytes& b, const std::string& text) {
    for (char c : text) b.push_back(static_cast<uint8_t>(c));
}
inline void put_le16(Bytes& b, int v) {
    put(b, {v & 0xFF, (v >> 8) & 0xFF});
}
inline void put_be32(Bytes& b, uint32_t v) {
    put(b, {int(v >> 24), int(v >> 16 & 0xFF), int(v >> 8 & 0xFF), int(v & 0xFF)});
}

inline Bytes xbin_header(int width, int height, int font_height, int flags) {
    Bytes b;
    put(b, std::string("XBIN\x1A"));
    put_le16(b, width);
    put_le16(b, height);
    put(b, {font_height, flags});
    return b;
}

// A SAUCE record for a picture, with TInfo1 and the flags set.
inline Bytes sauce_record(int tinfo1, int flags) {
    Bytes b(128, 0);
    const std::string id = "SAUCE00";
    std::copy(id.begin(), id.end(), b.begin());
    b[96] = static_cast<uint8_t>(tinfo1 & 0xFF);
    b[97] = static_cast<uint8_t>(tinfo1 >> 8);
    b[105] = static_cast<uint8_t>(flags);
    return b;
}

inline Bytes idf_header(int x2, int y2) {
    Bytes b;
    put(b, std::string("\x04"
                       "1.4"));
    put_le16(b, 0);
    put_le16(b, 0);
    put_le16(b, x2);
    put_le16(b, y2);
    return b;
}

inline Bytes tundra_header() {
    Bytes b;
    put(b, {24});
    put(b, std::string("TUNDRA24"));
    return b;
}
