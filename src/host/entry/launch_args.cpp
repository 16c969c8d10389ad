// Reading the launchers' arguments and entering the start directory.
#include "launch_args.h"

#include "program/extended/help_screen.h"
#include "program/records/profile.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// N of --baud N: a whole number of bits per second within the line speeds taken.
bool read_baud(const std::string& text, uint32_t& baud) {
    if (text.empty() || text.size() > 6) return false;
    uint32_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + static_cast<uint32_t>(c - '0');
    }
    if (n < kSlowestBaud || n > kFastestBaud) return false;
    baud = n;
    return true;
}

// The keys of a screen of the extended view, as its F1 lists them: a line each, the key in a
// column of its own.
std::string key_lines(HelpFor screen) {
    std::string out;
    for (const ScreenLine& l : help_lines(screen)) {
        if (l.label.empty() && l.text.empty()) break; // what follows is not about keys
        std::string label = l.label;
        label.resize(16, ' ');
        out += "  " + label + "  " + l.text + "\n";
    }
    return out;
}

LaunchArgs usage_error(LaunchArgs a, std::string message) {
    a.action = LaunchArgs::UsageError;
    a.message = std::move(message);
    return a;
}

} // namespace

LaunchArgs parse_launch_args(int argc, char** argv, const char* extended_env) {
    LaunchArgs a;
    bool baud_given = false;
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
        } else if (!options_end && (arg == "--baud" || arg.rfind("--baud=", 0) == 0)) {
            std::string n;
            if (arg != "--baud") {
                n = arg.substr(7);
            } else if (i + 1 < argc) {
                n = argv[++i];
            } else {
                return usage_error(a, "--baud needs a line speed (300 to 115200)");
            }
            if (!read_baud(n, a.baud)) {
                const std::string range = "--baud takes a line speed from 300 to 115200";
                return usage_error(a, range + " bits per second, not '" + n + "'");
            }
            baud_given = true;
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
    if (baud_given && !a.extended) {
        return usage_error(a, "--baud plays pictures in the extended view only (add --extended)");
    }
    return a;
}

std::string launch_synopsis(const std::string& name) {
    return "Usage: " + name + " [DIR]\n       " + name + " [PICTURE.ANS]\n       " + name +
           " --extended [--baud N] [DIR | PICTURE]\n";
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
           "      --baud N    in the extended view, play each picture as it would arrive\n"
           "                  over a line of N bits per second (300 to 115200, 10 bits a\n"
           "                  byte), so that animated pictures play; a key shows the rest\n"
           "                  at once, Escape or End leaves the picture\n"
           "  -h, --help      show this text\n"
           "      --version   show the version\n\n"
           "Keys in the list: Up, Down, PgUp, PgDn, Home, End move the selection; Enter\n"
           "opens the drive or directory or shows the picture; Escape fades out and ends.\n"
           "In the viewer: Down and Up accelerate the view, which glides on when they are\n"
           "released; Space stops it; Escape or End returns to the list.\n\n"
           "The extended view's list:\n" +
           key_lines(HelpFor::List) + "\nand its viewer:\n" + key_lines(HelpFor::Viewer) +
           "\nWith --extended, DIR may also be a picture (shown at once), a pack or a path\n"
           "through a pack (PACK.ZIP/SUB/A.ANS); without DIR it starts where the last\n"
           "extended run ended, kept in $XDG_STATE_HOME/lumarock/place.\n\n"
           "Exit status: 0 after Escape in the list; 255 after Ctrl-Break (Ctrl-C);\n"
           "the number of a run-time error; 1 when it has no " +
           (tty ? "terminal" : "window or terminal") +
           " to run in;\n2 on a usage error (an unknown option, a line speed out of range, a\n"
           "directory that is not there).\n\nMore in man " +
           name + ".\n";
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
