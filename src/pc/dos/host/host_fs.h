// The host filesystem below an open directory: descriptors that close themselves, paths of any
// length opened piece by piece (each piece shorter than PATH_MAX), the names in a directory, and
// what tells a file changed from the one seen before.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

class HostFd {
  public:
    HostFd() = default;
    explicit HostFd(int fd) : fd_(fd) {}
    ~HostFd();
    HostFd(HostFd&& other) noexcept : fd_(other.release()) {}
    HostFd& operator=(HostFd&& other) noexcept;
    HostFd(const HostFd&) = delete;
    HostFd& operator=(const HostFd&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_ = -1;
};

// A file as last seen: the same identity means the same file unchanged (a directory's times
// change with its entries).
struct HostFileId {
    uint64_t dev = 0, ino = 0, size = 0;
    int64_t mtime_ns = 0, ctime_ns = 0;
    bool operator==(const HostFileId&) const = default;
};
HostFileId host_file_id(const struct stat& st);

// Opens `path` (relative to the directory `base`; empty for `base` itself) with `flags`, close-
// on-exec; invalid with errno set when it cannot be opened.
HostFd open_below(int base, std::string_view path, int flags);
// The status of `path` below `base`, symbolic links followed; 0 or the errno.
int stat_below(int base, std::string_view path, struct stat& st);
// Every name in the directory (an open descriptor of it, O_PATH will do) but "." and "..";
// 0 or the errno of the open or of the read.
int read_names(int dir, std::vector<std::string>& names);

// Host paths below the root, "" for the root itself.
std::string join_host(std::string_view dir, std::string_view name);
std::string_view host_parent(std::string_view path);
