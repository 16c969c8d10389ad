// The keys' way from the display thread (and the interrupt thread) to the Machine's thread.
#include "host/window/window_mailbox.h"

void window_mailbox_send(WindowMailbox& box, const WindowInput& in) {
    {
        std::lock_guard<std::mutex> g(box.lock);
        // The pointer's moves are dropped first when the Machine's thread falls behind.
        if (in.is_mouse) {
            if (in.mouse.kind == MouseInput::Move && box.input.size() >= kHeldBackLimit) return;
        } else if (!in.close &&
                   !box.input_bound.admit(in.key, box.input.size() >= kHeldBackLimit)) {
            return;
        }
        box.input.push_back(in);
        box.input_waiting.store(true, std::memory_order_release);
    }
    box.input_arrived.notify_one();
}
