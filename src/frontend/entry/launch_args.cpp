// Reading the launchers' arguments and entering the start directory.
#include "launch_args.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

LaunchArgs parse_launch_args(int argc, char** argv, const char* extended_env) {
    LaunchArgs a;
    a.extended = extended_env && std::strcmp(extended_env, "1") == 0;
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!options_end && arg == "--") {
            options_end = true;
        } else if (!options_end && (arg == "--help" || arg == "-h")) {
            a.action = LaunchArgs::Help;
            return a;
        } else if (!options_end && arg == "--extended") {
            a.extended = true;
        } else if (!options_end && arg == "--version") {
            a.action = LaunchArgs::Version;
            return a;
        } else if (!options_end && arg.size() > 1 && arg[0] == '-') {
            a.action = LaunchArgs::UsageError;
            a.message = "unknown option " + arg;
            return a;
        } else if (arg.empty()) {
            a.action = LaunchArgs::UsageError;
            a.message = "the directory's name is empty";
            return a;
        } else if (!a.start.empty()) {
            a.action = LaunchArgs::UsageError;
            a.message = "one directory only (" + a.start + " and " + arg + " given)";
            return a;
        } else {
            a.start = arg;
        }
    }
    return a;
}

std::string launch_synopsis(const std::string& name) {
    return "Usage: " + name + " [DIR]\n       " + name + " [PICTURE.ANS]\n       " + name +
           " --extended [DIR | PICTURE]\n";
}

std::string launch_usage(const std::string& name) {
    const bool tty = name == "lumarock-tty";
    return launch_synopsis(name) + "\n" +
           (tty ? "Browses and views ANSI-art pictures in the terminal (at least 80x24),\n"
                : "Browses and views ANSI-art pictures: in a window where a display is\n"
                  "available, otherwise in the terminal (at least 80x24),\n") +
           "starting in DIR (default: the current directory); given a picture file, it\n"
           "starts in the directory that holds the picture.\n\n"
           "      --extended  the extended view: pictures up to 8 MiB and 50000 rows,\n"
           "                  their SAUCE width (up to 1000 columns), iCE colours and\n"
           "                  letter spacing, a line feed back to column 0, and .ASC,\n"
           "                  .NFO, .DIZ and .TXT files listed (also LUMAROCK_EXTENDED=1)\n"
           "  -h, --help      show this text\n"
           "      --version   show the version\n\n"
           "Exit status: 0 after Escape in the list; 255 after Ctrl-Break (Ctrl-C);\n"
           "the number of a run-time error; 1 when it has no " +
           (tty ? "terminal" : "window or terminal") +
           " to run in;\n2 on a usage error (an unknown option, a directory that is not there).\n";
}

bool enter_start_directory(const std::string& start, std::string& error) {
    if (start.empty()) return true;
    struct stat st;
    if (stat(start.c_str(), &st) != 0) {
        error = "cannot open " + start + ": " + std::strerror(errno);
        return false;
    }
    std::string dir = start;
    if (!S_ISDIR(st.st_mode)) {
        // A picture (or any file): its directory.
        const auto slash = dir.find_last_of('/');
        dir = slash == std::string::npos ? "." : slash == 0 ? "/" : dir.substr(0, slash);
    }
    if (chdir(dir.c_str()) != 0) {
        error = "cannot enter " + dir + ": " + std::strerror(errno);
        return false;
    }
    return true;
}
