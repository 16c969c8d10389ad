// lumarock-render's command line: what to make (images, the cell dump, the catalogue lines),
// of which files, where to, with how many workers.
#pragma once

#include "export_options.h"
#include "format_image.h"

#include <string>
#include <vector>

enum class RenderMode { Images, Dump, Info };

struct RenderOptions {
    RenderMode mode = RenderMode::Images;
    std::vector<std::string> inputs; // files, and with `recursive` directories
    std::string output;              // -o: the one image's path, "-" for standard output
    std::string output_dir;          // -d: where the images go, named as the inputs are
    bool recursive = false;          // -r: directories stand for the pictures under them
    int jobs = 0;                    // -j: workers; 0 for one a core
    bool extended = false;           // --extended or LUMAROCK_EXTENDED=1: the extended view
    FormatLook look; // the drawing programs' formats: --columns, --ice, --letter-width, --scale
    ExportOptions exports; // --to, --colours, --baud, --thumbnail
};

enum class CommandLine { Run, Help, Version, UsageError };

// Reads the arguments; on a usage error, message says what is wrong. `extended_env` is the value
// of LUMAROCK_EXTENDED (null when unset): "1" is --extended.
CommandLine parse_render_options(int argc, char** argv, RenderOptions& options,
                                 std::string& message, const char* extended_env = nullptr);

// The export options against the rest: --colours with --to utf8, --baud with --extended and an
// animation, --thumbnail SIZE IN OUT alone (its OUT taken as -o); false with a message.
bool check_exports(RenderOptions& options, bool dump_or_info, bool& have_output,
                   std::string& message);

extern const char* const kRenderHelp;
