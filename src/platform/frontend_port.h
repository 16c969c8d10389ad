// What the Machine asks of the frontend that shows it: show a frame, take in waiting input,
// and wait (until input arrives or the clock reaches a deadline).
#pragma once

#include <cstdint>

struct Machine;
struct Frame;

class Frontend {
  public:
    virtual ~Frontend() = default;
    virtual void present(Machine& m, const Frame& f) = 0;
    virtual void pump(Machine& m) = 0;
    virtual void wait(Machine& m, int64_t deadline_ns) = 0;
};
