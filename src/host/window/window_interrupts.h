// SIGINT for the window frontend: blocked in every thread the frontend starts afterwards and
// taken by sigwait on a thread of its own, which hands it on as Ctrl-Break.
#pragma once

#include <atomic>
#include <csignal>
#include <functional>
#include <thread>

class WindowInterrupts {
  public:
    // Starts taking SIGINT, unless it is ignored (a background job); on_interrupt runs on the
    // interrupt thread.
    void start(std::function<void()> on_interrupt);
    // Ends the thread and gives SIGINT back to the mask it had; harmless when not started.
    void stop();
    ~WindowInterrupts() { stop(); }

  private:
    std::thread thread_;
    std::atomic<bool> end_{false};
    sigset_t mask_before_{};
};
