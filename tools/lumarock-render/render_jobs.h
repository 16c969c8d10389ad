// The pictures of one call and where each one's image goes: directories walked for pictures
// with -r, and the naming rule (beside the picture, under -d keeping names, or -o).
#pragma once

#include "render_options.h"

#include <string>
#include <vector>

struct RenderJob {
    std::string input;     // the picture's path
    std::string output;    // the image's path, "-" for standard output; empty for --info and --dump
    std::string failure;   // set when the job cannot run (a directory without -r, a clash)
    bool unplaced = false; // a member of an archive without -d or -o: its image has no place
};

// Whether a file name ends in .ans, in any case; in the extended view also .asc, .nfo, .diz and
// .txt.
bool has_picture_extension(const std::string& name, bool extended = false);

// The jobs in the order given, each directory's pictures sorted by path. Problems found while
// walking (a directory that cannot be read) are failures of jobs of their own.
std::vector<RenderJob> list_jobs(const RenderOptions& options);
