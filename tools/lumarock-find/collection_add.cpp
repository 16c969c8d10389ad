// Workers, each with a shelf of its own, take the files in turn and hand what they read to the
// caller's thread, the one that writes the catalogue (SQLite serves one writer).
#include "collection_add.h"

#include "collection_read.h"
#include "find_output.h"

#include "host/catalogue/catalogue_write.h"
#include "pc/dos/archive/archive_shelf.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace {

// Zero means no stop was asked for; otherwise it holds the signal's number, which later becomes
// part of the exit status.
volatile std::sig_atomic_t stop_signal = 0;

extern "C" void on_stop(int sig) {
    stop_signal = sig;
}

// Ctrl-C and SIGTERM stop the run between two files; the previous handlers come back after it.
struct StopSignals {
    struct sigaction old_int {
    }, old_term{};
    // The flag is cleared before the handlers go in, so a signal that ended an earlier run can't
    // stop this one at its first file.
    StopSignals() {
        stop_signal = 0;
        struct sigaction sa {};
        sa.sa_handler = on_stop;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGINT, &sa, &old_int);
        sigaction(SIGTERM, &sa, &old_term);
    }
    ~StopSignals() {
        sigaction(SIGINT, &old_int, nullptr);
        sigaction(SIGTERM, &old_term, nullptr);
    }
};

// What the workers have read and the writer has yet to store, bounded so that a slow disk holds
// back the readers rather than memory growing.
struct Handover {
    // The bound is tested before a file is taken, not when its result is pushed, so the queue can
    // pass it by the reads under way: with 63 results waiting and 8 workers reading, it can reach
    // 71.
    static constexpr std::size_t kAhead = 64;
    // Guards the queue, both counters and the stop flag once the workers run. The writer sleeps on
    // "ready", the workers on "room".
    std::mutex lock;
    std::condition_variable ready, room;
    std::deque<CataloguedFile> done;
    // "next" indexes the first file in the list that no worker has taken; "running" counts the
    // workers that may still push a result.
    std::size_t next = 0, running = 0;
    bool stop = false;
};

// Touched by the caller's thread alone, so it needs no lock.
struct Progress {
    bool on = false;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now(), shown{};
    std::size_t files = 0, total_files = 0, packs = 0, pictures = 0;
    uint64_t bytes = 0, total_bytes = 0;

    void show(bool last) {
        if (!on) return;
        const auto now = std::chrono::steady_clock::now();
        if (!last && now - shown < std::chrono::milliseconds(200)) return;
        shown = now;
        const double seconds = std::chrono::duration<double>(now - start).count();
        const double rate = seconds > 0 ? static_cast<double>(pictures) / seconds : 0;
        std::string left = "";
        if (bytes > 0 && total_bytes > bytes && seconds > 0.5) {
            // Judged by bytes, as files differ widely in size: 100 MB of 400 MB done in 30 s gives
            // 30 * 300 / 100 = 90 s, shown as 1:30.
            const double remain =
                seconds * static_cast<double>(total_bytes - bytes) / static_cast<double>(bytes);
            const long s = static_cast<long>(remain + 0.5);
            char t[32];
            std::snprintf(t, sizeof t, ", %ld:%02ld left", s / 60, s % 60);
            left = t;
        }
        std::fprintf(stderr, "\r\x1b[K%zu of %zu files (%zu packs), %zu pictures, %.0f a second%s",
                     files, total_files, packs, pictures, rate, left.c_str());
        if (last) std::fputc('\n', stderr);
        std::fflush(stderr);
    }
};

// One worker's life: wait for room, claim an index under the lock, read without it, push the
// result. However the loop ends, the worker signs off through "running".
void work(const std::vector<WalkedFile>& todo, Handover& h) {
    ArchiveShelf shelf;
    for (;;) {
        std::size_t k;
        {
            std::unique_lock<std::mutex> g(h.lock);
            h.room.wait(g, [&] { return h.stop || h.done.size() < Handover::kAhead; });
            // Leaving here also leaves the block that holds the lock, so taking it again after the
            // loop doesn't deadlock.
            if (h.stop || h.next >= todo.size() || stop_signal) break;
            k = h.next++;
        }
        CataloguedFile f;
        read_collection_file(shelf, todo[k], f);
        std::lock_guard<std::mutex> g(h.lock);
        h.done.push_back(std::move(f));
        h.ready.notify_one();
    }
    // Signed off only after the last push, so zero running workers and an empty queue together
    // mean that nothing more will come.
    std::lock_guard<std::mutex> g(h.lock);
    --h.running;
    h.ready.notify_one();
}

} // namespace

int add_to_catalogue(Catalogue& c, const AddOptions& o) {
    StopSignals signals;
    std::vector<WalkedFile> walked, todo;
    std::vector<std::string> gone;
    std::string error;
    int status = 0;
    for (const std::string& root : o.roots) {
        std::vector<std::string> problems;
        const std::size_t first = walked.size();
        const bool whole = walk_collection(root, walked, problems);
        for (const std::string& p : problems) tell_problem(p);
        // A root that can't be walked is passed over before its known files are looked up, so an
        // unmounted disk doesn't get its files forgotten. The other roots still go ahead, but the
        // run ends with status 1.
        if (!whole) {
            status = 1;
            continue;
        }
        std::unordered_map<std::string, KnownFile> known;
        if (!known_files(c, catalogue_form(root), known, error)) return tell_failure(error);
        std::unordered_set<std::string> seen;
        // The list holds the files of all roots so far; this root's begin at "first".
        for (std::size_t i = first; i < walked.size(); ++i) {
            const WalkedFile& w = walked[i];
            seen.insert(w.path);
            const auto it = known.find(w.path);
            if (it == known.end() || it->second.size != w.size || it->second.mtime != w.mtime)
                todo.push_back(w);
        }
        // A directory that cannot be read in part keeps what the catalogue knew below it.
        if (problems.empty())
            for (const auto& [path, k] : known)
                if (!seen.count(path)) gone.push_back(path);
    }

    Progress progress;
    progress.on = o.progress;
    progress.total_files = todo.size();
    for (const WalkedFile& w : todo) progress.total_bytes += w.size;

    Handover h;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // No more workers than files: 3 files on 8 cores get 3. With nothing to do there is still one,
    // which finds the list exhausted and signs off.
    const unsigned jobs = static_cast<unsigned>(
        std::min<std::size_t>(o.jobs ? o.jobs : cores, std::max<std::size_t>(1, todo.size())));
    std::vector<std::thread> workers;
    // Set before the first thread starts, since a quick worker may count itself off at once.
    h.running = jobs;
    for (unsigned i = 0; i < jobs; ++i) workers.emplace_back(work, std::cref(todo), std::ref(h));

    bool failed = false;
    for (;;) {
        CataloguedFile f;
        {
            std::unique_lock<std::mutex> g(h.lock);
            // A signal handler can't notify a condition variable, so the wait ends every 100 ms to
            // let the stop flag be seen.
            h.ready.wait_for(g, std::chrono::milliseconds(100),
                             [&] { return !h.done.empty() || h.running == 0; });
            // Results still queued are dropped here, not stored. The workers waiting for room must
            // be woken, or the join below would never return.
            if (stop_signal || failed) {
                h.stop = true;
                h.room.notify_all();
                break;
            }
            if (h.done.empty()) {
                if (h.running == 0) break;
                continue;
            }
            // Moved out under the lock but stored after its release, so that workers can push
            // while the database writes.
            f = std::move(h.done.front());
            h.done.pop_front();
            h.room.notify_one();
        }
        if (!store_file(c, f, error)) {
            // Goes round once more instead of breaking out, because the branch above is what tells
            // the workers to stop.
            failed = true;
            continue;
        }
        if (!f.problem.empty()) {
            if (progress.on) std::fputs("\r\x1b[K", stderr);
            tell_problem("cannot read " + f.path + ": " + f.problem + " (recorded as unreadable)");
        }
        ++progress.files;
        progress.packs += f.pack;
        progress.pictures += f.pictures.size();
        progress.bytes += f.size;
        progress.show(false);
    }
    // Must come before every return below: destroying a thread that hasn't been joined ends the
    // program.
    for (std::thread& t : workers) t.join();
    progress.show(true);
    if (failed) return tell_failure(error);
    if (stop_signal) {
        tell_problem("stopped: the catalogue keeps the " + std::to_string(progress.files) +
                     " files added before; --add again goes on from there");
        return 128 + stop_signal;
    }
    // Reached only when the run was neither stopped nor failed, so an interrupted run forgets
    // nothing.
    if (!forget_paths(c, gone, error)) return tell_failure(error);
    return status;
}
