// The catalogue: lumarock-find --add of 100 000 pictures in 1000 synthetic ZIP packs (target: at
// least 5000 pictures a second), the second --add of the unchanged tree (target: at most 5 % of
// the first's time), a query over a catalogue of 1 000 000 pictures, the whole run of the tool
// (target: at most 50 ms), and the catalogue's bytes a picture (target: at most 400). The tree
// is made on every core and the large catalogue written straight through the catalogue room,
// so that making the data stays within seconds.
#include "host/catalogue/catalogue_file.h"
#include "host/catalogue/catalogue_write.h"
#include "support/archive_maker.h"
#include "support/binaries.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPacks = 1000, kPicturesAPack = 100;   // the tree: 100 000 pictures
constexpr int kLargeFiles = 2000, kLargeAFile = 500; // the large catalogue: 1 000 000
constexpr const char* kWords[] = {"dark",  "neon",   "fire",  "dream", "steel", "ghost", "night",
                                  "storm", "chrome", "acid",  "ice",   "blade", "lotus", "omega",
                                  "pixel", "razor",  "shade", "solar", "venom", "zero"};
constexpr int kWordCount = sizeof kWords / sizeof kWords[0];

std::string word(uint32_t n) {
    return kWords[n % kWordCount];
}

// A SAUCE record with the fields filled as a real one is.
std::string sauce(const std::string& title, const std::string& author, const std::string& group,
                  int year) {
    std::string r(128, ' ');
    r.replace(0, 7, "SAUCE00");
    r.replace(7, title.size(), title);
    r.replace(42, author.size(), author);
    r.replace(62, group.size(), group);
    r.replace(82, 8, std::to_string(year) + "0615");
    for (int i = 90; i < 128; ++i) r[i] = '\0';
    r[94] = 1;
    r[95] = 1;
    r[96] = 80;
    r[98] = 50;
    r.replace(106, 7, "IBM VGA");
    return "\x1A" + r;
}

// A picture of 50 rows of colour and blocks, different for every n.
std::string picture(uint32_t n) {
    std::string body;
    uint32_t x = n * 2654435761u + 1;
    for (int row = 0; row < 50; ++row) {
        body += "\x1b[" + std::to_string(30 + (x >> 28) % 8) + ";4" + std::to_string(row % 8) + "m";
        for (int i = 0; i < 20; ++i) {
            x = x * 1103515245 + 12345;
            body += static_cast<char>("\xB0\xB1\xB2\xDB\xDC\xDF  "[(x >> 24) % 8]);
        }
        body += "\r\n";
    }
    return body + sauce(word(n) + " " + word(n / 7) + " " + std::to_string(n),
                        word(n / 3) + std::to_string(n % 500), word(n / 100) + " group",
                        1990 + static_cast<int>(n % 12));
}

void make_tree(const fs::path& dir) {
    fs::create_directories(dir);
    std::atomic<int> next{0};
    std::vector<std::thread> makers;
    for (unsigned t = 0; t < std::max(1u, std::thread::hardware_concurrency()); ++t)
        makers.emplace_back([&] {
            for (int p; (p = next++) < kPacks;) {
                std::vector<ArchiveMember> members;
                members.push_back({"FILE_ID.DIZ", "Pack " + std::to_string(p) + " of the " +
                                                      word(static_cast<uint32_t>(p)) + " crew"});
                for (int i = 0; i < kPicturesAPack; ++i) {
                    const uint32_t n = static_cast<uint32_t>(p * kPicturesAPack + i);
                    members.push_back({"P" + std::to_string(i) + ".ANS", picture(n)});
                }
                const fs::path year = dir / std::to_string(1990 + p % 12);
                std::error_code ec;
                fs::create_directories(year, ec);
                write_file((year / ("PACK" + std::to_string(p) + ".ZIP")).string(),
                           make_archive(ArchiveKind::Zip, members));
            }
        });
    for (std::thread& t : makers) t.join();
}

// The tool run to its end with stdout and stderr thrown away: its wall time in seconds, or -1.
double run_tool(const std::vector<std::string>& args) {
    const std::string tool = built_binary("lumarock-find");
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv = {const_cast<char*>(tool.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::FILE* null = std::fopen("/dev/null", "w");
        if (null) {
            dup2(fileno(null), 1);
            dup2(fileno(null), 2);
        }
        execv(tool.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) <= 1 ? seconds : -1;
}

uint64_t catalogue_bytes(const fs::path& path) {
    uint64_t total = 0;
    for (const char* suffix : {"", "-wal"}) {
        std::error_code ec;
        const auto size = fs::file_size(path.string() + suffix, ec);
        if (!ec) total += size;
    }
    return total;
}

// A catalogue of kLargeFiles packs of kLargeAFile pictures, written as --add writes it.
bool make_large_catalogue(const fs::path& path) {
    Catalogue c;
    std::string error;
    if (!open_catalogue(c, path.string(), CatalogueOpen::Rebuild, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    for (int f = 0; f < kLargeFiles; ++f) {
        CataloguedFile file;
        file.path = "/srv/art/" + std::to_string(1990 + f % 12) + "/" + word(f) + "-" +
                    std::to_string(f) + ".zip";
        file.size = 1000000;
        file.mtime = 1000000000;
        file.pack = true;
        file.packs.push_back(
            {"", "Pack " + std::to_string(f) + " of the " + word(f) + " crew", ""});
        for (int i = 0; i < kLargeAFile; ++i) {
            const uint32_t n = static_cast<uint32_t>(f * kLargeAFile + i);
            CataloguedPicture p;
            p.inside = word(n / 11) + std::to_string(i) + ".ans";
            p.pack = 0;
            p.format = "ans";
            p.size = 4000 + n % 3000;
            p.art_size = p.size - 129;
            p.hash = n * 0x9E3779B97F4A7C15ull;
            p.has_sauce = true;
            p.title = word(n) + " " + word(n / 7) + " " + std::to_string(n);
            p.author = word(n / 3) + std::to_string(n % 5000);
            p.group = word(n / 100) + " group";
            p.year = 1990 + static_cast<int>(n % 12);
            p.date = std::to_string(p.year) + "0615";
            p.width = 80;
            p.rows = 50;
            p.font = "IBM VGA";
            file.pictures.push_back(std::move(p));
        }
        if (!store_file(c, file, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return false;
        }
    }
    catalogue_exec(c, "PRAGMA wal_checkpoint(TRUNCATE)", error);
    close_catalogue(c);
    return true;
}

} // namespace

// With a directory named, the tree and the catalogues are made there and kept, to be looked at.
int main(int argc, char** argv) {
    std::string tmpl = (fs::temp_directory_path() / "lumarock-bench-catalogue-XXXXXX").string();
    const bool keep = argc > 1;
    if (keep)
        tmpl = argv[1];
    else if (!mkdtemp(tmpl.data()))
        return 1;
    const fs::path dir = tmpl, tree = dir / "art", cat = dir / "tree.sqlite",
                   large = dir / "large.sqlite";
    int status = 0;

    auto t0 = Clock::now();
    make_tree(tree);
    std::printf("made %d packs of %d pictures in %.1f s\n", kPacks, kPicturesAPack,
                std::chrono::duration<double>(Clock::now() - t0).count());
    const double first = run_tool({"--catalogue", cat.string(), "--add", tree.string()});
    const double second = run_tool({"--catalogue", cat.string(), "--add", tree.string()});
    if (first <= 0 || second <= 0) {
        std::printf("lumarock-find --add failed\n");
        status = 1;
    } else {
        const double pictures = kPacks * kPicturesAPack;
        std::printf("first --add of %.0f pictures: %.2f s, %.0f pictures a second\n", pictures,
                    first, pictures / first);
        std::printf("second --add of the unchanged tree: %.3f s, %.1f %% of the first's time\n",
                    second, 100 * second / first);
        std::printf("catalogue of the tree: %.0f bytes a picture\n",
                    static_cast<double>(catalogue_bytes(cat)) / pictures);
    }

    t0 = Clock::now();
    if (!make_large_catalogue(large)) return 1;
    const double pictures = double{kLargeFiles} * kLargeAFile;
    std::printf("made a catalogue of %.0f pictures in %.1f s: %.0f bytes a picture\n", pictures,
                std::chrono::duration<double>(Clock::now() - t0).count(),
                static_cast<double>(catalogue_bytes(large)) / pictures);
    // Each query run five times (the file in the page cache, as after any first search); the
    // median of each, and the slowest of those. The selective queries name an author, a title or
    // a pack's words with a field beside them (hundreds of matches or fewer); the broad one has
    // two common words (each in a tenth of the titles and of the packs' DIZ text: some 100 000
    // candidates), reported beside them.
    auto median_run = [&](const std::vector<std::string>& q) {
        std::vector<double> times;
        for (int i = 0; i < 5; ++i) {
            std::vector<std::string> args = {"--catalogue", large.string()};
            args.insert(args.end(), q.begin(), q.end());
            times.push_back(run_tool(args));
        }
        std::sort(times.begin(), times.end());
        std::string text;
        for (const std::string& w : q) text += (text.empty() ? "" : " ") + w;
        if (times.front() < 0) {
            std::printf("query failed: %s\n", text.c_str());
            status = 1;
        }
        std::printf("  %-50s %.1f ms\n", text.c_str(), times[2] * 1000);
        return times[2];
    };
    const std::vector<std::vector<std::string>> selective = {
        {"author:storm1234"},
        {"title:\"razor pixel 77\""},
        {"crew", "author:omega42", "format:ans"},
        {"group:lotus", "year:1995-1997", "author:venom7"},
        {"dark", "author:acid17"},
    };
    double worst = 0;
    for (const auto& q : selective) worst = std::max(worst, median_run(q));
    std::printf("query of 1000000 pictures, the whole run of lumarock-find: %.1f ms\n",
                worst * 1000);
    std::printf("broad query of 1000000 pictures (100 000 candidates): %.1f ms\n",
                median_run({"neon", "ghost", "year:1996"}) * 1000);

    std::error_code ec;
    if (!keep) fs::remove_all(dir, ec);
    return status;
}
