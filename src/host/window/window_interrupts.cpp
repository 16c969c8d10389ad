// The interrupt thread of the window frontend (SIGINT as Ctrl-Break).
#include "host/window/window_interrupts.h"

#include <pthread.h>

#include <utility>

// Blocks SIGINT before the thread exists: new threads inherit the mask, and sigwait needs the
// signal blocked. An early return starts no thread, so stop() finds nothing to undo.
void WindowInterrupts::start(std::function<void()> on_interrupt) {
    struct sigaction old {};
    if (sigaction(SIGINT, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) return;
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    if (pthread_sigmask(SIG_BLOCK, &set, &mask_before_) != 0) return;
    thread_ = std::thread([this, set, on_interrupt = std::move(on_interrupt)] {
        for (;;) {
            int sig = 0;
            if (sigwait(&set, &sig) != 0) continue;
            if (end_.load(std::memory_order_acquire)) return;
            on_interrupt();
        }
    });
}

void WindowInterrupts::stop() {
    if (!thread_.joinable()) return;
    // Set before the signal is sent, so the woken thread sees it and returns without reporting a
    // Ctrl-Break.
    end_.store(true, std::memory_order_release);
    pthread_kill(thread_.native_handle(), SIGINT);
    thread_.join();
    pthread_sigmask(SIG_SETMASK, &mask_before_, nullptr);
}
