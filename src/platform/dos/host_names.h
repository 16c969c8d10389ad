// Host file names as the DOS program sees them: a name that is already a DOS 8.3 name passes
// unchanged; any other gets a stable alias BASE~N.EXT in code page 437, unique in its directory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// 1 to 8 characters, optionally a dot and 1 to 3 more, all ASCII characters DOS allows
// in a name (letters of either case, digits and !#$%&'()-@^_`{}~).
bool is_dos_name(std::string_view name);

// The names of one directory, each host name with its DOS name, in host-name byte order.
class HostNameMap {
  public:
    struct Entry {
        std::string host;
        std::string dos; // empty when no alias could be made (the entry is then hidden)
    };

    // Host name to alias, as an earlier listing of the same directory gave them.
    using Remembered = std::unordered_map<std::string, std::string>;

    // A name that had an alias in an earlier listing keeps it while no name that passes
    // unchanged has taken it, so that names coming and going beside it never move it.
    explicit HostNameMap(std::vector<std::string> host_names, const Remembered* earlier = nullptr);
    // Every alias of this listing, for the next listing of the directory.
    void remember(Remembered& out) const;

    const std::vector<Entry>& entries() const { return entries_; }
    // The entry a DOS name denotes: the exact name first, then a name that passed unchanged
    // without regard to case, then an alias; null when none.
    const Entry* find(std::string_view dos_name) const;
    // The entry of a host name; null when the directory has none of that name.
    const Entry* find_host(std::string_view host_name) const;

  private:
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> exact_;  // passed names as they are
    std::unordered_map<std::string, std::size_t> folded_; // passed names upper-cased
    std::unordered_map<std::string, std::size_t> alias_;  // aliases (upper case)
};
