// The drive letters of the host: C: for the root, A: where a floppy device exists, and D: on for
// the filesystems mounted under /media, /mnt, /run/media and /Volumes, classified from the mount
// table as local, remote (network), CD-ROM or removable.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct MountEntry {
    std::string mount_point; // host path, escapes of the mount table decoded
    std::string fstype;
    unsigned major = 0;
    unsigned minor = 0;
};

// The entries of a /proc/<pid>/mountinfo text; malformed lines are passed over.
std::vector<MountEntry> parse_mountinfo(std::string_view text);

bool is_network_fstype(std::string_view fstype);
bool is_cdrom_fstype(std::string_view fstype);

enum class HostDriveKind { Fixed, Remote, Cdrom, Removable, Floppy };

struct HostDrive {
    int index = 0;    // 0 for A
    std::string path; // host path of the drive's root ("/" for C:); empty for the floppy
    HostDriveKind kind = HostDriveKind::Fixed;
};

// The drive map from the mount table, in letter order. `sys` is where sysfs is mounted (for the
// removable flag of block devices); `has_floppy` gives A:.
std::vector<HostDrive> map_host_drives(const std::vector<MountEntry>& mounts,
                                       const std::string& sys, bool has_floppy);
