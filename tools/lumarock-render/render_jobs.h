// The pictures of one call and where each one's image goes: directories walked for pictures
// with -r, archives (packs) opened for the pictures inside, and the naming rule (beside the
// picture, under -d keeping names and paths through packs, or -o).
#pragma once

#include "picture_source.h"
#include "render_options.h"

#include <cstdint>

#include <string>
#include <vector>

struct RenderJob {
    std::string input;     // the picture's path
    std::string output;    // the image's path, "-" for standard output; empty for --info and --dump
    std::string failure;   // set when the job cannot run (a directory without -r, a clash)
    bool unplaced = false; // a member of an archive without -d or -o: its image has no place
    bool note = false;     // `failure` is only said: the job is left out, the call does not fail
    uint64_t archive = 0;  // a member of a pack listed for the call: that pack's number
    uint32_t ordinal = 0;  // and its place in the pack's own order
    bool solid = false;    // and it is read by a pass through its archive
};

// Whether a file name ends in .ans, in any case; in the extended view also .asc, .nfo, .diz and
// .txt.
bool has_picture_extension(const std::string& name, bool extended = false);

// The jobs in the order given, each directory's pictures sorted by path, each pack's in the
// order of their paths through it. Problems found while walking (a directory that cannot be
// read) are failures of jobs of their own.
std::vector<RenderJob> list_jobs(const RenderOptions& options, SharedArchives& archives);
