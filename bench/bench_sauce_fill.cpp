// The background description fill over a directory of 4000 pictures with SAUCE records on the
// real filesystem, on the real clock: the time from the first showing of the list until every
// entry is described (target: under 1 s), and how soon a key pressed during the fill is
// answered (target: within a frame or two). The same over a ZIP of the same 4000 pictures,
// stored in another order than their names' (target: at most 1.5 s), and over a tar.gz of
// them, which is read in order (reported). Beside each fill's wall time its CPU time, which the
// program's own pacing (frames, sleeps) does not hide.
#include "pc/clock.h"
#include "pc/devices/frame_clock.h"
#include "pc/devices/pc_keys.h"
#include "pc/dos/host/host_dos.h"
#include "pc/frontend_port.h"
#include "pc/machine.h"
#include "pc/runtime/run_error.h"
#include "pc/runtime/time_zone.h"
#include "program/browser/file_list.h"
#include "program/records/program.h"
#include "program/shell/shell.h"
#include "support/archive_maker.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <time.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kPictures = 4000;

int64_t process_cpu_ns() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

std::string sauce_record(int n) {
    char title[36], author[21];
    std::snprintf(title, sizeof title, "%-35s", ("Picture number " + std::to_string(n)).c_str());
    std::snprintf(author, sizeof author, "%-20s", "Bench Artist");
    std::string r = std::string("SAUCE00") + title + author;
    r.resize(128, '\0');
    return r;
}

fs::path make_pictures() {
    std::string pattern = (fs::temp_directory_path() / "lumarock-fill-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    fs::path dir = pattern;
    std::string body;
    for (int i = 0; i < 40; ++i)
        body += "\x1b[1;3" + std::to_string(i % 8) + "m" + std::string(70, '\xDB') + "\r\n";
    std::vector<ArchiveMember> members;
    for (int n = 0; n < kPictures; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "P%04d.ANS", n);
        std::ofstream(dir / name, std::ios::binary) << body << '\x1a' << sauce_record(n);
        members.push_back({name, body + '\x1a' + sauce_record(n)});
    }
    // The archive holds them odd numbers first, so that the fill's order is not the archive's.
    std::stable_partition(members.begin(), members.end(),
                          [](const ArchiveMember& m) { return (m.path[4] - '0') % 2 == 1; });
    fs::create_directories(dir / "PACK");
    write_file((dir / "PACK" / "PACK.ZIP").string(), make_archive(ArchiveKind::Zip, members));
    write_file((dir / "PACK" / "PACK.TGZ").string(), make_archive(ArchiveKind::TarGz, members));
    return dir;
}

// Sleeps as a real frontend does. Once the list is shown it presses Down, and it presses
// Escape as soon as the fill is done.
class FillFrontend : public Frontend {
  public:
    Program* p = nullptr;
    bool shown = false;
    int64_t shown_at = 0, key_at = 0, answered_at = 0, done_at = 0;
    int64_t shown_cpu = 0, done_cpu = 0; // the process's CPU time then
    uint64_t frames_to_answer = 0, key_frame = 0;
    uint64_t frames = 0;

    void present(Machine& m, const Frame&) override {
        ++frames;
        watch(m);
    }
    void pump(Machine& m) override { watch(m); }
    void wait(Machine& m, int64_t deadline) override {
        int64_t now = clock_now(m.clock);
        if (deadline > now) std::this_thread::sleep_for(std::chrono::nanoseconds(deadline - now));
    }

  private:
    void watch(Machine& m) {
        if (!shown || !p) return;
        int64_t now = clock_now(m.clock);
        if (!key_at) {
            key_at = now;
            key_frame = frames;
            machine_input(m, key_press(pc_key(Key::Down)));
            machine_input(m, key_release(pc_key(Key::Down)));
        } else if (!answered_at && p->list.cursor == 1) {
            answered_at = now;
            frames_to_answer = frames - key_frame;
        }
        if (!done_at && p->list.fill_done) {
            done_at = now;
            done_cpu = process_cpu_ns();
            machine_input(m, key_press(pc_key(Key::Escape)));
            machine_input(m, key_release(pc_key(Key::Escape)));
        }
    }
};

} // namespace

struct Worst {
    double wall_s = 0, cpu_s = 0;
};

// Three runs of the program from start-up in `cwd`, entering `archive` first if given; the
// worst time from the first show until the fill was done, in wall time and in CPU time.
Worst fill_runs(const fs::path& cwd, const char* archive) {
    Worst worst;
    for (int run = 1; run <= 3; ++run) {
        HostDosOptions options;
        options.cwd = cwd.string();
        HostDos dos(options);
        if (archive && dos.change_dir(archive) != 0) {
            std::printf("%s does not open\n", archive);
            std::exit(1);
        }
        FillFrontend fe;
        Machine m;
        machine_start(m, &fe, &dos, false);
        Program p(m);
        fe.p = &p;
        int64_t t0 = clock_now(m.clock);
        start_up(p);
        fe.shown = true;
        fe.shown_at = clock_now(m.clock);
        fe.shown_cpu = process_cpu_ns();
        int described_at_show = p.list.fill_next;
        main_loop(p);

        int described = 0;
        for (int i = 0; i < p.list.count; ++i)
            if (p.list.entries[i]->kind == entry_kind::kPicture &&
                p.list.entries[i]->description[0] == 'P')
                ++described;
        double fill_s = (fe.done_at - fe.shown_at) / 1e9;
        double cpu_s = (fe.done_cpu - fe.shown_cpu) / 1e9;
        double key_ms = (fe.answered_at - fe.key_at) / 1e6;
        worst.wall_s = std::max(worst.wall_s, fill_s);
        worst.cpu_s = std::max(worst.cpu_s, cpu_s);
        std::printf("%s run %d: start-up to first show %.3f s (%d entries, %d described then); "
                    "first show to fill_done %.3f s, %.3f s of CPU (target: under 1 s), %d of %d "
                    "pictures described; Down answered after %.2f ms, %llu frame(s) (target: 1 "
                    "or 2)\n",
                    archive ? archive : "directory", run, (fe.shown_at - t0) / 1e9, p.list.count,
                    described_at_show, fill_s, cpu_s, described, kPictures, key_ms,
                    static_cast<unsigned long long>(fe.frames_to_answer));
    }
    return worst;
}

int main() {
    name_the_time_zone(); // as the programs do at their start
    fs::path dir = make_pictures();
    std::printf("%d pictures with SAUCE records in a temporary directory and in a ZIP\n",
                kPictures);
    Worst worst = fill_runs(dir, nullptr);
    Worst zip = fill_runs(dir / "PACK", "PACK.ZIP");
    Worst tgz = fill_runs(dir / "PACK", "PACK.TGZ");
    std::printf("worst fill: %.3f s\n", worst.wall_s);
    std::printf("worst fill in a ZIP: %.3f s (target: at most 1.5 s)\n", zip.wall_s);
    std::printf("worst fill in a tar.gz: %.3f s\n", tgz.wall_s);
    std::printf("worst fill CPU: %.3f s\n", worst.cpu_s);
    std::printf("worst fill CPU in a ZIP: %.3f s\n", zip.cpu_s);
    std::printf("worst fill CPU in a tar.gz: %.3f s\n", tgz.cpu_s);
    fs::remove_all(dir);
    return 0;
}
