// The host DOS backend: DOS services over the real filesystem. Drives from the mount table,
// names through their DOS names, archives as directories, files opened for reading only,
// nothing that can block. Every host path is taken below an open descriptor of the root, in
// pieces, so depth does not matter.
#pragma once

#include "pc/dos/dos_backend.h"
#include "pc/dos/dos_source.h"
#include "pc/dos/dos_tables.h"
#include "pc/dos/host/host_drives.h"
#include "pc/dos/host/host_source.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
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
    // The host path of the current directory of the current drive; inside an archive, the
    // archive file's path and on through it, as "/art/PACK.ZIP/Sub".
    std::string current_host_path() const override;
    // Decompressed archive members held in memory now.
    uint64_t archive_bytes_held() const { return tree_.archives.held_bytes(); }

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
    uint16_t find_first_long(std::string_view filespec, uint8_t allowed, uint8_t required,
                             uint16_t date_format, uint16_t& handle, FindData& out) override;
    uint16_t find_next_long(uint16_t handle, uint16_t date_format, FindData& out) override;
    uint16_t find_close_long(uint16_t handle) override;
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
        std::string shown;                // the current directory's host path below the root,
                                          // on through an archive's file inside one
    };
    struct Handle {
        std::unique_ptr<DosFile> file;
        uint32_t position = 0;
        bool open() const { return file != nullptr; }
    };
    struct Resolved {
        int drive = 0;
        std::vector<std::string> dos;      // DOS names from the drive's root
        std::string host;                  // the last host path on the way
        std::size_t host_parts = 0;        // how many of `dos` lead to `host`
        std::unique_ptr<DosSource> source; // what the path leads to
    };

    // Maps DOS components to sources, from the drive's root (or from its current directory
    // when the path leads through it). `missing_at` is the index of the first component that
    // is not found (or -1); the result is 0 or the error of a directory on the way.
    uint16_t walk(const Drive& d, const std::vector<std::string>& parts, Resolved& out,
                  int& missing_at);
    // Parses and maps a path the program gives; `missing_last` is the error for a missing
    // last component (3 for directories, 2 for files).
    uint16_t resolve(std::string_view path, uint16_t missing_last, Resolved& out);
    // Moves the drive's current directory up until it is one that can be listed.
    void settle(Drive& d);
    // The results of a search of the filespec's directory: the entries matching the attribute
    // mask and the filespec's pattern (or every name, for the long-name search to sift).
    uint16_t search_dir(std::string_view filespec, bool every_name, uint8_t attr, DosSearch& s,
                        std::string_view& pattern_text);
    void start_in(const std::string& cwd);

    HostDosOptions options_;
    HostTree tree_;
    std::vector<HostDrive> host_drives_;
    DosDrives<Drive> drives_;
    DosHandles<Handle> handles_;
    DosSearches searches_;
    std::string start_host_; // the directory current at start, which can always be returned to
};
