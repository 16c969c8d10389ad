// The Machine: the small PC the program runs on. It holds every device, the clock and the
// frontend, and gives the program what a DOS program has: ports, segments, interrupts, DOS.
// Every port read, key test and delay is a polling point: frames are presented at each retrace,
// input is taken in and the keyboard's typematic runs, and after a run of polls with nothing
// else happening the Machine sleeps until the next input, key repeat or frame edge; at rest
// (machine_rest.h) until the next frame that looks different, catching up afterwards. A Ctrl-Break
// that the program leaves alone for kBreakGraceNs (it waits without a console call) is acted on
// at a polling point as the console would, so that Ctrl-C ends the program on every screen.
#pragma once

#include "pc/bios/mouse_driver.h"
#include "pc/clock.h"
#include "pc/devices/attribute_controller.h"
#include "pc/devices/bios_data.h"
#include "pc/devices/character_generator.h"
#include "pc/devices/crtc.h"
#include "pc/devices/dac.h"
#include "pc/devices/frame_clock.h"
#include "pc/devices/graphics_controller.h"
#include "pc/devices/keyboard.h"
#include "pc/devices/pc_keys.h"
#include "pc/devices/sequencer.h"
#include "pc/devices/video_memory.h"
#include "pc/dos/dos.h"
#include "pc/frame.h"
#include "pc/frontend_port.h"
#include "pc/machine_rest.h"
#include "pc/regs.h"
#include "pc/runtime/console.h"
#include "pc/runtime/heap.h"

#include <cstdint>

class DosBackend;
class PlaceService;

constexpr int64_t kBreakGraceNs = 250000000;

struct Machine {
    Clock clock;
    FrameClock frame_clock;
    VideoMemory vram;
    Crtc crtc;
    AttributeController attribute;
    Sequencer sequencer;
    GraphicsController graphics;
    CharacterGenerator characters;
    Dac dac;
    Keyboard keyboard;
    BiosData bios;
    MouseDriver mouse;
    Console console;
    Dos dos;
    Heap heap;
    Frontend* frontend = nullptr;
    PlaceService* places = nullptr; // the extended view's start place and last place; none: neither

    uint64_t activity = 0; // counts DOS calls, register writes and console output
    uint64_t register_writes = 0;
    RestWatch rest;
    uint64_t activity_at_last_poll = 0;
    int idle_polls = 0;
    int64_t last_pump = 0;
    bool interrupts_enabled = true;
    bool full_screen_view = false; // see Frame; cleared by a mode set
    Frame frame; // the frame being presented (reused to avoid a 32 KiB copy on the stack)
    // The whole text memory as the last frame in memory map 00 showed it, kept while it stays
    // the same so that frames share it.
    std::shared_ptr<const std::array<uint8_t, 131072>> wide_text;

    uint8_t in8(uint16_t port);
    void out8(uint16_t port, uint8_t value);
    // B800h: the 32 KiB of text memory (in memory map 00, the last 32 KiB of the 128 KiB at
    // A000h); A000h: all 128 KiB in memory map 00; 0040h: the 256 bytes of the BIOS data area.
    uint8_t* segment(uint16_t seg);
    // Interrupts 10h (video_bios.h), 16h (keyboard_bios.h), 1Ah (clock_bios.h), 21h (IOCTL
    // 44h), 2Fh, 33h (mouse_driver.h).
    void intr(uint8_t number, Regs& r);
    void cli() { interrupts_enabled = false; }
    void sti() { interrupts_enabled = true; }
    // A polling point; a sleep it makes ends by the deadline at the latest.
    void poll(int64_t deadline = INT64_MAX);
};

// Powers the Machine on in mode 3 with the given frontend and DOS backend (either may be null
// for tests that need neither); the clock is virtual when asked.
void machine_start(Machine& m, Frontend* frontend, DosBackend* dos, bool virtual_clock);

// Brings the frame state up to the clock: begins and ends retraces, latching the start address
// and preset row scan and presenting the frame as on the VGA. True when the state changed.
bool machine_update_frames(Machine& m);

// Input from the frontend, at the clock's time (the keyboard does the rest: keyboard.h).
void machine_input(Machine& m, const KeyInput& in);
// What the pointer did, from the frontend (the mouse driver counts it: mouse_driver.h).
void machine_mouse(Machine& m, const MouseInput& in);
// A raw byte in port 60h, as if the keyboard had sent it (for tests of programs that read it).
void machine_port60(Machine& m, uint8_t byte);
