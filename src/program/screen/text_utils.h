// Operations on length-prefixed strings: upper-casing, filling up to a width, repetition and
// trimming of trailing blanks.
#pragma once

#include "pc/runtime/short_string.h"

#include <cstdint>

PString upcase_cp437(const PString& text);
PString pad_right(const PString& text, uint8_t fill, uint8_t width);
PString repeat_char(uint8_t n, uint8_t c);
void trim_right(PString& text);
