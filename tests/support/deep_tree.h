// Directory trees deeper than PATH_MAX for tests: made and removed below open directories, as no
// path of that length can be passed to the kernel whole.
#pragma once

#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// A file with these bytes in the directory `dir`.
inline bool write_at(int dir, const char* name, std::string_view bytes) {
    int fd = ::openat(dir, name, O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ::close(fd);
    return ok;
}

// Removes the entry `name` of the directory `dir` with everything below it, however deep.
inline void remove_below(int dir, const char* name) {
    int fd = ::openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        ::unlinkat(dir, name, 0);
        return;
    }
    if (DIR* d = ::fdopendir(fd)) {
        std::vector<std::string> names;
        while (dirent* e = ::readdir(d))
            if (std::string_view(e->d_name) != "." && std::string_view(e->d_name) != "..")
                names.emplace_back(e->d_name);
        for (const std::string& n : names) remove_below(::dirfd(d), n.c_str());
        ::closedir(d);
    } else {
        ::close(fd);
    }
    ::unlinkat(dir, name, AT_REMOVEDIR);
}

// Directories named `level`, one inside the other, below `root` until their path is longer
// than `length`; removed with everything in them at the end.
struct DeepTree {
    std::string root, level;
    std::string path; // below `root`; empty when the tree could not be made
    int deepest = -1; // an open descriptor of the deepest directory

    DeepTree(std::string root_dir, std::string level_name, std::size_t length)
        : root(std::move(root_dir)), level(std::move(level_name)) {
        int dir = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        while (dir >= 0 && path.size() <= length) {
            int next = ::mkdirat(dir, level.c_str(), 0755) == 0
                           ? ::openat(dir, level.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                           : -1;
            ::close(dir);
            dir = next;
            path += (path.empty() ? "" : "/") + level;
        }
        deepest = dir;
        if (dir < 0) path.clear();
    }
    ~DeepTree() {
        if (deepest >= 0) ::close(deepest);
        int top = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (top < 0) return;
        remove_below(top, level.c_str());
        ::close(top);
    }
    DeepTree(const DeepTree&) = delete;
    DeepTree& operator=(const DeepTree&) = delete;
};
