/*
 * Turns the text of the mount table into drive letters. parse_mountinfo reads each line into a
 * MountEntry, and map_host_drives picks those under the usual mount directories, sorts them by
 * path and classifies each by filesystem type, then by the removable flag in sysfs. Fixed is what
 * remains when no test matches.
 */
#include "pc/dos/host/host_drives.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// Mount points in the table write space, tab, newline and backslash as octal escapes.
std::string unescape(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Only a backslash with three octal digits is decoded, "\040" as 4 * 8 = 32, a space;
        // anything else is copied as it is. The first digit stops at 3 so that the value fits a
        // byte, 255 at most.
        if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '3' &&
            s[i + 2] >= '0' && s[i + 2] <= '7' && s[i + 3] >= '0' && s[i + 3] <= '7') {
            out +=
                static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

bool under(std::string_view path, std::string_view dir) {
    return path == dir || (path.size() > dir.size() && path.substr(0, dir.size()) == dir &&
                           path[dir.size()] == '/');
}

// A file that is absent or holds no number reads as false.
bool read_flag(const std::string& file) {
    std::ifstream in(file);
    int v = 0;
    return in && (in >> v) && v != 0;
}

// The kernel's removable flag of the block device, or of the disk a partition belongs to.
bool is_removable(const MountEntry& m, const std::string& sys) {
    if (m.major == 0) return false; // no block device behind it
    std::string dev = sys + "/dev/block/" + std::to_string(m.major) + ":" + std::to_string(m.minor);
    std::ifstream probe(dev + "/removable");
    if (probe) return read_flag(dev + "/removable");
    // A partition's entry has no removable file of its own. The path under dev/block is a symbolic
    // link to the device's directory, so ".." from there is the disk that holds the partition.
    return read_flag(dev + "/../removable");
}

} // namespace

std::vector<MountEntry> parse_mountinfo(std::string_view text) {
    std::vector<MountEntry> out;
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream f(line);
        std::string id, parent, devno, root, point, field;
        if (!(f >> id >> parent >> devno >> root >> point)) continue;
        // The number of optional fields before the "-" varies, as in "36 35 8:1 / /mnt/usb rw
        // shared:1 - ext4 ...", so the type is found by the separator and not by position.
        while (f >> field && field != "-") {
        }
        std::string fstype;
        if (field != "-" || !(f >> fstype)) continue;
        MountEntry m;
        m.mount_point = unescape(point);
        m.fstype = fstype;
        std::size_t colon = devno.find(':');
        if (colon == std::string::npos) continue;
        // stoul throws on text that is not a number or is too large; that drops the one line and
        // not the table.
        try {
            m.major = static_cast<unsigned>(std::stoul(devno.substr(0, colon)));
            m.minor = static_cast<unsigned>(std::stoul(devno.substr(colon + 1)));
        } catch (...) {
            continue;
        }
        out.push_back(std::move(m));
    }
    return out;
}

bool is_network_fstype(std::string_view t) {
    static constexpr std::string_view kNetwork[] = {
        "nfs",  "nfs4",      "cifs",  "smb3", "smbfs", "sshfs",  "9p",       "afs",
        "ceph", "glusterfs", "ncpfs", "coda", "davfs", "lustre", "orangefs", "beegfs"};
    static constexpr std::string_view kNetworkFuse[] = {
        "sshfs",     "rclone",    "s3fs",      "gcsfuse",       "glusterfs",
        "curlftpfs", "davfs2",    "smbnetfs",  "ceph",          "goofys",
        "blobfuse",  "blobfuse2", "httpdirfs", "mountpoint-s3", "juicefs"};
    if (std::find(std::begin(kNetwork), std::end(kNetwork), t) != std::end(kNetwork)) return true;
    // A FUSE filesystem reports its own name after the prefix: "fuse.sshfs" is looked up as
    // "sshfs". A plain "fuse" does not say what is behind it and counts as local.
    constexpr std::string_view kFuse = "fuse.";
    if (t.substr(0, kFuse.size()) != kFuse) return false;
    t.remove_prefix(kFuse.size());
    return std::find(std::begin(kNetworkFuse), std::end(kNetworkFuse), t) != std::end(kNetworkFuse);
}

bool is_cdrom_fstype(std::string_view t) {
    return t == "iso9660" || t == "udf";
}

std::vector<HostDrive> map_host_drives(const std::vector<MountEntry>& mounts,
                                       const std::string& sys, bool has_floppy) {
    std::vector<HostDrive> drives;
    if (has_floppy) drives.push_back(HostDrive{0, "", HostDriveKind::Floppy});
    drives.push_back(HostDrive{2, "/", HostDriveKind::Fixed});

    // One letter per mount point; a later mount on the same point lies on top and counts.
    std::map<std::string, const MountEntry*> points;
    // The map holds pointers into mounts, which has to stay unchanged until the drives are made.
    for (const MountEntry& m : mounts) {
        for (std::string_view dir : {"/media", "/mnt", "/run/media", "/Volumes"}) {
            if (under(m.mount_point, dir)) {
                points[m.mount_point] = &m;
                break;
            }
        }
    }
    int index = 3;
    // The map is ordered by path, so letters follow the names of the mount points and not the
    // order of mounting. After Z: the remaining ones get none.
    for (const auto& [point, m] : points) {
        if (index >= 26) break;
        HostDriveKind kind = HostDriveKind::Fixed;
        // The disc test comes first, so a CD in a drive with the removable flag set is a Cdrom and
        // not a Removable.
        if (is_cdrom_fstype(m->fstype))
            kind = HostDriveKind::Cdrom;
        else if (is_network_fstype(m->fstype))
            kind = HostDriveKind::Remote;
        else if (is_removable(*m, sys))
            kind = HostDriveKind::Removable;
        drives.push_back(HostDrive{index++, point, kind});
    }
    return drives;
}
