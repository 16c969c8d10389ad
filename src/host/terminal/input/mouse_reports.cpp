// SGR mouse reports to what the pointer did.
#include "host/terminal/input/mouse_reports.h"

namespace {

constexpr int kButtonBits = 0x03;
constexpr int kMotionBit = 0x20;
constexpr int kWheelBit = 0x40;
constexpr int kExtraButtonBit = 0x80;

} // namespace

bool sgr_mouse_report(const InputToken& t, MouseReport& out) {
    if (t.kind != InputToken::Csi || t.marker != '<' || (t.final != 'M' && t.final != 'm') ||
        t.params.count != 3)
        return false;
    const int b = t.params.get(0, 0, -1);
    const int x = t.params.get(1, 0, 0), y = t.params.get(2, 0, 0);
    if (b < 0 || x < 1 || y < 1) return false;
    out = MouseReport{};
    out.col = x - 1;
    out.row = y - 1;
    const int low = b & kButtonBits;
    if (b & kExtraButtonBit) {
        out.kind = MouseReport::Move;
    } else if (b & kWheelBit) {
        // 64 up, 65 down; 66 and 67 the horizontal wheel, which the PC's driver lacks.
        if (low <= 1) {
            out.kind = MouseReport::Wheel;
            out.wheel = low == 0 ? -1 : 1;
        } else {
            out.kind = MouseReport::Move;
        }
    } else if ((b & kMotionBit) || low == 3) {
        out.kind = MouseReport::Move;
    } else {
        out.kind = t.final == 'M' ? MouseReport::Press : MouseReport::Release;
        // The terminal's order is left, middle, right; the PC's left, right, middle.
        static const uint8_t kPcButton[] = {0, 2, 1};
        out.button = kPcButton[low];
    }
    return true;
}
