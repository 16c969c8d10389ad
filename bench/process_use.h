// What a running process uses, read from /proc: its CPU time, its peak memory and its wake-ups
// (the voluntary context switches of all its threads), and the share of a core and wake-ups a
// second over a time while an action runs.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

// Nanoseconds the process has run on a CPU (the first field of its schedstat).
inline long long cpu_ns(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    long long ns = -1;
    in >> ns;
    return ns;
}

inline long long peak_rss_kib(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    long long value = -1;
    while (in >> key) {
        if (key == "VmHWM:") {
            in >> value;
            break;
        }
        in.ignore(1 << 20, '\n');
    }
    return value;
}

// The times the process's threads went to sleep (their voluntary context switches): its
// wake-ups.
inline long long wake_ups(int pid) {
    long long sum = 0;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator(tasks, ec)) {
        std::ifstream in(task.path() / "status");
        for (std::string line; std::getline(in, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                sum += std::stoll(line.substr(line.find(':') + 1));
    }
    return sum;
}

struct Use {
    double cpu_percent = 0;    // share of a core
    double wakes_a_second = 0; // wake-ups a second
};

// What the process used over the given time while action runs (every 30 ms).
template <typename Action> Use use_while(int pid, double seconds, Action action) {
    const long long before = cpu_ns(pid), wakes_before = wake_ups(pid);
    auto start = std::chrono::steady_clock::now();
    auto end = start + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        action();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {100.0 * static_cast<double>(cpu_ns(pid) - before) / 1e9 / wall,
            static_cast<double>(wake_ups(pid) - wakes_before) / wall};
}
