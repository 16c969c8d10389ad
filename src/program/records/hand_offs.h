// The procedures that a Part hands work to in a Part that builds on it, declared here so that
// the caller need not include the later Part: the file list's drive rows (defined with the drive
// detection) and the description fill's step, which update_file_list performs for every mode but
// 1 (defined with the SAUCE descriptions); the graphic rendition and escape report that the
// interpreter hands sequences to (defined with the graphics rendition).
#pragma once

#include "program/records/drive_table.h"
#include "program/records/file_entries.h"

#include <cstdint>

struct Program;

// The list row of a table entry: name 00h, letter and ":" (the 00h is the sort prefix that the
// rebuild removes), the locality and kind texts as 61 cells in dark grey, kind drive.
FileEntry drive_row(const DriveEntry& drive);

void fill_step(Program& p);
void apply_graphic_rendition(Program& p);
void report_unknown_escape(Program& p, uint8_t ch);
