// Cutting terminal input into tokens.
#include "host/terminal/input/input_tokens.h"

#include "pc/runtime/utf8.h"

namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kBel = 0x07;
constexpr char kPasteEnd[] = "\x1b[201~";
constexpr std::size_t kPasteEndLength = sizeof kPasteEnd - 1;

bool printable(uint8_t c) {
    return c >= 0x20 && c < 0x7F;
}

InputToken token(InputToken::Kind kind, std::size_t length) {
    InputToken t;
    t.kind = kind;
    t.length = length;
    return t;
}

InputToken dropped(std::size_t length, InputSkip then_skip = InputSkip::None) {
    InputToken t = token(InputToken::Drop, length);
    t.then_skip = then_skip;
    return t;
}

// What is there of a token whose rest did not come: ESC and the introducer alone is Alt with
// the introducer's key, anything longer nothing.
InputToken settled(std::string_view s) {
    if (s.size() == 2) {
        InputToken t = token(InputToken::Escape, 2);
        t.code = static_cast<uint8_t>(s[1]);
        return t;
    }
    // A mouse report cut short: its rest, when it comes late, is skipped as well, so that its
    // numbers are never typed keys.
    if (s.starts_with("\x1b[<")) return dropped(s.size(), InputSkip::Sequence);
    return dropped(s.size());
}

// A character of two to four bytes, by the runtime's one decoder: a byte that begins no
// well-formed character is dropped alone; the rest of one that may still come is waited for.
InputToken utf8_character(std::string_view s, bool settle) {
    const Utf8Char c = utf8_next(s);
    if (c.kind == Utf8Char::kIncomplete && !settle) return token(InputToken::Incomplete, 0);
    if (c.kind != Utf8Char::kChar) return dropped(1);
    InputToken t = token(InputToken::Char, c.length);
    t.code = c.code;
    return t;
}

// The parameters and final byte of CSI or SS3 from s[2]: the whole token, Incomplete while it
// may go on. One number reader for every sequence, keys and replies alike.
InputToken control_sequence(std::string_view s, bool settle) {
    InputToken t = token(s[1] == '[' ? InputToken::Csi : InputToken::Ss3, 0);
    t.intro = s[1];
    std::size_t i = 2;
    if (i < s.size() && s[i] >= '<' && s[i] <= '?') t.marker = s[i++];
    SequenceParams& p = t.params;
    for (auto& f : p.field) f.fill(-1);
    int sub = 0;
    bool digits = false;
    for (; i < s.size(); ++i) {
        const uint8_t c = static_cast<uint8_t>(s[i]);
        if (c >= '0' && c <= '9') {
            if (p.count == 0) p.count = 1;
            if (p.count <= static_cast<int>(p.field.size())) {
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
            // a private byte in an odd place: kept in the sequence, not read
        } else if (c == '$' && digits) {
            t.final = '$'; // rxvt's shifted keys end in $
            t.length = i + 1;
            return t;
        } else if (c >= 0x20 && c <= 0x2F) {
            // intermediate bytes
        } else if (c >= 0x40 && c <= 0x7E) {
            t.final = static_cast<char>(c);
            t.length = i + 1;
            return t;
        } else {
            return dropped(i); // a control byte or a high byte inside: it ends here, unread
        }
        if (i + 1 >= kMaxSequence) return dropped(i + 1, InputSkip::Sequence);
    }
    if (!settle) return token(InputToken::Incomplete, 0);
    return settled(s);
}

// An X10 mouse report, CSI M and three bytes of any value: dropped whole.
bool x10_mouse(const InputToken& t) {
    return t.kind == InputToken::Csi && t.final == 'M' && t.marker == 0 && t.params.count == 0 &&
           t.length == 3;
}

// A control string from s[2] to ST (ESC \) or BEL.
InputToken control_string(std::string_view s, bool settle) {
    for (std::size_t i = 2; i < s.size(); ++i) {
        const uint8_t c = static_cast<uint8_t>(s[i]);
        std::size_t end = 0;
        if (c == kBel) end = i + 1;
        if (c == kEsc && i + 1 < s.size() && s[i + 1] == '\\') end = i + 2;
        if (end) {
            InputToken t = token(InputToken::String, end);
            t.intro = s[1];
            t.body = s.substr(2, i - 2);
            return t;
        }
        if (c == kEsc && i + 1 == s.size()) break; // the terminator may be split
        if (i + 1 >= kMaxControlString) return dropped(i + 1, InputSkip::String);
    }
    if (!settle) return token(InputToken::Incomplete, 0);
    return settled(s);
}

} // namespace

InputToken next_input_token(std::string_view s, bool settle) {
    const uint8_t b = static_cast<uint8_t>(s[0]);
    if (b >= 0x80) return utf8_character(s, settle);
    if (b != kEsc) {
        InputToken t = token(InputToken::Byte, 1);
        t.code = b;
        return t;
    }
    InputToken esc = token(InputToken::Byte, 1);
    esc.code = kEsc;
    if (s.size() < 2) return settle ? esc : token(InputToken::Incomplete, 0);
    const uint8_t intro = static_cast<uint8_t>(s[1]);
    switch (intro) {
        case '[': {
            if (s.size() >= 3 && s[2] == '[') { // the Linux console's F1-F5: ESC [ [ letter
                if (s.size() < 4)
                    return settle ? dropped(s.size()) : token(InputToken::Incomplete, 0);
                InputToken t = token(InputToken::Csi, 4);
                t.intro = '[';
                t.marker = '[';
                t.final = s[3];
                return t;
            }
            InputToken t = control_sequence(s, settle);
            if (x10_mouse(t)) {
                if (s.size() < 6)
                    return settle ? dropped(s.size()) : token(InputToken::Incomplete, 0);
                return dropped(6);
            }
            if (t.kind == InputToken::Csi && t.final == '~' && t.marker == 0 &&
                t.params.count == 1 && t.params.get(0, 0, 0) == 200)
                return dropped(t.length, InputSkip::Paste); // a paste is not typed keys
            return t;
        }
        case 'O': return control_sequence(s, settle);
        case ']':
        case '_':
        case 'P': return control_string(s, settle);
        default: break;
    }
    if (!printable(intro)) return esc; // Escape on its own; what follows is read after it
    InputToken t = token(InputToken::Escape, 2);
    t.code = intro;
    return t;
}

std::size_t skip_input(InputSkipState& skip, std::string_view s) {
    std::size_t i = 0;
    switch (skip.mode) {
        case InputSkip::None: return 0;
        case InputSkip::Sequence:
            for (; i < s.size(); ++i) {
                const uint8_t c = static_cast<uint8_t>(s[i]);
                if (c >= 0x20 && c <= 0x3F) continue;
                skip.mode = InputSkip::None;
                return c >= 0x40 && c <= 0x7E ? i + 1 : i;
            }
            return i;
        case InputSkip::String:
            for (; i < s.size(); ++i) {
                const uint8_t c = static_cast<uint8_t>(s[i]);
                if (c == kBel || (skip.matched && c == '\\')) {
                    skip = {};
                    return i + 1;
                }
                skip.matched = c == kEsc;
            }
            return i;
        case InputSkip::Paste:
            for (; i < s.size(); ++i) {
                const char c = s[i];
                if (c == kPasteEnd[skip.matched]) {
                    if (++skip.matched == kPasteEndLength) {
                        skip = {};
                        return i + 1;
                    }
                } else {
                    skip.matched = c == kPasteEnd[0] ? 1 : 0;
                }
            }
            return i;
    }
    return i;
}
