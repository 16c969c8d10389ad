// Running the binary as the ordinary user 65534 in end-to-end tests, which run as root (who may
// read what permissions forbid).
#pragma once

#include "support/binaries.h"

#include <filesystem>
#include <string>

// The command prefix that runs a program as that user.
inline const char* const kAsOrdinaryUser = "setpriv --reuid=65534 --regid=65534 --clear-groups ";

// The build may lie where that user cannot go (a private home, say): a copy of the binary in
// `dir`, which is opened to everyone. Returns the copy's path.
inline std::string binary_for_ordinary_user(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    fs::path copy = dir / "lumarock";
    fs::copy_file(built_binary("lumarock"), copy, fs::copy_options::overwrite_existing);
    const auto open = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                      fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(copy, open);
    fs::permissions(dir, open);
    return copy.string();
}
