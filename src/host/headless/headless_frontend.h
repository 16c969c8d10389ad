// The headless frontend: a virtual clock, key presses and releases scripted in time or on
// frames (the Machine's keyboard repeats held keys), and every presented frame recorded, so
// tests of the program run instantly and give the same frames every time.
#pragma once

#include "pc/devices/pc_keys.h"
#include "pc/frame.h"
#include "pc/frontend_port.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

struct Machine;

struct ScriptedInput {
    int64_t at_ns = 0;
    KeyInput input{};
};

// What the recording keeps of a frame when the text memory is not needed.
struct FrameRegisters {
    uint64_t number = 0;
    uint16_t start_address = 0;
    uint8_t preset_row_scan = 0;
};

class HeadlessFrontend : public Frontend {
  public:
    bool keep_text = true;                 // record whole frames, or only their registers
    std::size_t max_frames = 4096;         // whole frames kept at most (the oldest are dropped)
    std::vector<Frame> frames;             // recorded whole frames
    std::vector<FrameRegisters> registers; // every frame's registers
    std::deque<ScriptedInput> script;      // kept in time order
    // Called after every presented frame; tests use it to press and release keys on frames.
    std::function<void(Machine&, const Frame&)> on_frame;

    void at(int64_t t_ns, const KeyInput& in);
    void press(int64_t t_ns, PcKey k); // held, and repeated by the keyboard, until released
    void release(int64_t t_ns, PcKey k);
    void tap(int64_t t_ns, PcKey k, int64_t hold_ns = 50000000); // press, then release
    void ctrl_break(int64_t t_ns);

    void present(Machine& m, const Frame& f) override;
    void pump(Machine& m) override;
    void wait(Machine& m, int64_t deadline_ns) override;
};

constexpr int64_t kMs = 1000000;
