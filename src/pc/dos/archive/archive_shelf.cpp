/*
 * Presents archive files, and archives stored inside them, as directory trees walked by DOS names,
 * and hands out their decompressed members. A host file passes a name test, a lookup among kept
 * indexes and a remembered verdict before its bytes are opened; enter then gives the place from
 * which step, list and open go on. Members come through read, which tries the cache, then the ZIP
 * local header, then a sequential cursor. Cursors, cached members and nested verdicts are keyed by
 * index ids, which are not reused. Room in the shared ledger is made before member data is
 * allocated.
 */
#include "pc/dos/archive/archive_shelf.h"

#include "pc/dos/archive/archive_limits.h"
#include "pc/dos/archive/archive_names.h"
#include "pc/dos/dos_errors.h"
#include "pc/dos/dos_tables.h"

#include <algorithm>
#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

namespace {

// A cursor pushed out by a fifth archive costs only a fresh pass from that archive's start.
constexpr std::size_t kCursors = 4;
// On reaching this many verdicts the whole table is emptied; the price is probing those files
// again.
constexpr std::size_t kProbed = 4096;
constexpr uint32_t kDirBit = ArchiveDir::kDirBit;

uint8_t hidden_if_dot(const std::string& host) {
    return !host.empty() && host[0] == '.' ? dos_attr::kHidden : 0;
}

} // namespace

ArchiveShelf::ArchiveShelf()
    : ledger_(std::make_shared<ArchiveLedger>()), kept_(archive_limit::kIndexes),
      cursors_(kCursors) {}

ArchiveShelf::~ArchiveShelf() = default;

// An entry counts only while the file identity matches, so a host file replaced under the same
// path is listed anew. Nested archives use an empty HostId both when stored and when looked up,
// since their key already names the containing index.
std::shared_ptr<const ArchiveIndex> ArchiveShelf::kept(const std::string& key, const HostId& id) {
    const Kept* k = kept_.find(key);
    return k && k->id == id ? k->index : nullptr;
}

// A failed listing yields null and leaves kept_ as it was. The alias tables live in names_ and not
// in the index, so an archive listed again after its index was dropped still finds the aliases it
// had.
std::shared_ptr<const ArchiveIndex> ArchiveShelf::build(ArchiveBytes bytes, std::string key,
                                                        std::string alias_key, int depth,
                                                        int64_t mtime, const HostId& id) {
    auto index = std::make_shared<ArchiveIndex>();
    index->bytes = std::move(bytes);
    index->id = next_id_++;
    index->key = std::move(alias_key);
    index->depth = depth;
    index->mtime = mtime;
    // An unordered_map keeps its elements in place as it grows, so a table handed out here stays
    // valid while later directories add theirs.
    bool ok = build_archive_index(
        *index, [&](const std::string& dir_key) -> HostNameTable& { return names_[dir_key]; });
    if (!ok) return nullptr;
    kept_.put(key, Kept{id, index});
    return index;
}

// Answers from a kept index or a remembered verdict when the identity still matches, and opens the
// file only otherwise. The probe builds no index; that is left to enter.
bool ArchiveShelf::is_archive(int base, const std::string& real_path, const struct stat& st) {
    if (!S_ISREG(st.st_mode)) return false;
    std::string_view name = real_path;
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole name;
    // "GAMES/A.ZIP" gives "A.ZIP".
    name = name.substr(name.rfind('/') + 1);
    if (!is_archive_name(name)) return false;
    HostId id = host_file_id(st);
    if (kept(real_path, id)) return true;
    auto it = probed_.find(real_path);
    if (it != probed_.end() && it->second.first == id) return it->second.second;
    ArchiveBytes bytes;
    bool yes = open_archive_file(base, real_path, bytes) && probe_archive_bytes(bytes);
    if (probed_.size() >= kProbed) probed_.clear();
    probed_[real_path] = {id, yes};
    return yes;
}

bool ArchiveShelf::enter(int base, const std::string& real_path, const struct stat& st,
                         ArchivePlace& out) {
    if (!S_ISREG(st.st_mode)) return false;
    std::string_view name = std::string_view(real_path).substr(real_path.rfind('/') + 1);
    if (!is_archive_name(name)) return false;
    HostId id = host_file_id(st);
    auto index = kept(real_path, id);
    if (!index) {
        auto it = probed_.find(real_path);
        // Only a remembered "no" ends the attempt. A "yes" may come from a mere probe, so the
        // index still has to be built.
        if (it != probed_.end() && it->second.first == id && !it->second.second) return false;
        ArchiveBytes bytes;
        if (open_archive_file(base, real_path, bytes))
            index = build(std::move(bytes), real_path, real_path, 1, st.st_mtim.tv_sec, id);
        if (probed_.size() >= kProbed) probed_.clear();
        // The full listing has the last word: a file that passed the probe but could not be listed
        // is now remembered as no archive, and is_archive follows that.
        probed_[real_path] = {id, index != nullptr};
    }
    if (!index) return false;
    out = ArchivePlace{index, 0};
    return true;
}

// Without `enter` a remembered verdict is enough, so listing a directory decompresses such a
// member at most once per index. With `enter` the inner index is needed, and is built again if it
// has been dropped since.
bool ArchiveShelf::nested(const ArchivePlace& place, uint32_t file, ArchivePlace* enter) {
    const ArchiveIndex& index = *place.index;
    const ArchiveFile& f = index.files[file];
    // Host archives have depth 1 and each nested one is a level deeper. With a limit of 2, an
    // archive in a host archive would open, but one inside that would stay a plain file.
    if (index.depth >= archive_limit::kDepth || f.encrypted || f.size > archive_limit::kMemberBytes)
        return false;
    std::string_view raw = f.raw;
    if (!is_archive_name(raw.substr(raw.find_last_of("/\\") + 1))) return false;
    MemberKey key{index.id, file};
    auto known = nested_probed_.find(key);
    if (known != nested_probed_.end() && !known->second) return false;
    // File 3 of index 7 gets the key "#7:3". A relisted outer archive has a new id, so it cannot
    // meet inner indexes of its former contents.
    std::string nested_key = "#" + std::to_string(index.id) + ":" + std::to_string(file);
    if (known != nested_probed_.end() && !enter) return true;
    if (auto inner = kept(nested_key, HostId{})) {
        if (enter) *enter = ArchivePlace{inner, 0};
        return true;
    }
    std::shared_ptr<const ArchiveMemberData> data;
    bool yes = read(place.index, file, data) == dos_error::kNone && !data->damaged;
    ArchiveBytes bytes;
    if (yes) {
        // The aliasing shared_ptr points at the byte vector but owns the whole member data, so the
        // image lives as long as the inner index, even after the cache drops the member.
        bytes.image = std::shared_ptr<const std::vector<uint8_t>>(data, &data->bytes);
        bytes.size = data->bytes.size();
        yes = probe_archive_bytes(bytes);
    }
    if (yes && enter) {
        // Its aliases are remembered under the member's path, which outlives the listing.
        auto inner = build(std::move(bytes), nested_key, index.key + "/" + f.raw, index.depth + 1,
                           f.mtime, HostId{});
        if (inner) *enter = ArchivePlace{inner, 0};
        yes = inner != nullptr;
    }
    nested_probed_[key] = yes;
    return yes;
}

// On Missing, `place`, `file`, `dos` and `stored` are left alone. `place` changes only on Dir,
// where it may switch to another index altogether.
ArchiveShelf::Step ArchiveShelf::step(ArchivePlace& place, std::string_view dos_name,
                                      uint32_t& file, std::string& dos, bool host_name,
                                      std::string* stored) {
    const ArchiveDir& dir = place.index->dirs[place.dir];
    // The table keeps names from earlier listings too: only those in this one count.
    auto here = host_name ? dir.children.find(std::string(dos_name)) : dir.children.end();
    if (here == dir.children.end()) {
        const std::string* host = dir.names->host_of(dos_name);
        here = host ? dir.children.find(*host) : dir.children.end();
    }
    if (here == dir.children.end()) return Step::Missing;
    const std::string* given = dir.names->dos_of(here->first);
    if (!given) return Step::Missing;
    uint32_t child = here->second;
    dos = *given;
    if (stored) *stored = here->first;
    // A child number with kDirBit set is an index into dirs once the bit is cleared; without it,
    // the number indexes files.
    if (child & kDirBit) {
        place.dir = child & ~kDirBit;
        return Step::Dir;
    }
    ArchivePlace inner;
    // An archive inside this one is tried first, and whatever does not open as one falls through
    // to an ordinary file.
    if (nested(place, child, &inner)) {
        place = inner;
        return Step::Dir;
    }
    file = child;
    return Step::File;
}

void ArchiveShelf::list(const ArchivePlace& place, std::vector<Listed>& out) {
    out.clear();
    const ArchiveIndex& index = *place.index;
    const ArchiveDir& dir = index.dirs[place.dir];
    for (const HostNameTable::Entry& e : dir.entries) {
        // An entry without an alias cannot be named by DOS, so it is left out, just as step
        // reports it Missing.
        if (e.dos.empty()) continue;
        // at() throws when the name is absent, so each entry that has an alias must also be in
        // children.
        uint32_t child = dir.children.at(e.host);
        uint8_t hidden = hidden_if_dot(e.host);
        if (child & kDirBit) {
            out.push_back(Listed{static_cast<uint8_t>(dos_attr::kSubdirectory | hidden), 0,
                                 index.dirs[child & ~kDirBit].mtime, e.dos, e.host});
        } else if (nested(place, child, nullptr)) {
            out.push_back(Listed{static_cast<uint8_t>(dos_attr::kSubdirectory | hidden), 0,
                                 index.files[child].mtime, e.dos, e.host});
        } else {
            const ArchiveFile& f = index.files[child];
            std::string_view raw = f.raw;
            // At the depth limit nested refuses without looking at the name, so the name is tested
            // here to mark files that would otherwise have been tried as archives.
            const bool too_deep = index.depth >= archive_limit::kDepth &&
                                  is_archive_name(raw.substr(raw.find_last_of("/\\") + 1));
            out.push_back(Listed{static_cast<uint8_t>(dos_attr::kArchive | hidden),
                                 dos_file_size(f.size), f.mtime, e.dos, e.host, f.size, too_deep});
        }
    }
}

uint16_t ArchiveShelf::open(const ArchivePlace& place, uint32_t file,
                            std::shared_ptr<const ArchiveMemberData>& out) {
    return read(place.index, file, out);
}

// The size must leave cached_bytes_ together with the entry. The data itself lives on while an
// open handle or an inner archive shares it.
void ArchiveShelf::drop_oldest_cached() {
    cached_bytes_ -= cache_.take_oldest()->size;
}

void ArchiveShelf::cache(const MemberKey& key,
                         const std::shared_ptr<const ArchiveMemberData>& data) {
    // Putting a key in twice would count its size twice, hence the test for one already present.
    if (data->size > archive_limit::kCachedMemberBytes || cache_.contains(key)) return;
    cache_.put(key, data);
    cached_bytes_ += data->size;
    while (cached_bytes_ > archive_limit::kCachedBytes && !cache_.empty()) drop_oldest_cached();
}

// Frees held bytes for `bytes` more: members in the cache go first, least recently used
// first, then the images of archives inside archives that nothing else uses, least recently
// used first.
bool ArchiveShelf::make_room(uint64_t bytes) {
    auto over = [&] { return ledger_->held + bytes > archive_limit::kHeldBytes; };
    while (over() && !cache_.empty()) drop_oldest_cached();
    // A use count of 1 means that only kept_ holds the index, so one that a place still refers to
    // stays. Indexes of host archives have no image, and dropping them would free no member bytes.
    while (over() && kept_.erase_oldest_if([](const Kept& k) {
        return k.index->bytes.image && k.index.use_count() == 1;
    })) {
    }
    return !over();
}

// A member whose data is damaged still returns kNone and is cached like the others; the caller has
// to look at the flag. Encrypted, oversized and unsupported members are refused.
uint16_t ArchiveShelf::read(const std::shared_ptr<const ArchiveIndex>& index, uint32_t file,
                            std::shared_ptr<const ArchiveMemberData>& out) {
    MemberKey key{index->id, file};
    if (const auto* kept = cache_.find(key)) {
        out = *kept;
        return dos_error::kNone;
    }
    const ArchiveFile& f = index->files[file];
    if (f.encrypted || f.size > archive_limit::kMemberBytes) return dos_error::kAccessDenied;
    if (!make_room(f.size)) return dos_error::kAccessDenied;
    auto data = make_member_data(static_cast<uint32_t>(f.size), ledger_);
    MemberRead how = MemberRead::Read;
    // The direct route needs a known end of the member's range. If the header there is not the
    // expected one, the cursor route reads the member instead.
    if (f.zip_end == 0 || !read_from_zip_header(*index, f, *data, how)) {
        read_by_cursor(index, file, *data, how, true);
    }
    if (how == MemberRead::Unsupported) return dos_error::kAccessDenied;
    out = data;
    cache(key, data);
    return dos_error::kNone;
}

// False means that the header was not found or does not match, and nothing was read into `data`.
// Once reading starts the result is true, and `how` tells how it went.
bool ArchiveShelf::read_from_zip_header(const ArchiveIndex& index, const ArchiveFile& f,
                                        ArchiveMemberData& data, MemberRead& how) {
    auto r = open_archive_reader(index.bytes, f.zip_offset, f.zip_end, ArchiveReadMode::ZipMember);
    ::archive_entry* e = nullptr;
    if (!r || next_archive_entry(*r, e) != 1) return false;
    if (!is_member_header(f, archive_entry_name(e))) return false;
    how = read_member(*r, data);
    return true;
}

ArchiveShelf::Cursor& ArchiveShelf::cursor_for(uint64_t index_id) {
    if (Cursor* c = cursors_.find(index_id)) return *c;
    return cursors_.put(index_id, Cursor{});
}

// Reads the archive's headers in order from where the cursor stopped (or from the start when
// the member lies behind it). Members passed on the way are kept in the cache while they fit,
// so that a program reading them in another order than the archive's pays for one pass.
void ArchiveShelf::read_by_cursor(const std::shared_ptr<const ArchiveIndex>& index, uint32_t file,
                                  ArchiveMemberData& data, MemberRead& how, bool keep_passed) {
    const ArchiveFile& f = index->files[file];
    Cursor& c = cursor_for(index->id);
    how = MemberRead::Read;
    // A reader only moves forward. With next at 5, member 8 is reached by reading headers 5 to 8,
    // while member 3 needs a new reader from header 0.
    if (!c.reader || c.next > f.ordinal) {
        c.reader = open_archive_reader(index->bytes, 0, index->bytes.size, ArchiveReadMode::List);
        c.next = 0;
    }
    while (c.reader && c.next <= f.ordinal) {
        ::archive_entry* e = nullptr;
        if (next_archive_entry(*c.reader, e) != 1) break;
        // Counted as soon as the header is read, so that next stays in step with the reader even
        // when the member is skipped.
        uint32_t at = c.next++;
        if (at == f.ordinal) {
            if (!is_member_header(f, archive_entry_name(e))) break;
            how = read_member(*c.reader, data);
            // After anything but a clean read the reader is dropped, and the next request starts
            // from the first header.
            if (how != MemberRead::Read || data.damaged) c.reader.reset();
            return;
        }
        int32_t other = at < index->by_header.size() ? index->by_header[at] : -1;
        if (!keep_passed || other < 0) continue;
        const ArchiveFile& o = index->files[static_cast<uint32_t>(other)];
        MemberKey key{index->id, static_cast<uint32_t>(other)};
        // make_room stands last because it evicts as it tests; members ruled out by the cheaper
        // tests must not cost others their place.
        if (o.encrypted || o.size > archive_limit::kCachedMemberBytes || cache_.contains(key) ||
            cached_bytes_ + o.size > archive_limit::kCachedBytes || !make_room(o.size))
            continue;
        auto passed = make_member_data(static_cast<uint32_t>(o.size), ledger_);
        if (read_member(*c.reader, *passed) != MemberRead::Read || passed->damaged) {
            // The reader may not survive a damaged member: start again, passing members by.
            c.reader.reset();
            // With keep_passed false no member before the wanted one is decompressed, so this
            // second pass cannot come back here.
            read_by_cursor(index, file, data, how, false);
            return;
        }
        cache(key, passed);
    }
    // Reached when no reader opened, the headers ended early or the header at this position is
    // another member's.
    c.reader.reset();
    data.damaged = true; // the archive cannot be read as far as this member
    data.bytes.clear();
}
