// The terminal's key decoder.
#include "frontend/terminal/input/key_decoder.h"

#include "platform/runtime/cp437.h"

#include <array>
#include <cstring>

namespace {

constexpr uint8_t kEsc = 0x1B;

// The parameters of one control sequence: up to 8 fields of up to 4 colon-separated numbers.
struct Params {
    char marker = 0; // '<', '=', '>' or '?' right after the introducer
    std::array<std::array<int, 4>, 8> field{};
    int count = 0;
    int get(int f, int sub, int otherwise) const {
        if (f >= count || f >= static_cast<int>(field.size()) || field[f][sub] < 0)
            return otherwise;
        return field[f][sub];
    }
};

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

void control_sequence(const KeyDecoder& d, Emitter& e, const Params& p, char final) {
    if (p.marker == '?' && final == 'u') {
        e.out.push_back({KeyEvent::KittyReply, {}, false});
        return;
    }
    if (p.marker) return; // replies and reports this decoder has no use for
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

// Parses the parameters and final byte of CSI or SS3 from s[start]. Returns the length of the
// whole sequence, 0 when it is not complete yet; a malformed one is reported as its length so
// far with final set to 0.
std::size_t parse_sequence(std::string_view s, std::size_t start, Params& p, char& final) {
    std::size_t i = start;
    final = 0;
    if (i < s.size() && s[i] >= '<' && s[i] <= '?') p.marker = s[i++];
    int sub = 0;
    bool digits = false;
    for (auto& f : p.field) f.fill(-1);
    for (; i < s.size(); ++i) {
        const uint8_t c = static_cast<uint8_t>(s[i]);
        if (c >= '0' && c <= '9') {
            if (p.count == 0) p.count = 1;
            if (p.count <= 8) {
                int& v = p.field[p.count - 1][sub];
                v = v < 0 ? 0 : v;
                if (v < 1000000) v = v * 10 + (c - '0');
            }
            digits = true;
        } else if (c == ';') {
            if (p.count == 0) p.count = 1;
            ++p.count;
            sub = 0;
        } else if (c == ':') {
            if (p.count == 0) p.count = 1;
            if (sub < 3) ++sub;
        } else if (c >= 0x3C && c <= 0x3F) {
            continue; // a private byte in an odd place: kept in the sequence, not used
        } else if (c == '$' && digits) {
            final = '$'; // rxvt's shifted keys end in $
            return i + 1;
        } else if (c >= 0x20 && c <= 0x2F) {
            continue; // intermediate bytes
        } else if (c >= 0x40 && c <= 0x7E) {
            final = static_cast<char>(c);
            return i + 1;
        } else {
            return i; // a control byte or a high byte inside a sequence: it ends here, unused
        }
        if (i - start >= kMaxSequence) {
            final = 1; // overlong: dropped, and its rest skipped
            return i + 1;
        }
    }
    return 0;
}

std::size_t utf8_length(uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// Decodes one key or sequence at the start of s. Returns the bytes used, or 0 when s holds only
// the beginning of a sequence and more bytes may follow (never when settle is set).
std::size_t decode_one(KeyDecoder& d, Emitter& e, std::string_view s, bool settle) {
    const uint8_t b = static_cast<uint8_t>(s[0]);
    if (b >= 0x80) {
        std::size_t n = utf8_length(b);
        if (n == 0) return 1;
        for (std::size_t i = 1; i < n; ++i) {
            if (i >= s.size()) return settle ? 1 : 0;
            if ((static_cast<uint8_t>(s[i]) & 0xC0) != 0x80) return i;
        }
        uint32_t cp = b & (0x7F >> n);
        for (std::size_t i = 1; i < n; ++i) cp = cp << 6 | (static_cast<uint8_t>(s[i]) & 0x3F);
        character(e, KeyEvent::Press, cp, 1, false);
        return n;
    }
    if (b != kEsc) {
        plain_byte(e, b);
        return 1;
    }
    if (s.size() < 2) {
        if (!settle) return 0;
        plain_byte(e, kEsc);
        return 1;
    }
    const char intro = s[1];
    if (intro != '[' && intro != 'O') {
        alt_or_escape(e, intro);
        return intro >= 0x20 && intro < 0x7F ? 2 : 1;
    }
    if (intro == '[' && s.size() >= 3 && s[2] == '[') { // the Linux console's F1-F5
        if (s.size() < 4) return settle ? s.size() : 0;
        if (s[3] >= 'A' && s[3] <= 'E')
            e.key(KeyEvent::Press, pc_key(static_cast<Key>(static_cast<int>(Key::F1) + s[3] - 'A')),
                  false);
        return 4;
    }
    Params p;
    char final;
    std::size_t n = parse_sequence(s, 2, p, final);
    if (n == 0) {
        if (!settle && s.size() < kMaxSequence) return 0;
        if (s.size() == 2) { // ESC [ or ESC O alone: Alt with the character
            alt_or_escape(e, intro);
            return 2;
        }
        return s.size();
    }
    if (final == 0) return n;
    if (final == 1) {
        d.discarding = true;
        return n;
    }
    if (intro == '[') {
        control_sequence(d, e, p, final);
    } else {
        single_shift(e, final);
    }
    return n;
}

void decode(KeyDecoder& d, int64_t now, bool settle, std::vector<KeyEvent>& out) {
    Emitter e{out};
    std::string_view s = d.pending;
    std::size_t used = 0;
    while (used < s.size()) {
        if (d.discarding) { // parameter and intermediate bytes up to the final byte
            const uint8_t c = static_cast<uint8_t>(s[used]);
            if (c >= 0x20 && c <= 0x3F) {
                ++used;
                continue;
            }
            d.discarding = false;
            if (c >= 0x40 && c <= 0x7E) ++used;
            continue;
        }
        std::size_t n = decode_one(d, e, s.substr(used), settle);
        if (n == 0) break;
        used += n;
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
