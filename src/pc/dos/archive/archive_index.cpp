#include "pc/dos/archive/archive_index.h"

#include "pc/dos/archive/archive_limits.h"
#include "pc/dos/archive/archive_names.h"
#include "pc/dos/archive/zip_directory.h"

#include <algorithm>
#include <archive.h>
#include <archive_entry.h>

namespace {

constexpr uint32_t kDirBit = ArchiveDir::kDirBit;

// The directory at `parts` below the root, made with its ancestors where missing; a file of
// the same name gives way to the directory. Returns the directory's index.
uint32_t ensure_dir(ArchiveIndex& index, const std::vector<std::string>& parts, std::size_t count) {
    uint32_t at = 0;
    for (std::size_t i = 0; i < count; ++i) {
        auto& children = index.dirs[at].children;
        auto it = children.find(parts[i]);
        if (it != children.end() && (it->second & kDirBit)) {
            at = it->second & ~kDirBit;
            continue;
        }
        ArchiveDir d;
        d.parent = at;
        d.name = parts[i];
        d.mtime = index.mtime;
        auto id = static_cast<uint32_t>(index.dirs.size());
        index.dirs.push_back(std::move(d));
        index.dirs[at].children[parts[i]] = id | kDirBit;
        at = id;
    }
    return at;
}

// The names a ZIP's central directory stores, one for each local header in the order of their
// offsets, which is the order libarchive reads the headers in; read when first needed.
struct ZipNames {
    bool read = false;
    std::vector<std::string> by_header;
};

// A name for a member whose header's name cannot be read. A ZIP keeps its names twice: the
// central directory's copy, as stored, stands in (its bytes read as a host name is). Elsewhere
// the member is named by its place, so that it is listed all the same.
std::string unreadable_name(const ArchiveIndex& index, uint32_t ordinal, ZipNames& zip_names) {
    if (index.zip && !zip_names.read) {
        zip_names.read = true;
        ZipDirectory zip;
        std::vector<std::pair<uint64_t, const std::string*>> at;
        if (read_zip_directory(index.bytes, zip))
            for (const auto& [name, offsets] : zip.offsets)
                for (uint64_t o : offsets) at.emplace_back(o, &name);
        std::sort(at.begin(), at.end());
        for (std::size_t i = 0; i < at.size(); ++i)
            if (i == 0 || at[i].first != at[i - 1].first)
                zip_names.by_header.push_back(*at[i].second);
    }
    if (ordinal < zip_names.by_header.size() && !zip_names.by_header[ordinal].empty())
        return zip_names.by_header[ordinal];
    return "unreadable name " + std::to_string(ordinal + 1);
}

// The uncompressed size of a member whose header does not give it, by reading its data: at most
// one byte past the largest member that opens, so that a bomb is measured only that far.
uint64_t measure(ArchiveReader& r) {
    static thread_local std::vector<uint8_t> scratch(65536);
    uint64_t total = 0;
    while (total <= archive_limit::kMemberBytes) {
        la_ssize_t n = archive_read_data(r.a, scratch.data(), scratch.size());
        if (n <= 0) break;
        total += static_cast<uint64_t>(n);
    }
    return total;
}

// Adds the entry to the index. False when the listing must stop here: a member whose size had
// to be measured is larger than any that opens (going on would unpack the rest of it to find
// the next header), or the members measured so far add up past what a listing may unpack.
bool add_entry(ArchiveIndex& index, ArchiveReader& r, ::archive_entry* e, uint32_t ordinal,
               uint64_t& measured, ZipNames& zip_names) {
    const char* path = archive_entry_name(e);
    const std::string raw = path ? path : unreadable_name(index, ordinal, zip_names);
    std::vector<std::string> parts;
    if (!member_path_parts(raw, parts)) return true;
    mode_t type = archive_entry_filetype(e);
    int64_t mtime = archive_entry_mtime_is_set(e) ? archive_entry_mtime(e) : index.mtime;
    if (type == AE_IFDIR) {
        index.dirs[ensure_dir(index, parts, parts.size())].mtime = mtime;
        return true;
    }
    // Links, devices and the like are left out: only regular files are members.
    if ((type != AE_IFREG && type != 0) || archive_entry_hardlink(e) || archive_entry_symlink(e))
        return true;
    uint32_t dir = ensure_dir(index, parts, parts.size() - 1);
    auto& children = index.dirs[dir].children;
    auto it = children.find(parts.back());
    if (it != children.end() && (it->second & kDirBit)) return true; // a directory wins
    ArchiveFile f;
    f.raw = raw;
    f.unnamed = path == nullptr;
    f.dir = dir;
    if (archive_entry_size_is_set(e) && archive_entry_size(e) >= 0) {
        f.size = static_cast<uint64_t>(archive_entry_size(e));
    } else {
        f.size = measure(r);
        measured += f.size;
        if (f.size > archive_limit::kMemberBytes || measured > archive_limit::kListedBytes)
            return false;
    }
    f.mtime = mtime;
    f.encrypted = archive_entry_is_encrypted(e) != 0;
    f.ordinal = ordinal;
    if (it != children.end()) {
        index.files[it->second] = std::move(f); // a later member of the same path replaces it
    } else {
        children.emplace(parts.back(), static_cast<uint32_t>(index.files.size()));
        index.files.push_back(std::move(f));
    }
    return true;
}

} // namespace

std::string archive_dir_path(const ArchiveIndex& index, uint32_t dir) {
    std::vector<const std::string*> names;
    for (uint32_t d = dir; d != 0; d = index.dirs[d].parent) names.push_back(&index.dirs[d].name);
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += **it;
    }
    return path;
}

bool build_archive_index(ArchiveIndex& index, const RememberedAliases& remembered) {
    index.dirs.clear();
    index.files.clear();
    index.headers = 0;
    index.dirs.emplace_back();
    index.dirs[0].mtime = index.mtime;
    auto r = open_archive_reader(index.bytes, 0, index.bytes.size, ArchiveReadMode::List);
    if (!r) return false;
    index.complete = true;
    uint64_t measured = 0;
    ZipNames zip_names;
    for (;;) {
        ::archive_entry* e = nullptr;
        int k = next_archive_entry(*r, e);
        if (k < 0) {
            if (index.headers == 0) return false;
            index.complete = false;
            break;
        }
        if (index.headers == 0)
            index.zip = (archive_format(r->a) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_ZIP;
        if (k == 0) break;
        if (index.dirs.size() - 1 + index.files.size() >= archive_limit::kMembers ||
            (!index.zip &&
             static_cast<uint64_t>(archive_filter_bytes(r->a, 0)) > archive_limit::kListedBytes)) {
            index.complete = false;
            break;
        }
        if (!add_entry(index, *r, e, index.headers++, measured, zip_names)) {
            index.complete = false;
            break;
        }
    }
    index.by_header.assign(index.headers, -1);
    for (std::size_t i = 0; i < index.files.size(); ++i)
        index.by_header[index.files[i].ordinal] = static_cast<int32_t>(i);
    // A ZIP's members are found again at the local headers its central directory gives, taken
    // in the order of the archive where one name comes more than once.
    ZipDirectory zip;
    if (index.zip && read_zip_directory(index.bytes, zip)) {
        std::unordered_map<std::string, std::size_t> used;
        for (uint32_t h = 0; h < index.headers; ++h) {
            if (index.by_header[h] < 0) continue;
            ArchiveFile& f = index.files[static_cast<std::size_t>(index.by_header[h])];
            auto it = zip.offsets.find(f.raw);
            std::size_t& n = used[f.raw];
            if (it == zip.offsets.end() || n >= it->second.size()) continue;
            f.zip_offset = it->second[n++];
            f.zip_end = zip_member_end(zip, f.zip_offset);
        }
    }
    for (uint32_t d = 0; d < index.dirs.size(); ++d) {
        ArchiveDir& dir = index.dirs[d];
        std::vector<std::string> names;
        names.reserve(dir.children.size());
        for (const auto& [name, child] : dir.children) names.push_back(name);
        dir.names = &remembered(index.key + "/" + archive_dir_path(index, d));
        dir.entries = dir.names->name_listing(std::move(names));
    }
    return true;
}

bool probe_archive_bytes(const ArchiveBytes& bytes) {
    auto r = open_archive_reader(bytes, 0, bytes.size, ArchiveReadMode::List);
    if (!r) return false;
    ::archive_entry* e = nullptr;
    return next_archive_entry(*r, e) >= 0;
}
