// The page's entry points, called from lumarock_page.js: the files dropped on the page are handed
// in one by one, then the program runs on a Machine over them until it ends (the wait in between
// returns to the browser), while the page hands in its keys.
#include "host/render/screen_fit.h"
#include "host/web/web_frontend.h"
#include "host/web/web_keys.h"
#include "pc/dos/memory/dropped_files.h"
#include "pc/dos/memory/memory_dos.h"
#include "pc/machine.h"
#include "pc/runtime/cp437.h"
#include "program/records/profile.h"
#include "program/shell/run_outcome.h"

#include <emscripten.h>

#include <exception>
#include <memory>
#include <string>
#include <string_view>

namespace {

// What the page has handed in, and the run under way.
struct Page {
    DroppedFiles dropped;
    std::unique_ptr<WebFrontend> frontend;
    bool running = false;
    std::string report; // of the last run: the run-time error, or why it could not run
};

Page& page() {
    static Page p;
    return p;
}

} // namespace

extern "C" {

// Forgets what was dropped, for the next run.
EMSCRIPTEN_KEEPALIVE void web_clear() {
    if (!page().running) page().dropped = DroppedFiles{};
}

// A dropped file at its path below the root ("PACK/SUB/NAME.ANS"); its bytes are copied.
EMSCRIPTEN_KEEPALIVE int web_add_file(const char* path, const uint8_t* bytes, uint32_t size) {
    if (page().running) return 0;
    return dropped_add_file(page().dropped, path,
                            std::string(reinterpret_cast<const char*>(bytes), size));
}

// A dropped folder (one that may be empty); unreadable: the browser would not read it.
EMSCRIPTEN_KEEPALIVE int web_add_folder(const char* path, int unreadable) {
    if (page().running) return 0;
    return dropped_add_folder(page().dropped, path, unreadable ? 5 : 0);
}

EMSCRIPTEN_KEEPALIVE uint32_t web_entries() {
    return static_cast<uint32_t>(page().dropped.entries);
}

// Runs the program over what was dropped (the extended view when asked) to its end: its exit
// code, 1 where the Machine could not run it (web_report says why).
EMSCRIPTEN_KEEPALIVE int web_run(int extended) {
    Page& p = page();
    if (p.running) return 1;
    p.running = true;
    p.report.clear();
    int exit_code = 1;
    try {
        p.frontend = std::make_unique<WebFrontend>();
        auto dos = std::make_unique<MemoryDos>();
        dropped_fill(p.dropped, *dos);
        auto m = std::make_unique<Machine>();
        machine_start(*m, p.frontend.get(), dos.get(), false);
        const Profile profile = extended ? extended_profile() : Profile{};
        const RunOutcome outcome = run_lumarock(*m, profile);
        p.frontend->show();
        exit_code = outcome.exit_code;
        p.report = outcome.report;
    } catch (const std::exception& e) {
        p.report = e.what();
    }
    p.frontend.reset();
    p.running = false;
    return exit_code;
}

EMSCRIPTEN_KEEPALIVE const char* web_report() {
    return page().report.c_str();
}

// A key went down (down != 0) or up; code as KeyboardEvent.code gives it, mods the web_mod bits.
EMSCRIPTEN_KEEPALIVE int web_key(int down, const char* code, uint32_t mods) {
    Page& p = page();
    if (!p.running) return 0;
    PcKey key;
    if (!web_pc_key(code, mods, key)) return 0;
    p.frontend->input(down ? key_press(key) : key_release(key));
    return 1;
}

// The screen's 4:3 fit in a view of width × height pixels, as the window fits it: the whole
// factor, then where it shows and how large (five numbers).
EMSCRIPTEN_KEEPALIVE const int* web_fit(int width, int height) {
    static int fit[5];
    const ScreenFit f = screen_fit(width, height);
    fit[0] = f.factor;
    fit[1] = f.x;
    fit[2] = f.y;
    fit[3] = f.width;
    fit[4] = f.height;
    return fit;
}

// A name in code page 437 (as DOS archivers wrote them in ZIP packs) in UTF-8.
EMSCRIPTEN_KEEPALIVE const char* web_cp437_name(const char* bytes, uint32_t size) {
    static std::string name;
    name = cp437_name_utf8(std::string_view(bytes, size));
    return name.c_str();
}

// What the screen shows now (its characters, a line a row; its attributes, two hex digits a cell)
// and the viewer's scan line at its top: for the page's own tests and for a reader of the page.
EMSCRIPTEN_KEEPALIVE const char* web_screen_text() {
    static std::string text;
    text = page().frontend ? page().frontend->text() : std::string();
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* web_screen_attributes() {
    static std::string text;
    text = page().frontend ? page().frontend->attributes() : std::string();
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE int web_top_line() {
    return page().frontend ? page().frontend->top_line() : -1;
}

EMSCRIPTEN_KEEPALIVE void web_break() {
    if (page().running) page().frontend->input(ctrl_break_input());
}

} // extern "C"
