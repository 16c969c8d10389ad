// A temporary directory tree on the host's filesystem for one test, written as the test needs
// it and removed with everything in it at the end; and the whole of a file read back.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

// The bytes of the file, empty when it is not there or cannot be read.
inline std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct TempTree {
    // The tree's root, by its real path; its name is a valid DOS name, so the program sees it as
    // it is, not through an alias. Empty when it could not be made.
    std::filesystem::path path;

    TempTree() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "lrXXXXXX").string();
        std::error_code ec;
        if (mkdtemp(tmpl.data())) path = std::filesystem::canonical(tmpl, ec);
    }
    ~TempTree() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    // A path in the tree.
    std::filesystem::path at(const std::filesystem::path& rel) const { return path / rel; }
    // A directory, with the directories above it (nothing without a root).
    std::filesystem::path dir(const std::filesystem::path& rel) const {
        if (path.empty()) return {};
        std::filesystem::create_directories(at(rel));
        return at(rel);
    }
    // A file with the bytes, with the directories above it (nothing without a root).
    std::filesystem::path write(const std::filesystem::path& rel, const std::string& bytes) const {
        if (path.empty()) return {};
        std::filesystem::create_directories(at(rel).parent_path());
        std::ofstream(at(rel), std::ios::binary) << bytes;
        return at(rel);
    }
    // A picture of the demo directory copied into the tree; false when it is missing.
    bool add_demo(const std::string& name, const std::filesystem::path& rel_dir = "") const {
        std::error_code ec;
        if (path.empty()) return false;
        std::filesystem::create_directories(at(rel_dir), ec);
        std::filesystem::copy_file(std::filesystem::path(LUMAROCK_SOURCE_DIR) / "demo" / name,
                                   at(rel_dir) / name, ec);
        return !ec;
    }
};
