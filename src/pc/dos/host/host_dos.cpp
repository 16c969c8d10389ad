/*
 * Answers DOS file and drive calls from the host's filesystem. Construction reads the mount table,
 * gives each drive a root and then places the start directory, which needs the drives in place. A
 * path from the program goes through resolve, which parses it and folds it onto the drive's
 * current directory, and walk, which steps through its components to a DosSource; change_dir, the
 * searches and open then act on that source. The fields current, host_parts, current_host and
 * shown of a drive describe one directory and have to change together.
 */
#include "pc/dos/host/host_dos.h"

#include "pc/dos/dos_errors.h"
#include "pc/dos/dos_path.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uint16_t kCdromAnswer = 0xADAD; // any non-zero AX marks a CD-ROM drive
constexpr uint16_t kLocalDevice = 0x0800;
constexpr uint16_t kRemoteDevice = 0x1000;
// O_PATH needs no read permission on the directory itself, so one that cannot be listed can still
// be opened and passed through.
constexpr int kOpenDirectory = O_PATH | O_DIRECTORY;

// The byte after the prefix has to be a "/": "/mnt/cd" is under "/mnt", "/mnt2" is not. The root
// is a case of its own because it already ends in its slash.
bool path_under(std::string_view path, std::string_view dir) {
    if (dir == "/") return true;
    return path == dir || (path.size() > dir.size() && path.substr(0, dir.size()) == dir &&
                           path[dir.size()] == '/');
}

// The process's current directory, however long its path.
std::string process_cwd() {
    std::string cwd;
    // With a null buffer and size 0 the C library allocates as much as the path needs, to be freed
    // here; on failure the result stays empty.
    if (char* p = ::getcwd(nullptr, 0)) {
        cwd = p;
        std::free(p);
    }
    return cwd;
}

// "/srv/c/" becomes "/srv/c", so that path_under and the joins that add their own "/" work on it;
// a lone "/" stays.
HostDosOptions trimmed_root(HostDosOptions options) {
    while (options.root.size() > 1 && options.root.back() == '/') options.root.pop_back();
    return options;
}

} // namespace

// tree_ is built from options_, which is declared before it and so is ready; the parameter has
// been moved from by then.
HostDos::HostDos(HostDosOptions options)
    : options_(trimmed_root(std::move(options))),
      tree_(open_below(AT_FDCWD, options_.root, kOpenDirectory), options_.list_fault) {
    std::string table;
    if (!options_.mountinfo.empty()) {
        std::ifstream in(options_.mountinfo);
        std::ostringstream text;
        text << in.rdbuf();
        table = text.str();
    }
    struct stat st;
    bool floppy = !options_.floppy.empty() && ::stat(options_.floppy.c_str(), &st) == 0;
    host_drives_ = map_host_drives(parse_mountinfo(table), options_.sys, floppy);
    for (const HostDrive& h : host_drives_) {
        Drive& d = drives_.add(h.index);
        d.host = h;
        // Drive roots are kept without the leading slash, "/mnt/cd" as "mnt/cd" and "/" as empty,
        // because openat ignores its base descriptor for an absolute path.
        d.root = h.path.size() > 1 ? h.path.substr(1) : "";
        d.current_host = d.shown = d.root;
    }
    start_in(options_.cwd.empty() ? process_cwd() : options_.cwd);
}

// The start drive is the one whose root holds the directory most closely; each component below
// it is given its DOS name, from a listing of its directory where that can be read, else by
// itself: a directory that cannot be listed on the way is passed all the same.
void HostDos::start_in(const std::string& cwd) {
    std::string path = "/";
    if (options_.root == "/") {
        if (!cwd.empty() && cwd[0] == '/') path = cwd;
    } else if (path_under(cwd, options_.root)) {
        // With the root "/srv/c", the directory "/srv/c/games" becomes "/games"; one outside the
        // root leaves the start at "/".
        path = cwd.size() == options_.root.size() ? "/" : cwd.substr(options_.root.size());
    }
    const HostDrive* best = nullptr;
    // The longest matching root wins, so "/mnt/cd/games" goes to the drive at "/mnt/cd" and not to
    // C:, whose "/" matches as well. The floppy has no path and is passed over.
    for (const HostDrive& h : host_drives_)
        if (!h.path.empty() && path_under(path, h.path) &&
            (!best || h.path.size() > best->path.size()))
            best = &h;
    if (!best) return;
    drives_.current = best->index;
    Drive& d = *drives_.at(best->index);
    std::string rest = best->path == "/" ? path : path.substr(best->path.size());
    HostFd dir = open_below(tree_.root.get(), d.root, kOpenDirectory);
    std::istringstream parts(rest);
    std::string part;
    while (dir.valid() && std::getline(parts, part, '/')) {
        if (part.empty() || part == ".") continue;
        // The parent is opened again by its path, not through "..", which after a symbolic link
        // would lead to the parent of the link's target. At the drive's root it has no effect.
        if (part == "..") {
            if (d.current.empty()) continue;
            d.current.pop_back();
            d.current_host = std::string(host_parent(d.current_host));
            dir = open_below(tree_.root.get(), d.current_host, kOpenDirectory);
            continue;
        }
        HostFd next(::openat(dir.get(), part.c_str(), kOpenDirectory | O_CLOEXEC));
        // A component that cannot be opened or has no DOS name ends the walk, and the drive starts
        // in the deepest directory reached.
        if (!next.valid()) break;
        const std::string& dos = tree_.listings.name_of(dir.get(), d.current_host, part);
        if (dos.empty()) break;
        d.current.push_back(dos);
        d.current_host = join_host(d.current_host, part);
        dir = std::move(next);
    }
    // The start directory is made of host directories alone, so all its components count.
    d.host_parts = d.current.size();
    start_host_ = d.shown = d.current_host;
}

// Built from shown, not current_host, since the latter stops at the host directory when the
// current one is inside an archive.
std::string HostDos::current_host_path() const {
    const Drive& d = *drives_.by_letter[static_cast<std::size_t>(drives_.current)];
    if (d.shown.empty()) return options_.root;
    return options_.root == "/" ? "/" + d.shown : options_.root + "/" + d.shown;
}

// On a missing component this returns kNone with missing_at set, and out describes the part of the
// path before it; the caller picks the error.
uint16_t HostDos::walk(const Drive& d, const std::vector<std::string>& parts, Resolved& out,
                       int& missing_at) {
    missing_at = -1;
    out.drive = d.host.index;
    // A path through the current directory starts there: its host path is known.
    std::size_t i = d.host_parts;
    // The size is tested first because std::equal reads i elements of parts. With the current
    // directory GAMES, PACK.ZIP, SUB and host_parts 1, a path through GAMES starts at index 1, and
    // the archive's components are stepped through anew. With host_parts 0 the empty range
    // matches, which is right only as long as current_host is then the drive's root.
    if (parts.size() >= i &&
        std::equal(d.current.begin(), d.current.begin() + i, parts.begin(), dos_name_equal)) {
        out.dos.assign(d.current.begin(), d.current.begin() + i);
        out.host = d.current_host;
    } else {
        i = 0;
        out.dos.clear();
        out.host = d.root;
    }
    out.host_parts = i;
    out.source = host_source(tree_, out.host);
    for (; i < parts.size(); ++i) {
        std::unique_ptr<DosSource> next;
        std::string shown;
        // A component with wildcards is not looked up: next stays null and it counts as missing.
        if (!has_wildcards(parts[i])) {
            if (uint16_t e = out.source->step(parts[i], next, shown)) return e;
        }
        if (!next) {
            missing_at = static_cast<int>(i);
            return dos_error::kNone;
        }
        out.dos.push_back(std::move(shown));
        out.source = std::move(next);
        // Only a source with a host path moves host and host_parts on, so inside an archive they
        // stay at the last host path.
        if (const std::string* host = out.source->host_path()) {
            out.host = *host;
            out.host_parts = out.dos.size();
        }
    }
    return dos_error::kNone;
}

uint16_t HostDos::resolve(std::string_view path, uint16_t missing_last, Resolved& out) {
    DosPath p;
    if (!parse_dos_path(path, p)) return dos_error::kPathNotFound;
    Drive* d = drives_.at(p.drive >= 0 ? p.drive : drives_.current);
    if (!d) return dos_error::kInvalidDrive;
    if (d->host.path.empty()) return dos_error::kDriveNotReady; // no medium we can read
    // A relative path is folded onto the current directory of the drive it names, which need not
    // be the current drive.
    std::vector<std::string> parts =
        fold_dos_path(p.absolute ? std::vector<std::string>{} : d->current, p.parts);
    int missing_at = -1;
    if (uint16_t e = walk(*d, parts, out, missing_at)) return e;
    if (missing_at < 0) return dos_error::kNone;
    // Of three components, a missing one at index 2 gives missing_last, but one at index 1 gives
    // kPathNotFound, as the directory on the way is not there.
    return static_cast<std::size_t>(missing_at) + 1 == parts.size() ? missing_last
                                                                    : dos_error::kPathNotFound;
}

// An error on the way counts like a missing directory: either moves the drive one level up. The
// drive's root is accepted without being tested.
void HostDos::settle(Drive& d) {
    if (d.host.path.empty()) return;
    while (!d.current.empty()) {
        Resolved r;
        int missing_at = -1;
        bool passable = false;
        if (walk(d, d.current, r, missing_at) == 0 && missing_at < 0 &&
            r.source->listable(passable) == 0) {
            d.shown = r.source->shown_path();
            return;
        }
        // The host path is shortened only when the component about to go is a host directory. From
        // GAMES, PACK.ZIP, SUB with host_parts 1, the first two rounds leave current_host alone
        // and the third takes GAMES off both. This has to come before pop_back, which changes the
        // size compared.
        if (d.host_parts == d.current.size()) {
            d.current_host = std::string(host_parent(d.current_host));
            --d.host_parts;
        }
        d.current.pop_back();
    }
    d.shown = d.current_host;
}

uint8_t HostDos::current_drive() {
    return static_cast<uint8_t>(drives_.current);
}

// A drive whose current directory has gone or can no longer be listed comes back at the
// nearest directory above it that can.
uint8_t HostDos::select_drive(uint8_t drive) {
    uint8_t letters = drives_.select(drive);
    if (Drive* d = drives_.at(drive)) settle(*d);
    return letters;
}

uint16_t HostDos::get_current_dir(uint8_t drive, std::string& path) {
    Drive* d = drives_.numbered(drive);
    if (!d) return dos_error::kInvalidDrive;
    path = join_dos_path(d->current);
    return dos_error::kNone;
}

// Only a directory that can be listed becomes current, but the one that was current at start
// can always be returned to, as long as it can be passed.
uint16_t HostDos::change_dir(std::string_view path) {
    if (path.empty()) return dos_error::kPathNotFound;
    Resolved r;
    if (uint16_t e = resolve(path, dos_error::kPathNotFound, r)) return e;
    bool passable = false;
    uint16_t e = r.source->listable(passable);
    const std::string* host = r.source->host_path();
    // The exception asks for a host path equal to the start directory's, so it cannot apply to a
    // source that has none.
    if (e && passable && host && *host == start_host_) e = dos_error::kNone;
    if (e) return e;
    // The drive is changed only after every check has passed, so a failed call leaves its current
    // directory as it was. It is the drive the path named: changing to a directory on D: does not
    // make D: current.
    Drive& d = *drives_.at(r.drive);
    d.current = std::move(r.dos);
    d.current_host = std::move(r.host);
    d.host_parts = r.host_parts;
    d.shown = r.source->shown_path();
    return dos_error::kNone;
}

uint16_t HostDos::search_dir(std::string_view filespec, bool every_name, uint8_t attr, DosSearch& s,
                             std::string_view& pattern_text) {
    std::string_view dir_path;
    if (!split_search_spec(filespec, dir_path, pattern_text)) return dos_error::kPathNotFound;
    Resolved r;
    if (uint16_t e = resolve(dir_path.empty() ? "." : dir_path, dos_error::kPathNotFound, r))
        return e;
    s.drive = r.drive;
    // With every_name the directory is searched with "*.*", while the program's own pattern goes
    // back in pattern_text for start_long to apply.
    return r.source->search(make_dos_pattern(every_name ? "*.*" : pattern_text), attr,
                            !r.dos.empty(), s);
}

// The results are made at once.
uint16_t HostDos::find_first(std::string_view filespec, uint8_t attr, Dta& dta) {
    DosSearch s;
    std::string_view pattern_text;
    if (uint16_t e = search_dir(filespec, false, attr, s, pattern_text)) return e;
    return searches_.start(std::move(s), dta);
}

uint16_t HostDos::find_next(Dta& dta) {
    return searches_.next(dta);
}

uint16_t HostDos::find_first_long(std::string_view filespec, uint8_t allowed, uint8_t required,
                                  uint16_t date_format, uint16_t& handle, FindData& out) {
    DosSearch s;
    std::string_view pattern_text;
    if (uint16_t e = search_dir(filespec, true, allowed, s, pattern_text)) return e;
    return searches_.start_long(std::move(s), pattern_text, required, date_format, handle, out);
}

uint16_t HostDos::find_next_long(uint16_t handle, uint16_t date_format, FindData& out) {
    return searches_.next_long(handle, date_format, out);
}

uint16_t HostDos::find_close_long(uint16_t handle) {
    return searches_.close_long(handle);
}

uint16_t HostDos::open(std::string_view name, uint8_t mode, uint16_t& handle) {
    // The low three bits are the access mode, 0 for reading; the sharing bits above them are
    // disregarded.
    if ((mode & 7) != 0) return dos_error::kAccessDenied; // nothing is ever written
    Resolved r;
    if (uint16_t e = resolve(name, dos_error::kFileNotFound, r)) return e;
    // No components means the drive's root, which is not a file.
    if (r.dos.empty()) return dos_error::kAccessDenied;
    // The source is asked first, so its error comes before that of a full table; the slot is found
    // before the file is opened, so a full table opens nothing. The slot and handle are set only
    // on success.
    if (uint16_t e = r.source->openable()) return e;
    uint16_t number = 0;
    Handle* slot = handles_.free_slot(number);
    if (!slot) return dos_error::kTooManyOpenFiles;
    std::unique_ptr<DosFile> file;
    if (uint16_t e = r.source->open(file)) return e;
    *slot = Handle{std::move(file), 0};
    handle = number;
    return dos_error::kNone;
}

uint16_t HostDos::file_size(uint16_t handle, uint32_t& size) {
    Handle* h = handles_.at(handle);
    return h ? h->file->size(size) : dos_error::kInvalidHandle;
}

// The position is not compared with the file's size; a later read finds out what is there.
uint16_t HostDos::seek(uint16_t handle, uint32_t position) {
    Handle* h = handles_.at(handle);
    if (!h) return dos_error::kInvalidHandle;
    h->position = position;
    return dos_error::kNone;
}

uint16_t HostDos::read(uint16_t handle, uint8_t* buffer, uint16_t count, uint16_t& got) {
    got = 0;
    Handle* h = handles_.at(handle);
    if (!h) return dos_error::kInvalidHandle;
    // The position moves by the bytes delivered even when read_at reports an error. With 100 bytes
    // left, a read of 512 sets got to 100 and returns kShortRead, so the buffer holds data
    // although the result is not kNone.
    uint16_t e = h->file->read_at(h->position, buffer, count, got);
    h->position += got;
    if (e) return e;
    return got < count ? dos_error::kShortRead : dos_error::kNone;
}

uint16_t HostDos::close(uint16_t handle) {
    Handle* h = handles_.at(handle);
    if (!h) return dos_error::kInvalidHandle;
    *h = Handle{}; // the descriptor is gone whatever close reports
    return dos_error::kNone;
}

// True means failure, with the error in ax; otherwise ax is 0 for removable media and 1 for the
// rest, network drives included.
bool HostDos::ioctl_removable(uint8_t drive, uint16_t& ax) {
    Drive* d = drives_.numbered(drive);
    if (!d) {
        ax = dos_error::kInvalidDrive;
        return true;
    }
    switch (d->host.kind) {
        case HostDriveKind::Floppy:
        case HostDriveKind::Removable:
        case HostDriveKind::Cdrom: ax = 0; break;
        default: ax = 1; break;
    }
    return false;
}

bool HostDos::ioctl_remote(uint8_t drive, uint16_t& dx) {
    Drive* d = drives_.numbered(drive);
    if (!d) return true;
    // A CD-ROM counts as remote because DOS reaches such drives through its network redirector.
    bool remote = d->host.kind == HostDriveKind::Remote || d->host.kind == HostDriveKind::Cdrom;
    dx = remote ? kRemoteDevice : kLocalDevice;
    return false;
}

uint16_t HostDos::cdrom_installation_check() {
    return static_cast<uint16_t>(
        std::count_if(host_drives_.begin(), host_drives_.end(),
                      [](const HostDrive& h) { return h.kind == HostDriveKind::Cdrom; }));
}

uint16_t HostDos::cdrom_drive_check(uint16_t drive) {
    // The number counts from 0 for A:, and the full 16-bit value is checked before it is used as a
    // drive index.
    Drive* d = drive < 26 ? drives_.at(drive) : nullptr;
    return d && d->host.kind == HostDriveKind::Cdrom ? kCdromAnswer : 0;
}
