/*
 * Opens, examines and lists host paths relative to a directory descriptor, which lets them be
 * longer than the kernel takes in one call. open_below reports failure by an invalid HostFd with
 * errno set, while stat_below and read_names return the errno, 0 for success. HostFd owns its
 * descriptor and closes it when destroyed or assigned over.
 */
#include "pc/dos/host/host_fs.h"

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

HostFd::~HostFd() {
    if (fd_ >= 0) ::close(fd_);
}

HostFd& HostFd::operator=(HostFd&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

namespace {

int64_t nanoseconds(const timespec& t) {
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

} // namespace

// Size and both times are part of the identity, so a file rewritten in place under the same inode
// number can be told from its earlier state.
HostFileId host_file_id(const struct stat& st) {
    return HostFileId{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                      static_cast<uint64_t>(st.st_size), nanoseconds(st.st_mtim),
                      nanoseconds(st.st_ctim)};
}

HostFd open_below(int base, std::string_view path, int flags) {
    if (path.empty()) path = ".";
    HostFd here;
    int at = base;
    // The kernel takes paths shorter than PATH_MAX: a longer one is passed through in pieces,
    // each ending at a "/", each opened below the one before.
    while (path.size() >= PATH_MAX) {
        // The search starts at PATH_MAX - 1, so a piece has at most that many characters and
        // leaves room for the final null.
        std::size_t cut = path.rfind('/', PATH_MAX - 1);
        if (cut == std::string_view::npos || cut == 0) {
            errno = ENAMETOOLONG;
            return {};
        }
        HostFd next(::openat(at, std::string(path.substr(0, cut)).c_str(),
                             O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!next.valid()) return {};
        // The next directory is opened before the assignment closes the previous one, which at
        // still refers to until then.
        here = std::move(next);
        at = here.get();
        path.remove_prefix(cut + 1);
    }
    return HostFd(::openat(at, std::string(path).c_str(), flags | O_CLOEXEC));
}

int stat_below(int base, std::string_view path, struct stat& st) {
    if (path.size() < PATH_MAX) {
        std::string p = path.empty() ? std::string(".") : std::string(path);
        return ::fstatat(base, p.c_str(), &st, 0) == 0 ? 0 : errno;
    }
    // Only the last component is left for fstatat; open_below deals with the length of what comes
    // before it.
    std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return ENAMETOOLONG;
    HostFd dir = open_below(base, path.substr(0, slash), O_PATH | O_DIRECTORY);
    if (!dir.valid()) return errno;
    std::string last(path.substr(slash + 1));
    return ::fstatat(dir.get(), last.c_str(), &st, 0) == 0 ? 0 : errno;
}

int read_names(int dir, std::vector<std::string>& names) {
    // An O_PATH descriptor cannot be read, so the directory is opened afresh; the new descriptor
    // also starts at the first entry and is closed by closedir, leaving dir to the caller.
    int fd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    DIR* d = ::fdopendir(fd);
    if (!d) {
        int e = errno;
        ::close(fd);
        return e;
    }
    // readdir returns null both at the end and on an error, and only errno tells them apart. Names
    // read before an error stay in the list.
    errno = 0;
    while (dirent* e = ::readdir(d)) {
        std::string_view n = e->d_name;
        if (n != "." && n != "..") names.emplace_back(n);
    }
    int err = errno;
    ::closedir(d);
    return err;
}

// An empty dir is the base itself, so the name comes back without a leading slash and stays
// relative.
std::string join_host(std::string_view dir, std::string_view name) {
    std::string r(dir);
    if (!r.empty()) r += '/';
    r += name;
    return r;
}

// "a/b" gives "a", and "a" gives an empty view, the base. The result points into the argument, so
// copy it before changing that string.
std::string_view host_parent(std::string_view path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}
