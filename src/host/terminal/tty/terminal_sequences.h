// The escape sequences the terminal frontend writes, each by its name. Where terminfo gives a
// terminal's own string (the alternate screen), that string is used and these are the fallback.
#pragma once

namespace seq {

// The start of every control sequence with parameters: the cursor's position ("row;col H") and
// the pen's colours ("... m") follow it.
constexpr char kCsi[] = "\x1b[";

constexpr char kAltScreenOn[] = "\x1b[?1049h";  // xterm: save the cursor, switch, clear
constexpr char kAltScreenOff[] = "\x1b[?1049l"; // back to the normal screen and cursor
constexpr char kCursorHide[] = "\x1b[?25l";
constexpr char kCursorShow[] = "\x1b[?25h";
constexpr char kSyncBegin[] = "\x1b[?2026h";     // synchronized update: hold the screen ...
constexpr char kSyncEnd[] = "\x1b[?2026l";       // ... and show it whole
constexpr char kPenReset[] = "\x1b[0m";          // default colours and attributes
constexpr char kEraseScreen[] = "\x1b[2J";       // in the pen's background colour
constexpr char kClearScreen[] = "\x1b[H\x1b[2J"; // and the cursor to the top left
// Scrolling a region of rows (DECSTBM, set with CSI top;bottom r): index (up a row at its
// foot), reverse index (down at its top), and the whole screen as the region again.
constexpr char kIndex[] = "\x1b"
                          "D";
constexpr char kReverseIndex[] = "\x1b"
                                 "M";
constexpr char kScrollRegionReset[] = "\x1b[r";
// kitty keyboard protocol: ask for its flags; push "disambiguate keys, report event types, all
// keys as escape codes" (without the last, kitty 0.26 sends Enter's release as a bare CR, which
// reads as another press); pop them again.
constexpr char kKeyboardQuery[] = "\x1b[?u";
constexpr char kKeyboardPush[] = "\x1b[>11u";
constexpr char kKeyboardPop[] = "\x1b[<u";
// xterm's title stack: push and pop the window and icon titles.
constexpr char kTitlePush[] = "\x1b[22;0t";
constexpr char kTitlePop[] = "\x1b[23;0t";
// Set the window and icon titles: the text goes between the two.
constexpr char kTitleSetBegin[] = "\x1b]0;";
constexpr char kTitleSetEnd[] = "\x1b\\";
// Primary device attributes: every VT100 and its followers answer CSI ? ... c.
constexpr char kDeviceAttributesQuery[] = "\x1b[c";
// Cancels an escape sequence that was cut off, so the bytes after it are read afresh.
constexpr char kCancel[] = "\x18";

} // namespace seq
