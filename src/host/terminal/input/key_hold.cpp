// Presses and releases of the keys typed in the terminal.
#include "host/terminal/input/key_hold.h"

namespace {

bool& reported_down(KeyHold& h, const PcKey& k) {
    return h.reported_down[(k.make & 0x7F) | (k.extended ? 0x80 : 0)];
}

bool down(const KeyHold& h) {
    return h.phase == KeyHold::Tap || h.phase == KeyHold::Second || h.phase == KeyHold::Repeated;
}

// A key that the terminal sends without reporting its release.
void inferred(KeyHold& h, const PcKey& k, int64_t now, std::vector<KeyInput>& out) {
    if (h.phase != KeyHold::Idle &&
        (!pc_same_key(h.key, k) || now - h.first_press < kMinRepeatDelayNs))
        key_hold_release(h, out);
    switch (h.phase) {
        case KeyHold::Idle:
            out.push_back(key_press(k));
            h.phase = KeyHold::Tap;
            h.first_press = now;
            h.until = now + kTapHoldNs;
            break;
        case KeyHold::Tap: // again before its tap ended: pressed anew
            out.push_back(key_release(h.key));
            [[fallthrough]];
        case KeyHold::Tapped:
            // A second tap enters a second keystroke; the first repeat does too, where the PC's
            // typematic would have made its first.
            out.push_back(key_press(k));
            h.phase = KeyHold::Second;
            h.until = now + kNextRepeatWaitNs;
            break;
        case KeyHold::Second:
            // Repeats: the key has been down since its first press, and the typematic counts
            // from then.
            out.push_back(key_press(k, h.first_press));
            h.phase = KeyHold::Repeated;
            h.until = now + kNextRepeatWaitNs;
            break;
        case KeyHold::Repeated: // the keyboard's typematic makes the repeats
            h.until = now + kNextRepeatWaitNs;
            break;
    }
    h.key = k;
    h.last = now;
}

} // namespace

void key_hold_event(KeyHold& h, const KeyEvent& e, int64_t now, std::vector<KeyInput>& out) {
    key_hold_tick(h, now, out); // a phase whose time is up ends before what comes now
    if (e.kind == KeyEvent::CtrlBreak) {
        key_hold_release(h, out);
        out.push_back(ctrl_break_input());
        return;
    }
    if (!e.reports_release) {
        inferred(h, e.key, now, out);
        return;
    }
    // The terminal reports this key's press and release as they happen; an inferred hold of
    // another key ends with its press, one of the same key with its release.
    const bool same = h.phase != KeyHold::Idle && pc_same_key(h.key, e.key);
    switch (e.kind) {
        case KeyEvent::Press:
            key_hold_release(h, out);
            out.push_back(key_press(e.key));
            reported_down(h, e.key) = true;
            break;
        case KeyEvent::Repeat:
            if (same) inferred(h, e.key, now, out); // the press came before the protocol was on
            break;
        case KeyEvent::Release:
            // A release without its press (the key that resumed the program from the shell,
            // say) acts on nothing.
            if (same && down(h)) {
                key_hold_release(h, out);
            } else if (reported_down(h, e.key)) {
                out.push_back(key_release(e.key));
            }
            reported_down(h, e.key) = false;
            break;
        default: break;
    }
}

void key_hold_tick(KeyHold& h, int64_t now, std::vector<KeyInput>& out) {
    while (h.phase != KeyHold::Idle && now >= h.until) {
        if (h.phase == KeyHold::Tapped) {
            h.phase = KeyHold::Idle;
            return;
        }
        // Released; the key's last coming may still be the press of a hold whose repeats
        // follow.
        out.push_back(key_release(h.key));
        h.phase = KeyHold::Tapped;
        h.first_press = h.last;
        h.until = h.last + kFirstRepeatWaitNs;
    }
}

void key_hold_release(KeyHold& h, std::vector<KeyInput>& out) {
    if (down(h)) out.push_back(key_release(h.key));
    h.phase = KeyHold::Idle;
}

int64_t key_hold_deadline(const KeyHold& h) {
    return h.phase == KeyHold::Idle ? INT64_MAX : h.until;
}
