// Drive detection: which drive letters exist and what each is, found once at start-up.
#pragma once

#include "program/records/drive_table.h"
#include "program/records/file_entries.h"

struct Program;

// Fills the table from the equipment word (floppy pass) and drives 3 to 26 (fixed pass). Once the
// table holds 26 entries further drives are passed over.
void detect_drives(Program& p);

// The list row of a table entry: name 00h, letter and ":" (the 00h is the sort prefix that the
// rebuild removes), the locality and kind texts as 61 cells in dark grey, kind drive.
FileEntry drive_row(const DriveEntry& drive);
