// The host DOS backend: DOS services over the real filesystem. Drives from the mount table,
// names through their DOS aliases, files opened for reading only, nothing that can block.
#pragma once

#include "platform/dos/archive_shelf.h"
#include "platform/dos/dos_backend.h"
#include "platform/dos/host_drives.h"
#include "platform/dos/host_names.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct HostDosOptions {
    std::string root = "/";                         // where the host's "/" is (C:'s root)
    std::string mountinfo = "/proc/self/mountinfo"; // the mount table; unreadable: none
    std::string cwd;                                // start directory; empty: the process's
    std::string sys = "/sys";                       // sysfs, for removable block devices
    std::string floppy = "/dev/fd0";                // A: exists when this does; empty: never
};

class HostDos : public DosBackend {
  public:
    explicit HostDos(HostDosOptions options = {});
    ~HostDos() override;
    HostDos(const HostDos&) = delete;
    HostDos& operator=(const HostDos&) = delete;

    const std::vector<HostDrive>& drives() const { return drives_; }
    // Decompressed archive members held in memory now.
    uint64_t archive_bytes_held() const { return archives_.held_bytes(); }

    uint8_t current_drive() override;
    uint8_t select_drive(uint8_t drive) override;
    uint16_t get_current_dir(uint8_t drive, std::string& path) override;
    uint16_t change_dir(std::string_view path) override;
    uint16_t find_first(std::string_view filespec, uint8_t attr, Dta& dta) override;
    uint16_t find_next(Dta& dta) override;
    uint16_t open(std::string_view name, uint8_t mode, uint16_t& handle) override;
    uint16_t file_size(uint16_t handle, uint32_t& size) override;
    uint16_t seek(uint16_t handle, uint32_t position) override;
    uint16_t read(uint16_t handle, uint8_t* buffer, uint16_t count, uint16_t& got) override;
    uint16_t close(uint16_t handle) override;
    bool ioctl_removable(uint8_t drive, uint16_t& ax) override;
    bool ioctl_remote(uint8_t drive, uint16_t& dx) override;
    uint16_t cdrom_installation_check() override;
    uint16_t cdrom_drive_check(uint16_t drive) override;

    static constexpr int kMaxHandles = 15;
    static constexpr uint16_t kFirstHandle = 5;

  private:
    struct Drive {
        HostDrive host;
        std::vector<std::string> current; // DOS names from the drive's root
    };
    struct Found {
        uint8_t attr;
        uint32_t size;
        std::string name;
        int64_t mtime;
    };
    struct Search {
        std::vector<Found> found;
        std::size_t next = 0;
    };
    struct Handle {
        int fd = -1;
        uint32_t position = 0;
        std::shared_ptr<const ArchiveMemberData> member; // a member of an archive, in place of fd
        bool used() const { return fd >= 0 || member; }
    };
    struct Listing {
        std::string dir;
        uint64_t dev = 0, ino = 0;
        int64_t mtime_ns = 0, ctime_ns = 0;
        std::shared_ptr<const HostNameMap> names;
        uint64_t used = 0;
    };
    struct Resolved {
        int drive = 0;
        std::vector<std::string> dos; // canonical DOS names from the drive's root
        std::string real;             // the path to use on the host
        ArchivePlace archive;         // inside an archive: the directory there
        int member = -1;              // and the member file named, if one is
    };

    Drive* drive_at(int index);
    std::string real_root(const Drive& d) const;
    // The names of a host directory, from a small cache checked against the directory's
    // change times; null and an errno when it cannot be read.
    std::shared_ptr<const HostNameMap> names_of(const std::string& real_dir, int& err);
    // Maps DOS components to the host, one by one from the drive's root. `missing_at` is the
    // index of the first component that is not found (or -1); the result is 0 or the error of
    // a directory that cannot be read.
    uint16_t walk(const Drive& d, const std::vector<std::string>& parts, Resolved& out,
                  int& missing_at);
    // Parses and maps a path the program gives; `missing_last` is the error for a missing
    // last component (3 for directories, 2 for files).
    uint16_t resolve(std::string_view path, uint16_t missing_last, Resolved& out);
    uint16_t next_found(Search& s, Dta& dta);
    Handle* handle_at(uint16_t handle);
    uint16_t read_member(Handle& h, uint8_t* buffer, uint16_t count, uint16_t& got);
    void start_in(const std::string& cwd);

    HostDosOptions options_;
    std::vector<HostDrive> drives_;
    std::array<std::unique_ptr<Drive>, 26> by_letter_;
    int current_ = 2;
    std::map<uint32_t, Search> searches_;
    uint32_t next_search_ = 1;
    std::array<Handle, kMaxHandles> handles_;
    std::vector<Listing> cache_;
    // The aliases each directory's names have had, so that they stay as the program saw them.
    std::unordered_map<std::string, HostNameMap::Remembered> aliases_;
    uint64_t cache_clock_ = 0;
    ArchiveShelf archives_;
};
