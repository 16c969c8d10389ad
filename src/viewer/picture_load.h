// Picture loading: a picture file read whole into the load buffer.
#pragma once

#include "platform/short_string.h"

struct Program;

constexpr int kLoadBufferSize = 65001;

bool load_picture(Program& p, PString name);
