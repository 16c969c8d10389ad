// The host DOS backend: DOS services over the real filesystem. Drives from the mount table,
// names through their DOS names, archives as directories, files opened for reading only,
// nothing that can block. Every host path is taken below an open descriptor of the root, in
// pieces, so depth does not matter.
#pragma once

#include "platform/dos/archive/archive_shelf.h"
#include "platform/dos/dos_backend.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/dos_tables.h"
#include "platform/dos/host/host_drives.h"
#include "platform/dos/host/host_fs.h"
#include "platform/dos/host/host_names.h"

#include <cstdint>
#include <functional>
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
    // Asked before each listing of a directory, with its path below the root: an errno other
    // than 0 makes the listing fail with it. Tests reach with it the read errors of a failing
    // disk that a healthy one never gives.
    std::function<int(const std::string& path)> list_fault = nullptr;
};

class HostDos : public DosBackend {
  public:
    explicit HostDos(HostDosOptions options = {});

    const std::vector<HostDrive>& drives() const { return host_drives_; }
    // The host path of the current directory of the current drive (inside an archive: of the
    // directory that holds the archive).
    std::string current_host_path() const override;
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

  private:
    struct Drive {
        HostDrive host;
        std::string root;                 // the drive's root as a host path below the root
        std::vector<std::string> current; // DOS names from the drive's root
        std::size_t host_parts = 0;       // how many of them are host directories (the rest
                                          // are an archive and directories inside it)
        std::string current_host;         // the host path that those lead to
    };
    struct Handle {
        HostFd fd;
        uint32_t position = 0;
        std::shared_ptr<const ArchiveMemberData> member; // a member of an archive, in place of fd
        bool open() const { return fd.valid() || member; }
    };
    // What the backend knows of one host directory, by its host path below the root: the DOS
    // names it has given there, and its last listing with the directory's times then.
    struct HostDir {
        HostNameTable names;
        bool listed = false;
        uint64_t dev = 0, ino = 0;
        int64_t mtime_ns = 0, ctime_ns = 0;
        std::vector<HostNameTable::Entry> entries;
        uint64_t used = 0;
    };
    struct Resolved {
        int drive = 0;
        std::vector<std::string> dos; // DOS names from the drive's root
        std::string host;             // the host path below the root (of the directory that
                                      // holds the archive, when the path goes into one)
        std::size_t host_parts = 0;   // how many of `dos` lead to `host`
        ArchivePlace archive;         // inside an archive: the directory there
        int member = -1;              // and the member file named, if one is
    };

    // The entries of a directory (`dir` a descriptor of it, `path` its host path), from its
    // last listing while the directory has not changed; null and the errno when it cannot be
    // listed.
    const std::vector<HostNameTable::Entry>* list(int dir, const std::string& path, int& err);
    // The host name that a DOS name denotes in the directory `path`: a name given before, else
    // a name found afresh; null when there is none. The result is 0, or the error of a
    // directory that cannot be reached or read.
    uint16_t lookup(const std::string& path, std::string_view dos, const std::string*& host);
    // The DOS name of an entry of the directory `dir` found by its host name.
    const std::string& name_of(int dir, const std::string& path, const std::string& host);
    // Maps DOS components to the host, from the drive's root (or from its current directory
    // when the path leads through it). `missing_at` is the index of the first component that
    // is not found (or -1); the result is 0 or the error of a directory on the way.
    uint16_t walk(const Drive& d, const std::vector<std::string>& parts, Resolved& out,
                  int& missing_at);
    // Parses and maps a path the program gives; `missing_last` is the error for a missing
    // last component (3 for directories, 2 for files).
    uint16_t resolve(std::string_view path, uint16_t missing_last, Resolved& out);
    // 0 when the directory a path resolved to can be listed, else the error of its listing.
    // `passable` tells whether the directory could be reached at all.
    uint16_t readable(const Resolved& r, bool& passable);
    // Moves the drive's current directory up until it is one that can be listed.
    void settle(Drive& d);
    // The results of a search in a directory of an archive.
    void offer_archive_dir(const ArchivePlace& place, DosSearch& s, const DosPattern& pattern,
                           uint8_t attr);
    uint16_t read_member(Handle& h, uint8_t* buffer, uint16_t count, uint16_t& got);
    void start_in(const std::string& cwd);

    HostDosOptions options_;
    HostFd root_;
    std::vector<HostDrive> host_drives_;
    DosDrives<Drive> drives_;
    DosHandles<Handle> handles_;
    DosSearches searches_;
    std::unordered_map<std::string, HostDir> dirs_;
    std::vector<std::string> listed_; // the directories whose listing is kept
    uint64_t clock_ = 0;
    std::string start_host_; // the directory current at start, which can always be returned to
    ArchiveShelf archives_;
};
