// The archives the host DOS has opened as directories: each listed once into an index and kept
// while in use, archives inside archives opened from their decompressed bytes, members read
// from their ZIP local headers or by a reader kept where it stopped, and the members read
// before kept in a cache; all within the bounds of archive_limits.h.
#pragma once

#include "pc/dos/archive/archive_index.h"
#include "pc/dos/archive/archive_member.h"
#include "pc/dos/host/host_fs.h"
#include "pc/dos/lru_table.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

struct stat;

// A directory inside an archive.
struct ArchivePlace {
    std::shared_ptr<const ArchiveIndex> index;
    uint32_t dir = 0;
};

class ArchiveShelf {
  public:
    ArchiveShelf();
    ~ArchiveShelf();
    ArchiveShelf(const ArchiveShelf&) = delete;
    ArchiveShelf& operator=(const ArchiveShelf&) = delete;

    // Whether a regular host file (its path below the directory `base`) shows as a directory:
    // it has an archive's name and libarchive can list it. Other files are never opened.
    bool is_archive(int base, const std::string& path, const struct stat& st);
    // The root of the archive in a regular host file; false when it does not open as one.
    bool enter(int base, const std::string& path, const struct stat& st, ArchivePlace& out);

    enum class Step { Missing, Dir, File };
    // One DOS name in a directory of an archive: a directory (`place` moves there, into the
    // root of an archive inside this one too) or a member file (`file`). `dos` gets the name
    // as the directory lists it, and `stored` (where given) the name as the archive holds it.
    // With `host_name`, a name as the archive stores it comes first.
    Step step(ArchivePlace& place, std::string_view dos_name, uint32_t& file, std::string& dos,
              bool host_name = false, std::string* stored = nullptr);

    struct Listed {
        uint8_t attr = 0;
        uint32_t size = 0;
        int64_t mtime = 0;
        std::string dos;
        std::string name;       // as the archive holds it (UTF-8)
        uint64_t full_size = 0; // uncompressed, without the 2 GiB cap
        bool too_deep = false;  // an archive's name, nested past archive_limit::kDepth
    };
    // The entries of a directory of an archive, in the order of their names.
    void list(const ArchivePlace& place, std::vector<Listed>& out);

    // A member's data for an open handle: 0, or 5 when the member is encrypted, uses a method
    // libarchive lacks, is larger than a member may be, or does not fit in the memory bound.
    // A member that cannot be read whole opens with its data marked damaged.
    uint16_t open(const ArchivePlace& place, uint32_t file,
                  std::shared_ptr<const ArchiveMemberData>& out);

    uint64_t held_bytes() const { return ledger_->held; }

  private:
    using HostId = HostFileId; // none for an archive inside another
    struct Kept {
        HostId id;
        std::shared_ptr<const ArchiveIndex> index;
    };
    struct Cursor {
        std::unique_ptr<ArchiveReader> reader;
        uint32_t next = 0; // headers read so far
    };
    using MemberKey = std::pair<uint64_t, uint32_t>; // index id, file

    std::shared_ptr<const ArchiveIndex> kept(const std::string& key, const HostId& id);
    // Lists an archive and keeps its index under `key`; its directories remember their
    // aliases under `alias_key`.
    std::shared_ptr<const ArchiveIndex> build(ArchiveBytes bytes, std::string key,
                                              std::string alias_key, int depth, int64_t mtime,
                                              const HostId& id);
    // Whether a member opens as an archive inside this one, and its root when `enter`.
    bool nested(const ArchivePlace& place, uint32_t file, ArchivePlace* enter);
    uint16_t read(const std::shared_ptr<const ArchiveIndex>& index, uint32_t file,
                  std::shared_ptr<const ArchiveMemberData>& out);
    bool read_from_zip_header(const ArchiveIndex& index, const ArchiveFile& f,
                              ArchiveMemberData& data, MemberRead& how);
    void read_by_cursor(const std::shared_ptr<const ArchiveIndex>& index, uint32_t file,
                        ArchiveMemberData& data, MemberRead& how, bool keep_passed);
    Cursor& cursor_for(uint64_t index_id);
    bool make_room(uint64_t bytes);
    void cache(const MemberKey& key, const std::shared_ptr<const ArchiveMemberData>& data);
    void drop_oldest_cached();

    std::shared_ptr<ArchiveLedger> ledger_;
    LruTable<std::string, Kept> kept_; // by the archive's path, or its place in another
    std::unordered_map<std::string, std::pair<HostId, bool>> probed_;
    std::map<MemberKey, bool> nested_probed_;
    LruTable<MemberKey, std::shared_ptr<const ArchiveMemberData>> cache_;
    uint64_t cached_bytes_ = 0;
    LruTable<uint64_t, Cursor> cursors_;                   // by index id
    std::unordered_map<std::string, HostNameTable> names_; // by directory key, for the run
    uint64_t next_id_ = 1;
};
