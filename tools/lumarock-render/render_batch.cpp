// The workers take the next job from a shared counter; each job's output is kept until the jobs
// before it have been written, so that what the tool prints does not depend on the timing.
#include "render_batch.h"

#include "picture_image.h"
#include "picture_info.h"
#include "picture_prep.h"

#include "platform/runtime/cp437.h"
#include "render/png_writer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

namespace {

struct JobResult {
    std::string out; // for standard output
    std::string err; // for standard error
    bool failed = false;
};

// The console reports in UTF-8, each line prefixed with the picture's name in a batch.
std::string report_lines(const PreparedPicture& pic, const std::string& prefix) {
    std::string text;
    for (const std::string& line : pic.reports) {
        text += prefix;
        text += cp437_text_utf8(line);
        text += "\n";
    }
    return text;
}

JobResult run_job(const RenderJob& job, const RenderOptions& o, const VgaFont& font, bool several) {
    JobResult r;
    auto fail = [&](const std::string& message) {
        r.err += "lumarock-render: " + message + "\n";
        r.failed = true;
        return r;
    };
    if (!job.failure.empty()) return fail(job.input + ": " + job.failure);
    std::string bytes, error;
    if (!read_picture_file(job.input, bytes, error, o.extended)) return fail(error);
    if (job.unplaced)
        return fail(job.input + " is inside an archive, where its image cannot go; -d DIR or -o " +
                    "OUT says where");
    PreparedPicture pic;
    prepare_picture(bytes, pic, o.extended);
    if (o.mode == RenderMode::Info) {
        r.out = picture_info_json(job.input, bytes, pic) + "\n";
        return r;
    }
    r.err = report_lines(pic, several ? job.input + ": " : "");
    std::vector<uint8_t> png;
    if (!picture_png(pic, font, png, error))
        return fail("cannot render " + job.input + ": " + error);
    if (job.output == "-") {
        r.out.assign(png.begin(), png.end());
        return r;
    }
    if (!o.output_dir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(job.output).parent_path(), ec);
    }
    if (!write_file(job.output, png, error)) return fail(error);
    return r;
}

// Standard output and standard error in job order, and the progress line on standard error.
class Printer {
  public:
    Printer(size_t count, bool progress) : results_(count), progress_(progress) {}

    void done(size_t index, JobResult result) {
        std::lock_guard<std::mutex> g(lock_);
        results_[index] = std::move(result);
        ++finished_;
        bool wrote = false;
        while (next_ < results_.size() && results_[next_]) {
            JobResult& r = *results_[next_];
            if (!r.err.empty()) {
                erase_progress();
                std::fwrite(r.err.data(), 1, r.err.size(), stderr);
            }
            if (!r.out.empty()) std::fwrite(r.out.data(), 1, r.out.size(), stdout);
            failed_ += r.failed;
            results_[next_].reset();
            ++next_;
            wrote = true;
        }
        if (wrote) std::fflush(stdout);
        show_progress(finished_ == results_.size());
    }

    void finish() {
        std::lock_guard<std::mutex> g(lock_);
        erase_progress();
        std::fflush(stdout);
        std::fflush(stderr);
    }
    int failed() const { return failed_; }

  private:
    void erase_progress() {
        if (!shown_) return;
        std::fputs("\r\x1b[K", stderr);
        shown_ = false;
    }
    // At most ten times a second, and the last count always.
    void show_progress(bool last) {
        if (!progress_) return;
        const auto now = std::chrono::steady_clock::now();
        if (!last && shown_ && now - last_shown_ < std::chrono::milliseconds(100)) return;
        last_shown_ = now;
        std::fprintf(stderr, "\r\x1b[Klumarock-render: %zu/%zu pictures", finished_,
                     results_.size());
        if (failed_) std::fprintf(stderr, ", %d failed", failed_);
        std::fflush(stderr);
        shown_ = true;
    }

    std::mutex lock_;
    std::vector<std::optional<JobResult>> results_;
    size_t next_ = 0, finished_ = 0;
    int failed_ = 0;
    bool progress_ = false, shown_ = false;
    std::chrono::steady_clock::time_point last_shown_{};
};

} // namespace

int run_batch(const std::vector<RenderJob>& jobs, const RenderOptions& o, const VgaFont& font,
              bool progress) {
    Printer printer(jobs.size(), progress);
    std::atomic<size_t> next{0};
    const bool several = jobs.size() > 1;
    auto work = [&] {
        for (size_t i = next++; i < jobs.size(); i = next++)
            printer.done(i, run_job(jobs[i], o, font, several));
    };
    size_t workers = o.jobs > 0 ? static_cast<size_t>(o.jobs)
                                : std::max(1u, std::thread::hardware_concurrency());
    workers = std::min(workers, jobs.size());
    std::vector<std::thread> threads;
    for (size_t t = 1; t < workers; ++t) threads.emplace_back(work);
    work(); // the main thread is a worker too
    for (std::thread& t : threads) t.join();
    printer.finish();
    return printer.failed();
}
