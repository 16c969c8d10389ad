/*
 * Serves a host path as a DOS source that is walked one name at a time: a step looks the DOS name
 * up in the shared listings and gives the source for the host entry found, be it a plain path or
 * the top of an archive. A source holds just a reference to the tree and a path below its root, so
 * each call that needs the disk reaches the path afresh, and the tree must outlive its sources. A
 * search offers a directory's entries under their DOS names, and opening a file hands its
 * descriptor to an object that reads by position.
 */
#include "pc/dos/host/host_source.h"

#include "pc/dos/archive/archive_names.h"
#include "pc/dos/archive/archive_source.h"
#include "pc/dos/dos_errors.h"
#include "pc/dos/host/host_errors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// O_PATH needs no read permission on the directory itself, so one that may be entered but not
// listed still opens; read_names accepts such a descriptor.
constexpr int kOpenDirectory = O_PATH | O_DIRECTORY;

// A regular file opened for reading, read where the handle's position says.
class HostFile : public DosFile {
  public:
    explicit HostFile(HostFd fd) : fd_(std::move(fd)) {}

    uint16_t size(uint32_t& size) override {
        struct stat st;
        if (::fstat(fd_.get(), &st) != 0)
            return dos_error_from_errno(errno, dos_error::kAccessDenied);
        size = dos_file_size(static_cast<uint64_t>(st.st_size));
        return dos_error::kNone;
    }
    // Loops because pread may give less than asked. The end of the file is no error here: 512
    // bytes asked at 1000 of a 1300-byte file give 300, then a read of 0, so got is 300 with
    // kNone. After an error, got still counts the bytes read before it.
    uint16_t read_at(uint32_t position, uint8_t* buffer, uint16_t count, uint16_t& got) override {
        std::size_t total = 0;
        uint16_t e = dos_error::kNone;
        while (total < count) {
            // Both terms are widened before the sum, so with a 64-bit off_t a read starting just
            // below 4 GiB goes on past it instead of wrapping.
            ssize_t n = ::pread(fd_.get(), buffer + total, count - total,
                                static_cast<off_t>(position) + static_cast<off_t>(total));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                e = dos_error_from_errno(errno, dos_error::kAccessDenied);
                break;
            }
            if (n == 0) break;
            total += static_cast<std::size_t>(n);
        }
        got = static_cast<uint16_t>(total);
        return e;
    }

  private:
    HostFd fd_;
};

class HostPathSource : public DosSource {
  public:
    HostPathSource(HostTree& tree, std::string path) : tree_(tree), path_(std::move(path)) {}

    // A name that is not there is no error: the result is kNone and next stays as it came, so the
    // caller has to look at next.
    uint16_t step(std::string_view dos, std::unique_ptr<DosSource>& next,
                  std::string& shown) override {
        const std::string* host = nullptr;
        if (uint16_t e = tree_.listings.lookup(path_, dos, host)) return e;
        if (!host) return dos_error::kNone;
        shown = dos_upper(dos);
        std::string there = join_host(path_, *host);
        // An archive is entered as a directory.
        struct stat st;
        ArchivePlace root;
        // The name test comes first because it costs no system call. If the stat or the entering
        // fails, the path is taken as a plain one, so a file merely named like an archive stays a
        // file.
        if (is_archive_name(*host) && stat_below(tree_.root.get(), there, st) == 0 &&
            tree_.archives.enter(tree_.root.get(), there, st, root)) {
            next = archive_dir_source(tree_.archives, std::move(root), std::move(there));
        } else {
            next = host_source(tree_, std::move(there));
        }
        return dos_error::kNone;
    }

    // Two answers: passable says the directory can be reached, the result whether it can be
    // listed. One without read permission can be passable and still give an error.
    uint16_t listable(bool& passable) override {
        HostFd dir = open_below(tree_.root.get(), path_, kOpenDirectory);
        passable = dir.valid();
        if (!passable) return directory_error(errno);
        int err = 0;
        return tree_.listings.list(dir.get(), path_, err) ? dos_error::kNone : directory_error(err);
    }

    // A directory that cannot be listed still gives "." and ".." (below the root), the way
    // out; its error ends the search after them.
    uint16_t search(const DosPattern& pattern, uint8_t attr, bool below_root,
                    DosSearch& s) override {
        HostFd dir = open_below(tree_.root.get(), path_, kOpenDirectory);
        if (!dir.valid()) return dos_error_from_errno(errno, dos_error::kPathNotFound);
        auto offer = [&](uint8_t a, uint64_t size, const std::string& name, const std::string& host,
                         int64_t mtime) {
            offer_found(s, pattern, attr,
                        DosSearch::Found{.attr = a,
                                         .size = dos_file_size(size),
                                         .name = name,
                                         .long_name = host,
                                         .full_size = size},
                        mtime);
        };
        if (below_root) {
            struct stat here;
            // Both dot entries carry this directory's own time, or 0 when it cannot be had.
            int64_t mtime = ::fstat(dir.get(), &here) == 0 ? here.st_mtim.tv_sec : 0;
            offer(dos_attr::kSubdirectory, 0, ".", {}, mtime);
            offer(dos_attr::kSubdirectory, 0, "..", {}, mtime);
        }
        int err = 0;
        const std::vector<HostNameTable::Entry>* entries =
            tree_.listings.list(dir.get(), path_, err);
        if (!entries) {
            s.end = dos_error_from_errno(err, dos_error::kPathNotFound);
            return dos_error::kNone;
        }
        for (const HostNameTable::Entry& e : *entries) {
            // The pattern is tried before the stat, so entries that do not match cost no system
            // call.
            if (e.dos.empty() || !dos_pattern_matches(pattern, e.dos)) continue;
            struct stat st;
            if (::fstatat(dir.get(), e.host.c_str(), &st, 0) != 0) continue; // dangling, loop, gone
            uint8_t hidden = e.host[0] == '.' ? dos_attr::kHidden : 0;
            // An archive that libarchive can list is a directory, with the file's own time.
            if (S_ISDIR(st.st_mode) ||
                (is_archive_name(e.host) &&
                 tree_.archives.is_archive(tree_.root.get(), join_host(path_, e.host), st))) {
                offer(dos_attr::kSubdirectory | hidden, 0, e.dos, e.host, st.st_mtim.tv_sec);
            } else if (S_ISREG(st.st_mode)) {
                // Asks what this process may write instead of reading mode bits, so a file on a
                // read-only mount is read-only too.
                bool ro = ::faccessat(dir.get(), e.host.c_str(), W_OK, 0) != 0;
                offer(dos_attr::kArchive | (ro ? dos_attr::kReadOnly : 0) | hidden,
                      static_cast<uint64_t>(st.st_size), e.dos, e.host, st.st_mtim.tv_sec);
            }
        }
        return dos_error::kNone;
    }

    // Only regular files are opened: a FIFO, socket or device is refused before it is
    // touched, and the check after the open catches a swap in between.
    uint16_t openable() override {
        struct stat st;
        if (int e = stat_below(tree_.root.get(), path_, st))
            return dos_error_from_errno(e, dos_error::kFileNotFound);
        return S_ISREG(st.st_mode) ? dos_error::kNone : dos_error::kAccessDenied;
    }
    uint16_t open(std::unique_ptr<DosFile>& file) override {
        // O_NONBLOCK keeps a FIFO swapped in from blocking the open until a writer comes; O_NOCTTY
        // keeps a terminal from becoming the controlling one.
        HostFd fd = open_below(tree_.root.get(), path_, O_RDONLY | O_NONBLOCK | O_NOCTTY);
        if (!fd.valid()) return dos_error_from_errno(errno, dos_error::kFileNotFound);
        struct stat st;
        if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return dos_error::kAccessDenied;
        file = std::make_unique<HostFile>(std::move(fd));
        return dos_error::kNone;
    }

    const std::string* host_path() const override { return &path_; }
    std::string shown_path() const override { return path_; }

  private:
    HostTree& tree_;
    std::string path_;
};

} // namespace

std::unique_ptr<DosSource> host_source(HostTree& tree, std::string path) {
    return std::make_unique<HostPathSource>(tree, std::move(path));
}
