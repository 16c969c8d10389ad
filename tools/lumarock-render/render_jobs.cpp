// Listing the pictures and naming their images.
#include "render_jobs.h"

#include "pack_pictures.h"
#include "program/formats/picture_format.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <system_error>

namespace fs = std::filesystem;

bool has_picture_extension(const std::string& name, bool extended) {
    if (name.size() < 4) return false;
    std::string ext = name.substr(name.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".ans") return true;
    return extended && (ext == ".asc" || ext == ".nfo" || ext == ".diz" || ext == ".txt" ||
                        picture_format_of(name));
}

namespace {

// Whether the path runs through a file: a member of an archive, named as a path through it.
bool inside_a_file(const std::string& input) {
    std::error_code ec;
    for (fs::path p = fs::path(input).parent_path(); !p.empty() && p != p.root_path();
         p = p.parent_path())
        if (fs::is_regular_file(p, ec)) return true;
    return false;
}

// The image's path for a picture at `relative` (its name, or its path under a walked directory).
std::string image_path(const RenderOptions& o, const std::string& input, const fs::path& relative) {
    if (!o.output.empty()) return o.output;
    const std::string extension = output_extension(o.exports.to);
    if (o.output_dir.empty()) return input + extension;
    return (fs::path(o.output_dir) / relative).string() + extension;
}

// The pictures in the pack at `input`, named as paths through it; their images go under -d as
// `relative` (the pack's name, or its path under a walked directory) and the path inside.
void pack(const RenderOptions& o, SharedArchives& archives, const std::string& input,
          const fs::path& relative, bool walked, std::vector<RenderJob>& jobs) {
    const bool images = o.mode == RenderMode::Images;
    if (images && o.output_dir.empty()) {
        if (walked)
            jobs.push_back({input, "",
                            input + ": pictures inside an archive get images with -d DIR "
                                    "only; left out",
                            false, true});
        else
            jobs.push_back(
                {input, "", input + " is an archive: the images of its pictures need -d DIR"});
        return;
    }
    std::vector<PackPicture> found;
    std::vector<std::string> notes;
    if (!list_pack_pictures(archives, input, o.extended, found, notes)) {
        if (!walked)
            jobs.push_back(
                {input, "", "cannot read " + input + ": not an archive that can be read"});
        return;
    }
    for (std::string& n : notes) jobs.push_back({input, "", std::move(n), false, true});
    for (const PackPicture& p : found) {
        const std::string path = input + "/" + p.inside;
        RenderJob job{path, images ? image_path(o, path, relative / p.inside) : "", ""};
        job.archive = p.archive;
        job.ordinal = p.ordinal;
        job.solid = p.solid;
        jobs.push_back(std::move(job));
    }
}

// The pictures under a directory, by path, and those in the packs there; a directory that
// cannot be read is a failure.
void walk(const RenderOptions& o, SharedArchives& archives, const std::string& root,
          std::vector<RenderJob>& jobs) {
    std::error_code ec;
    std::vector<std::pair<fs::path, bool>> found; // a pack: true
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code type_ec;
        const std::string name = it->path().filename().string();
        const bool picture = has_picture_extension(name, o.extended), packed = has_pack_name(name);
        if ((picture || packed) && it->is_regular_file(type_ec))
            found.emplace_back(it->path(), !picture);
    }
    if (ec) jobs.push_back({root, "", "cannot read the directory " + root + ": " + ec.message()});
    std::sort(found.begin(), found.end());
    for (const auto& [p, packed] : found) {
        const std::string input = p.string();
        if (packed)
            pack(o, archives, input, p.lexically_relative(root), true, jobs);
        else
            jobs.push_back({input, image_path(o, input, p.lexically_relative(root)), ""});
    }
}

} // namespace

std::vector<RenderJob> list_jobs(const RenderOptions& o, SharedArchives& archives) {
    std::vector<RenderJob> jobs;
    const bool images = o.mode == RenderMode::Images;
    for (const std::string& input : o.inputs) {
        std::error_code ec;
        if (fs::is_directory(input, ec)) {
            if (o.recursive)
                walk(o, archives, input, jobs);
            else
                jobs.push_back(
                    {input, "", input + " is a directory; -r renders the pictures under it"});
            continue;
        }
        if (has_pack_name(input) && fs::is_regular_file(input, ec)) {
            pack(o, archives, input, fs::path(input).filename(), false, jobs);
            continue;
        }
        if (images && o.output.empty() && o.output_dir.empty() && inside_a_file(input)) {
            jobs.push_back({input, "", "", true});
            continue;
        }
        jobs.push_back({input, images ? image_path(o, input, fs::path(input).filename()) : "", ""});
    }
    if (!images) {
        for (RenderJob& j : jobs) j.output.clear();
        return jobs;
    }
    // Two pictures whose images would have the same name: the later one is not rendered.
    std::map<std::string, std::string> taken;
    for (RenderJob& j : jobs) {
        if (!j.failure.empty() || j.unplaced || j.output == "-") continue;
        const std::string key = fs::path(j.output).lexically_normal().string();
        auto [at, fresh] = taken.emplace(key, j.input);
        if (!fresh) j.failure = "its image " + j.output + " would replace that of " + at->second;
    }
    return jobs;
}
