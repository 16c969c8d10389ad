// The launchers' command line: `lumarock [DIR]` and `lumarock-tty [DIR]`, read before anything
// touches the terminal or a display. The program itself reads no command line: the launcher
// makes DIR the current directory, in which the PC then starts.
#pragma once

#include <cstdint>
#include <string>

struct LaunchArgs {
    enum Action { Run, Help, Version, UsageError } action = Run;
    std::string start;     // DIR, or a picture file whose directory is meant; empty: stay
    bool extended = false; // --extended, or LUMAROCK_EXTENDED=1 in the environment
    uint32_t baud = 0;     // --baud N: the line speed of the playback (extended view only)
    std::string message;   // for a usage error
};

// `extended_env` is the value of LUMAROCK_EXTENDED (null when unset): "1" turns the extended
// view on as --extended does.
LaunchArgs parse_launch_args(int argc, char** argv, const char* extended_env = nullptr);

// The usage lines of the launcher called `name`, and its whole help text.
std::string launch_synopsis(const std::string& name);
std::string launch_usage(const std::string& name);

// Makes the directory that `start` names (or, for a file, the one that holds it) the current
// directory. False with a message when it does not exist or cannot be entered.
bool enter_start_directory(const std::string& start, std::string& error);
