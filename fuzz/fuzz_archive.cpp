// Arbitrary bytes as an archive on the host: listed, entered and read through the DOS calls,
// down every directory (archives inside it too), every member opened, sized, read whole and
// at its end. Reads never give more than the member's size, and the decompressed data held
// stays within its bound.
#include "pc/dos/archive/archive_limits.h"
#include "pc/dos/host/host_dos.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

const std::string& root() {
    static const std::string dir = [] {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "lumarock-fuzz-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        return tmpl;
    }();
    return dir;
}

int budget = 0; // DOS calls left for this input

void walk(HostDos& dos, const std::string& dir, int depth) {
    Dta dta;
    std::vector<std::pair<std::string, uint8_t>> found;
    for (uint16_t e = dos.find_first(dir + "*.*", 0x3F, dta); e == 0 && budget-- > 0;
         e = dos.find_next(dta))
        found.emplace_back(dta.name.str(), dta.attr);
    for (const auto& [name, attr] : found) {
        if (name == "." || name == ".." || budget-- <= 0) continue;
        std::string path = dir + name;
        if (attr & 0x10) {
            if (depth < 8 && dos.change_dir(path) == 0) walk(dos, path + "\\", depth + 1);
            continue;
        }
        uint16_t h = 0, got = 0;
        uint32_t size = 0;
        if (dos.open(path, 0, h) != 0) continue;
        if (dos.file_size(h, size) != 0) std::abort();
        static uint8_t buf[65535];
        uint32_t total = 0;
        for (int i = 0; i < 8; ++i) {
            uint16_t e = dos.read(h, buf, sizeof buf, got);
            if (got > sizeof buf) std::abort();
            total += got;
            if (e != 0) break;
        }
        if (total > size) std::abort();
        if (size >= 128 && dos.seek(h, size - 128) == 0) dos.read(h, buf, 128, got);
        if (dos.close(h) != 0) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const char* kNames[] = {"A.ZIP", "A.LZH", "A.RAR", "A.7Z", "A.TAR", "A.TGZ", "A.tar.xz"};
    if (size < 1) return 0;
    std::string name = kNames[data[0] % 7];
    std::filesystem::remove_all(root());
    std::filesystem::create_directories(root());
    std::ofstream(root() + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    HostDos dos(
        HostDosOptions{.root = root(), .mountinfo = "", .cwd = root(), .sys = "", .floppy = ""});
    budget = 2000;
    walk(dos, "C:\\", 0);
    if (dos.archive_bytes_held() > archive_limit::kHeldBytes) std::abort();
    return 0;
}
