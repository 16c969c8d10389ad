// The mapping from the browser's key codes to PC keys.
#include "host/web/web_keys.h"

#include <utility>

namespace {

// The unshifted and shifted character of each key of the typewriter block, US layout.
struct CharKey {
    std::string_view code;
    char plain, shifted;
};

// Letters are not listed, since web_pc_key works them out from the code itself. Neither character
// of an entry may be 0, because that function reads 0 as "no entry matched".
constexpr CharKey kCharKeys[] = {
    {"Digit1", '1', '!'},      {"Digit2", '2', '@'},         {"Digit3", '3', '#'},
    {"Digit4", '4', '$'},      {"Digit5", '5', '%'},         {"Digit6", '6', '^'},
    {"Digit7", '7', '&'},      {"Digit8", '8', '*'},         {"Digit9", '9', '('},
    {"Digit0", '0', ')'},      {"Minus", '-', '_'},          {"Equal", '=', '+'},
    {"BracketLeft", '[', '{'}, {"BracketRight", ']', '}'},   {"Backslash", '\\', '|'},
    {"Semicolon", ';', ':'},   {"Quote", '\'', '"'},         {"Backquote", '`', '~'},
    {"Comma", ',', '<'},       {"Period", '.', '>'},         {"Slash", '/', '?'},
    {"Space", ' ', ' '},       {"IntlBackslash", '\\', '|'},
};

// The keypad's keys: the cursor key each is without NumLock, its character with it.
struct PadKey {
    std::string_view code;
    Key nav;
    char digit;
};

// Keypad Enter and the four operators are handled apart in web_pc_key, as their result does not
// depend on NumLock.
constexpr PadKey kPadKeys[] = {
    {"Numpad7", Key::Home, '7'},         {"Numpad8", Key::Up, '8'},
    {"Numpad9", Key::PageUp, '9'},       {"Numpad4", Key::Left, '4'},
    {"Numpad5", Key::Keypad5, '5'},      {"Numpad6", Key::Right, '6'},
    {"Numpad1", Key::End, '1'},          {"Numpad2", Key::Down, '2'},
    {"Numpad3", Key::PageDown, '3'},     {"Numpad0", Key::Insert, '0'},
    {"NumpadDecimal", Key::Delete, '.'},
};

struct NamedKey {
    std::string_view code;
    Key key;
};

constexpr NamedKey kNamedKeys[] = {
    {"Escape", Key::Escape},
    {"Enter", Key::Enter},
    {"Backspace", Key::Backspace},
    {"Tab", Key::Tab},
    {"ArrowUp", Key::Up},
    {"ArrowDown", Key::Down},
    {"ArrowLeft", Key::Left},
    {"ArrowRight", Key::Right},
    {"PageUp", Key::PageUp},
    {"PageDown", Key::PageDown},
    {"Home", Key::Home},
    {"End", Key::End},
    {"Insert", Key::Insert},
    {"Delete", Key::Delete},
    {"F1", Key::F1},
    {"F2", Key::F2},
    {"F3", Key::F3},
    {"F4", Key::F4},
    {"F5", Key::F5},
    {"F6", Key::F6},
    {"F7", Key::F7},
    {"F8", Key::F8},
    {"F9", Key::F9},
    {"F10", Key::F10},
    {"F11", Key::F11},
    {"F12", Key::F12},
};

struct ModifierKey {
    std::string_view code;
    PcKey key;
};

// The values of a PcKey are the make code, the grey-key flag, the character and the scan code.
// Right Ctrl and right Alt share the make code of their left twins and differ only in the flag,
// while the two Shifts have make codes of their own.
constexpr ModifierKey kModifierKeys[] = {
    {"ControlLeft", {0x1D, false, 0, 0}}, {"ControlRight", {0x1D, true, 0, 0}},
    {"ShiftLeft", {0x2A, false, 0, 0}},   {"ShiftRight", {0x36, false, 0, 0}},
    {"AltLeft", {0x38, false, 0, 0}},     {"AltRight", {0x38, true, 0, 0}},
    {"CapsLock", {0x3A, false, 0, 0}},    {"NumLock", {0x45, false, 0, 0}},
    {"ScrollLock", {0x46, false, 0, 0}},
};

} // namespace

// Goes through the tables one after another and returns at the first match; no code stands in two
// of them, so their order does not change the result. The value of out counts only when true is
// returned, as the last step can fill it and still return false.
bool web_pc_key(std::string_view code, uint32_t mods, PcKey& out) {
    const bool shift = mods & web_mod::kShift, ctrl = mods & web_mod::kCtrl,
               alt = mods & web_mod::kAlt;
    for (const ModifierKey& m : kModifierKeys)
        if (m.code == code) {
            out = m.key;
            return true;
        }
    for (const NamedKey& n : kNamedKeys)
        if (n.code == code) {
            out = pc_key(n.key);
            if (n.key == Key::Tab && shift) out.ch = 0; // back tab: 0 then scan code 0Fh
            return true;
        }
    for (const PadKey& p : kPadKeys) {
        if (p.code != code) continue;
        // Shift undoes NumLock but does not stand in for it: Numpad7 gives '7' with NumLock alone,
        // and Home with both, with Shift alone or with neither.
        if ((mods & web_mod::kNumLock) && !shift)
            out = pc_keypad_char(static_cast<uint8_t>(p.digit));
        else
            out = pc_key(p.nav, false);
        return true;
    }
    if (code == "NumpadEnter") {
        // Shares make code 1Ch with the main Enter key and enters the same character 0Dh, but is a
        // grey key and has E0h in place of a scan code.
        out = {0x1C, true, 0x0D, 0xE0};
        return true;
    }
    constexpr std::pair<std::string_view, char> kPadChars[] = {{"NumpadDivide", '/'},
                                                               {"NumpadMultiply", '*'},
                                                               {"NumpadSubtract", '-'},
                                                               {"NumpadAdd", '+'}};
    for (const auto& [c, ch] : kPadChars)
        if (c == code) {
            out = pc_keypad_char(static_cast<uint8_t>(ch));
            return true;
        }

    char ch = 0;
    // The length is tested first, so that code[3] exists when it is read.
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') {
        const int letter = code[3] - 'A';
        // Shift and CapsLock cancel each other: either one alone turns KeyA into 'A', both or
        // neither into 'a'.
        const bool upper = shift != static_cast<bool>(mods & web_mod::kCapsLock);
        ch = static_cast<char>((upper ? 'A' : 'a') + letter);
        // Ctrl overrides the case chosen above: KeyC has letter 2 and becomes character 3.
        if (ctrl) ch = static_cast<char>(1 + letter);
    } else {
        // CapsLock plays no part for these keys; Shift alone picks the second character.
        for (const CharKey& c : kCharKeys)
            if (c.code == code) ch = shift ? c.shifted : c.plain;
    }
    if (!ch) return false;
    out = pc_char_key(static_cast<uint8_t>(ch));
    // Alt reworks the finished keystroke, so the character's key has to be built first.
    if (alt) out = pc_alt_key(out);
    return out.make != 0;
}
