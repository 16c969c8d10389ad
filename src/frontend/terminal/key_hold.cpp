// Held keys inferred from their repeats.
#include "frontend/terminal/key_hold.h"

bool same_key(const PcKey& a, const PcKey& b) {
    return a.make == b.make && a.extended == b.extended && a.ch == b.ch && a.scan == b.scan;
}

void key_hold_input(KeyHold& h, const PcKey& k, int64_t now, std::vector<KeyAction>& out) {
    if (h.held && same_key(h.key, k)) {
        out.push_back({KeyAction::Repeat, k});
        h.repeating = true;
        h.release_at = now + kNextRepeatWaitNs;
        return;
    }
    key_hold_release(h, out);
    out.push_back({KeyAction::Press, k});
    h.held = true;
    h.key = k;
    h.repeating = false;
    h.release_at = now + kFirstRepeatWaitNs;
}

void key_hold_tick(KeyHold& h, int64_t now, std::vector<KeyAction>& out) {
    if (h.held && now >= h.release_at) key_hold_release(h, out);
}

void key_hold_release(KeyHold& h, std::vector<KeyAction>& out) {
    if (!h.held) return;
    out.push_back({KeyAction::Release, h.key});
    h.held = false;
}

int64_t key_hold_deadline(const KeyHold& h) {
    return h.held ? h.release_at : INT64_MAX;
}
