// A Machine under the headless frontend with the VGA's registers written as a DOS program
// writes them, and the frame they give.
#pragma once

#include "host/headless/headless_frontend.h"
#include "pc/machine.h"

#include <cstring>
#include <memory>

struct VgaMachine {
    std::unique_ptr<Machine> m = std::make_unique<Machine>();
    HeadlessFrontend fe;

    VgaMachine() { machine_start(*m, &fe, nullptr, true); }
    void crtc(uint8_t reg, uint8_t v) {
        m->out8(0x3D4, reg);
        m->out8(0x3D5, v);
    }
    void sequencer(uint8_t reg, uint8_t v) {
        m->out8(0x3C4, reg);
        m->out8(0x3C5, v);
    }
    void graphics(uint8_t reg, uint8_t v) {
        m->out8(0x3CE, reg);
        m->out8(0x3CF, v);
    }
    // Reading 3DAh puts the attribute controller's flip-flop on "index"; bit 5 of the index
    // keeps the palette in use.
    void attribute(uint8_t reg, uint8_t v) {
        m->in8(0x3DA);
        m->out8(0x3C0, static_cast<uint8_t>(reg | 0x20));
        m->out8(0x3C0, v);
    }
    void bios(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0,
              const uint8_t* es_bp = nullptr, const char32_t* font_characters = nullptr) {
        Regs r;
        r.ax = ax;
        r.bx = bx;
        r.cx = cx;
        r.dx = dx;
        r.es_bp = es_bp;
        r.font_characters = font_characters;
        m->intr(0x10, r);
    }
    // Text at a cell address of the B800h window.
    void put(uint32_t cell, const char* text, uint8_t attr) {
        uint8_t* mem = m->segment(0xB800);
        for (size_t i = 0; text[i]; ++i) {
            mem[(cell + i) * 2] = static_cast<uint8_t>(text[i]);
            mem[(cell + i) * 2 + 1] = attr;
        }
    }
    // The frame after the next full one (so that the start address is latched).
    const Frame& frame() {
        const size_t before = fe.frames.size();
        while (fe.frames.size() < before + 2) m->poll();
        return fe.frames.back();
    }
};
