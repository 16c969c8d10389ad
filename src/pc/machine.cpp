// The Machine: power-on, ports, segments, interrupts, polling and the frame cycle.
#include "pc/machine.h"

#include "pc/bios/clock_bios.h"
#include "pc/bios/keyboard_bios.h"
#include "pc/bios/video_bios.h"
#include "pc/dos/dos_backend.h"
#include "pc/dos/dos_errors.h"
#include "pc/frontend_port.h"
#include "pc/runtime/console.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

constexpr int kIdlePollsBeforeSleep = 3;
constexpr int64_t kPumpIntervalNs = 500000;

void present(Machine& m) {
    Frame& f = m.frame;
    f.number = m.frame_clock.frame;
    std::memcpy(f.text.data(), m.vram.bytes.data(), f.text.size());
    if (graphics_memory_map(m.graphics) == MemoryMap::A0000_128K) {
        if (!m.wide_text ||
            std::memcmp(m.wide_text->data(), m.vram.bytes.data(), m.vram.bytes.size()) != 0)
            m.wide_text = std::make_shared<const std::array<uint8_t, 131072>>(m.vram.bytes);
        f.wide_text = m.wide_text;
    } else {
        f.wide_text.reset();
    }
    f.crtc = m.crtc.reg;
    f.attribute = m.attribute.reg;
    f.sequencer = m.sequencer.reg;
    f.fonts = m.characters.maps;
    f.start_address = m.crtc.latched_start;
    f.preset_row_scan = m.crtc.latched_preset;
    f.dac = m.dac.rgb;
    f.cursor_location = crtc_cursor_location(m.crtc);
    f.cursor_start = m.crtc.reg[crtc_reg::kCursorStart];
    f.cursor_end = m.crtc.reg[crtc_reg::kCursorEnd];
    f.full_screen_view = m.full_screen_view;
    ++m.frame_clock.presented;
    if (m.frontend) m.frontend->present(m, f);
}

void pump(Machine& m, bool now_anyway) {
    int64_t now = clock_now(m.clock);
    if (!now_anyway && !m.clock.is_virtual && now - m.last_pump < kPumpIntervalNs) return;
    m.last_pump = now;
    // Input waits while the Machine catches up, to come in at the time it came.
    if (m.frontend && m.clock.lag == 0) m.frontend->pump(m);
    keyboard_tick(m.keyboard, clock_now(m.clock));
}

// When a pending Ctrl-Break is acted on if the program has not done so itself, or INT64_MAX.
int64_t break_deadline(const Keyboard& k) {
    return k.break_flag ? k.break_at + kBreakGraceNs : INT64_MAX;
}

void act_on_late_break(Machine& m) {
    if (clock_now(m.clock) >= break_deadline(m.keyboard)) con_check_break(m);
}

// Sleeps until the clock reaches the target or input arrives.
void sleep_until(Machine& m, int64_t target) {
    if (m.frontend) {
        m.frontend->wait(m, target);
    } else if (m.clock.is_virtual) {
        clock_advance_to(m.clock, target);
    } else {
        std::this_thread::sleep_for(std::chrono::nanoseconds(target - clock_now(m.clock)));
    }
}

// An idle poll's sleep until the target. At rest the sleep goes on to the next frame that looks
// different (or input, or a deadline); the frames that went by are then run at once, the
// Machine's time behind the clock's by a lag (it goes on at the clock's pace meanwhile), each idle
// poll stepping it on to its target until it has caught up.
void idle_sleep(Machine& m, int64_t target, int64_t deadline) {
    Clock& c = m.clock;
    const int64_t now = clock_now(c);
    if (c.lag > 0) {
        const int64_t source = clock_source_now(c);
        // Caught up: the input that came meanwhile is taken first.
        c.lag = target < source ? source - target : 0;
        return;
    }
    if (rest_at(m)) {
        // Woken as the frame that looks different is shown (at the end of its retrace).
        const int64_t shown = rest_next_visible_change(m) + kRetraceNs + kRetraceGraceNs;
        const int64_t wake =
            std::min({shown, deadline, keyboard_deadline(m.keyboard), break_deadline(m.keyboard)});
        if (wake > target) {
            sleep_until(m, wake);
            c.lag = std::max<int64_t>(0, clock_source_now(c) - now);
            return;
        }
    }
    sleep_until(m, target);
}

void interrupt_21h(Machine& m, Regs& r) {
    if (r.ax == 0x4408 || r.ax == 0x4409) {
        if (r.ax == 0x4408) {
            uint16_t ax = r.ax;
            r.carry = m.dos.ioctl_removable(r.bl(), ax);
            r.ax = ax;
        } else {
            uint16_t dx = r.dx;
            r.carry = m.dos.ioctl_remote(r.bl(), dx);
            r.dx = dx;
            if (r.carry) r.ax = dos_error::kInvalidDrive;
        }
    }
}

// The clipboard of Windows' DOS boxes (WinOldAp, interrupt 2Fh AX=17xxh) as far as a viewer
// needs it: the installation check (AX=1700h: version 2.0 where the frontend has a clipboard),
// open and close, and setting data (AX=1703h) in this PC's cells format: AX=1 when copied (DX:CX
// the bytes of text), else AX=0 with BX=1 (no clipboard here), 2 (too large) or 3 (refused).
void clipboard_call(Machine& m, Regs& r) {
    switch (r.ax) {
        case 0x1700: r.ax = m.frontend ? 0x0200 : 0x1700; break;
        case 0x1701:
        case 0x1708: r.ax = 1; break;
        case 0x1703: {
            std::size_t bytes = 0;
            const ClipboardResult result =
                m.frontend && r.dx == kClipboardCellsFormat && r.clipboard
                    ? m.frontend->copy_cells(*r.clipboard, bytes)
                    : ClipboardResult::NotHere;
            r.ax = result == ClipboardResult::Copied ? 1 : 0;
            r.bx = result == ClipboardResult::TooLarge  ? 2
                   : result == ClipboardResult::Refused ? 3
                                                        : 1;
            const uint32_t n = static_cast<uint32_t>(std::min<std::size_t>(bytes, UINT32_MAX));
            r.dx = static_cast<uint16_t>(n >> 16);
            r.cx = static_cast<uint16_t>(n & 0xFFFF);
            break;
        }
        default: break;
    }
}

void interrupt_2fh(Machine& m, Regs& r) {
    if (r.ah() == 0x17) {
        clipboard_call(m, r);
    } else if (r.ax == 0x1500) {
        r.bx = m.dos.cdrom_installation_check();
    } else if (r.ax == 0x150B) {
        r.ax = m.dos.cdrom_drive_check(r.cx);
        r.bx = 0xADAD;
    }
}

} // namespace

void machine_start(Machine& m, Frontend* frontend, DosBackend* dos, bool virtual_clock) {
    m.clock.is_virtual = virtual_clock;
    m.clock.lag = 0;
    m.frontend = frontend;
    m.frame_clock = FrameClock{};
    m.frame_clock.origin = clock_now(m.clock);
    video_memory_blank(m.vram);
    crtc_mode3(m.crtc);
    attribute_controller_mode3(m.attribute);
    sequencer_mode3(m.sequencer);
    graphics_controller_mode3(m.graphics);
    character_generator_mode3(m.characters);
    m.wide_text.reset();
    dac_default(m.dac);
    bios_data_default(m.bios);
    m.keyboard = Keyboard{};
    m.full_screen_view = false;
    m.console = Console{};
    m.dos.backend = dos;
    m.dos.activity = &m.activity;
    m.last_pump = m.frame_clock.origin;
    m.rest = RestWatch{};
}

bool machine_update_frames(Machine& m) {
    FrameClock& f = m.frame_clock;
    int64_t now = clock_now(m.clock);
    if (now < f.origin) return false;
    bool changed = false;
    uint64_t latest = static_cast<uint64_t>((now - f.origin) / kFramePeriodNs);
    if (f.in_retrace) {
        int64_t end = frame_edge(f, f.frame) + kRetraceNs;
        bool over = now >= end && (f.retrace_seen || now >= end + kRetraceGraceNs);
        if (over || latest > f.frame) {
            // The display of the next frame begins: the preset row scan and byte panning
            // written during the retrace apply to it.
            f.in_retrace = false;
            m.crtc.latched_preset = m.crtc.reg[crtc_reg::kPresetRowScan] &
                                    (crtc_bits::kPresetRowScanMask | crtc_bits::kBytePanning);
            present(m);
            changed = true;
        }
    }
    if (!f.in_retrace && latest > f.frame) {
        rest_note_frame(m);
        f.frame = latest;
        f.in_retrace = true;
        f.retrace_seen = false;
        m.crtc.latched_start = crtc_start_address(m.crtc);
        changed = true;
    }
    return changed;
}

void Machine::poll(int64_t deadline) {
    bool changed = machine_update_frames(*this);
    pump(*this, false);
    act_on_late_break(*this);
    if (changed || activity != activity_at_last_poll) {
        activity_at_last_poll = activity;
        idle_polls = 0;
        return;
    }
    if (++idle_polls < kIdlePollsBeforeSleep) return;
    int64_t target = std::min({frame_next_event(frame_clock), deadline, keyboard_deadline(keyboard),
                               break_deadline(keyboard)});
    if (target > clock_now(clock)) idle_sleep(*this, target, deadline);
    machine_update_frames(*this);
    pump(*this, true);
    act_on_late_break(*this);
}

uint8_t Machine::in8(uint16_t port) {
    switch (port) {
        case port::kInputStatus1: {
            poll();
            attribute_controller_reset_flip_flop(attribute);
            if (!frame_clock.in_retrace) return 0x00;
            frame_clock.retrace_seen = true;
            return input_status1::kVerticalRetrace | input_status1::kDisplayDisabled;
        }
        case port::kKeyboardData:
            full_screen_view = true;
            poll();
            keyboard_port_read(keyboard, clock_now(clock));
            return keyboard.port60;
        case port::kCrtcIndex: return crtc.index;
        case port::kCrtcData: return crtc_read(crtc);
        case port::kAttributeController: return attribute.index;
        case port::kAttributeRead: return attribute_controller_read(attribute);
        case port::kSequencerIndex: return sequencer.index;
        case port::kSequencerData: return sequencer_read(sequencer);
        case port::kGraphicsIndex: return graphics.index;
        case port::kGraphicsData: return graphics_controller_read(graphics);
        case port::kDacWriteIndex: return dac.write_index;
        case port::kDacData: return dac_read_data(dac);
        default: return 0xFF;
    }
}

void Machine::out8(uint16_t port, uint8_t value) {
    ++activity;
    // Writes to the CRT controller and the DAC, whose state rest compares; the others count as
    // calls (a program writing them every frame is not at rest).
    if (port == port::kCrtcIndex || port == port::kCrtcData || port == port::kDacReadIndex ||
        port == port::kDacWriteIndex || port == port::kDacData)
        ++register_writes;
    switch (port) {
        case port::kCrtcIndex: crtc.index = value; break;
        case port::kCrtcData:
            if (crtc.index == crtc_reg::kPresetRowScan ||
                crtc.index == crtc_reg::kStartAddressHigh ||
                crtc.index == crtc_reg::kStartAddressLow)
                full_screen_view = true;
            crtc_write(crtc, value);
            break;
        case port::kAttributeController: attribute_controller_write(attribute, value); break;
        case port::kSequencerIndex: sequencer.index = value; break;
        case port::kSequencerData: sequencer_write(sequencer, value); break;
        case port::kGraphicsIndex: graphics.index = value; break;
        case port::kGraphicsData: graphics_controller_write(graphics, value); break;
        case port::kDacReadIndex: dac_set_read_index(dac, value); break;
        case port::kDacWriteIndex: dac_set_write_index(dac, value); break;
        case port::kDacData: dac_write_data(dac, value); break;
        default: break;
    }
}

uint8_t* Machine::segment(uint16_t seg) {
    // In memory map 00 the CPU sees all 128 KiB at A0000h, B8000h lying 96 KiB into them.
    const bool whole = graphics_memory_map(graphics) == MemoryMap::A0000_128K;
    if (seg == segment::kColourText) return vram.bytes.data() + (whole ? 0x18000 : 0);
    if (seg == segment::kGraphics && whole) return vram.bytes.data();
    if (seg == segment::kBiosData) return bios.bytes.data();
    return nullptr;
}

void Machine::intr(uint8_t number, Regs& r) {
    // A look at the key buffer is a polling point, as the key-pressed test is: a loop that
    // waits for a key that way may sleep.
    if (number == 0x16) {
        keyboard_bios(*this, r);
        return;
    }
    // Asking the time or the mouse is a look too: it alone keeps no one awake (what the pointer
    // does counts as it comes in).
    if (number != 0x1A && number != 0x33) ++activity;
    switch (number) {
        case 0x10: video_bios(*this, r); break;
        case 0x1A: clock_bios(*this, r); break;
        case 0x21: interrupt_21h(*this, r); break;
        case 0x2F: interrupt_2fh(*this, r); break;
        case 0x33: mouse_driver(*this, r); break;
        default: break;
    }
}

void machine_input(Machine& m, const KeyInput& in) {
    keyboard_input(m.keyboard, in, clock_now(m.clock));
}

void machine_mouse(Machine& m, const MouseInput& in) {
    mouse_driver_input(m.mouse, in);
    ++m.activity;
}

void machine_port60(Machine& m, uint8_t byte) {
    m.keyboard.port60 = byte;
}
