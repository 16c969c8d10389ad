// What a terminal sends, cut into tokens: plain bytes, UTF-8 characters, Escape with a key,
// control sequences (CSI, SS3) with their numbers read, and control strings (OSC, APC, DCS).
// The one reader of terminal input: the key decoder and the terminal's replies both read its
// tokens. What no one reads (X10 mouse reports, a bracketed paste, overlong or broken sequences,
// an SGR mouse report cut short) comes out as Drop, and its rest is skipped without being kept.
// Pure.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// A control sequence longer than this is dropped, and its rest skipped.
constexpr std::size_t kMaxSequence = 64;
// A control string (a reply of the terminal) longer than this is dropped, and its rest skipped.
constexpr std::size_t kMaxControlString = 1024;

// The parameters of a control sequence: up to 8 fields of up to 4 colon-separated numbers.
struct SequenceParams {
    std::array<std::array<int, 4>, 8> field{};
    int count = 0;
    // Field f's sub-field sub, or otherwise where it is absent or empty.
    int get(int f, int sub, int otherwise) const {
        if (f < 0 || f >= count || f >= static_cast<int>(field.size()) || field[f][sub] < 0)
            return otherwise;
        return field[f][sub];
    }
};

// How the rest of a token that was dropped is skipped, across reads.
enum class InputSkip : uint8_t {
    None,
    Sequence, // parameter and intermediate bytes, to the final byte
    String,   // to the string terminator (ESC \ or BEL)
    Paste,    // to the end of a bracketed paste (CSI 201 ~)
};

struct InputToken {
    enum Kind : uint8_t {
        Incomplete, // the bytes begin a token and more may follow: wait for them
        Byte,       // one byte outside any sequence (a control byte or ASCII), in code
        Char,       // a UTF-8 character of two to four bytes, its code point in code
        Escape,     // ESC and a printable ASCII byte (a terminal's Alt with that key), in code
        Csi,        // ESC [ parameters final
        Ss3,        // ESC O final
        String,     // ESC ] (OSC), ESC _ (APC) or ESC P (DCS), its body, ST or BEL
        Drop,       // bytes that are nothing anyone reads
    };
    Kind kind = Incomplete;
    std::size_t length = 0; // the bytes the token takes
    uint32_t code = 0;      // Byte, Char, Escape
    char intro = 0;         // Csi '[', Ss3 'O'; String ']', '_' or 'P'
    char marker = 0;        // Csi: '<', '=', '>' or '?' right after CSI; '[' for ESC [ [ x
    char final = 0;         // Csi, Ss3: the final byte
    SequenceParams params;  // Csi
    std::string_view body;  // String: between the introducer and the terminator
    InputSkip then_skip = InputSkip::None; // Drop: how its rest is skipped in later bytes
};

// The token at the start of s (not empty). Where s holds only the beginning of one, Incomplete,
// unless settle is set (the wait for its rest is over): then what is there is taken as it is.
InputToken next_input_token(std::string_view s, bool settle);

// Skips the rest of a dropped token at the start of s: the bytes skipped; the mode becomes None
// once the rest has ended. A terminator split between reads is matched across them.
struct InputSkipState {
    InputSkip mode = InputSkip::None;
    uint8_t matched = 0; // bytes of the terminator seen at the end of the last read
};
std::size_t skip_input(InputSkipState& skip, std::string_view s);
