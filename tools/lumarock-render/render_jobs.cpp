// Listing the pictures and naming their images.
#include "render_jobs.h"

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
    return extended && (ext == ".asc" || ext == ".nfo" || ext == ".diz" || ext == ".txt");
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
    if (o.output_dir.empty()) return input + ".png";
    return (fs::path(o.output_dir) / relative).string() + ".png";
}

// The pictures under a directory, by path; a directory that cannot be read is a failure.
void walk(const RenderOptions& o, const std::string& root, std::vector<RenderJob>& jobs) {
    std::error_code ec;
    std::vector<fs::path> found;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code type_ec;
        if (has_picture_extension(it->path().filename().string(), o.extended) &&
            it->is_regular_file(type_ec))
            found.push_back(it->path());
    }
    if (ec) jobs.push_back({root, "", "cannot read the directory " + root + ": " + ec.message()});
    std::sort(found.begin(), found.end());
    for (const fs::path& p : found) {
        const std::string input = p.string();
        jobs.push_back({input, image_path(o, input, p.lexically_relative(root)), ""});
    }
}

} // namespace

std::vector<RenderJob> list_jobs(const RenderOptions& o) {
    std::vector<RenderJob> jobs;
    const bool images = o.mode == RenderMode::Images;
    for (const std::string& input : o.inputs) {
        std::error_code ec;
        if (fs::is_directory(input, ec)) {
            if (o.recursive)
                walk(o, input, jobs);
            else
                jobs.push_back(
                    {input, "", input + " is a directory; -r renders the pictures under it"});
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
