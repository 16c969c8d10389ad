// The list's mouse: presses, wheel steps and the right button as keystrokes.
#include "program/shell/list_mouse.h"

#include "pc/regs.h"
#include "pc/runtime/console.h"
#include "program/records/program.h"
#include "program/records/scan_codes.h"
#include "program/screen/pointer_calls.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kFirstListRow = 8; // the list's rows on the screen, from 1
constexpr int kVisibleRows = 15;
constexpr int kCellPixels = 8;            // a character cell in the driver's virtual screen
constexpr uint32_t kDoubleClickTicks = 9; // half a second at 18.2 ticks a second
constexpr int kWheelEntries = 3;

uint32_t timer_ticks(Program& p) {
    Regs r;
    r.ax = 0x0000;
    p.m.intr(0x1A, r);
    return (uint32_t{r.cx} << 16) | r.dx;
}

// Stores a keystroke; false when the buffer is full.
bool stroke(Program& p, uint8_t ch, uint8_t scan) {
    Regs r;
    r.ax = 0x0500;
    r.cx = static_cast<uint16_t>((scan << 8) | ch);
    p.m.intr(0x16, r);
    return r.al() == 0;
}

void strokes(Program& p, int count, uint8_t scan) {
    for (int i = 0; i < count && stroke(p, 0, scan); ++i) {
    }
}

// A left press at the driver's row y: the bar to the entry there, Enter when it is the second
// press on it in time. `presses` is how many came since the last look (two: a double click).
void left_press(Program& p, int y, int presses) {
    const FileList& list = p.list;
    const int row = y / kCellPixels + 1 - kFirstListRow;
    const int shown = std::min(kVisibleRows, list.count - list.top);
    if (row < 0 || row >= shown) {
        p.mouse_use.pressed = false;
        return;
    }
    const int entry = list.top + row;
    const uint32_t now = timer_ticks(p);
    MouseUse& use = p.mouse_use;
    const bool second = presses >= 2 || (use.pressed && use.press_entry == entry &&
                                         now - use.press_tick <= kDoubleClickTicks);
    const int delta = row - list.cursor;
    strokes(p, std::abs(delta), delta > 0 ? scan::kDown : scan::kUp);
    if (second) {
        stroke(p, 13, 0x1C);
        use.pressed = false;
        return;
    }
    use = MouseUse{true, now, entry};
}

} // namespace

void start_pointer(Program& p) {
    // The start-up hid the pointer once more after the reset: two shows bring it to the level
    // that shows it.
    mouse_call(p, 0x0001);
    mouse_call(p, 0x0001);
    mouse_call(p, 0x0011);
}

void list_mouse_pass(Program& p) {
    // Keys still waiting are the list's to take first; what the pointer did waits in its counts.
    if (con_key_pressed(p.m)) return;
    if (mouse_presses(p, pointer_button::kRight) > 0) {
        stroke(p, 27, scan::kEscape);
        return;
    }
    const int8_t wheel = mouse_wheel_steps(p);
    if (wheel != 0) {
        strokes(p, std::min(std::abs(wheel) * kWheelEntries, 14),
                wheel > 0 ? scan::kDown : scan::kUp);
        return;
    }
    const Regs press = mouse_call(p, 0x0005, pointer_button::kLeft);
    if (press.bx > 0) left_press(p, press.dx, press.bx);
}
