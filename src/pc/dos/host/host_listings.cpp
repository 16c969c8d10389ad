#include "pc/dos/host/host_listings.h"

#include "pc/dos/dos_path.h"
#include "pc/dos/host/host_errors.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace {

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

} // namespace

const std::vector<HostNameTable::Entry>* HostListings::list(int dir, const std::string& path,
                                                            int& err) {
    if (fault_) {
        if ((err = fault_(path)) != 0) return nullptr;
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
    HostFileId id = host_file_id(st);
    Listing* kept = listings_.find(path);
    if (kept && kept->dir == id) return &kept->entries;
    std::vector<std::string> names;
    if ((err = read_names(dir, names)) != 0) return nullptr;
    // A few listings are kept; the names given stay with every directory for the whole run.
    return &listings_.put(path, Listing{id, names_[path].name_listing(std::move(names))}).entries;
}

uint16_t HostListings::lookup(const std::string& path, std::string_view dos,
                              const std::string*& host) {
    HostNameTable& names = names_[path];
    if ((host = names.host_of(dos))) return dos_error::kNone;
    HostFd dir = open_below(root_.get(), path, O_PATH | O_DIRECTORY);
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

const std::string& HostListings::name_of(int dir, const std::string& path,
                                         const std::string& host) {
    HostNameTable& names = names_[path];
    if (const std::string* known = names.dos_of(host)) return *known;
    // An upper-case DOS name is its own DOS name in any listing; other names are named with
    // their neighbours where the directory can be listed.
    int err = 0;
    if (!(is_dos_name(host) && dos_upper(host) == host) && list(dir, path, err)) {
        if (const std::string* listed = names.dos_of(host)) return *listed;
    }
    return names.name_one(host);
}
