// The processes a test process starts, ended however the test process ends: each child runs in a
// process group of its own and is killed by the kernel when the test process dies (parent-death
// signal), and every group still registered is killed at exit and on a fatal signal, so that no
// orphan (or its children) can hold CTest's output pipe open after the test is gone.
#pragma once

#include "support/clean_environment.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace child_processes_detail {

constexpr int kSlots = 256;
// Process groups to kill; 0 marks a free slot. Plain atomics, read from a signal handler.
inline std::atomic<pid_t> groups[kSlots];

inline void kill_all() {
    for (std::atomic<pid_t>& g : groups) {
        const pid_t pgid = g.exchange(0);
        if (pgid > 0) kill(-pgid, SIGKILL);
    }
}

constexpr int kFatalSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL,
                                 SIGTERM, SIGINT,  SIGHUP, SIGQUIT};
// The handlers that were there before ours (a sanitizer's, say), which come after ours.
inline struct sigaction previous[NSIG];

inline void on_fatal_signal(int sig, siginfo_t* info, void*) {
    kill_all();
    sigaction(sig, &previous[sig], nullptr);
    // A fault of an instruction comes again on return, to the handler before ours; any other
    // signal is raised again for it.
    if (info == nullptr || info->si_code <= 0) raise(sig);
}

// Installed once per process, before the first child is registered.
inline void install() {
    static const bool installed = [] {
        std::atexit(kill_all);
        for (int sig : kFatalSignals) {
            struct sigaction sa {};
            sa.sa_sigaction = on_fatal_signal;
            sigemptyset(&sa.sa_mask);
            sa.sa_flags = SA_SIGINFO | SA_RESETHAND;
            sigaction(sig, &sa, &previous[sig]);
            // A signal ignored stays ignored.
            if (previous[sig].sa_handler == SIG_IGN) sigaction(sig, &previous[sig], nullptr);
        }
        return true;
    }();
    (void)installed;
}

} // namespace child_processes_detail

// In the child between fork and exec (only calls that are safe there): a process group of its
// own, and death with the test process. `parent` is the test process's pid taken before the fork,
// which tells whether it died before the parent-death signal was armed.
inline void child_process_setup(pid_t parent) {
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(125);
}

// Registers the process group to be killed if the test process ends before it has.
inline void child_process_adopt(pid_t pgid) {
    namespace d = child_processes_detail;
    if (pgid <= 0) return;
    d::install();
    for (std::atomic<pid_t>& g : d::groups) {
        pid_t free = 0;
        if (g.compare_exchange_strong(free, pgid)) return;
    }
}

// Forgets the group once the test has ended it (its pid may be reused after the wait).
inline void child_process_forget(pid_t pgid) {
    if (pgid <= 0) return;
    for (std::atomic<pid_t>& g : child_processes_detail::groups) {
        pid_t same = pgid;
        g.compare_exchange_strong(same, 0);
    }
}

// Ends the group at once and forgets it; the caller then reaps the leader (which must not have
// been reaped yet, so that its pid cannot have gone to another process).
inline void child_process_kill(pid_t pgid) {
    if (pgid <= 0) return;
    kill(-pgid, SIGKILL);
    kill(pgid, SIGKILL);
    child_process_forget(pgid);
}

// True once the child has ended, without reaping it (its pid stays taken until it is reaped).
inline bool child_process_ended(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
}

// Ends a child and its group: asked with `sig` first (none when 0), killed when it has not ended
// within the grace time; reaped, forgotten. The raw wait status.
inline int child_process_end(pid_t pid, int sig = 0, int grace_ms = 0) {
    if (pid <= 0) return -1;
    if (sig != 0 && !child_process_ended(pid)) {
        kill(-pid, sig);
        kill(pid, sig);
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(grace_ms);
        while (!child_process_ended(pid) && std::chrono::steady_clock::now() < end) usleep(5000);
    }
    child_process_kill(pid);
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}
