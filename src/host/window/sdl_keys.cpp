// The mapping from SDL scancodes to PC keys.
#include "host/window/sdl_keys.h"

namespace {

// The unshifted and shifted character of each key of the typewriter block, US layout.
struct CharKey {
    SDL_Scancode sc;
    char plain, shifted;
};

// Letters are missing here because sdl_pc_key computes them from their scancodes. A character of 0
// cannot be used in an entry, as it would be taken for a key that was not found.
constexpr CharKey kCharKeys[] = {
    {SDL_SCANCODE_1, '1', '!'},           {SDL_SCANCODE_2, '2', '@'},
    {SDL_SCANCODE_3, '3', '#'},           {SDL_SCANCODE_4, '4', '$'},
    {SDL_SCANCODE_5, '5', '%'},           {SDL_SCANCODE_6, '6', '^'},
    {SDL_SCANCODE_7, '7', '&'},           {SDL_SCANCODE_8, '8', '*'},
    {SDL_SCANCODE_9, '9', '('},           {SDL_SCANCODE_0, '0', ')'},
    {SDL_SCANCODE_MINUS, '-', '_'},       {SDL_SCANCODE_EQUALS, '=', '+'},
    {SDL_SCANCODE_LEFTBRACKET, '[', '{'}, {SDL_SCANCODE_RIGHTBRACKET, ']', '}'},
    {SDL_SCANCODE_BACKSLASH, '\\', '|'},  {SDL_SCANCODE_SEMICOLON, ';', ':'},
    {SDL_SCANCODE_APOSTROPHE, '\'', '"'}, {SDL_SCANCODE_GRAVE, '`', '~'},
    {SDL_SCANCODE_COMMA, ',', '<'},       {SDL_SCANCODE_PERIOD, '.', '>'},
    {SDL_SCANCODE_SLASH, '/', '?'},       {SDL_SCANCODE_SPACE, ' ', ' '},
};

// The keypad's keys: the cursor key each is without NumLock, its character with it.
struct PadKey {
    SDL_Scancode sc;
    Key nav;
    char digit;
};

// Scanned from the start by sdl_pc_key, which stops at the first entry with the scancode, so each
// scancode should stand here once.
constexpr PadKey kPadKeys[] = {
    {SDL_SCANCODE_KP_7, Key::Home, '7'},        {SDL_SCANCODE_KP_8, Key::Up, '8'},
    {SDL_SCANCODE_KP_9, Key::PageUp, '9'},      {SDL_SCANCODE_KP_4, Key::Left, '4'},
    {SDL_SCANCODE_KP_5, Key::Keypad5, '5'},     {SDL_SCANCODE_KP_6, Key::Right, '6'},
    {SDL_SCANCODE_KP_1, Key::End, '1'},         {SDL_SCANCODE_KP_2, Key::Down, '2'},
    {SDL_SCANCODE_KP_3, Key::PageDown, '3'},    {SDL_SCANCODE_KP_0, Key::Insert, '0'},
    {SDL_SCANCODE_KP_PERIOD, Key::Delete, '.'},
};

// Looks up the keys that stand for an action rather than a character. On false, k is left as it
// was, so the caller may read it only after true.
bool named_key(SDL_Scancode sc, Key& k) {
    switch (sc) {
        case SDL_SCANCODE_ESCAPE: k = Key::Escape; return true;
        case SDL_SCANCODE_RETURN: k = Key::Enter; return true;
        case SDL_SCANCODE_BACKSPACE: k = Key::Backspace; return true;
        case SDL_SCANCODE_TAB: k = Key::Tab; return true;
        case SDL_SCANCODE_UP: k = Key::Up; return true;
        case SDL_SCANCODE_DOWN: k = Key::Down; return true;
        case SDL_SCANCODE_LEFT: k = Key::Left; return true;
        case SDL_SCANCODE_RIGHT: k = Key::Right; return true;
        case SDL_SCANCODE_PAGEUP: k = Key::PageUp; return true;
        case SDL_SCANCODE_PAGEDOWN: k = Key::PageDown; return true;
        case SDL_SCANCODE_HOME: k = Key::Home; return true;
        case SDL_SCANCODE_END: k = Key::End; return true;
        case SDL_SCANCODE_INSERT: k = Key::Insert; return true;
        case SDL_SCANCODE_DELETE: k = Key::Delete; return true;
        case SDL_SCANCODE_F11: k = Key::F11; return true;
        case SDL_SCANCODE_F12: k = Key::F12; return true;
        default: break;
    }
    // F1 to F10 are mapped by their distance from F1, which needs these ten to be consecutive in
    // Key as they are in SDL: F3 is 2 past F1 and gives the Key 2 past Key::F1. F11 and F12 have
    // cases of their own above and do not rely on that.
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10) {
        k = static_cast<Key>(static_cast<int>(Key::F1) + (sc - SDL_SCANCODE_F1));
        return true;
    }
    return false;
}

// Fills in the make code and the grey-key flag; the two zeros are the character and scan code of a
// key that enters no keystroke. Only the flag tells right Ctrl and right Alt from the left ones.
bool modifier_key(SDL_Scancode sc, PcKey& out) {
    switch (sc) {
        case SDL_SCANCODE_LCTRL: out = {0x1D, false, 0, 0}; return true;
        case SDL_SCANCODE_RCTRL: out = {0x1D, true, 0, 0}; return true;
        case SDL_SCANCODE_LSHIFT: out = {0x2A, false, 0, 0}; return true;
        case SDL_SCANCODE_RSHIFT: out = {0x36, false, 0, 0}; return true;
        case SDL_SCANCODE_LALT: out = {0x38, false, 0, 0}; return true;
        case SDL_SCANCODE_RALT: out = {0x38, true, 0, 0}; return true;
        case SDL_SCANCODE_CAPSLOCK: out = {0x3A, false, 0, 0}; return true;
        case SDL_SCANCODE_NUMLOCKCLEAR: out = {0x45, false, 0, 0}; return true;
        case SDL_SCANCODE_SCROLLLOCK: out = {0x46, false, 0, 0}; return true;
        default: return false;
    }
}

} // namespace

// WindowDisplay calls this for presses and releases alike, with the modifiers of that moment. The
// character can therefore differ between the two: A pressed with Shift and released after it gives
// 'A', then 'a'. When false is returned, out may already have been overwritten and must not be
// used.
bool sdl_pc_key(SDL_Scancode sc, uint16_t mod, PcKey& out) {
    // Each mask covers the left and the right key, so either one counts as held.
    const bool shift = mod & KMOD_SHIFT, ctrl = mod & KMOD_CTRL, alt = mod & KMOD_ALT;
    if (modifier_key(sc, out)) return true;

    Key named;
    if (named_key(sc, named)) {
        out = pc_key(named);
        if (named == Key::Tab && shift) out.ch = 0; // back tab: 0 then scan code 0Fh
        return true;
    }
    for (const PadKey& p : kPadKeys) {
        if (p.sc != sc) continue;
        // The digit needs NumLock on and Shift up. With NumLock on, KP_4 gives '4', but Shift
        // turns it back into Left; with NumLock off it is Left whether Shift is held or not.
        if ((mod & KMOD_NUM) && !shift)
            out = pc_keypad_char(static_cast<uint8_t>(p.digit));
        else
            out = pc_key(p.nav, false);
        return true;
    }
    // These keypad keys come out the same whatever the modifiers, so they are kept out of
    // kPadKeys.
    switch (sc) {
        case SDL_SCANCODE_KP_ENTER: out = {0x1C, true, 0x0D, 0xE0}; return true;
        case SDL_SCANCODE_KP_DIVIDE: out = pc_keypad_char('/'); return true;
        case SDL_SCANCODE_KP_MULTIPLY: out = pc_keypad_char('*'); return true;
        case SDL_SCANCODE_KP_MINUS: out = pc_keypad_char('-'); return true;
        case SDL_SCANCODE_KP_PLUS: out = pc_keypad_char('+'); return true;
        default: break;
    }

    char ch = 0;
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) {
        // The comparison works as an exclusive or: with CapsLock on, Shift brings back the small
        // letter.
        const bool upper = shift != static_cast<bool>(mod & KMOD_CAPS);
        ch = static_cast<char>((upper ? 'A' : 'a') + (sc - SDL_SCANCODE_A));
        // Control characters count from 1 for A, so Ctrl+Z gives 1 + 25 = 26 (1Ah), with or
        // without Shift and CapsLock.
        if (ctrl) ch = static_cast<char>(1 + (sc - SDL_SCANCODE_A));
    } else {
        for (const CharKey& c : kCharKeys)
            if (c.sc == sc) ch = shift ? c.shifted : c.plain;
    }
    // Still 0 when the scancode is neither a letter nor in kCharKeys, as both of those give a
    // character other than 0.
    if (!ch) return false;
    out = pc_char_key(static_cast<uint8_t>(ch));
    // Comes after the Ctrl step, so with Ctrl and Alt both held, pc_alt_key is given the key built
    // from the control character.
    if (alt) out = pc_alt_key(out);
    // A make code of 0 means that no PC key came of it, and the caller then sends nothing.
    return out.make != 0;
}
