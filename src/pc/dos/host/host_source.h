// Host paths as DOS sources: a directory lists its entries with their DOS names (archives in it
// as directories) and steps into them; a regular file opens for reading. The tree below the
// root, its listings and the archives opened in it are shared by every source of one backend.
#pragma once

#include "pc/dos/archive/archive_shelf.h"
#include "pc/dos/dos_source.h"
#include "pc/dos/host/host_fs.h"
#include "pc/dos/host/host_listings.h"

#include <memory>
#include <string>

struct HostTree {
    HostFd root; // the host's "/" as the backend sees it
    HostListings listings;
    ArchiveShelf archives;
    HostTree(HostFd r, ListFault fault) : root(std::move(r)), listings(root, std::move(fault)) {}
    HostTree(const HostTree&) = delete;
    HostTree& operator=(const HostTree&) = delete;
};

// What the host path `path` (below the root) holds; it need not exist.
std::unique_ptr<DosSource> host_source(HostTree& tree, std::string path);
