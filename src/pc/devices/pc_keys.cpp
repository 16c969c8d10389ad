// The PC keyboard's make codes and BIOS keystrokes for the keys the frontends report.
#include "pc/devices/pc_keys.h"

#include <cstring>
#include <initializer_list>

// Builds PcKey records (make code, E0h flag, character, scan code) from named keys, typed
// characters and keypad characters, using small fixed tables and no state. Typed control
// characters go through pc_key when they have a key of their own and otherwise borrow the key of
// their letter. The Alt form is made by changing a finished record, and the comparison and
// modifier tests only read one.
PcKey pc_key(Key k, bool grey) {
    auto ext = [grey](uint8_t make) { return PcKey{make, grey, 0x00, make}; };
    switch (k) {
        case Key::Escape: return {0x01, false, 0x1B, 0x01};
        case Key::Enter: return {0x1C, false, 0x0D, 0x1C};
        case Key::Backspace: return {0x0E, false, 0x08, 0x0E};
        case Key::Tab: return {0x0F, false, 0x09, 0x0F};
        case Key::Up: return ext(0x48);
        case Key::Down: return ext(0x50);
        case Key::Left: return ext(0x4B);
        case Key::Right: return ext(0x4D);
        case Key::PageUp: return ext(0x49);
        case Key::PageDown: return ext(0x51);
        case Key::Home: return ext(0x47);
        case Key::End: return ext(0x4F);
        case Key::Insert: return ext(0x52);
        case Key::Delete: return ext(0x53);
        case Key::F11: return {0x57, false, 0x00, 0x85};
        case Key::F12: return {0x58, false, 0x00, 0x86};
        case Key::Keypad5: return {0x4C, false, 0x00, 0x4C};
        default: break;
    }
    // F1 to F10 are make codes 3Bh to 44h.
    uint8_t f = static_cast<uint8_t>(0x3B + (static_cast<int>(k) - static_cast<int>(Key::F1)));
    // The subtraction needs F1 to F10 to stay consecutive in Key: F10 gives 3Bh + 9 = 44h.
    return {f, false, 0x00, f};
}

PcKey pc_char_key(uint8_t ascii) {
    // Make codes of the US layout: unshifted and shifted character for each key.
    struct Row {
        uint8_t first_make;
        const char* plain;
        const char* shifted;
    };
    // A character's position is added to first_make, so both strings of a row must follow
    // consecutive make codes and line up.
    static const Row rows[] = {
        {0x02, "1234567890-=", "!@#$%^&*()_+"},
        {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
        {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
        {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
    };
    if (ascii == ' ') return {0x4C, false, ' ', 0x39};
    // Enter, Backspace and Tab lie within 01h-1Ah, so they must be tested before the Ctrl range.
    if (ascii == 0x0D) return pc_key(Key::Enter);
    if (ascii == 0x1B) return pc_key(Key::Escape);
    if (ascii == 0x08) return pc_key(Key::Backspace);
    if (ascii == 0x09) return pc_key(Key::Tab);
    if (ascii >= 0x01 && ascii <= 0x1A) { // Ctrl + letter
        // Ctrl+C (03h) looks up 'c', keeps its make code 2Eh and changes only the character.
        PcKey k = pc_char_key(static_cast<uint8_t>('a' + ascii - 1));
        k.ch = ascii;
        return k;
    }
    for (const Row& r : rows) {
        for (const char* set : {r.plain, r.shifted}) {
            const char* hit = std::strchr(set, ascii);
            // strchr finds the terminator for 0, which would pass as a key without this test.
            if (ascii && hit) {
                uint8_t make = static_cast<uint8_t>(r.first_make + (hit - set));
                return {make, false, ascii, make};
            }
        }
    }
    return {0x00, false, ascii, 0x00};
}

PcKey pc_alt_key(PcKey k) {
    k.ch = 0;
    // '1' gives 02h + 76h = 78h; other keys keep their scan code.
    if (k.make >= 0x02 && k.make <= 0x0D) k.scan = static_cast<uint8_t>(k.make + 0x76);
    return k;
}

PcKey pc_keypad_char(uint8_t c) {
    // The keypad's characters and their make codes, row by row from the top.
    static const char chars[] = "789-456+1230.";
    static const uint8_t makes[] = {0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D,
                                    0x4E, 0x4F, 0x50, 0x51, 0x52, 0x53};
    if (c == '*') return {0x37, false, '*', 0x37};
    // The main block's slash also has make code 35h; only the E0h flag tells them apart.
    if (c == '/') return {0x35, true, '/', 0xE0};
    // A 0 would match the terminator at index 13, past the end of makes.
    const char* hit = c ? std::strchr(chars, c) : nullptr;
    if (!hit) return {};
    const uint8_t make = makes[hit - chars];
    return {make, false, c, make};
}

bool pc_same_key(const PcKey& a, const PcKey& b) {
    return a.make == b.make && a.extended == b.extended;
}

bool pc_key_is_modifier(const PcKey& k) {
    if (k.ch || k.scan) return false;
    for (uint8_t make : {0x1D, 0x2A, 0x36, 0x38, 0x3A, 0x45, 0x46})
        if (k.make == make) return true;
    return false;
}
