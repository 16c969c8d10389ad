// lumarock-render over archives: one bound on the memory that all workers' archives hold.
#include "e2e/render_tool.h"
#include "support/archive_maker.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using namespace render_tool;

// A ZIP that holds `count` copies of one member, written without holding them all at once.
std::string zip_of_copies(const std::string& name_prefix, int count, const std::string& data) {
    std::string out;
    ::archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    write_archive_into(a, out);
    for (int i = 0; i < count; ++i) {
        ::archive_entry* e = archive_entry_new();
        const std::string name = name_prefix + (i < 10 ? "0" : "") + std::to_string(i) + ".ZIP";
        archive_entry_set_pathname(e, name.c_str());
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        archive_entry_set_size(e, static_cast<la_int64_t>(data.size()));
        archive_write_header(a, e);
        archive_write_data(a, data.data(), data.size());
        archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
    return out;
}

long peak_kib(StartedTool& tool, int& status) {
    rusage ru{};
    status = tool.wait(120, &ru);
    return ru.ru_maxrss;
}

TEST_F(RenderTool, OneMemoryBoundHoldsForAllWorkers) {
    // Archives inside a pack, each of 60 MiB (a picture and stored padding) that must be held
    // whole to be opened: a worker each, and the pack small.
    constexpr int kArchives = 10;
    const std::string picture = "\x1b[1;31mdeep inside";
    {
        // Let go of before the tools start: a child's peak counts what its parent held at the
        // start.
        const std::string inner =
            make_archive(ArchiveKind::ZipStored,
                         {{"X.ANS", picture}, {"PAD.BIN", std::string(60u << 20, '\0')}});
        write("PACK.ZIP", zip_of_copies("A", kArchives, inner));
    }
    write("X.ANS", picture);

    StartedTool alone(dir, {"--info", "X.ANS"});
    int status = -1;
    const long program = peak_kib(alone, status);
    ASSERT_EQ(status, 0);

    std::vector<std::string> args = {"--info", "-j", std::to_string(kArchives)};
    for (int i = 0; i < kArchives; ++i)
        args.push_back("PACK.ZIP/A" + std::string(i < 10 ? "0" : "") + std::to_string(i) +
                       ".ZIP/X.ANS");
    StartedTool all(dir, args);
    const long peak = peak_kib(all, status);
    ASSERT_EQ(status, 0);
    // The bound on held archive data (256 MiB), the program's own size, and room for the
    // decompressors' buffers.
    const long bound = program + (256 << 10) + (32 << 10);
    EXPECT_LT(peak, bound) << "peak " << peak / 1024 << " MiB, the program alone " << program / 1024
                           << " MiB";
}

} // namespace
