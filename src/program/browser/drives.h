// Drive detection: which drive letters exist and what each is, found once at start-up.
#pragma once

#include "program/records/drive_table.h"
#include "program/records/hand_offs.h"

struct Program;

// Fills the table from the equipment word (floppy pass) and drives 3 to 26 (fixed pass). Once the
// table holds 26 entries further drives are passed over.
void detect_drives(Program& p);
