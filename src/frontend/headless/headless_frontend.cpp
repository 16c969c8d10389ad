// The headless frontend.
#include "frontend/headless/headless_frontend.h"

#include "platform/clock.h"
#include "platform/machine.h"

#include <algorithm>

void HeadlessFrontend::at(int64_t t_ns, ScriptedInput in) {
    in.at_ns = t_ns;
    auto pos = std::upper_bound(
        script.begin(), script.end(), in,
        [](const ScriptedInput& a, const ScriptedInput& b) { return a.at_ns < b.at_ns; });
    script.insert(pos, in);
}

void HeadlessFrontend::press(int64_t t_ns, PcKey k) {
    at(t_ns, {0, ScriptedInput::Press, k, 0});
}

void HeadlessFrontend::release(int64_t t_ns, PcKey k) {
    at(t_ns, {0, ScriptedInput::Release, k, 0});
}

void HeadlessFrontend::tap(int64_t t_ns, PcKey k, int64_t hold_ns) {
    press(t_ns, k);
    release(t_ns + hold_ns, k);
}

void HeadlessFrontend::ctrl_break(int64_t t_ns) {
    at(t_ns, {0, ScriptedInput::CtrlBreak, {}, 0});
}

void HeadlessFrontend::port60(int64_t t_ns, uint8_t byte) {
    at(t_ns, {0, ScriptedInput::Port60, {}, byte});
}

void HeadlessFrontend::present(Machine& m, const Frame& f) {
    registers.push_back({f.number, f.start_address, f.preset_row_scan});
    if (keep_text) {
        if (frames.size() >= max_frames) frames.erase(frames.begin());
        frames.push_back(f);
    }
    if (on_frame) on_frame(m, f);
}

void HeadlessFrontend::pump(Machine& m) {
    int64_t now = clock_now(m.clock);
    while (!script.empty() && script.front().at_ns <= now) {
        ScriptedInput in = script.front();
        script.pop_front();
        switch (in.kind) {
            case ScriptedInput::Press: machine_key_press(m, in.key); break;
            case ScriptedInput::Repeat: machine_key_repeat(m, in.key); break;
            case ScriptedInput::Release: machine_key_release(m, in.key); break;
            case ScriptedInput::Port60: machine_port60(m, in.byte); break;
            case ScriptedInput::CtrlBreak: machine_ctrl_break(m); break;
        }
    }
}

void HeadlessFrontend::wait(Machine& m, int64_t deadline_ns) {
    int64_t t = deadline_ns;
    if (!script.empty()) t = std::min(t, script.front().at_ns);
    clock_advance_to(m.clock, t);
    pump(m);
}
