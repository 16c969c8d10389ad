// What the host backend knows of the host's directories: the DOS names it has given in each
// (for the whole run) and the last listings of a few, kept while their directory is unchanged.
#pragma once

#include "pc/dos/host/host_fs.h"
#include "pc/dos/host/host_names.h"
#include "pc/dos/lru_table.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Asked before each listing of a directory with its path below the root: an errno other than 0
// makes the listing fail with it.
using ListFault = std::function<int(const std::string& path)>;

class HostListings {
  public:
    HostListings(const HostFd& root, ListFault fault) : root_(root), fault_(std::move(fault)) {}

    // The entries of a directory (`dir` a descriptor of it, `path` its host path below the
    // root), from its last listing while the directory has not changed; null and the errno
    // when it cannot be listed.
    const std::vector<HostNameTable::Entry>* list(int dir, const std::string& path, int& err);
    // The host name that a DOS name denotes in the directory `path`: a name given before, else
    // a name found afresh; null when there is none. The result is 0, or the error of a
    // directory that cannot be reached or read.
    uint16_t lookup(const std::string& path, std::string_view dos, const std::string*& host);
    // The DOS name of an entry of the directory `dir` found by its host name.
    const std::string& name_of(int dir, const std::string& path, const std::string& host);

  private:
    static constexpr std::size_t kKept = 8; // listings kept

    struct Listing {
        HostFileId dir;
        std::vector<HostNameTable::Entry> entries;
    };
    const HostFd& root_;
    ListFault fault_;
    std::unordered_map<std::string, HostNameTable> names_; // by host path
    LruTable<std::string, Listing> listings_{kKept};
};
