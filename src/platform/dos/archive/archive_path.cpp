#include "platform/dos/archive/archive_path.h"

#include "platform/dos/archive/archive_names.h"
#include "platform/dos/archive/archive_shelf.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

namespace {

// The archive file the path enters and the components after it; false when there is none.
bool split_at_archive(const std::string& path, std::string& archive,
                      std::vector<std::string>& inside, struct stat& st) {
    std::size_t at = 0;
    while ((at = path.find('/', at + 1)) != std::string::npos) {
        std::string prefix = path.substr(0, at);
        std::string_view last = std::string_view(prefix).substr(prefix.rfind('/') + 1);
        if (::stat(prefix.c_str(), &st) != 0) return false;
        if (S_ISDIR(st.st_mode)) continue;
        if (!S_ISREG(st.st_mode) || !is_archive_name(last)) return false;
        archive = prefix;
        inside.clear();
        for (std::size_t from = at + 1; from <= path.size();) {
            std::size_t to = path.find('/', from);
            if (to == std::string::npos) to = path.size();
            if (to > from) inside.push_back(path.substr(from, to - from));
            from = to + 1;
        }
        return !inside.empty();
    }
    return false;
}

} // namespace

bool path_enters_archive(const std::string& path) {
    std::string archive;
    std::vector<std::string> inside;
    struct stat st;
    return split_at_archive(path, archive, inside, st);
}

bool read_archive_path(ArchiveShelf& shelf, const std::string& path, std::size_t largest,
                       std::string& bytes, std::string& error) {
    std::string archive;
    std::vector<std::string> inside;
    struct stat st;
    if (!split_at_archive(path, archive, inside, st)) {
        error = "cannot read " + path + ": no such file";
        return false;
    }
    ArchivePlace place;
    if (!shelf.enter(AT_FDCWD, archive, st, place)) {
        error = "cannot read " + path + ": " + archive + " is not an archive that can be read";
        return false;
    }
    for (std::size_t i = 0; i < inside.size(); ++i) {
        uint32_t file = 0;
        std::string dos;
        ArchiveShelf::Step step = shelf.step(place, inside[i], file, dos, true);
        bool last = i + 1 == inside.size();
        if (step == ArchiveShelf::Step::Missing || (step == ArchiveShelf::Step::File && !last)) {
            error = "cannot read " + path + ": no member " + inside[i] + " there";
            return false;
        }
        if (step == ArchiveShelf::Step::Dir && last) {
            error = "cannot read " + path + ": a directory of the archive";
            return false;
        }
        if (step != ArchiveShelf::Step::File) continue;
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
    }
    return true;
}
