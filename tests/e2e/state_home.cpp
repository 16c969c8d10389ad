// Every program the end-to-end tests start keeps its state (the extended view's last place) in
// a directory of this test process's own, made at its start and removed at its end, never in
// the user's: XDG_STATE_HOME is set before any test runs and inherited by everything started.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct StateHome {
    std::string dir;
    StateHome() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "lumarock-state-XXXXXX").string();
        if (mkdtemp(pattern.data())) {
            dir = pattern;
            setenv("XDG_STATE_HOME", dir.c_str(), 1);
        }
    }
    ~StateHome() {
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
};

const StateHome kStateHome;

} // namespace
