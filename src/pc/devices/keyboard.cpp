// The BIOS key buffer, a ring of 16 words of which 15 can be filled; the keyboard's make and
// break codes, its typematic and the shortest hold.
#include "pc/devices/keyboard.h"

#include <algorithm>

namespace {

void send_code(Keyboard& k, const PcKey& key, bool release) {
    if (key.extended) k.port60 = 0xE0;
    k.port60 = release ? static_cast<uint8_t>(key.make | 0x80) : key.make;
}

void enter_stroke(Keyboard& k, const PcKey& key) {
    if (key.ch || key.scan) keyboard_push(k, KeyStroke{key.ch, key.scan});
}

// When a held-back input may go: a release of the last key pressed once its make code has been
// in port 60h long enough (and read, by a program that reads the port), anything else at once.
int64_t due(const Keyboard& k, const Keyboard::Held& h) {
    if (h.in.kind != KeyInput::Release || !k.pressed_down || !pc_same_key(h.in.key, k.pressed_key))
        return INT64_MIN;
    const int64_t held = std::max(k.pressed_at + kShortestHoldNs, h.arrived + k.owed);
    if (k.make_read_at != INT64_MAX) return std::max(held, k.make_read_at + kFramePeriodNs);
    if (k.port_read_at >= k.pressed_at - kPortReaderNs)
        return std::max(held, k.pressed_at + kReadWaitNs); // until read, or given up
    return held;
}

void press(Keyboard& k, const KeyInput& in, int64_t now) {
    const PcKey& key = in.key;
    const bool down = k.repeating && pc_same_key(key, k.repeat_key);
    if (down && in.down_since < now) {
        // Down already, and for longer than known: the repeats follow the first press, but
        // never closer than the typematic's period to the last keystroke; and the time its
        // make code was missing from port 60h since then is owed at its release.
        k.next_repeat =
            std::max(in.down_since + kTypematicDelayNs, k.last_stroke + kTypematicPeriodNs);
        if (pc_same_key(key, k.released_key) && k.released_at >= in.down_since)
            k.owed = k.pressed_at - k.released_at;
        return;
    }
    send_code(k, key, false);
    enter_stroke(k, key);
    k.pressed_down = true;
    k.pressed_key = key;
    k.pressed_at = now;
    k.make_read_at = INT64_MAX;
    k.owed = 0;
    if (pc_key_is_modifier(key)) return; // a modifier neither repeats nor stops a repeat
    const int64_t since = std::min(in.down_since, now);
    k.repeating = true;
    k.repeat_key = key;
    k.last_stroke = now;
    k.next_repeat = std::max(since + kTypematicDelayNs, now + kTypematicPeriodNs);
}

void apply(Keyboard& k, const KeyInput& in, int64_t now) {
    switch (in.kind) {
        case KeyInput::Press: press(k, in, now); break;
        case KeyInput::Release:
            send_code(k, in.key, true);
            k.released_key = in.key;
            k.released_at = now;
            if (k.pressed_down && pc_same_key(in.key, k.pressed_key)) k.pressed_down = false;
            if (k.repeating && pc_same_key(in.key, k.repeat_key)) k.repeating = false;
            break;
        case KeyInput::CtrlBreak:
            if (!k.break_flag) k.break_at = now;
            k.break_flag = true;
            keyboard_push(k, KeyStroke{0, 0});
            break;
    }
}

} // namespace

bool KeyQueueBound::admit(const KeyInput& in, bool full) {
    if (in.kind == KeyInput::CtrlBreak) return true;
    auto it = std::find_if(down.begin(), down.end(),
                           [&](const PcKey& k) { return pc_same_key(k, in.key); });
    if (in.kind == KeyInput::Release) {
        if (it == down.end()) return !full;
        down.erase(it);
        return true;
    }
    if (full) return false;
    if (it == down.end()) down.push_back(in.key);
    return true;
}

bool keyboard_push(Keyboard& k, KeyStroke s) {
    uint8_t next = static_cast<uint8_t>((k.tail + 1) % k.buffer.size());
    if (next == k.head) return false;
    k.buffer[k.tail] = s;
    k.tail = next;
    return true;
}

bool keyboard_pop(Keyboard& k, KeyStroke& s) {
    if (k.head == k.tail) return false;
    s = k.buffer[k.head];
    k.head = static_cast<uint8_t>((k.head + 1) % k.buffer.size());
    return true;
}

bool keyboard_waiting(const Keyboard& k) {
    return k.head != k.tail;
}

void keyboard_flush(Keyboard& k) {
    k.head = k.tail = 0;
}

void keyboard_input(Keyboard& k, const KeyInput& in, int64_t now) {
    if (in.kind == KeyInput::Release && k.repeating && pc_same_key(in.key, k.repeat_key))
        k.repeating = false; // the typematic stops at the release, whenever its code follows
    if (!k.bound.admit(in, k.waiting.size() >= kHeldBackLimit)) return;
    const Keyboard::Held h{in, now};
    if (in.kind == KeyInput::CtrlBreak) {
        apply(k, in, now); // never behind keys that wait
        return;
    }
    if (!k.waiting.empty()) {
        k.owed = 0;             // another key: nothing more is owed
        k.waiting.push_back(h); // in order, after what waits
        return;
    }
    if (due(k, h) > now) {
        k.waiting.push_back(h);
        return;
    }
    apply(k, in, now);
}

void keyboard_port_read(Keyboard& k, int64_t now) {
    k.port_read_at = now;
    if (k.pressed_down && k.make_read_at == INT64_MAX && k.port60 == k.pressed_key.make)
        k.make_read_at = now;
}

void keyboard_tick(Keyboard& k, int64_t now) {
    while (!k.waiting.empty() && due(k, k.waiting.front()) <= now) {
        const KeyInput in = k.waiting.front().in;
        k.waiting.pop_front();
        apply(k, in, now);
    }
    while (k.repeating && now >= k.next_repeat) {
        send_code(k, k.repeat_key, false);
        enter_stroke(k, k.repeat_key);
        k.last_stroke = k.next_repeat;
        k.next_repeat += kTypematicPeriodNs;
    }
}

int64_t keyboard_deadline(const Keyboard& k) {
    int64_t t = k.repeating ? k.next_repeat : INT64_MAX;
    if (!k.waiting.empty()) t = std::min(t, due(k, k.waiting.front()));
    return t;
}
