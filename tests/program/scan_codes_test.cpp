// The scan codes the program compares with are the ones the keyboard sends: as BIOS scan codes
// after a 0 character (the list) and as make codes in port 60h (the viewer).
#include "pc/devices/pc_keys.h"
#include "program/records/scan_codes.h"

#include <gtest/gtest.h>

TEST(ScanCodes, AgreeWithTheKeyboard) {
    const struct {
        uint8_t program;
        Key key;
    } cases[] = {
        {scan::kEscape, Key::Escape},   {scan::kHome, Key::Home},
        {scan::kUp, Key::Up},           {scan::kPageUp, Key::PageUp},
        {scan::kKeypad5, Key::Keypad5}, {scan::kEnd, Key::End},
        {scan::kDown, Key::Down},       {scan::kPageDown, Key::PageDown},
        {scan::kInsert, Key::Insert},   {scan::kDelete, Key::Delete},
        {scan::kF1, Key::F1},           {scan::kF2, Key::F2},
        {scan::kF3, Key::F3},
    };
    for (const auto& c : cases) {
        const PcKey k = pc_key(c.key);
        EXPECT_EQ(k.make, c.program) << "make code of key " << static_cast<int>(c.key);
        EXPECT_EQ(k.scan, c.program) << "BIOS scan code of key " << static_cast<int>(c.key);
    }
}
