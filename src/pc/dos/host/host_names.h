// Host file names as the DOS program sees them: short names in upper case, as DOS gives them. A
// host name that is already a DOS 8.3 name passes upper-cased; any other, and any whose upper
// case another name has taken, gets an alias BASE~N.EXT in code page 437, unique in its directory.
// A DOS name once given names the same host entry for the whole run.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// 1 to 8 characters, optionally a dot and 1 to 3 more, all ASCII characters DOS allows
// in a name (letters of either case, digits and !#$%&'()-@^_`{}~).
bool is_dos_name(std::string_view name);

// The DOS names of one host directory's entries: every name given stays with its host name,
// and no later name takes it, even when its entry has gone (it may come back).
class HostNameTable {
  public:
    struct Entry {
        std::string host;
        std::string dos; // empty when no alias could be made (the entry is then hidden)
    };

    // The entries of a listing of the directory, in host-name byte order, each with its DOS
    // name. Names new to the table are named in that order: first those that pass, then the
    // aliases, so that the same directory listed afresh always gives the same names.
    std::vector<Entry> name_listing(std::vector<std::string> host_names);
    // The DOS name of one host name, given now if it has none (for a directory that cannot be
    // listed, or a name found without a listing).
    const std::string& name_one(const std::string& host);

    // The host name a DOS name denotes, without regard to ASCII case; null when none.
    const std::string* host_of(std::string_view dos_name) const;
    // The DOS name given to a host name; null when it has none yet.
    const std::string* dos_of(const std::string& host_name) const;

  private:
    const std::string& give_passing(const std::string& host);
    const std::string& give_alias(const std::string& host);
    const std::string& give(const std::string& host, std::string dos);

    std::unordered_map<std::string, std::string> dos_of_;  // host name to DOS name
    std::unordered_map<std::string, std::string> host_of_; // DOS name to host name
    std::unordered_map<std::string, int> next_number_;     // per alias stem, the next N to try
};
