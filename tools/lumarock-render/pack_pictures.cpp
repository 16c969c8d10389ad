// A pack's pictures from the archive room's listing of its members (in the archive's order,
// archives inside it in their place), sorted by path for the call's output.
#include "pack_pictures.h"

#include "render_jobs.h"

#include "pc/dos/archive/archive_names.h"
#include "pc/dos/archive/archive_path.h"

#include <algorithm>

bool has_pack_name(const std::string& path) {
    return is_archive_name(std::string_view(path).substr(path.rfind('/') + 1));
}

bool list_pack_pictures(SharedArchives& archives, const std::string& path, bool extended,
                        std::vector<PackPicture>& out, std::vector<std::string>& notes) {
    std::vector<std::string> members;
    std::vector<bool> solid;
    std::string error;
    uint64_t pack = 0;
    {
        std::lock_guard<std::mutex> g(archives.lock);
        if (!list_archive_members(archives.shelf, path, members, error, &solid, &notes))
            return false;
        pack = ++archives.packs;
    }
    for (std::size_t i = 0; i < members.size(); ++i)
        if (has_picture_extension(members[i], extended))
            out.push_back(
                {members[i].substr(path.size() + 1), pack, static_cast<uint32_t>(i), solid[i]});
    std::sort(out.begin(), out.end(),
              [](const PackPicture& a, const PackPicture& b) { return a.inside < b.inside; });
    return true;
}
