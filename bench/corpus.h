// The real art the benchmarks measure: the pictures of the corpus beside the source tree (its
// .ans files of at most the 65000 bytes the viewer loads), in name order. Empty without it.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

inline const std::vector<std::string>& corpus() {
    static const std::vector<std::string> files = [] {
        namespace fs = std::filesystem;
        std::vector<std::string> out;
        const fs::path dir = fs::path(LUMAROCK_SOURCE_DIR) / ".." / "shared" / "corpus";
        if (!fs::is_directory(dir)) return out;
        std::vector<fs::path> paths;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".ans") paths.push_back(e.path());
        std::sort(paths.begin(), paths.end());
        for (const fs::path& p : paths) {
            std::ifstream in(p, std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            std::string bytes = s.str();
            if (bytes.size() <= 65000) out.push_back(bytes);
        }
        return out;
    }();
    return files;
}
