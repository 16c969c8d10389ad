// The start place from the command line or the state file, and the state file written whole.
#include "host/entry/place_file.h"

#include "pc/runtime/cp437.h"
#include "pc/runtime/utf8.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Works out where a run starts and stores where the last one ended. Both planners look for the
// longest leading part of a path that the host itself has, enter a directory with chdir, and leave
// the remaining names in StartPlace as code page 437. Because they change the working directory, a
// relative path used after a success resolves against the new one. The state is three lines,
// header, dir and entry, which remember writes and plan_remembered_start reads in the same order.
constexpr const char* kHeader = "lumarock place 1";
constexpr std::size_t kLongestState = 65536;

// A host name (UTF-8) as the program sees it: code page 437 where it has the character.
std::string cp437_of(std::string_view host) {
    std::string out;
    for (char32_t c : utf8_decode(host)) {
        const int b = c < 0x80 ? static_cast<int>(c) : cp437_from_unicode(c);
        out += static_cast<char>(b < 0 ? '_' : b); // as the long-name services name it
    }
    return out;
}

std::vector<std::string> components(const std::string& path) {
    std::vector<std::string> parts;
    std::istringstream in(path);
    std::string part;
    // Empty parts and "." are dropped, so "a//./b" gives a and b; ".." stays as a part.
    while (std::getline(in, part, '/'))
        if (!part.empty() && part != ".") parts.push_back(part);
    return parts;
}

// With n of 0 this gives "/" for an absolute path and "." for a relative one, so the result can
// always be passed to chdir.
std::string joined(const std::vector<std::string>& parts, std::size_t n, bool absolute) {
    std::string s = absolute ? "/" : "";
    for (std::size_t i = 0; i < n; ++i) s += (i ? "/" : "") + parts[i];
    return s.empty() ? "." : s;
}

bool is_dir(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool exists(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0;
}

bool make_dirs(const std::string& dir) {
    if (dir.empty() || is_dir(dir)) return true;
    const auto slash = dir.find_last_of('/');
    // Parents are made first; slash > 0 ends the recursion before the root.
    if (slash != std::string::npos && slash > 0 && !make_dirs(dir.substr(0, slash))) return false;
    // EEXIST counts as success because another process may have made the directory since the check
    // above.
    return mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

} // namespace

std::string place_state_path() {
    const char* state = std::getenv("XDG_STATE_HOME");
    // A relative value is passed over, and HOME is tried next.
    if (state && state[0] == '/') return std::string(state) + "/lumarock/place";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/state/lumarock/place";
    return {};
}

void PlaceFile::remember(const std::string& host_dir, const std::string& entry) {
    const std::string name = cp437_name_utf8(entry);
    // A newline in either value would break the one-line-per-field format, and the reader accepts
    // only an absolute directory.
    if (path_.empty() || host_dir.empty() || host_dir[0] != '/' ||
        host_dir.find('\n') != std::string::npos || name.find('\n') != std::string::npos)
        return;
    const auto slash = path_.find_last_of('/');
    if (!make_dirs(path_.substr(0, slash))) return;
    // The temporary sits in the same directory so that rename stays within one file system and
    // replaces the old state in one step.
    std::string temp = path_ + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) return;
    const std::string text = std::string(kHeader) + "\ndir " + host_dir + "\nentry " + name + "\n";
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // close comes first in the condition so the descriptor is released even after a short write.
    // On a failure the temporary goes and the earlier state file stays.
    if (close(fd) != 0 || !written || std::rename(temp.c_str(), path_.c_str()) != 0)
        unlink(temp.c_str());
}

bool plan_named_start(const std::string& named, StartPlace& place, std::string& error) {
    struct stat st;
    if (stat(named.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            if (chdir(named.c_str()) == 0) return true;
            error = "cannot enter " + named + ": " + std::strerror(errno);
            return false;
        }
        const auto slash = named.find_last_of('/');
        const std::string dir = slash == std::string::npos ? "."
                                : slash == 0               ? "/"
                                                           : named.substr(0, slash);
        if (chdir(dir.c_str()) != 0) {
            error = "cannot enter " + dir + ": " + std::strerror(errno);
            return false;
        }
        place.select = cp437_of(slash == std::string::npos ? named : named.substr(slash + 1));
        place.show = true;
        return true;
    }
    // Kept now because the stat and chdir calls below overwrite errno, and the message should give
    // the first failure.
    const int stat_errno = errno;
    // A path on through a file: the file is a pack, the rest is inside it.
    const std::vector<std::string> parts = components(named);
    const bool absolute = !named.empty() && named[0] == '/';
    // For PACK.ZIP/SUB/A.ANS, n = 2 finds nothing and n = 1 finds the file PACK.ZIP. The directory
    // is then ".", PACK.ZIP and SUB are entered, and A.ANS is selected.
    for (std::size_t n = parts.size(); n-- > 1;) {
        const std::string prefix = joined(parts, n, absolute);
        if (!exists(prefix)) continue;
        if (is_dir(prefix)) break; // the path ends in a directory that lacks the rest
        const std::string dir = joined(parts, n - 1, absolute);
        if (chdir(dir.c_str()) != 0) break;
        for (std::size_t i = n - 1; i + 1 < parts.size(); ++i)
            place.enter.push_back(cp437_of(parts[i]));
        place.select = cp437_of(parts.back());
        place.show = true;
        return true;
    }
    error = "cannot open " + named + ": " + std::strerror(stat_errno);
    return false;
}

void plan_remembered_start(const std::string& state_path, StartPlace& place) {
    if (state_path.empty()) return;
    std::ifstream in(state_path, std::ios::binary);
    std::string header, dir, entry;
    if (!in || !std::getline(in, header) || header != kHeader || !std::getline(in, dir) ||
        !std::getline(in, entry) || dir.rfind("dir /", 0) != 0 || entry.rfind("entry ", 0) != 0 ||
        dir.size() + entry.size() > kLongestState || !utf8_valid(entry))
        return;
    // Dropping four characters removes "dir " and keeps the leading slash.
    const std::vector<std::string> parts = components(dir.substr(4));
    // The longest part of the path that is a host directory; the rest leads through packs.
    for (std::size_t n = parts.size() + 1; n-- > 0;) {
        const std::string prefix = joined(parts, n, true);
        if (!is_dir(prefix)) continue;
        // The next part must exist on the host, as a file to be entered; otherwise the place is
        // dropped rather than started from a parent directory.
        if (n < parts.size() && !exists(joined(parts, n + 1, true))) return; // gone
        if (chdir(prefix.c_str()) != 0) return;
        for (std::size_t i = n; i < parts.size(); ++i) place.enter.push_back(cp437_of(parts[i]));
        // Unlike a named file, the entry is only selected: show is left as it was.
        place.select = cp437_of(entry.substr(6));
        return;
    }
}
