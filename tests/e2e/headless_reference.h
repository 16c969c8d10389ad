// What the real binary should show, from the same program on the headless Machine: its frame
// at a time with keys tapped before, and a picture's cells as the viewer has them after the
// interpretation. For the end-to-end tests that compare screenshots with the renderer.
#pragma once

#include "host/headless/headless_frontend.h"
#include "pc/devices/pc_keys.h"
#include "pc/dos/host/host_dos.h"
#include "pc/frame.h"
#include "pc/machine.h"
#include "program/records/program.h"
#include "program/shell/run_outcome.h"
#include "program/shell/shell.h"
#include "program/viewer/view_preparation.h"
#include "started-program/started_program.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The program on the headless Machine over the same directory through the host DOS, keys
// tapped at the given times: the frame it presents at `shown_at`, then Escape.
inline Frame headless_frame(const std::filesystem::path& dir,
                            std::vector<std::pair<int64_t, Key>> taps, int64_t shown_at,
                            const Profile& profile = {}) {
    auto m = std::make_unique<Machine>();
    HeadlessFrontend fe;
    fe.keep_text = false;
    auto shown = std::make_unique<Frame>();
    fe.on_frame = [&](Machine&, const Frame& f) {
        if (static_cast<int64_t>(f.number) * kFramePeriodNs <= shown_at) *shown = f;
    };
    for (auto [at, key] : taps) fe.tap(at, pc_key(key));
    fe.tap(shown_at + 20 * kMs, pc_key(Key::Escape));
    HostDos dos(HostDosOptions{.cwd = dir.string()});
    machine_start(*m, &fe, &dos, true);
    RunOutcome out = run_lumarock(*m, profile);
    EXPECT_EQ(out.exit_code, 0) << out.report;
    return *shown;
}

// The list once it is shown and described (1.5 s after the start).
inline Frame headless_list_frame(const std::filesystem::path& dir) {
    return headless_frame(dir, {}, 1500 * kMs);
}

// A picture's cells as the viewer has them after the interpretation (400 rows of 80).
inline std::vector<uint8_t> interpreted_cells(const std::filesystem::path& file) {
    const std::string bytes = read_file(file);
    auto s = std::make_unique<StartedProgram>(StartedProgramOptions{.with_frontend = false});
    Program& p = s->p();
    interpret_bytes(p, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return std::vector<uint8_t>(p.render_buffer, p.render_buffer + kRenderBufferSize);
}
