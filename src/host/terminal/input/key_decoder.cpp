// The terminal's key decoder.
#include "host/terminal/input/key_decoder.h"

#include "host/terminal/input/input_tokens.h"
#include "host/terminal/input/terminal_replies.h"
#include "pc/runtime/cp437.h"

#include <array>
#include <cstring>

namespace {

constexpr uint8_t kEsc = 0x1B;

struct Emitter {
    std::vector<KeyEvent>& out;
    void key(KeyEvent::Kind kind, const PcKey& k, bool reported) {
        out.push_back({kind, k, reported});
    }
};

// The character a shifted key gives on a US layout.
uint8_t shifted(uint8_t c) {
    static const char plain[] = "1234567890-=[];'`\\,./";
    static const char shift[] = "!@#$%^&*()_+{}:\"~|<>?";
    if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 'a' + 'A');
    if (const char* p = std::strchr(plain, c); c && p)
        return static_cast<uint8_t>(shift[p - plain]);
    return c;
}

// The kind of event a sequence reports: its event type under the kitty protocol, else a press.
// Returns false for a release that no one asked for.
bool event_kind(const KeyDecoder& d, int type, KeyEvent::Kind& kind) {
    if (d.kitty) {
        kind = type == 2 ? KeyEvent::Repeat : type == 3 ? KeyEvent::Release : KeyEvent::Press;
        return true;
    }
    kind = KeyEvent::Press;
    return type != 3;
}

// A character typed, as the PC keyboard would give it (ctrl, shift and alt applied, Ctrl-C
// breaks).
void character(Emitter& e, KeyEvent::Kind kind, uint32_t cp, int mods, bool reported) {
    const int bits = mods > 0 ? mods - 1 : 0;
    const bool shift = bits & 1, alt = bits & 2, ctrl = bits & 4;
    if (cp >= 0x20 && cp < 0x7F) {
        uint8_t c = static_cast<uint8_t>(cp);
        if (ctrl) {
            uint8_t lower = c >= 'A' && c <= 'Z' ? static_cast<uint8_t>(c + 32) : c;
            if (lower == 'c') {
                if (kind != KeyEvent::Release) e.out.push_back({KeyEvent::CtrlBreak, {}, false});
                return;
            }
            if (lower >= 'a' && lower <= 'z') c = static_cast<uint8_t>(lower - 'a' + 1);
        } else if (shift) {
            c = shifted(c);
        }
        e.key(kind, alt ? pc_alt_key(pc_char_key(c)) : pc_char_key(c), reported);
        return;
    }
    int b = cp < 0x110000 ? cp437_from_unicode(static_cast<char32_t>(cp)) : -1;
    if (b >= 0x80) e.key(kind, PcKey{0, false, static_cast<uint8_t>(b), 0}, reported);
}

// A single byte that is not part of a sequence.
void plain_byte(Emitter& e, uint8_t b) {
    switch (b) {
        case 0x03: e.out.push_back({KeyEvent::CtrlBreak, {}, false}); return;
        case 0x0D:
        case 0x0A: e.key(KeyEvent::Press, pc_key(Key::Enter), false); return;
        case 0x09: e.key(KeyEvent::Press, pc_key(Key::Tab), false); return;
        case 0x08:
        case 0x7F: e.key(KeyEvent::Press, pc_key(Key::Backspace), false); return;
        case kEsc: e.key(KeyEvent::Press, pc_key(Key::Escape), false); return;
        default: break;
    }
    if (b >= 0x01 && b <= 0x1A) e.key(KeyEvent::Press, pc_char_key(b), false);
    // Keypad 5 with Num Lock on reaches a terminal program as the digit, like the key above the
    // letters: the two cannot be told apart here, and both type "5" on the PC, so the digit is
    // taken as keypad 5, whose make code the viewer stops at.
    if (b == '5') {
        e.key(KeyEvent::Press, pc_keypad_char('5'), false);
        return;
    }
    if (b >= 0x20 && b < 0x7F) e.key(KeyEvent::Press, pc_char_key(b), false);
}

// Escape and a character together: a terminal's Alt with that key, as the PC's keyboard gives
// it (0 and the scan code). Before anything else, Escape on its own; what follows is decoded
// after it.
void alt_or_escape(Emitter& e, char next) {
    if (next >= 0x20 && next < 0x7F) {
        const PcKey k = pc_alt_key(pc_char_key(static_cast<uint8_t>(next)));
        if (k.scan) e.key(KeyEvent::Press, k, false);
        return;
    }
    plain_byte(e, kEsc);
}

// The key of a final byte: arrows, Home, End, keypad 5, F1-F4 and back-tab.
bool key_of_final(char f, Key& k) {
    switch (f) {
        case 'A':
        case 'a': k = Key::Up; return true;
        case 'B':
        case 'b': k = Key::Down; return true;
        case 'C':
        case 'c': k = Key::Right; return true;
        case 'D':
        case 'd': k = Key::Left; return true;
        case 'H': k = Key::Home; return true;
        case 'F': k = Key::End; return true;
        case 'E':
        case 'G': k = Key::Keypad5; return true;
        case 'P': k = Key::F1; return true;
        case 'Q': k = Key::F2; return true;
        case 'R': k = Key::F3; return true;
        case 'S': k = Key::F4; return true;
        case 'Z': k = Key::Tab; return true;
        default: return false;
    }
}

// The key of the number in CSI n ~.
bool key_of_tilde(int n, Key& k) {
    switch (n) {
        case 1:
        case 7: k = Key::Home; return true;
        case 2: k = Key::Insert; return true;
        case 3: k = Key::Delete; return true;
        case 4:
        case 8: k = Key::End; return true;
        case 5: k = Key::PageUp; return true;
        case 6: k = Key::PageDown; return true;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15: k = static_cast<Key>(static_cast<int>(Key::F1) + n - 11); return true;
        case 17:
        case 18:
        case 19:
        case 20:
        case 21: k = static_cast<Key>(static_cast<int>(Key::F6) + n - 17); return true;
        case 23: k = Key::F11; return true;
        case 24: k = Key::F12; return true;
        default: return false;
    }
}

// A key of the kitty protocol's CSI code u form.
void kitty_code(Emitter& e, KeyEvent::Kind kind, int code, int mods, bool reported) {
    auto named = [&](Key k, bool grey = true) { e.key(kind, pc_key(k, grey), reported); };
    switch (code) {
        case 27: named(Key::Escape); return;
        case 13:
        case 57414: named(Key::Enter); return;
        case 9: named(Key::Tab); return;
        case 8:
        case 127: named(Key::Backspace); return;
        case 57417: named(Key::Left, false); return;
        case 57418: named(Key::Right, false); return;
        case 57419: named(Key::Up, false); return;
        case 57420: named(Key::Down, false); return;
        case 57421: named(Key::PageUp, false); return;
        case 57422: named(Key::PageDown, false); return;
        case 57423: named(Key::Home, false); return;
        case 57424: named(Key::End, false); return;
        case 57425: named(Key::Insert, false); return;
        case 57426: named(Key::Delete, false); return;
        case 57427: named(Key::Keypad5); return;
        default: break;
    }
    // KP_0 to KP_9, KP_DECIMAL, KP_DIVIDE, KP_MULTIPLY, KP_SUBTRACT, KP_ADD (Num Lock on):
    // the keypad's own make codes, so that keypad 5 is 4Ch.
    static const char keypad[] = "0123456789./*-+";
    if (code >= 57399 && code <= 57413) {
        e.key(kind, pc_keypad_char(static_cast<uint8_t>(keypad[code - 57399])), reported);
        return;
    }
    if (code == 57415) { // KP_EQUAL, which the PC's keypad lacks
        character(e, kind, '=', 1, reported);
        return;
    }
    if (code >= 0x20 && code < 57344)
        character(e, kind, static_cast<uint32_t>(code), mods, reported);
}

void control_sequence(const KeyDecoder& d, Emitter& e, const InputToken& t) {
    if (t.marker == '[') { // the Linux console's F1-F5
        if (t.final >= 'A' && t.final <= 'E')
            e.key(KeyEvent::Press,
                  pc_key(static_cast<Key>(static_cast<int>(Key::F1) + t.final - 'A')), false);
        return;
    }
    if (t.marker) return; // replies and reports this decoder has no use for
    const SequenceParams& p = t.params;
    const char final = t.final;
    const int mods = p.get(1, 0, 1);
    KeyEvent::Kind kind;
    if (!event_kind(d, p.get(1, 1, 1), kind)) return;
    const bool reported = d.kitty;
    Key k;
    if (final == 'u') {
        kitty_code(e, kind, p.get(0, 0, 0), mods, reported);
    } else if (final == '~' || final == '$' || final == '^' || final == '@') {
        if (key_of_tilde(p.get(0, 0, 0), k)) e.key(kind, pc_key(k), reported);
    } else if (final == 'R' && p.get(0, 0, 1) != 1) {
        return; // a cursor position report, not F3
    } else if (key_of_final(final, k)) {
        e.key(kind, pc_key(k), reported);
    }
}

// SS3 (ESC O x): xterm's application cursor and F1-F4, the application keypad.
void single_shift(Emitter& e, char final) {
    static const char keypad[] = "*+,-./0123456789"; // SS3 j to y
    Key k;
    if (final >= 'j' && final <= 'y' && final != 'l') {
        e.key(KeyEvent::Press, pc_keypad_char(static_cast<uint8_t>(keypad[final - 'j'])), false);
    } else if (final == 'M') {
        e.key(KeyEvent::Press, pc_key(Key::Enter), false);
    } else if (key_of_final(final, k)) {
        e.key(KeyEvent::Press, pc_key(k), false);
    }
}

// The keys of one token.
void keys_of(const KeyDecoder& d, Emitter& e, const InputToken& t) {
    switch (t.kind) {
        case InputToken::Byte: plain_byte(e, static_cast<uint8_t>(t.code)); return;
        case InputToken::Char: character(e, KeyEvent::Press, t.code, 1, false); return;
        case InputToken::Escape: alt_or_escape(e, static_cast<char>(t.code)); return;
        case InputToken::Csi: control_sequence(d, e, t); return;
        case InputToken::Ss3: single_shift(e, t.final); return;
        default: return; // control strings this decoder has no use for, and what is dropped
    }
}

void decode(KeyDecoder& d, int64_t now, bool settle, std::vector<KeyEvent>& out) {
    Emitter e{out};
    std::string_view s = d.pending;
    std::size_t used = 0;
    while (used < s.size()) {
        if (d.skip.mode != InputSkip::None) {
            used += skip_input(d.skip, s.substr(used));
            continue;
        }
        const InputToken t = next_input_token(s.substr(used), settle);
        if (t.kind == InputToken::Incomplete) break;
        used += t.length;
        if (t.kind == InputToken::Drop) {
            d.skip.mode = t.then_skip;
            continue;
        }
        if (take_reply(t, d.answers)) {
            ++d.replies;
            continue;
        }
        if (MouseReport r; sgr_mouse_report(t, r)) {
            d.mouse.push_back(r);
            continue;
        }
        keys_of(d, e, t);
    }
    d.pending.erase(0, used);
    if (!d.pending.empty() && used > 0) d.pending_since = now;
}

} // namespace

void key_decoder_feed(KeyDecoder& d, std::string_view bytes, int64_t now,
                      std::vector<KeyEvent>& out) {
    if (bytes.empty()) return;
    if (d.pending.empty()) d.pending_since = now;
    d.pending.append(bytes);
    decode(d, now, false, out);
}

void key_decoder_tick(KeyDecoder& d, int64_t now, std::vector<KeyEvent>& out) {
    if (d.pending.empty() || now < d.pending_since + kEscapeTimeoutNs) return;
    decode(d, now, true, out);
    d.pending.clear();
}

int64_t key_decoder_deadline(const KeyDecoder& d) {
    return d.pending.empty() ? INT64_MAX : d.pending_since + kEscapeTimeoutNs;
}
