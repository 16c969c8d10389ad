// The extended view's own keys in the list: type-ahead, the filter line, F1 help, F2 order,
// F3 the SAUCE record; Escape clears a filter before it ends anything. The list's other keys
// stay with the list's own input.
#pragma once

#include <cstdint>

struct Program;

// The key that waits, looked at through interrupt 16h and not taken: none, one for the list's
// own input, or one of these.
enum class WaitingKey { None, List, Collector };
WaitingKey collector_waiting_key(Program& p);
// Takes that key and acts on it. Returns 0: nothing for the main loop to do.
uint8_t collector_list_key(Program& p);
