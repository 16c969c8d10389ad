// The headless frontend.
#include "host/headless/headless_frontend.h"

#include "pc/clock.h"
#include "pc/machine.h"

#include <algorithm>

// Plays scripted input into a Machine and records the frames it presents. Every scripting call
// ends in at, which inserts after entries of equal time, so inputs due together keep their call
// order. wait moves the clock no further than the first scripted entry, and the next pump delivers
// whatever is due.
void HeadlessFrontend::at(int64_t t_ns, const KeyInput& in) {
    const ScriptedInput scripted{t_ns, in};
    auto pos = std::upper_bound(
        script.begin(), script.end(), scripted,
        [](const ScriptedInput& a, const ScriptedInput& b) { return a.at_ns < b.at_ns; });
    script.insert(pos, scripted);
}

void HeadlessFrontend::press(int64_t t_ns, PcKey k) {
    at(t_ns, key_press(k));
}

void HeadlessFrontend::release(int64_t t_ns, PcKey k) {
    at(t_ns, key_release(k));
}

void HeadlessFrontend::tap(int64_t t_ns, PcKey k, int64_t hold_ns) {
    press(t_ns, k);
    release(t_ns + hold_ns, k);
}

void HeadlessFrontend::ctrl_break(int64_t t_ns) {
    at(t_ns, ctrl_break_input());
}

void HeadlessFrontend::present(Machine& m, const Frame& f) {
    registers.push_back({f.number, f.start_address, f.preset_row_scan});
    if (keep_text) {
        // Only whole frames are limited; registers keeps an entry for every frame.
        if (frames.size() >= max_frames) frames.erase(frames.begin());
        frames.push_back(f);
    }
    if (on_frame) on_frame(m, f);
}

void HeadlessFrontend::pump(Machine& m) {
    int64_t now = clock_now(m.clock);
    while (!script.empty() && script.front().at_ns <= now) {
        // Copied out because pop_front destroys the entry before the Machine gets it.
        const KeyInput in = script.front().input;
        script.pop_front();
        machine_input(m, in);
    }
}

void HeadlessFrontend::wait(Machine& m, int64_t deadline_ns) {
    int64_t t = deadline_ns;
    if (!script.empty()) t = std::min(t, script.front().at_ns);
    clock_advance_to(m.clock, t); // the input due then is taken at the Machine's next pump
}
