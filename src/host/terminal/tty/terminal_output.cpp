// Sending a frame without waiting for the terminal.
#include "host/terminal/tty/terminal_output.h"

#include "host/terminal/tty/tty_output.h"

bool output_busy(const PendingOutput& o) {
    return o.sent < o.bytes.size();
}

OutputState output_flush(PendingOutput& o) {
    if (!output_busy(o)) return OutputState::Done;
    // A full terminal takes 0 bytes, which is Waiting and no error; if it takes 60 of 100, the
    // next call resumes at offset 60.
    const long n = tty_output_write_some(o.bytes.data() + o.sent, o.bytes.size() - o.sent);
    // The bytes stay queued here, so output_busy remains true until output_drop.
    if (n < 0) return OutputState::Gone;
    o.sent += static_cast<std::size_t>(n);
    if (output_busy(o)) return OutputState::Waiting;
    output_drop(o);
    return OutputState::Done;
}

bool output_finish(PendingOutput& o, int timeout_ms) {
    if (!output_busy(o)) return true;
    const bool all = tty_output_write_until(o.bytes.data() + o.sent, o.bytes.size() - o.sent,
                                            tty_deadline_in(timeout_ms));
    // Emptied even when time ran out: after false, the unsent rest cannot be retried.
    output_drop(o);
    return all;
}

void output_drop(PendingOutput& o) {
    o.bytes.clear();
    o.sent = 0;
}
