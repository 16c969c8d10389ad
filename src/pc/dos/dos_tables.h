// The tables that both DOS backends keep: drives by letter with the current one, open files by
// handle number, and directory searches in progress by the number in the transfer area.
#pragma once

#include "pc/dos/dos_backend.h"
#include "pc/dos/dos_errors.h"
#include "pc/dos/dos_long_names.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The 26 drive letters, each with the backend's record of the drive or none.
template <typename Drive> struct DosDrives {
    std::array<std::unique_ptr<Drive>, 26> by_letter;
    int current = 2; // C:

    // Counted from 0 for A (functions 0Eh, 19h, 150Bh); null when the letter has no drive.
    Drive* at(int index) {
        return index >= 0 && index < 26 ? by_letter[static_cast<std::size_t>(index)].get()
                                        : nullptr;
    }
    // Counted from 1 for A, 0 for the current drive (functions 47h, 4408h, 4409h).
    Drive* numbered(uint8_t drive) { return at(drive == 0 ? current : drive - 1); }
    Drive& add(int index) {
        auto& slot = by_letter[static_cast<std::size_t>(index)];
        if (!slot) slot = std::make_unique<Drive>();
        return *slot;
    }
    // Function 0Eh: selects the drive when it exists; answers the number of drive letters.
    uint8_t select(uint8_t drive) {
        if (at(drive)) current = drive;
        return letters();
    }
    // The last letter in use, but at least E: (5).
    uint8_t letters() const {
        int last = 0;
        for (int i = 0; i < 26; ++i)
            if (by_letter[static_cast<std::size_t>(i)]) last = i + 1;
        return static_cast<uint8_t>(std::max(last, 5));
    }
};

// The open files: 15 of them, numbered from 5 as DOS numbers them after the standard handles.
constexpr int kDosHandles = 15;
constexpr uint16_t kFirstDosHandle = 5;

// A slot is free while its `open()` is false.
template <typename Slot> struct DosHandles {
    static constexpr int kCount = kDosHandles;
    static constexpr uint16_t kFirst = kFirstDosHandle;
    std::array<Slot, kCount> slots{};

    // The open slot of a handle; null when the handle is not open.
    Slot* at(uint16_t handle) {
        if (handle < kFirst || handle >= kFirst + kCount) return nullptr;
        Slot* s = &slots[handle - kFirst];
        return s->open() ? s : nullptr;
    }
    // A free slot and its handle; null when all are taken (error 4).
    Slot* free_slot(uint16_t& handle) {
        for (std::size_t i = 0; i < slots.size(); ++i) {
            if (slots[i].open()) continue;
            handle = static_cast<uint16_t>(kFirst + i);
            return &slots[i];
        }
        return nullptr;
    }
    int open_count() const {
        return static_cast<int>(
            std::count_if(slots.begin(), slots.end(), [](const Slot& s) { return s.open(); }));
    }
};

// A host size as a directory entry holds it: 2 GiB and more as 7FFFFFFFh.
constexpr uint32_t dos_file_size(uint64_t size) {
    return size >= 0x7FFFFFFFu ? 0x7FFFFFFFu : static_cast<uint32_t>(size);
}

// One directory search: its results, made when it starts, and the error that ends it (18, or
// the error of a directory whose entries could not all be read).
struct DosSearch {
    struct Found {
        uint8_t attr = 0;
        uint32_t size = 0;
        std::string name;
        uint16_t time = 0, date = 0; // packed as in a directory entry
        // For the long-name search: the name as the host or the archive holds it (UTF-8; empty
        // where the 8.3 name is the whole name), the time in seconds since 1970 and the size
        // without the 2 GiB cap.
        std::string long_name;
        int64_t mtime = 0;
        uint64_t full_size = 0;
        uint32_t long_attr = 0; // attribute bits only the find data carries (long_find::kOffline)
    };
    int drive = 0;
    std::vector<Found> found;
    std::size_t next = 0;
    uint16_t end = dos_error::kNoMoreFiles;
};

// One result as the long-name search gives it (dos_long_names.h), its times in the format SI asks.
void fill_find_data(const DosSearch::Found& f, uint16_t date_format, FindData& out);

// The searches in progress. A search that is never finished is dropped once `kKept` newer
// ones have started, as DOS forgets a transfer area nobody reads on.
class DosSearches {
  public:
    static constexpr std::size_t kKept = 64;

    // Find first: the search gets a number in the transfer area, which receives the first result.
    uint16_t start(DosSearch search, Dta& dta);
    // Find next: the next result of the search the transfer area names. Null when none.
    DosSearch* of(const Dta& dta);
    uint16_t next(Dta& dta);

    // The long-name searches (714Eh, 714Fh, 71A1h) go by a handle of their own, which stays
    // valid after the last result until it is closed. A search starts with every entry of its
    // directory and keeps those that its long-name pattern and the required attributes let
    // through; the first result comes with the handle, and a search that finds nothing gets
    // none (18). Of searches never closed, the oldest goes
    // once `kKept` newer ones have started.
    uint16_t start_long(DosSearch search, std::string_view pattern, uint8_t required,
                        uint16_t date_format, uint16_t& handle, FindData& out);
    uint16_t next_long(uint16_t handle, uint16_t date_format, FindData& out);
    uint16_t close_long(uint16_t handle);
    DosSearch* of_long(uint16_t handle);

  private:
    static uint16_t give(DosSearch& s, Dta& dta);
    static uint16_t give_long(DosSearch& s, uint16_t date_format, FindData& out);
    std::map<uint32_t, DosSearch> active_;
    uint32_t next_id_ = 1;
    std::map<uint16_t, DosSearch> long_active_;
    uint16_t next_long_handle_ = 1;
};
