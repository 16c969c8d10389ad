// Picture loading: a picture file read whole into the load buffer.
#pragma once

#include "pc/runtime/short_string.h"
#include "program/records/buffers.h"

struct Program;

bool load_picture(Program& p, PString name);
