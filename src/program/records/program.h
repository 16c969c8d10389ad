// The program's state: every single instance the program keeps, in one record that the
// procedures work on, so that a test can make a fresh program on a fresh Machine.
#pragma once

#include "pc/machine.h"
#include "pc/runtime/short_string.h"
#include "program/formats/sauce_record.h"
#include "program/records/buffers.h"
#include "program/records/cell_colours.h"
#include "program/records/collector_state.h"
#include "program/records/drive_table.h"
#include "program/records/file_entries.h"
#include "program/records/interpreter_state.h"
#include "program/records/long_names.h"
#include "program/records/mouse_use.h"
#include "program/records/profile.h"
#include "program/records/video_kit_state.h"
#include "program/records/viewer_state.h"

#include <cstdint>
#include <string>

struct Program {
    explicit Program(Machine& machine, const Profile& view = {}) : m(machine), profile(view) {}
    // The end of the program gives its blocks back to the heap.
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    Machine& m;
    Profile profile;
    PictureLayout layout;
    FileFont file_font; // the font of the picture file shown last, where it brings one
    VideoKit kit;
    FileList list;
    LongNames long_names; // the extended view's long names of the list's entries
    MouseUse mouse_use;   // the extended view's last click in the list
    DriveTable drives;
    SauceRecord sauce;
    InterpreterState interp;
    ParamTable params;
    InterpretRun run;
    uint32_t rendered_rows = 0;
    CellColours colours; // the cells' 24-bit colours, in the extended view
    ViewerState viewer;
    PlaybackState playback;
    CollectorState collector; // the extended view's list facts, order and filter

    uint8_t* load_buffer = nullptr; // LoadBuffer: 65001 bytes, more in the extended view
    uint32_t load_length = 0;
    bool text_picture = false; // the loaded picture is a text file (.ASC .NFO .DIZ .TXT)
    uint32_t load_size = kLoadBufferSize;
    uint8_t* render_buffer = nullptr; // RenderBuffer: 64000 bytes, more in the extended view
    uint32_t render_size = kRenderBufferSize;
    uint8_t* list_screen = nullptr; // ListScreen: 4000 bytes

    std::string start_dir; // drive, ":", "\" and the path current at start-up, kept whole
    PString focus_name;
    uint8_t last_key = 0;
};
