// The extended view's costs. A picture of 1 MB loaded, interpreted and shown (its first frame
// presented) on the headless Machine, target within 100 ms, also one in 24-bit colours and BINs
// of 1 and 8 MiB through their loader; and the
// listing and description fill of a directory of 4000 mixed files on the real filesystem, the
// extended view against the DOS program's view of the same directory, target within 1.2x.
#include "pc/dos/host/host_dos.h"
#include "pc/dos/memory/memory_dos.h"
#include "program/browser/file_list.h"
#include "program/viewer/scroll_viewer.h"
#include "support/test_program.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

double ms_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A megabyte of coloured rows: 80 columns of text with colour changes, CR LF: about 8600 rows.
std::string megabyte_picture() {
    std::string s;
    std::mt19937 rng(1);
    while (s.size() < (1u << 20)) {
        for (int c = 0; c < 8; ++c) {
            s += "\x1b[" + std::to_string(30 + rng() % 8) + ";" + std::to_string(40 + rng() % 8) +
                 "m";
            s += std::string(10, static_cast<char>(0xB0 + rng() % 3));
        }
        s += "\r\n";
    }
    s.resize(1u << 20);
    return s;
}

// The same megabyte in 24-bit colours: each run of 10 cells in a foreground and background of
// its own, some thousands of distinct colours in all, for the fit into the DAC's 16.
std::string megabyte_true_colour_picture() {
    std::string s;
    std::mt19937 rng(2);
    auto component = [&] { return std::to_string(rng() % 32 * 8); };
    while (s.size() < (1u << 20)) {
        for (int c = 0; c < 8; ++c) {
            s += "\x1b[38;2;" + component() + ";" + component() + ";" + component() + ";48;2;" +
                 component() + ";" + component() + ";" + component() + "m";
            s += std::string(10, static_cast<char>(0xB0 + rng() % 3));
        }
        s += "\r\n";
    }
    s.resize(1u << 20);
    return s;
}

// Cells of a 160-column BIN (no SAUCE record: the default width), `bytes` of them.
std::string binary_picture(size_t bytes) {
    std::string s(bytes, '\0');
    std::mt19937 rng(3);
    for (size_t i = 0; i + 1 < bytes; i += 2) {
        s[i] = static_cast<char>(0xB0 + rng() % 3);
        s[i + 1] = static_cast<char>(rng() % 256);
    }
    return s;
}

double view_once(const std::string& bytes, uint32_t least_rows = 8000,
                 const char* name = "BIG.ANS") {
    MemoryDos dos;
    dos.add_dir("C:\\ART");
    dos.add_file(std::string("C:\\ART\\") + name, bytes);
    dos.set_current("C:\\ART");
    TestProgram t(&dos, true);
    FileEntry entry;
    entry.name = ShortString<13>(name);
    entry.kind = entry_kind::kPicture;
    t.p().list.entries[0] = &entry;
    t.p().list.count = 1;
    t.fe.press(30 * kMs, pc_key(Key::Escape)); // leaves after two frames shown (virtual time)
    const auto t0 = std::chrono::steady_clock::now();
    view_picture(t.p());
    const double ms = ms_since(t0);
    t.p().list.entries[0] = nullptr;
    if (t.fe.frames.empty() || t.p().rendered_rows < least_rows)
        std::printf("the picture was not shown (%zu frames, %u rows)\n", t.fe.frames.size(),
                    t.p().rendered_rows);
    return ms;
}

std::string sauce_tail(int i) {
    std::string r(128, ' ');
    r.replace(0, 7, "SAUCE00");
    r.replace(7, 12, "Title " + std::to_string(i));
    return "\x1A" + r;
}

// 4000 entries: 2800 pictures, 600 text files, 300 other files, 300 directories.
std::filesystem::path mixed_directory() {
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / "lumarock-bench-ext-XXXXXX").string();
    const fs::path dir = mkdtemp(tmpl.data());
    const char* text[] = {"NFO", "DIZ", "TXT", "ASC"};
    char name[32];
    for (int i = 0; i < 4000; ++i) {
        if (i < 2800) {
            std::snprintf(name, sizeof name, "P%07d.ANS", i);
        } else if (i < 3400) {
            std::snprintf(name, sizeof name, "T%07d.%s", i, text[i % 4]);
        } else if (i < 3700) {
            std::snprintf(name, sizeof name, "X%07d.EXE", i);
        } else {
            std::snprintf(name, sizeof name, "D%07d", i);
            fs::create_directory(dir / name);
            continue;
        }
        std::ofstream(dir / name, std::ios::binary) << "\x1b[0mart" + sauce_tail(i);
    }
    return dir;
}

double list_and_fill(const std::filesystem::path& dir, bool extended) {
    HostDosOptions options;
    options.cwd = dir.string();
    HostDos dos(options);
    TestProgram t(&dos, extended);
    const auto t0 = std::chrono::steady_clock::now();
    update_file_list(t.p(), 1);
    while (!t.p().list.fill_done) update_file_list(t.p(), 0);
    return ms_since(t0);
}

} // namespace

int main() {
    const std::string big = megabyte_picture();
    std::vector<double> views;
    for (int i = 0; i < 5; ++i) views.push_back(view_once(big));
    std::printf("1 MB picture loaded, interpreted and shown: %.1f ms (target <= 100)\n",
                median(views));
    const std::string rgb = megabyte_true_colour_picture();
    views.clear();
    for (int i = 0; i < 5; ++i) views.push_back(view_once(rgb, 2000));
    std::printf("1 MB picture of 24-bit colours loaded, interpreted, fitted and shown: %.1f ms "
                "(target <= 100)\n",
                median(views));

    for (const uint32_t size : {1u << 20, kExtendedLargestPicture}) {
        const std::string bin = binary_picture(size);
        views.clear();
        for (int i = 0; i < 5; ++i) views.push_back(view_once(bin, size / 320 - 1, "BIG.BIN"));
        std::printf("%u MiB BIN of 160 columns loaded and shown: %.1f ms (target <= 100)\n",
                    size >> 20, median(views));
    }

    const std::filesystem::path dir = mixed_directory();
    std::vector<double> ratios, dos_ms, ext_ms;
    for (int i = 0; i < 5; ++i) {
        const double d = list_and_fill(dir, false);
        const double e = list_and_fill(dir, true);
        dos_ms.push_back(d);
        ext_ms.push_back(e);
        ratios.push_back(e / d);
    }
    std::filesystem::remove_all(dir);
    std::printf("list and fill of 4000 mixed files: DOS view %.1f ms, extended %.1f ms\n",
                median(dos_ms), median(ext_ms));
    std::printf("extended / DOS view, list and fill: %.2fx (target <= 1.2)\n", median(ratios));
    return 0;
}
