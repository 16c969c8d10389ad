// Picture bytes for the extended view's tests: a SAUCE record that states an ANSi picture's
// width, flags and font name, and rows of numbered lines.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// The end-of-file byte and a SAUCE record for an ANSi picture (character data, ANSi) of the
// given width (TInfo1), ANSiFlags and font name (TInfoS).
inline std::string sauce_layout(int width, uint8_t flags = 0, const std::string& font = "") {
    std::string r(128, '\0');
    r.replace(0, 7, "SAUCE00");
    r[94] = 1; // character data
    r[95] = 1; // ANSi
    r[96] = static_cast<char>(width & 0xFF);
    r[97] = static_cast<char>(width >> 8);
    r[105] = static_cast<char>(flags);
    r.replace(106, font.size(), font);
    return "\x1A" + r;
}

// Rows "R00000" to "R<n-1>", each ended by CR LF.
inline std::string numbered_rows(int n) {
    std::string s;
    char line[16];
    for (int r = 0; r < n; ++r) {
        std::snprintf(line, sizeof line, "R%05d\r\n", r);
        s += line;
    }
    return s;
}
