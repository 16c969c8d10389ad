#include "platform/dos/host/host_dos.h"

#include "platform/dos/archive/archive_names.h"
#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/dos_time.h"

#include <algorithm>
#include <cerrno>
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
constexpr uint32_t kLargestSize = 0x7FFFFFFF;
constexpr std::size_t kKeptListings = 8;
constexpr int kDirectory = O_PATH | O_DIRECTORY;

uint16_t dos_error_from_errno(int e, uint16_t not_found) {
    switch (e) {
        case ENOENT: return not_found;
        case ENOTDIR: return dos_error::kPathNotFound;
        case EMFILE:
        case ENFILE: return dos_error::kTooManyOpenFiles;
        case EACCES:
        case EPERM: return dos_error::kAccessDenied;
        case EBADF: return dos_error::kInvalidHandle;
        case EIO:
        case ENXIO:
#ifdef ENOMEDIUM
        case ENOMEDIUM:
#endif
            return dos_error::kDriveNotReady;
        default: return dos_error::kAccessDenied;
    }
}

bool medium_error(uint16_t e) {
    return e >= dos_error::kCriticalBase;
}

// A search result, when it matches the pattern and the attribute mask, with its time.
void offer_found(DosSearch& s, const DosPattern& pattern, uint8_t mask, DosSearch::Found f,
                 int64_t mtime) {
    if (!dos_pattern_matches(pattern, f.name) || !dos_attr_matches(f.attr, mask)) return;
    DosDateTime when = dos_date_time(mtime);
    f.time = when.time;
    f.date = when.date;
    s.found.push_back(std::move(f));
}

// A directory that cannot be entered: access denied, a medium error, or else not found.
uint16_t directory_error(int err) {
    uint16_t e = dos_error_from_errno(err, dos_error::kPathNotFound);
    return medium_error(e) || e == dos_error::kAccessDenied ? e : dos_error::kPathNotFound;
}

bool path_under(std::string_view path, std::string_view dir) {
    if (dir == "/") return true;
    return path == dir || (path.size() > dir.size() && path.substr(0, dir.size()) == dir &&
                           path[dir.size()] == '/');
}

int64_t nanoseconds(const timespec& t) {
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

uint32_t dos_size(off_t size) {
    return size >= static_cast<off_t>(kLargestSize) ? kLargestSize : static_cast<uint32_t>(size);
}

std::string ascii_lower(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

bool exists_at(int dir, const std::string& name) {
    struct stat st;
    return ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// The process's current directory, however long its path.
std::string process_cwd() {
    std::string cwd;
    if (char* p = ::getcwd(nullptr, 0)) {
        cwd = p;
        std::free(p);
    }
    return cwd;
}

} // namespace

HostDos::HostDos(HostDosOptions options) : options_(std::move(options)) {
    while (options_.root.size() > 1 && options_.root.back() == '/') options_.root.pop_back();
    root_ = open_below(AT_FDCWD, options_.root, kDirectory);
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
        d.root = h.path.size() > 1 ? h.path.substr(1) : "";
        d.current_host = d.root;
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
        path = cwd.size() == options_.root.size() ? "/" : cwd.substr(options_.root.size());
    }
    const HostDrive* best = nullptr;
    for (const HostDrive& h : host_drives_)
        if (!h.path.empty() && path_under(path, h.path) &&
            (!best || h.path.size() > best->path.size()))
            best = &h;
    if (!best) return;
    drives_.current = best->index;
    Drive& d = *drives_.at(best->index);
    std::string rest = best->path == "/" ? path : path.substr(best->path.size());
    HostFd dir = open_below(root_.get(), d.root, kDirectory);
    std::istringstream parts(rest);
    std::string part;
    while (dir.valid() && std::getline(parts, part, '/')) {
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (d.current.empty()) continue;
            d.current.pop_back();
            d.current_host = std::string(host_parent(d.current_host));
            dir = open_below(root_.get(), d.current_host, kDirectory);
            continue;
        }
        HostFd next(::openat(dir.get(), part.c_str(), kDirectory | O_CLOEXEC));
        if (!next.valid()) break;
        const std::string& dos = name_of(dir.get(), d.current_host, part);
        if (dos.empty()) break;
        d.current.push_back(dos);
        d.current_host = join_host(d.current_host, part);
        dir = std::move(next);
    }
    d.host_parts = d.current.size();
    start_host_ = d.current_host;
}

std::string HostDos::current_host_path() const {
    const Drive& d = *drives_.by_letter[static_cast<std::size_t>(drives_.current)];
    if (d.current_host.empty()) return options_.root;
    return options_.root == "/" ? "/" + d.current_host : options_.root + "/" + d.current_host;
}

const std::vector<HostNameTable::Entry>* HostDos::list(int dir, const std::string& path, int& err) {
    if (options_.list_fault) {
        if ((err = options_.list_fault(path)) != 0) return nullptr;
    }
    struct stat st;
    if (::fstat(dir, &st) != 0) {
        err = errno;
        return nullptr;
    }
    if (!S_ISDIR(st.st_mode)) {
        err = ENOTDIR;
        return nullptr;
    }
    HostDir& hd = dirs_[path];
    hd.used = ++clock_;
    if (hd.listed && hd.dev == static_cast<uint64_t>(st.st_dev) &&
        hd.ino == static_cast<uint64_t>(st.st_ino) && hd.mtime_ns == nanoseconds(st.st_mtim) &&
        hd.ctime_ns == nanoseconds(st.st_ctim))
        return &hd.entries;
    std::vector<std::string> names;
    if ((err = read_names(dir, names)) != 0) return nullptr;
    hd.entries = hd.names.name_listing(std::move(names));
    hd.listed = true;
    hd.dev = static_cast<uint64_t>(st.st_dev);
    hd.ino = static_cast<uint64_t>(st.st_ino);
    hd.mtime_ns = nanoseconds(st.st_mtim);
    hd.ctime_ns = nanoseconds(st.st_ctim);
    // A few listings are kept; the names given stay with every directory for the whole run.
    if (std::find(listed_.begin(), listed_.end(), path) == listed_.end()) {
        listed_.push_back(path);
        if (listed_.size() > kKeptListings) {
            auto oldest = std::min_element(listed_.begin(), listed_.end() - 1,
                                           [&](const std::string& a, const std::string& b) {
                                               return dirs_[a].used < dirs_[b].used;
                                           });
            HostDir& dropped = dirs_[*oldest];
            dropped.listed = false;
            dropped.entries = {};
            listed_.erase(oldest);
        }
    }
    return &hd.entries;
}

uint16_t HostDos::lookup(const std::string& path, std::string_view dos, const std::string*& host) {
    HostNameTable& names = dirs_[path].names;
    if ((host = names.host_of(dos))) return dos_error::kNone;
    HostFd dir = open_below(root_.get(), path, kDirectory);
    if (!dir.valid()) return dos_error_from_errno(errno, dos_error::kPathNotFound);
    // A host name that is its own DOS name needs no listing.
    std::string upper = dos_upper(dos);
    if (is_dos_name(upper) && !names.dos_of(upper) && exists_at(dir.get(), upper)) {
        names.name_one(upper);
        host = names.host_of(dos);
        return dos_error::kNone;
    }
    int err = 0;
    if (list(dir.get(), path, err)) {
        host = names.host_of(dos);
        return dos_error::kNone;
    }
    uint16_t e = dos_error_from_errno(err, dos_error::kPathNotFound);
    if (medium_error(e)) return e;
    // A directory that cannot be listed is asked for the name in lower case as well.
    std::string lower = ascii_lower(dos);
    if (is_dos_name(lower) && !names.dos_of(lower) && exists_at(dir.get(), lower)) {
        names.name_one(lower);
        host = names.host_of(dos);
    }
    return dos_error::kNone;
}

const std::string& HostDos::name_of(int dir, const std::string& path, const std::string& host) {
    HostNameTable& names = dirs_[path].names;
    if (const std::string* known = names.dos_of(host)) return *known;
    // An upper-case DOS name is its own DOS name in any listing; other names are named with
    // their neighbours where the directory can be listed.
    int err = 0;
    if (!(is_dos_name(host) && dos_upper(host) == host) && list(dir, path, err)) {
        if (const std::string* listed = names.dos_of(host)) return *listed;
    }
    return names.name_one(host);
}

uint16_t HostDos::walk(const Drive& d, const std::vector<std::string>& parts, Resolved& out,
                       int& missing_at) {
    missing_at = -1;
    out.drive = d.host.index;
    out.archive = ArchivePlace{};
    out.member = -1;
    // A path through the current directory starts there: its host path is known.
    std::size_t i = d.host_parts;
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
    for (; i < parts.size(); ++i) {
        if (out.archive.index) { // inside an archive: its own directories
            uint32_t file = 0;
            std::string dos;
            auto step = out.member >= 0 || has_wildcards(parts[i])
                            ? ArchiveShelf::Step::Missing
                            : archives_.step(out.archive, parts[i], file, dos);
            if (step == ArchiveShelf::Step::Missing) {
                missing_at = static_cast<int>(i);
                return dos_error::kNone;
            }
            if (step == ArchiveShelf::Step::File) out.member = static_cast<int>(file);
            out.dos.push_back(std::move(dos));
            continue;
        }
        const std::string* host = nullptr;
        if (!has_wildcards(parts[i])) {
            if (uint16_t e = lookup(out.host, parts[i], host)) return e;
        }
        if (!host) {
            missing_at = static_cast<int>(i);
            return dos_error::kNone;
        }
        out.dos.push_back(dos_upper(parts[i]));
        std::string next = join_host(out.host, *host);
        // An archive is entered as a directory; `host` stays the directory that holds it.
        struct stat st;
        if (is_archive_name(*host) && stat_below(root_.get(), next, st) == 0 &&
            archives_.enter(root_.get(), next, st, out.archive))
            continue;
        out.host = std::move(next);
        out.host_parts = out.dos.size();
    }
    return dos_error::kNone;
}

uint16_t HostDos::resolve(std::string_view path, uint16_t missing_last, Resolved& out) {
    DosPath p;
    if (!parse_dos_path(path, p)) return dos_error::kPathNotFound;
    Drive* d = drives_.at(p.drive >= 0 ? p.drive : drives_.current);
    if (!d) return dos_error::kInvalidDrive;
    if (d->host.path.empty()) return dos_error::kDriveNotReady; // no medium we can read
    std::vector<std::string> parts =
        fold_dos_path(p.absolute ? std::vector<std::string>{} : d->current, p.parts);
    int missing_at = -1;
    if (uint16_t e = walk(*d, parts, out, missing_at)) return e;
    if (missing_at < 0) return dos_error::kNone;
    return static_cast<std::size_t>(missing_at) + 1 == parts.size() ? missing_last
                                                                    : dos_error::kPathNotFound;
}

uint16_t HostDos::readable(const Resolved& r, bool& passable) {
    passable = true;
    if (r.archive.index) return dos_error::kNone; // its listing is held in memory
    HostFd dir = open_below(root_.get(), r.host, kDirectory);
    if (!dir.valid()) {
        passable = false;
        return directory_error(errno);
    }
    int err = 0;
    return list(dir.get(), r.host, err) ? dos_error::kNone : directory_error(err);
}

void HostDos::settle(Drive& d) {
    if (d.host.path.empty()) return;
    while (!d.current.empty()) {
        Resolved r;
        int missing_at = -1;
        bool passable = false;
        if (walk(d, d.current, r, missing_at) == 0 && missing_at < 0 && r.member < 0 &&
            readable(r, passable) == 0)
            return;
        if (d.host_parts == d.current.size()) {
            d.current_host = std::string(host_parent(d.current_host));
            --d.host_parts;
        }
        d.current.pop_back();
    }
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
    if (r.member >= 0) return dos_error::kPathNotFound;
    bool passable = false;
    uint16_t e = readable(r, passable);
    if (e && passable && !r.archive.index && r.host == start_host_) e = dos_error::kNone;
    if (e) return e;
    Drive& d = *drives_.at(r.drive);
    d.current = std::move(r.dos);
    d.current_host = std::move(r.host);
    d.host_parts = r.host_parts;
    return dos_error::kNone;
}

// The results are made at once. A directory that cannot be listed still gives "." and ".."
// (below the root), the way out; its error ends the search after them.
uint16_t HostDos::find_first(std::string_view filespec, uint8_t attr, Dta& dta) {
    std::string_view dir_path, pattern_text;
    if (!split_search_spec(filespec, dir_path, pattern_text)) return dos_error::kPathNotFound;
    Resolved r;
    if (uint16_t e = resolve(dir_path.empty() ? "." : dir_path, dos_error::kPathNotFound, r))
        return e;
    if (r.member >= 0) return dos_error::kPathNotFound;
    DosPattern pattern = make_dos_pattern(pattern_text);
    DosSearch s;
    s.drive = r.drive;
    if (r.archive.index) {
        offer_archive_dir(r.archive, s, pattern, attr);
        return searches_.start(std::move(s), dta);
    }
    HostFd dir = open_below(root_.get(), r.host, kDirectory);
    if (!dir.valid()) return dos_error_from_errno(errno, dos_error::kPathNotFound);
    auto offer = [&](uint8_t a, uint32_t size, const std::string& name, int64_t mtime) {
        offer_found(s, pattern, attr, DosSearch::Found{a, size, name}, mtime);
    };
    if (!r.dos.empty()) {
        struct stat here;
        int64_t mtime = ::fstat(dir.get(), &here) == 0 ? here.st_mtim.tv_sec : 0;
        offer(dos_attr::kDirectory, 0, ".", mtime);
        offer(dos_attr::kDirectory, 0, "..", mtime);
    }
    int err = 0;
    const std::vector<HostNameTable::Entry>* entries = list(dir.get(), r.host, err);
    if (!entries) {
        s.end = dos_error_from_errno(err, dos_error::kPathNotFound);
        return searches_.start(std::move(s), dta);
    }
    for (const HostNameTable::Entry& e : *entries) {
        if (e.dos.empty() || !dos_pattern_matches(pattern, e.dos)) continue;
        struct stat st;
        if (::fstatat(dir.get(), e.host.c_str(), &st, 0) != 0) continue; // dangling, loop, gone
        uint8_t hidden = e.host[0] == '.' ? dos_attr::kHidden : 0;
        // An archive that libarchive can list is a directory, with the file's own time.
        if (S_ISDIR(st.st_mode) ||
            (is_archive_name(e.host) &&
             archives_.is_archive(root_.get(), join_host(r.host, e.host), st))) {
            offer(dos_attr::kDirectory | hidden, 0, e.dos, st.st_mtim.tv_sec);
        } else if (S_ISREG(st.st_mode)) {
            bool ro = ::faccessat(dir.get(), e.host.c_str(), W_OK, 0) != 0;
            offer(dos_attr::kArchive | (ro ? dos_attr::kReadOnly : 0) | hidden,
                  dos_size(st.st_size), e.dos, st.st_mtim.tv_sec);
        }
    }
    return searches_.start(std::move(s), dta);
}

void HostDos::offer_archive_dir(const ArchivePlace& place, DosSearch& s, const DosPattern& pattern,
                                uint8_t attr) {
    auto offer = [&](uint8_t a, uint32_t size, const std::string& name, int64_t mtime) {
        offer_found(s, pattern, attr, DosSearch::Found{a, size, name}, mtime);
    };
    int64_t mtime = place.index->dirs[place.dir].mtime;
    offer(dos_attr::kDirectory, 0, ".", mtime);
    offer(dos_attr::kDirectory, 0, "..", mtime);
    std::vector<ArchiveShelf::Listed> listed;
    archives_.list(place, listed);
    for (const ArchiveShelf::Listed& l : listed) offer(l.attr, l.size, l.dos, l.mtime);
}

uint16_t HostDos::find_next(Dta& dta) {
    return searches_.next(dta);
}

uint16_t HostDos::open(std::string_view name, uint8_t mode, uint16_t& handle) {
    if ((mode & 7) != 0) return dos_error::kAccessDenied; // nothing is ever written
    Resolved r;
    if (uint16_t e = resolve(name, dos_error::kFileNotFound, r)) return e;
    if (r.dos.empty()) return dos_error::kAccessDenied;
    uint16_t number = 0;
    Handle* slot = handles_.free_slot(number);
    if (r.archive.index) { // a member, or an archive's directory (which does not open)
        if (r.member < 0) return dos_error::kAccessDenied;
        if (!slot) return dos_error::kTooManyOpenFiles;
        std::shared_ptr<const ArchiveMemberData> data;
        if (uint16_t e = archives_.open(r.archive, static_cast<uint32_t>(r.member), data)) return e;
        *slot = Handle{HostFd(), 0, std::move(data)};
        handle = number;
        return dos_error::kNone;
    }
    // Only regular files are opened: a FIFO, socket or device is refused before it is
    // touched, and the checks after the open catch a swap in between.
    struct stat st;
    if (int e = stat_below(root_.get(), r.host, st))
        return dos_error_from_errno(e, dos_error::kFileNotFound);
    if (!S_ISREG(st.st_mode)) return dos_error::kAccessDenied;
    if (!slot) return dos_error::kTooManyOpenFiles;
    HostFd fd = open_below(root_.get(), r.host, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (!fd.valid()) return dos_error_from_errno(errno, dos_error::kFileNotFound);
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return dos_error::kAccessDenied;
    *slot = Handle{std::move(fd), 0, nullptr};
    handle = number;
    return dos_error::kNone;
}

uint16_t HostDos::file_size(uint16_t handle, uint32_t& size) {
    Handle* h = handles_.at(handle);
    if (!h) return dos_error::kInvalidHandle;
    if (h->member) {
        size = h->member->size;
        return dos_error::kNone;
    }
    struct stat st;
    if (::fstat(h->fd.get(), &st) != 0)
        return dos_error_from_errno(errno, dos_error::kAccessDenied);
    size = dos_size(st.st_size);
    return dos_error::kNone;
}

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
    if (h->member) return read_member(*h, buffer, count, got);
    std::size_t total = 0;
    while (total < count) {
        ssize_t n = ::pread(h->fd.get(), buffer + total, count - total,
                            static_cast<off_t>(h->position) + static_cast<off_t>(total));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int e = errno;
            h->position += static_cast<uint32_t>(total);
            got = static_cast<uint16_t>(total);
            return dos_error_from_errno(e, dos_error::kAccessDenied);
        }
        if (n == 0) break;
        total += static_cast<std::size_t>(n);
    }
    h->position += static_cast<uint32_t>(total);
    got = static_cast<uint16_t>(total);
    return total < count ? dos_error::kShortRead : dos_error::kNone;
}

uint16_t HostDos::read_member(Handle& h, uint8_t* buffer, uint16_t count, uint16_t& got) {
    const ArchiveMemberData& m = *h.member;
    if (m.damaged) return dos_error::kDataError;
    uint32_t n = h.position >= m.size ? 0 : std::min<uint32_t>(count, m.size - h.position);
    if (n) std::copy_n(m.bytes.data() + h.position, n, buffer);
    h.position += n;
    got = static_cast<uint16_t>(n);
    return n < count ? dos_error::kShortRead : dos_error::kNone;
}

uint16_t HostDos::close(uint16_t handle) {
    Handle* h = handles_.at(handle);
    if (!h) return dos_error::kInvalidHandle;
    *h = Handle{}; // the descriptor is gone whatever close reports
    return dos_error::kNone;
}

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
    Drive* d = drive < 26 ? drives_.at(drive) : nullptr;
    return d && d->host.kind == HostDriveKind::Cdrom ? kCdromAnswer : 0;
}
