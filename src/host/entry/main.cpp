// The entry point: reads the launcher's command line and enters the start directory, then picks
// the frontend (the window where a display is and the window frontend is
// built, else the terminal), runs the program on a Machine over the real filesystem, gives the
// frontend back and reports a run-time error on the normal screen and on standard error.
#include "host/entry/entry_window.h"
#include "host/entry/launch_args.h"
#include "host/entry/place_file.h"
#include "host/terminal/terminal_frontend.h"
#include "pc/dos/host/host_dos.h"
#include "pc/machine.h"
#include "pc/runtime/time_zone.h"
#include "program/records/profile.h"
#include "program/shell/run_outcome.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The program's name in its messages: each entry point names itself.
constexpr const char* kName = LUMAROCK_ENTRY_NAME;

// Whether two descriptors lead to the same file (the same terminal, say).
bool same_file(int a, int b) {
    struct stat sa, sb;
    if (fstat(a, &sa) != 0 || fstat(b, &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The run-time error line, on the normal screen and on standard error, once for each place.
void print_report(const std::string& report) {
    const std::string line = report + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    if (isatty(STDOUT_FILENO) && !same_file(STDOUT_FILENO, STDERR_FILENO)) {
        std::fputs(line.c_str(), stdout);
        std::fflush(stdout);
    }
}

std::unique_ptr<Frontend> open_frontend(int& exit_code) {
    if (auto window = open_entry_window()) return window;
    auto terminal = std::make_unique<TerminalFrontend>();
    std::string error;
    if (!terminal->start(error)) {
        // Only the entry that can open a window speaks of a display.
        error += entry_window_hint();
        std::fprintf(stderr, "%s: %s\n", kName, error.c_str());
        exit_code = 1;
        return nullptr;
    }
    return terminal;
}

// The command line, before anything touches the terminal or a display: --help and --version on
// standard output, a usage error on standard error with exit code 2.
bool take_command_line(int argc, char** argv, int& exit_code, Profile& profile, StartPlace& place) {
    const LaunchArgs args = parse_launch_args(argc, argv, std::getenv("LUMAROCK_EXTENDED"));
    if (args.extended) profile = extended_profile();
    profile.baud = args.baud;
    std::string error;
    switch (args.action) {
        case LaunchArgs::Help: std::fputs(launch_usage(kName).c_str(), stdout); break;
        case LaunchArgs::Version: std::printf("%s %s\n", kName, LUMAROCK_VERSION); break;
        case LaunchArgs::UsageError: error = args.message; break;
        case LaunchArgs::Run:
            // The extended view starts where named, through packs, or where it last ended.
            if (!args.extended) {
                if (enter_start_directory(args.start, error)) return true;
            } else if (args.start.empty()) {
                plan_remembered_start(place_state_path(), place);
                return true;
            } else if (plan_named_start(args.start, place, error)) {
                return true;
            }
            break;
    }
    if (error.empty()) {
        exit_code = std::fflush(stdout) == 0 ? 0 : 1;
        return false;
    }
    std::fprintf(stderr, "%s: %s\n%sTry '%s --help' for more.\n", kName, error.c_str(),
                 launch_synopsis(kName).c_str(), kName);
    exit_code = 2;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    name_the_time_zone(); // the process's own, before the window's thread starts
    int exit_code = 0;
    Profile profile;
    StartPlace place;
    if (!take_command_line(argc, argv, exit_code, profile, place)) return exit_code;
    // Only the extended view asks where to start and keeps where it ended.
    PlaceFile places(place, place_state_path());
    std::unique_ptr<Frontend> frontend = open_frontend(exit_code);
    if (!frontend) return exit_code;
    RunOutcome outcome;
    try {
        auto m = std::make_unique<Machine>();
        HostDos dos;
        machine_start(*m, frontend.get(), &dos, false);
        if (profile.extended) m->places = &places;
        outcome = run_lumarock(*m, profile);
    } catch (const std::exception& e) {
        frontend.reset();
        std::fprintf(stderr, "%s: %s\n", kName, e.what());
        return 1;
    }
    frontend.reset();
    if (!outcome.report.empty()) print_report(outcome.report);
    return outcome.exit_code;
}
