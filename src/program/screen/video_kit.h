// The video kit: retrace wait, palette fade and text output into an 80x25 cell image
// (the list image or text video memory), with the kit's write colours and target screen.
#pragma once

#include "pc/runtime/short_string.h"
#include "program/records/video_kit_state.h"

#include <cstdint>

struct Program;

void wait_vertical_retrace(Program& p);
void fade_palette_to(Program& p, const uint8_t* target); // 768 bytes of 6-bit red, green, blue
void set_write_colours(Program& p, uint16_t foreground, uint16_t background);
void write_text_at(Program& p, int column, int row, const PString& text);
void set_background_run(Program& p, int column, int row, int count, uint8_t value);
void select_target_screen(Program& p, uint16_t segment);

// The 4000 bytes that a segment given to select_target_screen stands for.
uint8_t* screen_at_segment(Program& p, uint16_t segment);
