// The programs this build made, as the tests that run them find them.
#pragma once

#include <string>

// The path of a program of the build ("lumarock", "lumarock-tty", "lumarock-render").
inline std::string built_binary(const std::string& name) {
    return std::string(LUMAROCK_BINARY_DIR) + "/" + name;
}
