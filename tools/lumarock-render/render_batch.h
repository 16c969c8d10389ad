// Running the jobs of one call on worker threads, each with its own prepared picture, and
// reporting in the order the pictures were given.
#pragma once

#include "picture_source.h"
#include "render_jobs.h"
#include "render_options.h"

#include "host/render/vga_font.h"

#include <vector>

// Renders (or, for --info, describes) every job, the archives read through `archives`; returns
// how many failed. Messages, reports and the progress line (when `progress`) go to standard
// error, --info lines (one for a picture that fails too) and "-o -" images to standard output.
int run_batch(const std::vector<RenderJob>& jobs, const RenderOptions& options, const VgaFont& font,
              SharedArchives& archives, bool progress);
