// What an image of a picture is written as (--to), its file's extension, and the export options
// beside it: --to, --colours, --baud, --thumbnail.
#pragma once

#include <string>

enum class OutputKind { Png, Utf8, Text, Html, Apng, Gif };

// The name --to takes for each ("png", "utf8", "text", "html", "apng", "gif").
const char* output_kind_name(OutputKind kind);
// The extension an output's file gets after the picture's own name (".png", ".utf8.ans", ...).
const char* output_extension(OutputKind kind);
// Whether the output is text that a terminal can be given as it is.
bool output_is_text(OutputKind kind);

struct ExportOptions {
    OutputKind to = OutputKind::Png;
    int colours = 24; // --colours: 24 (24-bit), 256 or 16, for --to utf8
    bool colours_given = false;
    int baud = 0;      // --baud N: an animation of the picture arriving at N bits a second
    int thumbnail = 0; // --thumbnail SIZE: the longest edge; 0 without
};

// Reads one of the export options at argv[i] (moving i past its value). matched says whether
// it was one; false with a message for a wrong value.
bool parse_export_option(int argc, char** argv, int& i, ExportOptions& o, bool& matched,
                         std::string& message);
