// The pictures inside an archive (a pack) handed to the tool, and inside the archives within
// it: their paths through it, and where each lies in its archive so that a solid archive can
// be read in one pass.
#pragma once

#include "picture_source.h"

#include <cstdint>
#include <string>
#include <vector>

struct PackPicture {
    std::string inside;   // the path inside the pack, names as the archive stores them
    uint64_t archive = 0; // the pack it is in, one number for each pack listed in the call
    uint32_t ordinal = 0; // its place in the pack's order (archives inside it in their place)
    bool solid = false;   // read by a pass through its archive, not at a place of its own
};

// Whether the file's name is that of an archive (.ZIP, .LZH, .TAR.GZ, ...).
bool has_pack_name(const std::string& path);

// The pictures (.ans, any case; in the extended view also .asc, .nfo, .diz and .txt) in the pack
// at `path`, in the order of their paths; false when the file does not open as an archive.
// `notes` gets a line for each member whose own name cannot be read and each archive inside
// it nested too deep to be opened.
bool list_pack_pictures(SharedArchives& archives, const std::string& path, bool extended,
                        std::vector<PackPicture>& out, std::vector<std::string>& notes);
