// Walking a pack's listing: its directories, and archives inside it as directories too.
#include "pack_pictures.h"

#include "render_jobs.h"

#include "platform/dos/archive/archive_names.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace {

void walk(ArchiveShelf& shelf, const ArchivePlace& place, const std::string& prefix,
          std::vector<PackPicture>& out) {
    const ArchiveIndex& index = *place.index;
    const ArchiveDir& dir = index.dirs[place.dir];
    for (const HostNameTable::Entry& e : dir.entries) {
        if (e.dos.empty()) continue; // without a DOS name it cannot be reached
        const uint32_t child = dir.children.at(e.host);
        const std::string path = prefix + e.host;
        if (child & ArchiveDir::kDirBit) {
            walk(shelf, ArchivePlace{place.index, child & ~ArchiveDir::kDirBit}, path + "/", out);
            continue;
        }
        if (is_archive_name(e.host)) {
            ArchivePlace inner = place;
            uint32_t file = 0;
            std::string dos;
            if (shelf.step(inner, e.host, file, dos, true) == ArchiveShelf::Step::Dir)
                walk(shelf, inner, path + "/", out);
            continue;
        }
        if (has_picture_extension(e.host))
            out.push_back({path, index.id, index.files[child].ordinal});
    }
}

} // namespace

bool has_pack_name(const std::string& path) {
    return is_archive_name(std::string_view(path).substr(path.rfind('/') + 1));
}

bool list_pack_pictures(SharedArchives& archives, const std::string& path,
                        std::vector<PackPicture>& out) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    std::lock_guard<std::mutex> g(archives.lock);
    ArchivePlace root;
    if (!archives.shelf.enter(AT_FDCWD, path, st, root)) return false;
    walk(archives.shelf, root, "", out);
    return true;
}
