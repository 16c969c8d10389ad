/*
 * Splits a host path at the first archive file on it, then lets an ArchiveShelf enter that archive
 * and step through the remaining components. Reading a member and listing members share this walk
 * and differ in whether the path may end at the archive itself. A read then opens the member it
 * reached and copies its bytes out, while a listing goes through the headers of the directory's
 * archive and calls itself for archives nested in it. Failures come back as false with a message.
 */
#include "pc/dos/archive/archive_path.h"

#include "pc/dos/archive/archive_limits.h"
#include "pc/dos/archive/archive_names.h"
#include "pc/dos/archive/archive_shelf.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

namespace {

// The archive file the path enters (or, with `whole`, may be) and the components after it;
// false when there is none.
bool split_at_archive(const std::string& path, bool whole, std::string& archive,
                      std::vector<std::string>& inside, struct stat& st) {
    std::string_view p = path;
    while (whole && p.size() > 1 && p.back() == '/') p.remove_suffix(1);
    for (std::size_t at = 0; at != std::string_view::npos && at < p.size();) {
        // The search starts one past the last separator, so a leading "/" is not taken as an empty
        // prefix. "ART/PACK.ZIP/SUB/NAME.ANS" tries "ART", then "ART/PACK.ZIP", which is a file,
        // and leaves SUB and NAME.ANS for `inside`.
        at = p.find('/', at + 1);
        std::string prefix(p.substr(0, at));
        std::string_view last = std::string_view(prefix).substr(prefix.rfind('/') + 1);
        // Without `whole` the last component is not even looked up: a path that merely ends at an
        // archive does not enter it.
        if (at == std::string_view::npos && !whole) return false;
        if (::stat(prefix.c_str(), &st) != 0) return false;
        // A directory is walked through whatever its name, even one called X.ZIP. The first thing
        // that is not a directory settles the answer.
        if (S_ISDIR(st.st_mode)) continue;
        if (!S_ISREG(st.st_mode) || !is_archive_name(last)) return false;
        archive = prefix;
        inside.clear();
        for (std::size_t from = at == std::string_view::npos ? p.size() : at + 1;
             from < p.size();) {
            std::size_t to = p.find('/', from);
            if (to == std::string_view::npos) to = p.size();
            if (to > from) inside.emplace_back(p.substr(from, to - from));
            from = to + 1;
        }
        // "PACK.ZIP/" has nothing after its separator, so it counts as a path into the archive
        // just when `whole` is set.
        return whole || !inside.empty();
    }
    return false;
}

// Enters the archive the path leads into and steps through the components after it: `place`
// is the directory the path ends at, or holds the member `member` where it ends at one (-1
// otherwise). False with a message in `error`.
bool walk_archive_path(ArchiveShelf& shelf, const std::string& path, bool whole,
                       ArchivePlace& place, int64_t& member, std::string& error) {
    std::string archive;
    std::vector<std::string> inside;
    struct stat st;
    member = -1;
    if (!split_at_archive(path, whole, archive, inside, st)) {
        error = "cannot read " + path + ": no such file";
        return false;
    }
    // `st` still holds what stat gave for the archive file, because the split returns true
    // straight after looking that file up.
    if (!shelf.enter(AT_FDCWD, archive, st, place)) {
        error = "cannot read " + path + ": " + archive + " is not an archive that can be read";
        return false;
    }
    for (std::size_t i = 0; i < inside.size(); ++i) {
        uint32_t file = 0;
        std::string dos;
        ArchiveShelf::Step step = shelf.step(place, inside[i], file, dos, true);
        // A file can only be the last component. This is also why `member` is set at most once,
        // with `place` at the directory that holds it.
        if (step == ArchiveShelf::Step::Missing ||
            (step == ArchiveShelf::Step::File && i + 1 < inside.size())) {
            error = "cannot read " + path + ": no member " + inside[i] + " there";
            return false;
        }
        if (step == ArchiveShelf::Step::File) member = file;
    }
    return true;
}

bool below(const ArchiveIndex& index, uint32_t dir, uint32_t top) {
    // `top` is compared before the root test, so the root counts as below itself. The root is its
    // own parent, and without the second test the climb would never end.
    for (;; dir = index.dirs[dir].parent) {
        if (dir == top) return true;
        if (dir == 0) return false;
    }
}

void list_below(ArchiveShelf& shelf, const ArchivePlace& place, const std::string& prefix,
                std::vector<std::string>& members, std::vector<bool>* solid,
                std::vector<std::string>* notes) {
    const ArchiveIndex& index = *place.index;
    std::string top = archive_dir_path(index, place.dir);
    // Going by header rather than by directory keeps the archive's own order, which lets a solid
    // archive be read in one pass. Headers that gave no file hold -1.
    for (int32_t f : index.by_header) {
        if (f < 0) continue;
        const ArchiveFile& file = index.files[static_cast<uint32_t>(f)];
        std::vector<std::string> parts;
        if (!below(index, file.dir, place.dir) || !member_path_parts(file.raw, parts)) continue;
        // The member's path from the directory listed, in the names that step takes.
        std::string path = archive_dir_path(index, file.dir);
        // With `top` "ART" and the file in "ART/SUB", the cut starts at 4 and leaves "SUB", so the
        // path becomes "SUB/NAME.ANS". A file directly in `top` has paths of equal length and
        // keeps just its name.
        path = path.size() > top.size() ? path.substr(top.empty() ? 0 : top.size() + 1) : "";
        if (!path.empty()) path += '/';
        path += parts.back();
        // A copy, since step moves the place it is given and `place` is needed unchanged for the
        // next header.
        ArchivePlace there{place.index, file.dir};
        uint32_t found = 0;
        std::string dos;
        switch (shelf.step(there, parts.back(), found, dos, true)) {
            case ArchiveShelf::Step::File:
                // Where the name leads to another file, this one is left out, so that a listed
                // path reads the very member it was listed for.
                if (found != static_cast<uint32_t>(f)) break;
                members.push_back(prefix + "/" + path);
                // Pushed together with the path, also in nested listings, so that `solid` and
                // `members` keep matching indexes. A file with no known ZIP end is taken as solid.
                if (solid) solid->push_back(file.zip_end == 0);
                if (!notes) break;
                if (file.unnamed)
                    notes->push_back(prefix + "/" + path +
                                     ": its name in the archive cannot be read as the archive "
                                     "encodes it; listed under this name");
                // With a limit of 4, an archive found in one at depth 4 would be level 5: it stays
                // in the list as a plain file and gets a note.
                if (index.depth >= archive_limit::kDepth && is_archive_name(parts.back()))
                    notes->push_back(prefix + "/" + path + ": an archive at level " +
                                     std::to_string(index.depth + 1) + "; archives are opened " +
                                     std::to_string(archive_limit::kDepth) +
                                     " levels deep at most, so its pictures are left out");
                break;
            case ArchiveShelf::Step::Dir: // an archive inside this one
                // The index changes only when the step went into another archive. A plain
                // directory keeps the same index and is passed over, as its files come up through
                // their own headers.
                if (there.index != place.index)
                    list_below(shelf, there, prefix + "/" + path, members, solid, notes);
                break;
            case ArchiveShelf::Step::Missing: break; // a name no DOS name could be given
        }
    }
}

} // namespace

bool path_enters_archive(const std::string& path) {
    std::string archive;
    std::vector<std::string> inside;
    struct stat st;
    return split_at_archive(path, false, archive, inside, st);
}

bool read_archive_path(const std::string& path, std::size_t largest, std::string& bytes,
                       std::string& error) {
    // This shelf lasts for one call, so nothing it opened is reused by the next.
    ArchiveShelf shelf;
    return read_archive_path(shelf, path, largest, bytes, error);
}

bool read_archive_path(ArchiveShelf& shelf, const std::string& path, std::size_t largest,
                       std::string& bytes, std::string& error) {
    ArchivePlace place;
    int64_t member = -1;
    if (!walk_archive_path(shelf, path, false, place, member, error)) return false;
    if (member < 0) {
        error = "cannot read " + path + ": a directory of the archive";
        return false;
    }
    const auto file = static_cast<uint32_t>(member);
    // The declared size is checked before the open, so a member that is too large is refused
    // without being unpacked. `bytes` is written only once all checks have passed.
    if (place.index->files[file].size > largest) {
        error = path + " is " + std::to_string(place.index->files[file].size) +
                " bytes; a picture may have at most " + std::to_string(largest);
        return false;
    }
    std::shared_ptr<const ArchiveMemberData> data;
    if (shelf.open(place, file, data) != 0) {
        error = "cannot read " + path +
                ": the member is encrypted or packed in a way "
                "that cannot be read";
        return false;
    }
    if (data->damaged) {
        error = "cannot read " + path + ": the member is damaged";
        return false;
    }
    bytes.assign(data->bytes.begin(), data->bytes.end());
    return true;
}

bool list_archive_members(ArchiveShelf& shelf, const std::string& path,
                          std::vector<std::string>& members, std::string& error,
                          std::vector<bool>* solid, std::vector<std::string>* notes) {
    members.clear();
    // `notes` is not cleared here: new lines are added after those the caller already has.
    if (solid) solid->clear();
    ArchivePlace place;
    int64_t member = -1;
    if (!walk_archive_path(shelf, path, true, place, member, error)) return false;
    // The last component was a file that did not open as an archive, so there is nothing below it
    // to list.
    if (member >= 0) {
        error = "cannot list " + path + ": a member, not a directory of the archive";
        return false;
    }
    std::string prefix = path;
    while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
    list_below(shelf, place, prefix, members, solid, notes);
    return true;
}
