// Where the extended view starts and where it ended: a small service the host gives the PC
// (the command line names a place, a file keeps the last one). Names are in code page 437, as
// the program sees them.
#pragma once

#include <string>
#include <vector>

struct StartPlace {
    // Directories and packs to enter from the start directory, one after the other.
    std::vector<std::string> enter;
    // The entry to select there (empty: none). With `show`, it was named to be opened: a
    // picture is shown at once, a directory or pack is entered.
    std::string select;
    bool show = false;
};

class PlaceService {
  public:
    virtual ~PlaceService() = default;
    // Asked once, as the extended view starts.
    virtual StartPlace start_place() = 0;
    // The host path of the directory the run ended in (through packs, as the DOS names it) and
    // the entry selected there, kept for the next run.
    virtual void remember(const std::string& host_dir, const std::string& entry) = 0;
};
