#include "platform/dos/host_dos.h"

#include "platform/dos/archive_names.h"
#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/dos_time.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <dirent.h>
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
constexpr std::size_t kCachedListings = 8;
constexpr std::size_t kKeptSearches = 64;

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

std::string join(const std::string& dir, const std::string& name) {
    if (!dir.empty() && dir.back() == '/') return dir + name;
    return dir + "/" + name;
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

} // namespace

HostDos::HostDos(HostDosOptions options) : options_(std::move(options)) {
    while (options_.root.size() > 1 && options_.root.back() == '/') options_.root.pop_back();
    std::string table;
    if (!options_.mountinfo.empty()) {
        std::ifstream in(options_.mountinfo);
        std::ostringstream text;
        text << in.rdbuf();
        table = text.str();
    }
    struct stat st;
    bool floppy = !options_.floppy.empty() && ::stat(options_.floppy.c_str(), &st) == 0;
    drives_ = map_host_drives(parse_mountinfo(table), options_.sys, floppy);
    for (const HostDrive& h : drives_) {
        by_letter_[h.index] = std::make_unique<Drive>();
        by_letter_[h.index]->host = h;
    }
    std::string cwd = options_.cwd;
    if (cwd.empty()) {
        char buf[PATH_MAX];
        if (::getcwd(buf, sizeof buf)) cwd = buf;
    }
    start_in(cwd);
}

HostDos::~HostDos() {
    for (Handle& h : handles_)
        if (h.fd >= 0) ::close(h.fd);
}

// The start drive is the one whose root holds the directory most closely; each component
// below it is given by its DOS name. A component that cannot be read ends the walk there.
void HostDos::start_in(const std::string& cwd) {
    std::string path = "/";
    if (options_.root == "/") {
        if (!cwd.empty() && cwd[0] == '/') path = cwd;
    } else if (path_under(cwd, options_.root)) {
        path = cwd.size() == options_.root.size() ? "/" : cwd.substr(options_.root.size());
    }
    const HostDrive* best = nullptr;
    for (const HostDrive& h : drives_)
        if (!h.path.empty() && path_under(path, h.path) &&
            (!best || h.path.size() > best->path.size()))
            best = &h;
    if (!best) return;
    current_ = best->index;
    Drive& d = *by_letter_[current_];
    std::string rest = best->path == "/" ? path : path.substr(best->path.size());
    std::string real = real_root(d);
    std::istringstream parts(rest);
    std::string part;
    while (std::getline(parts, part, '/')) {
        if (part.empty() || part == ".") continue;
        int err = 0;
        auto names = names_of(real, err);
        const HostNameMap::Entry* e = names ? names->find_host(part) : nullptr;
        if (!e || e->dos.empty()) break;
        d.current.push_back(e->dos);
        real = join(real, part);
    }
}

HostDos::Drive* HostDos::drive_at(int index) {
    if (index < 0 || index >= 26) return nullptr;
    return by_letter_[index].get();
}

std::string HostDos::real_root(const Drive& d) const {
    if (d.host.path.empty()) return "";
    if (options_.root == "/") return d.host.path;
    return d.host.path == "/" ? options_.root : options_.root + d.host.path;
}

std::shared_ptr<const HostNameMap> HostDos::names_of(const std::string& real_dir, int& err) {
    struct stat st;
    if (::stat(real_dir.c_str(), &st) != 0) {
        err = errno;
        return nullptr;
    }
    if (!S_ISDIR(st.st_mode)) {
        err = ENOTDIR;
        return nullptr;
    }
    for (Listing& l : cache_) {
        if (l.dir == real_dir && l.dev == st.st_dev && l.ino == st.st_ino &&
            l.mtime_ns == nanoseconds(st.st_mtim) && l.ctime_ns == nanoseconds(st.st_ctim)) {
            l.used = ++cache_clock_;
            return l.names;
        }
    }
    DIR* dir = ::opendir(real_dir.c_str());
    if (!dir) {
        err = errno;
        return nullptr;
    }
    std::vector<std::string> names;
    errno = 0;
    while (dirent* e = ::readdir(dir)) {
        std::string_view n = e->d_name;
        if (n != "." && n != "..") names.emplace_back(n);
    }
    err = errno;
    ::closedir(dir);
    if (err != 0) return nullptr;
    HostNameMap::Remembered& known = aliases_[real_dir];
    auto map = std::make_shared<const HostNameMap>(std::move(names), &known);
    map->remember(known);
    Listing fresh{real_dir,
                  static_cast<uint64_t>(st.st_dev),
                  static_cast<uint64_t>(st.st_ino),
                  nanoseconds(st.st_mtim),
                  nanoseconds(st.st_ctim),
                  map,
                  ++cache_clock_};
    auto same = std::find_if(cache_.begin(), cache_.end(),
                             [&](const Listing& l) { return l.dir == real_dir; });
    if (same != cache_.end()) {
        *same = std::move(fresh);
    } else if (cache_.size() < kCachedListings) {
        cache_.push_back(std::move(fresh));
    } else {
        *std::min_element(cache_.begin(), cache_.end(), [](const Listing& a, const Listing& b) {
            return a.used < b.used;
        }) = std::move(fresh);
    }
    return map;
}

uint16_t HostDos::walk(const Drive& d, const std::vector<std::string>& parts, Resolved& out,
                       int& missing_at) {
    missing_at = -1;
    out.drive = d.host.index;
    out.dos.clear();
    out.real = real_root(d);
    out.archive = ArchivePlace{};
    out.member = -1;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        std::string host, dos;
        if (out.archive.index) { // inside an archive: its own directories
            uint32_t file = 0;
            auto step = out.member >= 0 || has_wildcards(part)
                            ? ArchiveShelf::Step::Missing
                            : archives_.step(out.archive, part, file, dos);
            if (step == ArchiveShelf::Step::Missing) {
                missing_at = static_cast<int>(i);
                return dos_error::kNone;
            }
            if (step == ArchiveShelf::Step::File) out.member = static_cast<int>(file);
            out.dos.push_back(std::move(dos));
            continue;
        }
        // A DOS name that the host holds exactly passes unchanged: no listing needed.
        struct stat st;
        if (is_dos_name(part) && ::lstat(join(out.real, part).c_str(), &st) == 0) {
            host = dos = part;
        } else if (!has_wildcards(part)) {
            int err = 0;
            auto names = names_of(out.real, err);
            // The directory that should hold the component cannot be read.
            if (!names) return dos_error_from_errno(err, dos_error::kPathNotFound);
            if (const HostNameMap::Entry* e = names->find(part); e && !e->dos.empty()) {
                host = e->host;
                dos = e->dos;
            }
        }
        if (host.empty()) {
            missing_at = static_cast<int>(i);
            return dos_error::kNone;
        }
        out.dos.push_back(std::move(dos));
        out.real = join(out.real, host);
        struct stat ast;
        if (is_archive_name(host) && ::stat(out.real.c_str(), &ast) == 0)
            archives_.enter(out.real, ast, out.archive);
    }
    return dos_error::kNone;
}

uint16_t HostDos::resolve(std::string_view path, uint16_t missing_last, Resolved& out) {
    DosPath p;
    if (!parse_dos_path(path, p)) return dos_error::kPathNotFound;
    Drive* d = drive_at(p.drive >= 0 ? p.drive : current_);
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

uint8_t HostDos::current_drive() {
    return static_cast<uint8_t>(current_);
}

uint8_t HostDos::select_drive(uint8_t drive) {
    if (drive_at(drive)) current_ = drive;
    int last = 0;
    for (const HostDrive& h : drives_) last = std::max(last, h.index + 1);
    return static_cast<uint8_t>(std::max(last, 5));
}

uint16_t HostDos::get_current_dir(uint8_t drive, std::string& path) {
    Drive* d = drive_at(drive == 0 ? current_ : drive - 1);
    if (!d) return dos_error::kInvalidDrive;
    path = join_dos_path(d->current);
    return dos_error::kNone;
}

uint16_t HostDos::change_dir(std::string_view path) {
    if (path.empty()) return dos_error::kPathNotFound;
    Resolved r;
    if (uint16_t e = resolve(path, dos_error::kPathNotFound, r)) return e;
    if (r.archive.index) {
        if (r.member >= 0) return dos_error::kPathNotFound;
        by_letter_[r.drive]->current = std::move(r.dos);
        return dos_error::kNone;
    }
    struct stat st;
    if (::stat(r.real.c_str(), &st) != 0) {
        uint16_t e = dos_error_from_errno(errno, dos_error::kPathNotFound);
        return medium_error(e) ? e : dos_error::kPathNotFound;
    }
    if (!S_ISDIR(st.st_mode)) return dos_error::kPathNotFound;
    by_letter_[r.drive]->current = std::move(r.dos);
    return dos_error::kNone;
}

uint16_t HostDos::find_first(std::string_view filespec, uint8_t attr, Dta& dta) {
    std::string_view dir_path, pattern_text;
    if (!split_search_spec(filespec, dir_path, pattern_text)) return dos_error::kPathNotFound;
    Resolved r;
    if (uint16_t e = resolve(dir_path.empty() ? "." : dir_path, dos_error::kPathNotFound, r))
        return e;
    DosPattern pattern = make_dos_pattern(pattern_text);
    Search s;
    auto offer = [&](uint8_t a, uint32_t size, const std::string& name, int64_t mtime) {
        if (dos_pattern_matches(pattern, name) && dos_attr_matches(a, attr))
            s.found.push_back(Found{a, size, name, mtime});
    };
    std::shared_ptr<const HostNameMap> names;
    if (r.archive.index) {
        if (r.member >= 0) return dos_error::kPathNotFound;
        int64_t mtime = r.archive.index->dirs[r.archive.dir].mtime;
        offer(dos_attr::kDirectory, 0, ".", mtime);
        offer(dos_attr::kDirectory, 0, "..", mtime);
        std::vector<ArchiveShelf::Listed> listed;
        archives_.list(r.archive, listed);
        for (const ArchiveShelf::Listed& l : listed) offer(l.attr, l.size, l.dos, l.mtime);
    } else {
        int err = 0;
        names = names_of(r.real, err);
        if (!names) return dos_error_from_errno(err, dos_error::kPathNotFound);
        struct stat here;
        int64_t mtime = ::stat(r.real.c_str(), &here) == 0 ? here.st_mtim.tv_sec : 0;
        if (!r.dos.empty()) {
            offer(dos_attr::kDirectory, 0, ".", mtime);
            offer(dos_attr::kDirectory, 0, "..", mtime);
        }
    }
    static const std::vector<HostNameMap::Entry> kNoEntries;
    for (const HostNameMap::Entry& e : names ? names->entries() : kNoEntries) {
        if (e.dos.empty() || !dos_pattern_matches(pattern, e.dos)) continue;
        struct stat st;
        std::string real = join(r.real, e.host);
        if (::stat(real.c_str(), &st) != 0) continue; // dangling link, loop, gone
        uint8_t hidden = e.host[0] == '.' ? dos_attr::kHidden : 0;
        // An archive that libarchive can list is a directory, with the file's own time.
        if (S_ISDIR(st.st_mode) || archives_.is_archive(real, st)) {
            offer(dos_attr::kDirectory | hidden, 0, e.dos, st.st_mtim.tv_sec);
        } else if (S_ISREG(st.st_mode)) {
            uint8_t ro = ::access(real.c_str(), W_OK) != 0 ? dos_attr::kReadOnly : 0;
            offer(dos_attr::kArchive | ro | hidden, dos_size(st.st_size), e.dos, st.st_mtim.tv_sec);
        }
    }
    uint32_t id = next_search_++;
    dta.search_id = id;
    uint16_t e = next_found(s, dta);
    if (e == dos_error::kNone && s.next < s.found.size()) {
        if (searches_.size() >= kKeptSearches) searches_.erase(searches_.begin());
        searches_[id] = std::move(s);
    }
    return e;
}

uint16_t HostDos::find_next(Dta& dta) {
    auto it = searches_.find(dta.search_id);
    if (it == searches_.end()) return dos_error::kNoMoreFiles;
    uint16_t e = next_found(it->second, dta);
    if (it->second.next >= it->second.found.size()) searches_.erase(it);
    return e;
}

uint16_t HostDos::next_found(Search& s, Dta& dta) {
    if (s.next >= s.found.size()) return dos_error::kNoMoreFiles;
    const Found& f = s.found[s.next++];
    dta.attr = f.attr;
    dta.size = f.size;
    DosDateTime when = dos_date_time(f.mtime);
    dta.date = when.date;
    dta.time = when.time;
    dta.name.assign(f.name);
    return dos_error::kNone;
}

uint16_t HostDos::open(std::string_view name, uint8_t mode, uint16_t& handle) {
    if ((mode & 7) != 0) return dos_error::kAccessDenied; // nothing is ever written
    Resolved r;
    if (uint16_t e = resolve(name, dos_error::kFileNotFound, r)) return e;
    if (r.dos.empty()) return dos_error::kAccessDenied;
    auto slot =
        std::find_if(handles_.begin(), handles_.end(), [](const Handle& h) { return !h.used(); });
    if (r.archive.index) { // a member, or an archive's directory (which does not open)
        if (r.member < 0) return dos_error::kAccessDenied;
        if (slot == handles_.end()) return dos_error::kTooManyOpenFiles;
        std::shared_ptr<const ArchiveMemberData> data;
        if (uint16_t e = archives_.open(r.archive, static_cast<uint32_t>(r.member), data)) return e;
        *slot = Handle{-1, 0, std::move(data)};
        handle = static_cast<uint16_t>(kFirstHandle + (slot - handles_.begin()));
        return dos_error::kNone;
    }
    // Only regular files are opened: a FIFO, socket or device is refused before it is
    // touched, and the checks after the open catch a swap in between.
    struct stat st;
    if (::stat(r.real.c_str(), &st) != 0)
        return dos_error_from_errno(errno, dos_error::kFileNotFound);
    if (!S_ISREG(st.st_mode)) return dos_error::kAccessDenied;
    if (slot == handles_.end()) return dos_error::kTooManyOpenFiles;
    int fd = ::open(r.real.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return dos_error_from_errno(errno, dos_error::kFileNotFound);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return dos_error::kAccessDenied;
    }
    *slot = Handle{fd, 0, nullptr};
    handle = static_cast<uint16_t>(kFirstHandle + (slot - handles_.begin()));
    return dos_error::kNone;
}

HostDos::Handle* HostDos::handle_at(uint16_t handle) {
    if (handle < kFirstHandle || handle >= kFirstHandle + kMaxHandles) return nullptr;
    Handle* h = &handles_[handle - kFirstHandle];
    return h->used() ? h : nullptr;
}

uint16_t HostDos::file_size(uint16_t handle, uint32_t& size) {
    Handle* h = handle_at(handle);
    if (!h) return dos_error::kInvalidHandle;
    if (h->member) {
        size = h->member->size;
        return dos_error::kNone;
    }
    struct stat st;
    if (::fstat(h->fd, &st) != 0) return dos_error_from_errno(errno, dos_error::kAccessDenied);
    size = dos_size(st.st_size);
    return dos_error::kNone;
}

uint16_t HostDos::seek(uint16_t handle, uint32_t position) {
    Handle* h = handle_at(handle);
    if (!h) return dos_error::kInvalidHandle;
    h->position = position;
    return dos_error::kNone;
}

uint16_t HostDos::read(uint16_t handle, uint8_t* buffer, uint16_t count, uint16_t& got) {
    got = 0;
    Handle* h = handle_at(handle);
    if (!h) return dos_error::kInvalidHandle;
    if (h->member) return read_member(*h, buffer, count, got);
    std::size_t total = 0;
    while (total < count) {
        ssize_t n = ::pread(h->fd, buffer + total, count - total,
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
    std::copy_n(m.bytes.data() + h.position, n, buffer);
    h.position += n;
    got = static_cast<uint16_t>(n);
    return n < count ? dos_error::kShortRead : dos_error::kNone;
}

uint16_t HostDos::close(uint16_t handle) {
    Handle* h = handle_at(handle);
    if (!h) return dos_error::kInvalidHandle;
    if (h->fd >= 0) ::close(h->fd); // the descriptor is gone whatever close reports
    *h = Handle{};
    return dos_error::kNone;
}

bool HostDos::ioctl_removable(uint8_t drive, uint16_t& ax) {
    Drive* d = drive_at(drive == 0 ? current_ : drive - 1);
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
    Drive* d = drive_at(drive == 0 ? current_ : drive - 1);
    if (!d) return true;
    bool remote = d->host.kind == HostDriveKind::Remote || d->host.kind == HostDriveKind::Cdrom;
    dx = remote ? kRemoteDevice : kLocalDevice;
    return false;
}

uint16_t HostDos::cdrom_installation_check() {
    return static_cast<uint16_t>(
        std::count_if(drives_.begin(), drives_.end(),
                      [](const HostDrive& h) { return h.kind == HostDriveKind::Cdrom; }));
}

uint16_t HostDos::cdrom_drive_check(uint16_t drive) {
    Drive* d = drive < 26 ? drive_at(drive) : nullptr;
    return d && d->host.kind == HostDriveKind::Cdrom ? kCdromAnswer : 0;
}
